/*
 * Makes sure one process at a time holds a name, through an exclusive lock on a file, and lets
 * later processes call the holder forward over a local socket. claim takes the lock first and only
 * then binds the socket beside it; a process that finds the lock taken connects to that socket,
 * writes its request and leaves. The holder sees the request when it next calls pollRaiseRequest,
 * and release undoes both steps. The two descriptors and the socket path are shared by the whole
 * process, so these three calls run under one mutex.
 */
#include "platform/system/SingleInstance.h"

#include "platform/system/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr char kRaise[] = "raise";

std::mutex gLock;
// Stays open for as long as the name is held, because closing it drops the lock; -1 means not
// held.
int gLockFile = -1;
int gListener = -1;
std::string gSocketPath;

bool makeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit too: of Linux's 108 bytes a path may fill 107.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void askHolderToRaise(const std::string& socketPath)
{
    sockaddr_un address {};
    if (!makeAddress(socketPath, address))
        return;
    int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer < 0)
        return;
    if (connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        (void)!write(peer, kRaise, sizeof(kRaise) - 1);
    close(peer);
}

bool listenOn(const std::string& socketPath)
{
    sockaddr_un address {};
    if (!makeAddress(socketPath, address))
        return false;
    // We hold the lock, so a socket file left there belongs to a process that died.
    unlink(socketPath.c_str());
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    // bind creates the socket file with permissions cut by the umask, so group and others are shut
    // out for this call.
    mode_t oldMask = umask(0077);
    bool bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    umask(oldMask);
    if (!bound || listen(listener, 4) != 0) {
        close(listener);
        return false;
    }
    // Stored only once listening works, so after a failure a later claim tries again.
    gListener = listener;
    gSocketPath = socketPath;
    return true;
}

bool readRaiseRequest(int peer)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != getuid())
        return false;
    // The peer may have connected without having written yet, so its bytes get up to 200 ms to
    // arrive.
    pollfd wait { peer, POLLIN, 0 };
    if (poll(&wait, 1, 200) <= 0)
        return false;
    // Larger than the request, so that "raised" reads as 6 bytes, not 5, and is refused.
    char request[16] = {};
    ssize_t got = read(peer, request, sizeof(request) - 1);
    return got == static_cast<ssize_t>(sizeof(kRaise) - 1) && std::memcmp(request, kRaise, got) == 0;
}


// The lock file, opened; -1 when there is none. `blocked` tells whether
// something stands at the path that is no file to lock: a folder or a
// symbolic link cannot be opened as one, and a pipe or a device opens but
// holds no lock another copy would see.
int openLockFile(const std::string& path, bool& blocked)
{
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat info {};
    if (file < 0) {
        // lstat looks at the link itself, so a symbolic link counts as blocked even when its
        // target is missing.
        blocked = lstat(path.c_str(), &info) == 0;
        return -1;
    }
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        blocked = true;
        return -1;
    }
    return file;
}
} // namespace

std::string SingleInstance::lockPath(const std::string& name)
{
    std::string folder = FileSystem::runtimeDirectory();
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos)
        return {};
    return folder + "/" + name + ".lock";
}

SingleInstance::Result SingleInstance::claim(const std::string& name)
{
    std::lock_guard<std::mutex> guard(gLock);
    const std::string lock = lockPath(name);
    if (lock.empty())
        return Result::Unavailable;
    // Drops the five characters of ".lock", so "x.lock" is paired with "x.sock".
    const std::string base = lock.substr(0, lock.size() - 5);
    if (gLockFile < 0) {
        bool blocked = false;
        int file = openLockFile(lock, blocked);
        if (file < 0)
            return blocked ? Result::Blocked : Result::Unavailable;
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            close(file);
            askHolderToRaise(base + ".sock");
            return Result::AlreadyRunning;
        }
        gLockFile = file;
    }
    // The result is not needed: the lock alone decides who is first, and without a listener
    // pollRaiseRequest just returns false.
    if (gListener < 0)
        listenOn(base + ".sock");
    return Result::First;
}

bool SingleInstance::pollRaiseRequest()
{
    std::lock_guard<std::mutex> guard(gLock);
    if (gListener < 0)
        return false;
    bool raise = false;
    for (;;) {
        int peer = accept4(gListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            break;
        // The call stands left of the || so that later peers are still read after one has asked.
        raise = readRaiseRequest(peer) || raise;
        close(peer);
    }
    return raise;
}

void SingleInstance::release()
{
    std::lock_guard<std::mutex> guard(gLock);
    // The socket file goes while the lock is still held; afterwards a new holder could have bound
    // its own at that path.
    if (gListener >= 0) {
        close(gListener);
        unlink(gSocketPath.c_str());
        gListener = -1;
    }
    if (gLockFile >= 0) {
        close(gLockFile);
        gLockFile = -1;
    }
}

} // namespace platform
