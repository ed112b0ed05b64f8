#include "platform/system/AtomicFile.h"

#include "platform/system/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<long> writeLimit{ -1 };

bool writeAll(int fd, const unsigned char* bytes, size_t size)
{
    long limit = writeLimit.load();
    size_t written = 0;
    while (written < size) {
        size_t chunk = size - written;
        if (limit >= 0) {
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
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool AtomicFile::replace(const std::string& path, const void* data, size_t size)
{
    if (!FileSystem::isWholePath(path) || path.back() == '/')
        return false;
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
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

} // namespace testing

} // namespace platform
