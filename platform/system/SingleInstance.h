#pragma once

#include <string>

namespace platform {

// Finds an earlier process of the same program for the same user, the way a
// window class is found on a desktop that has them: a lock file and a local
// socket in the user's runtime folder, both named after the class name.
class SingleInstance {
public:
    enum class Result {
        First,       // this process holds the name now
        AlreadyRunning, // another process holds it and was asked to come forward
        Unavailable, // no safe runtime folder: no check could be made
        Blocked      // something at the lock's path is no file this process can
                     // open and lock (a folder, a symbolic link, a pipe): the
                     // caller must not run, as a second copy could not know of it
    };

    // Takes the name for this process, or asks the holder to raise its
    // window when another process has it.
    static Result claim(const std::string& name);
    // Where claim keeps the lock for the name; empty without a runtime folder.
    static std::string lockPath(const std::string& name);
    // Non-blocking: true when a process of the same user asked the holder to
    // come forward since the last call. Requests from other users, and any
    // request other than "raise", are dropped.
    static bool pollRaiseRequest();
    // Gives the name up (also done at exit by the system closing the files).
    static void release();
};

} // namespace platform
