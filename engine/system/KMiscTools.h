#pragma once

#include "engine/system/KObjectBase.h"

#include <cstdint>
#include <string>

class KWindow;

// The engine's system services. One static KMiscTools runs the engine's
// system start-up before main() and its last clean-up after it.
class KMiscTools : public KObjectBase {
public:
    KMiscTools();
    ~KMiscTools() override;
};

// Clock and waits
uint32_t getMilliseconds();                 // since the timer started
// Busy wait; with pumpEvents the game window's messages are processed on
// every pass (on the window's own thread; other threads sleep 1 ms instead).
void waitMilliseconds(uint32_t milliseconds, bool pumpEvents);

// Paths and files. Paths use '/'; a '\' in a content path is a separator.
const char* getDataPath();                  // folder of the executable, no trailing '/'
// The path under the data folder (one leading '/', ':' or '\' skipped). The
// result lives in a per-thread buffer that the next call overwrites.
const char* makeDataFilePath(const char* path);
size_t toNativeSeparators(char* text);      // '\' -> '/' in place; returns the length
// False for absolute paths, drive paths and any ".." segment: content names
// must stay below the content root.
bool isSafeContentPath(const char* path);
bool createDirectory(const std::wstring& path);
bool fileExists(const std::wstring& path);  // a file or a folder
void enumerateFolder(const char* path, bool (*callback)(const char* name, bool isFolder, void* userData),
                     void* userData);

// User interface
// Opens a web page (http/https only) in the desktop's browser; other targets
// are refused and logged. True when the opener was started.
bool launchFile(const char* pathOrUrl, bool maximised);
void showWarningMessage(const char* caption, const char* text);
const char* getOsDescription();
void setGameWindow(KWindow* window);
KWindow* getGameWindow();

// Single instance
// True when an earlier process of the same program runs, or may run unseen;
// this one should end. A running one is asked to come forward.
bool findRunningInstance(const char* tag);
// When findRunningInstance could not look because something other than a
// file stands where its lock is kept (a folder, a symbolic link): that path,
// for the player to remove; empty otherwise.
std::string getBlockedInstanceLock();
const char* getWindowClassName();
// True when a later process asked this one to come forward (the window
// raises itself when it sees it).
bool pollRaiseRequest();

// Byte order: the engine runs on little-endian processors only.
inline uint16_t fromLittleEndian16(uint16_t value) { return value; }
inline uint32_t fromLittleEndian32(uint32_t value) { return value; }
