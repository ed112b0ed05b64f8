/*
 * Serves files straight from the file system through C streams and keeps nothing between calls.
 * openFile and readWholeFile both start with openPlainFile, which turns folders away; the first
 * passes the stream on to a file object, the second reads the file to its end and closes the
 * stream itself.
 */
#include "engine/files/KResourceArchiveDirect.h"

#include "engine/files/KResourceFileDirect.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>

int32_t KResourceArchiveDirect::open(const char*, int32_t, const char*)
{
    return K_RES_NOFILE;
}

bool KResourceArchiveDirect::enumerateFolder(const char*, KResourceFolderCallback, void*)
{
    return true;
}

bool KResourceArchiveDirect::stat(const char* path, KResourceFileInfo& info)
{
    // The error_code overloads report failure without throwing; a missing path returns false with
    // info untouched.
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return false;
    info.isFolder = std::filesystem::is_directory(status) ? 1 : 0;
    info.inArchive = 0;
    info.size = info.isFolder ? 0 : static_cast<uint32_t>(std::filesystem::file_size(path, error));
    auto written = std::filesystem::last_write_time(path, error);
    info.modificationTime = error ? 0
        : std::chrono::duration_cast<std::chrono::seconds>(
              std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
    return true;
}

namespace {
// A folder opens as a stream on Linux; it is no file. Most lookups miss
// (every picture's mask names are tried), and the open alone tells those.
std::FILE* openPlainFile(const char* path)
{
    std::FILE* stream = std::fopen(path, "rb");
    std::error_code error;
    if (stream && std::filesystem::is_directory(path, error)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}
} // namespace

KResourceFile* KResourceArchiveDirect::openFile(const char* path)
{
    std::FILE* stream = openPlainFile(path);
    return stream ? new KResourceFileDirect(stream) : nullptr;
}

bool KResourceArchiveDirect::readWholeFile(const char* path, uint8_t*& buffer, uint32_t& size)
{
    std::FILE* stream = openPlainFile(path);
    if (!stream)
        return false;
    bool done = false;
    // The end position gives the length. A failed seek or tell becomes -1, which skips the read
    // but still reaches the fclose below.
    long length = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    if (length >= 0 && length <= INT32_MAX && std::fseek(stream, 0, SEEK_SET) == 0) {
        // An empty file gets a one-byte array, so success hands back a real pointer for delete[].
        // The caller's variables change only after a full read.
        uint8_t* bytes = new (std::nothrow) uint8_t[length ? length : 1];
        if (bytes && std::fread(bytes, 1, length, stream) == static_cast<size_t>(length)) {
            buffer = bytes;
            size = static_cast<uint32_t>(length);
            done = true;
        } else {
            delete[] bytes;
        }
    }
    std::fclose(stream);
    return done;
}
