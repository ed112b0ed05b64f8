#pragma once

#include "game/frontend/profiles/ProfileRecord.h"

#include <string>

// A player's profile file: byte 0 the version, then the whole record. A
// file shorter than that was cut off (a copy, a full disk, an older game's
// crash during a save): its missing progress would read as nothing won, and
// the next save would make that loss final, so it is not used.
class ProfileFile {
public:
    enum class Status { kRead, kMissing, kUnreadable, kOtherVersion, kCutShort };
    static constexpr size_t kBytes = 1 + ProfileRecord::kBytes;

    // Fills the record from the file; for anything but kRead it is left reset.
    static Status Read(const std::wstring& path, ProfileRecord& record);
    // Why a file could not be used, as the player is told (empty for kRead
    // and kMissing).
    static std::wstring Reason(Status status);
};
