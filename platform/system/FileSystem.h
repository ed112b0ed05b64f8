#pragma once

#include <functional>
#include <string>

namespace platform {

// Files and folders by UTF-8 path with '/' separators. A path that is empty
// or holds a NUL (which would cut it short at the system call) names no file:
// every call refuses it.
class FileSystem {
public:
    // Not empty and without a NUL inside.
    static bool isWholePath(const std::string& path);
    // Full path of the running program; empty when it cannot be read.
    static std::string executablePath();
    // Creates one folder; false when it was not created (it may exist).
    static bool createDirectory(const std::string& path, unsigned mode = 0755);
    // Creates every missing folder of the path; true when the whole path is a folder afterwards.
    static bool createDirectories(const std::string& path, unsigned mode = 0755);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    // A folder this process may create files in.
    static bool isWritableDirectory(const std::string& path);
    // Calls visit(name, isFolder) for every entry, "." and ".." included,
    // until it returns false. False when the folder cannot be listed.
    static bool listFolder(const std::string& path,
                           const std::function<bool(const std::string&, bool)>& visit);
    static bool removeFile(const std::string& path);
    static bool renameFile(const std::string& from, const std::string& to);
    // The value of an environment variable, empty when unset.
    static std::string environment(const char* name);
    // $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is known.
    static std::string userDataHome();
    // $XDG_RUNTIME_DIR, else a private folder of this user under /tmp
    // (mode 0700, owner checked); empty when no safe folder exists.
    static std::string runtimeDirectory();
};

} // namespace platform
