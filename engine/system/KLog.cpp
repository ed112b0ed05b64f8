#include "engine/system/KLog.h"

#include "platform/system/SystemClock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {
constexpr size_t kEarlyBytes = 8192;
constexpr size_t kMessageBytes = 2048;
constexpr size_t kLineBytes = 2060;

// Constant-initialised, so the log works during static start-up.
std::mutex gLogLock;
FILE* gLogFile = nullptr;
bool gConsole = false;
bool gExitHookSet = false;
std::atomic<bool> gCrashMode { false };
char gEarly[kEarlyBytes];
size_t gEarlyFill = 0;

// Takes the log lock. After a crash the lock may belong to the thread that
// crashed, or to one that will never run again: the log is then written
// without it after a short wait, since a garbled line beats a hung process.
class LogLock {
public:
    LogLock()
    {
        if (!gCrashMode.load()) {
            gLogLock.lock();
            held = true;
            return;
        }
        for (int attempt = 0; attempt < 200 && !held; attempt++) {
            held = gLogLock.try_lock();
            if (!held)
                std::this_thread::yield();
        }
    }
    ~LogLock()
    {
        if (held)
            gLogLock.unlock();
    }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

private:
    bool held = false;
};

void writeLineLocked(const char* line)
{
    if (gLogFile) {
        std::fputs(line, gLogFile);
        std::fflush(gLogFile);
    } else {
        size_t length = std::strlen(line);
        size_t room = kEarlyBytes - gEarlyFill;
        size_t kept = length < room ? length : room;
        std::memcpy(gEarly + gEarlyFill, line, kept);
        gEarlyFill += kept;
    }
    if (gConsole) {
        std::fputs(line, stderr);
        std::fflush(stderr);
    }
}

void formatLine(char (&line)[kLineBytes], const char* message)
{
    platform::TimeOfDay time = platform::SystemClock::localTimeOfDay();
    std::snprintf(line, sizeof(line), "%02d:%02d:%02d: %s\n", time.hour, time.minute, time.second, message);
}

void closeLocked()
{
    if (!gLogFile)
        return;
    char line[kLineBytes];
    formatLine(line, "End log");
    std::fputs(line, gLogFile);
    std::fclose(gLogFile);
    gLogFile = nullptr;
}

void closeAtExit()
{
    closeLogFile();
}
} // namespace

void logMessage(const char* format, ...)
{
    char message[kMessageBytes];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);

    char line[kLineBytes];
    formatLine(line, message);
    LogLock guard;
    writeLineLocked(line);
}

void openLogFile(const char* path, const char* title, const char* version, bool console)
{
    // One critical section, so no other thread's line can come before the
    // start line or between it and the kept early lines.
    LogLock guard;
    closeLocked();
    gConsole = console;
    gLogFile = std::fopen(path, "w");
    if (!gLogFile)
        return;
    char message[kMessageBytes];
    std::snprintf(message, sizeof(message), "Start log: %s %s", title, version);
    char line[kLineBytes];
    formatLine(line, message);
    writeLineLocked(line);
    if (gEarlyFill) {
        std::fwrite(gEarly, 1, gEarlyFill, gLogFile);
        std::fflush(gLogFile);
        if (gConsole) {
            std::fwrite(gEarly, 1, gEarlyFill, stderr);
            std::fflush(stderr);
        }
        gEarlyFill = 0;
    }
    if (!gExitHookSet) {
        gExitHookSet = true;
        std::atexit(closeAtExit);
    }
}

void closeLogFile()
{
    LogLock guard;
    closeLocked();
}

void enterLogCrashMode()
{
    gCrashMode = true;
}

void endLogAfterCrash()
{
    // The file stays open: closing frees memory, which a crashed process
    // must not do; its end comes with the process's.
    LogLock guard;
    if (!gLogFile)
        return;
    char line[kLineBytes];
    formatLine(line, "End log");
    std::fputs(line, gLogFile);
    std::fflush(gLogFile);
}
