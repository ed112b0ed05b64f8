/*
 * Decides whether a profile file can be used and passes the bytes after its version to the record;
 * the checks run from presence over readability and version to length, and the first that fails
 * names the status.
 */
#include "game/frontend/profiles/ProfileFile.h"

#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/util/FileUtils.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "game/frontend/profiles/SaveFileFields.h"

ProfileFile::Status ProfileFile::Read(const std::wstring& path, ProfileRecord& record)
{
    // Comes before every return, so a missing file leaves a new player's empty record and not the
    // previous player's.
    record.Reset();
    if (path.empty() || !Vela::FileExists(path))
        return Status::kMissing;
    Vela::Buffer buffer;
    if (!Vela::ReadBufferFromFile(path, buffer, true))
        return Status::kUnreadable;
    // The version first: another version may well have another length.
    if (buffer.ReadByte() != ProfileManager::kFileVersion)
        return Status::kOtherVersion;
    // The size counts the whole file, including the version byte already read, as kBytes does; a
    // longer file passes.
    if (buffer.GetDataSize() < kBytes)
        return Status::kCutShort;
    record.Read(buffer);
    return Status::kRead;
}

std::wstring ProfileFile::Reason(Status status)
{
    switch (status) {
    case Status::kUnreadable:
        return L"Could not read contents of user profile";
    case Status::kOtherVersion:
        return SaveFileFields::kOtherVersionText;
    case Status::kCutShort:
        return SaveFileFields::kCutShortText;
    default:
        return L"";
    }
}
