/*
 * Writes the new contents to the path plus ".tmp", flushes and closes that file, renames it over
 * the target, then flushes the folder so that the rename itself lasts. A failure after the open,
 * up to and including the rename, removes the temporary file and leaves the target alone. The
 * change hook runs ahead of the open, the write, the flush and the rename, and a write limit
 * shared by all calls can imitate a full disk.
 */
#include "platform/system/AtomicFile.h"

#include "platform/system/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Negative means no limit; otherwise the bytes each writeAll call may write before it fails.
std::atomic<long> writeLimit{ -1 };
std::function<void()> changeHook;

// The C library's text for the error, independent of the locale.
std::string errorText(int error)
{
    const char* text = ::strerrordesc_np(error);
    return text ? text : "error " + std::to_string(error);
}

bool writeAll(int fd, const unsigned char* bytes, size_t size)
{
    long limit = writeLimit.load();
    size_t written = 0;
    while (written < size) {
        size_t chunk = size - written;
        if (limit >= 0) {
            // With a limit of 10 and 25 bytes to write, the first chunk is cut to 10, and the next
            // pass fails with ENOSPC.
            if (written >= static_cast<size_t>(limit)) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, static_cast<size_t>(limit) - written);
        }
        ssize_t n = ::write(fd, bytes + written, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

void syncFolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // A bare name lies in the current folder, and "/name" in the root.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void AtomicFile::announceChange()
{
    if (changeHook)
        changeHook();
}

bool AtomicFile::replace(const std::string& path, const void* data, size_t size, std::string* reason)
{
    if (!FileSystem::isWholePath(path) || path.back() == '/') {
        if (reason)
            *reason = "not a path to a file";
        return false;
    }
    std::string temporary = path + ".tmp";
    announceChange();
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (reason)
            *reason = errorText(errno);
        return false;
    }
    announceChange();
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size);
    announceChange();
    ok = ok && ::fsync(fd) == 0;
    // Close runs even after a failed write, so the descriptor is released.
    ok = (::close(fd) == 0) && ok;
    announceChange();
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        // Saved first, since unlink may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        if (reason)
            *reason = errorText(error);
        return false;
    }
    syncFolderOf(path);
    return true;
}

namespace testing {

void failAtomicWritesAfter(long bytes)
{
    writeLimit.store(bytes < 0 ? -1 : bytes);
}

void setFileChangeHook(std::function<void()> hook)
{
    changeHook = std::move(hook);
}

} // namespace testing

} // namespace platform
