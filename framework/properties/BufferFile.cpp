/*
 * Moves whole files in and out of a Buffer and decides which paths may be written. Reading takes
 * the plain disk or the engine's content files under one size limit, and touches the buffer only
 * once the bytes are there. Writing checks the path against the data folder first, then makes the
 * folders and replaces the file.
 */
#include "framework/properties/BufferFile.h"

#include "engine/system/KLog.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "platform/system/AtomicFile.h"

#include <cstdio>
#include <vector>

namespace Vela {

namespace {

std::string toSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool readDiskFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    // A failed seek to the end leaves size at -1, as a failed ftell does, so both end here.
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    if (static_cast<unsigned long>(size) > kMaxBufferFileBytes) {
        std::fclose(file);
        logMessage("Vela::ReadBufferFromFile :Error: \"%s\" is larger than %zu bytes, not read.", path.c_str(),
                   kMaxBufferFileBytes);
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // An empty file succeeds without a read, while a short read counts as failure.
    ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return ok;
}

} // namespace

bool ReadBufferFromFile(const std::wstring& path, Buffer& buffer, bool fromDisk)
{
    std::string narrow = ConvertToString(path);
    std::vector<uint8_t> bytes;
    bool ok = fromDisk ? readDiskFile(narrow, bytes)
                       : ReadContentFile(narrow.c_str(), bytes, kMaxBufferFileBytes) == 0;
    if (!ok)
        return false;
    buffer.Clear();
    buffer.SetData(bytes.data(), bytes.size());
    return true;
}

bool IsInsideDataFolder(const std::wstring& path)
{
    std::string root = toSlashes(ConvertToString(GetAppDataFolder()));
    std::string target = toSlashes(ConvertToString(path));
    if (root.empty() || target.empty())
        return false;
    // The closing slash keeps out a sibling that merely starts with the same name: "/a/database/x"
    // does not begin with "/a/data/".
    if (root.back() != '/')
        root.push_back('/');
    // The target must be longer than the root, so the folder itself is refused.
    if (target.size() <= root.size() || target.compare(0, root.size(), root) != 0)
        return false;
    size_t start = root.size();
    // Compares whole segments: "a/../b" fails at its second segment, while a name such as "a..b"
    // passes.
    while (start <= target.size()) {
        size_t end = target.find('/', start);
        if (end == std::string::npos)
            end = target.size();
        if (target.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool WriteBufferToFile(const std::wstring& path, const Buffer& buffer)
{
    std::string reason;
    return WriteBufferToFile(path, buffer, reason);
}

bool WriteBufferToFile(const std::wstring& path, const Buffer& buffer, std::string& reason)
{
    std::string narrow = toSlashes(ConvertToString(path));
    if (!IsInsideDataFolder(path)) {
        logMessage("Vela::WriteBufferToFile :Error: \"%s\" is outside the data folder, not written.",
                   narrow.c_str());
        reason = "outside the data folder";
        return false;
    }
    MakeDirectories(GetFileDir(path, false));
    return platform::AtomicFile::replace(narrow, buffer.GetData(), buffer.GetDataSize(), &reason);
}

std::wstring MakeSafeFileName(const std::wstring& name)
{
    constexpr size_t kMaxLength = 64;
    std::wstring safe;
    for (wchar_t c : name) {
        if (safe.size() == kMaxLength)
            break;
        // A dot counts as bad only while the result is empty, so ".save" becomes "_save" and "a.b"
        // stays as it is.
        bool bad = c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || c == L':' || (c == L'.' && safe.empty());
        safe.push_back(bad ? L'_' : c);
    }
    if (safe.empty())
        safe = L"_";
    return safe;
}

} // namespace Vela
