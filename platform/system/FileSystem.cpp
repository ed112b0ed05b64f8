/*
 * Wraps the POSIX calls for files, folders and environment variables, reporting failure as false
 * or an empty string. Calls that take a path check it with isWholePath before the system sees it.
 * Removing and renaming first run AtomicFile's change hook, so a test can observe those steps too.
 * The two lookups of standard folders prefer an absolute XDG variable and fall back to the user's
 * home or to a private folder under /tmp.
 */
#include "platform/system/FileSystem.h"

#include "platform/system/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string FileSystem::executablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no NUL, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

bool FileSystem::isWholePath(const std::string& path)
{
    return !path.empty() && path.find('\0') == std::string::npos;
}

bool FileSystem::createDirectory(const std::string& path, unsigned mode)
{
    return isWholePath(path) && mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool FileSystem::createDirectories(const std::string& path, unsigned mode)
{
    if (!isWholePath(path))
        return false;
    // For "/a/b/c" this tries "/a" and "/a/b", starting past the root slash. Results are ignored
    // because creating an existing folder also fails; isDirectory decides at the end.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        createDirectory(path.substr(0, slash), mode);
    createDirectory(path, mode);
    return isDirectory(path);
}

bool FileSystem::exists(const std::string& path)
{
    struct stat info {};
    return isWholePath(path) && stat(path.c_str(), &info) == 0;
}

bool FileSystem::isDirectory(const std::string& path)
{
    struct stat info {};
    return isWholePath(path) && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileSystem::isWritableDirectory(const std::string& path)
{
    // Creating entries needs search permission as well as write permission.
    return isDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool FileSystem::listFolder(const std::string& path,
                            const std::function<bool(const std::string&, bool)>& visit)
{
    DIR* folder = isWholePath(path) ? opendir(path.c_str()) : nullptr;
    if (!folder)
        return false;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems give no type, and a link must be followed: one that leads to a folder
        // counts as a folder.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            isFolder = isDirectory(path + "/" + name);
        if (!visit(name, isFolder))
            break;
    }
    closedir(folder);
    return true;
}

bool FileSystem::removeFile(const std::string& path)
{
    if (!isWholePath(path))
        return false;
    AtomicFile::announceChange();
    return std::remove(path.c_str()) == 0;
}

bool FileSystem::renameFile(const std::string& from, const std::string& to)
{
    if (!isWholePath(from) || !isWholePath(to))
        return false;
    AtomicFile::announceChange();
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string FileSystem::environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string FileSystem::userDataHome()
{
    std::string dataHome = environment("XDG_DATA_HOME");
    // The base directory rules ignore a relative value.
    if (!dataHome.empty() && dataHome[0] == '/')
        return dataHome;
    std::string home = environment("HOME");
    if (home.empty()) {
        // Without HOME, the user database gives the home folder.
        if (passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    if (home.empty())
        return {};
    return home + "/.local/share";
}

std::string FileSystem::runtimeDirectory()
{
    std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime[0] == '/' && isDirectory(runtime))
        return runtime;
    // No session folder: use one of our own that nobody else can own or read.
    std::string fallback = "/tmp/kelvaro3-runtime-" + std::to_string(getuid());
    // A folder that already exists is accepted here and checked below.
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    // lstat does not follow a link, so a link in the folder's place is refused, as is a mode such
    // as 0755, where 0755 & 0077 leaves 0055.
    if (lstat(fallback.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()
        || (info.st_mode & 0077) != 0)
        return {};
    return fallback;
}

} // namespace platform
