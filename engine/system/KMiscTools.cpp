/*
 * Provides the process-wide helpers: the millisecond clock and waits, data paths, file and folder
 * access, web pages, the warning box and the single-instance lock. startUp runs once, from the
 * static gMiscTools or from an earlier caller, and fills the system description and data path that
 * the getters return. The registered game window decides which thread may pump messages or leave
 * full screen. findRunningInstance builds the name that getWindowClassName and
 * getBlockedInstanceLock use afterwards.
 */
#include "engine/system/KMiscTools.h"

#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/system/KUtf8.h"
#include "engine/window/KWindow.h"
#include "platform/system/FileSystem.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Shell.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemThread.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
// Linux paths are far longer than the 260 characters the layout once allowed.
constexpr size_t kPathChars = 4096;

// Separate from gStartedUp, so the clock can start without the rest of startUp, and startUp can
// call startTimer from inside its own call_once.
std::once_flag gTimerStarted;
std::atomic<uint64_t> gTimerStart { 0 };
std::once_flag gStartedUp;
char gOsDescription[256];
char gDataPath[kPathChars];
// Not owned. It is atomic because waits and warning boxes on other threads read it.
std::atomic<KWindow*> gGameWindow { nullptr };
char gClassName[256] = "__nuvar_default_wclass_";
bool gInstanceLockBlocked = false;

void startTimer()
{
    std::call_once(gTimerStarted, [] {
        gTimerStart = platform::SystemClock::monotonicMilliseconds();
        logMessage("System: using high-performance counter");
    });
}

void startUp()
{
    std::call_once(gStartedUp, [] {
        std::snprintf(gOsDescription, sizeof(gOsDescription), "%s", platform::SystemInfo::osDescription().c_str());
        logMessage("System: running on %s", gOsDescription);
        startTimer();
        std::string executable = platform::FileSystem::executablePath();
        // Keeps the executable's folder: "/opt/game/run" gives "/opt/game", and a name without a
        // slash gives ".".
        size_t slash = executable.rfind('/');
        std::snprintf(gDataPath, sizeof(gDataPath), "%s",
                      slash == std::string::npos ? "." : executable.substr(0, slash).c_str());
        logMessage("System: data path is %s", gDataPath);
    });
}

// Its constructor runs startUp during static start-up. Another file's static initialiser may come
// first, which is why the getters call startUp themselves.
KMiscTools gMiscTools;
} // namespace

KMiscTools::KMiscTools()
{
    startUp();
}

KMiscTools::~KMiscTools()
{
    platform::SingleInstance::release();
}

uint32_t getMilliseconds()
{
    startTimer();
    // The cast wraps after 2^32 milliseconds, about 49.7 days, so callers should compare times by
    // unsigned subtraction, as waitMilliseconds does.
    return static_cast<uint32_t>(platform::SystemClock::monotonicMilliseconds() - gTimerStart.load());
}

void waitMilliseconds(uint32_t milliseconds, bool pumpEvents)
{
    uint32_t start = getMilliseconds();
    // Starting from 0 makes the first pass pump before the time is checked, so even a wait of 0
    // handles the window's events once on its own thread.
    int32_t elapsed = 0;
    for (;;) {
        if (pumpEvents) {
            // A window's messages belong to the thread that created it. Any
            // other thread that asks for pumping has nothing to pump: it
            // sleeps the rest of the wait at once, where waking every
            // millisecond cost the loading thread's pauses as much processor
            // time as its loading.
            KWindow* window = getGameWindow();
            if (window && window->isWindowThread())
                window->processEvents();
            else if (static_cast<uint32_t>(elapsed) < milliseconds)
                platform::SystemThread::sleepMilliseconds(milliseconds - static_cast<uint32_t>(elapsed));
        }
        // The unsigned difference stays right when the clock wraps: a start of 4294967290 and a
        // reading of 4 give 10. A negative value means that more than 2^31 - 1 milliseconds have
        // passed, and it ends the wait.
        elapsed = static_cast<int32_t>(getMilliseconds() - start);
        if (elapsed < 0 || static_cast<uint32_t>(elapsed) >= milliseconds)
            break;
    }
}

const char* getDataPath()
{
    startUp();
    return gDataPath;
}

// The path must not be null. The result lives in a buffer of the calling thread, so that thread's
// next call overwrites it; copy it to keep two paths at once.
const char* makeDataFilePath(const char* path)
{
    thread_local char buffer[kPathChars];
    // Drops one leading separator or colon, so that "/img/a.png" is taken from the data folder and
    // not from the root.
    if (*path == '/' || *path == ':' || *path == '\\')
        path++;
    // A path with a drive letter is kept without the data path. With a data path of /opt/game,
    // "img\a.png" ends as "/opt/game/img/a.png".
    std::string joined = (path[0] && path[1] == ':') ? std::string(path) : std::string(getDataPath()) + "/" + path;
    std::snprintf(buffer, sizeof(buffer), "%s", joined.c_str());
    toNativeSeparators(buffer);
    return buffer;
}

// Works in place and returns the length without the terminator. Going byte by byte suits UTF-8,
// where no byte of a multi-byte character equals a backslash.
size_t toNativeSeparators(char* text)
{
    size_t length = 0;
    for (; text[length]; length++)
        if (text[length] == '\\')
            text[length] = '/';
    return length;
}

// Accepts a relative path without a drive letter or a ".." segment. It judges the text alone and
// does not look at the disk.
bool isSafeContentPath(const char* path)
{
    if (!path || !*path || path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':'))
        return false;
    const char* segment = path;
    for (const char* walk = path;; walk++) {
        if (*walk == '/' || *walk == '\\' || *walk == 0) {
            // Tested at each separator and at the end, so "a/../b" and "a/.." are both refused.
            // The segment must be exactly two dots: "a/..b" passes.
            if (walk - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return false;
            if (*walk == 0)
                return true;
            segment = walk + 1;
        }
    }
}

bool createDirectory(const std::wstring& path)
{
    return platform::FileSystem::createDirectory(wideToUtf8(path));
}

bool fileExists(const std::wstring& path)
{
    return platform::FileSystem::exists(wideToUtf8(path));
}

void enumerateFolder(const char* path, bool (*callback)(const char*, bool, void*), void* userData)
{
    if (!path || !callback)
        return;
    std::string folder = path;
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    platform::FileSystem::listFolder(folder, [&](const std::string& name, bool isFolder) {
        // The name belongs to the listing, so a callback that wants to keep it must copy it.
        return callback(name.c_str(), isFolder, userData);
    });
}

bool launchFile(const char* pathOrUrl, bool maximised)
{
    (void)maximised; // the browser decides its own window size
    if (!pathOrUrl || !platform::Shell::isWebUrl(pathOrUrl)) {
        // A null pointer is replaced by text here, since "%s" must not be given null.
        logMessage("System: refusing to open %s: only web pages are opened, WARNING", pathOrUrl ? pathOrUrl : "(null)");
        return false;
    }
    if (!platform::Shell::openUrl(pathOrUrl)) {
        logMessage("System: could not open %s, WARNING", pathOrUrl);
        return false;
    }
    return true;
}

void showWarningMessage(const char* caption, const char* text)
{
    // The box needs the desktop: the game leaves full screen first and the
    // cursor shows while the box is up. Only the window's own thread may
    // switch the window or the cursor; a box from another thread leaves both.
    KWindow* window = getGameWindow();
    // Without a window any thread counts as the window's thread, so a hidden cursor is still
    // brought back for the box.
    bool windowThread = !window || window->isWindowThread();
    if (window && windowThread)
        window->suspendFullScreen();
    // Remembered before the cursor is shown, so that it is hidden again afterwards only if it was
    // hidden before.
    bool cursorHidden = windowThread && isSystemCursorHidden();
    if (cursorHidden)
        showSystemCursor();
    // When no box can be shown, the text goes to the log and is not lost.
    if (!platform::MessageBox::show(platform::MessageBox::Kind::Warning, caption, text))
        logMessage("%s: %s", caption, text);
    if (cursorHidden)
        hideSystemCursor();
}

const char* getOsDescription()
{
    startUp();
    return gOsDescription;
}

void setGameWindow(KWindow* window)
{
    gGameWindow = window;
}

KWindow* getGameWindow()
{
    return gGameWindow;
}

bool findRunningInstance(const char* tag)
{
    std::string name = "__nuvar_wclass_" + std::string(tag).substr(0, 255) + "__";
    // The name is cut to the 255 characters that fit. The prefix takes 15 and the ending 2, so a
    // tag of up to 238 characters fits whole; a longer one loses some or all of the ending.
    name.resize(std::min<size_t>(name.size(), sizeof(gClassName) - 1));
    // The name becomes a file name: a separator in the title must not make it a path.
    std::replace(name.begin(), name.end(), '/', '_');
    std::snprintf(gClassName, sizeof(gClassName), "%s", name.c_str());
    const platform::SingleInstance::Result claimed = platform::SingleInstance::claim(gClassName);
    // A blocked lock is also reported as a running instance. The caller tells the two apart by
    // getBlockedInstanceLock, which returns a path only in the blocked case.
    gInstanceLockBlocked = claimed == platform::SingleInstance::Result::Blocked;
    return claimed == platform::SingleInstance::Result::AlreadyRunning || gInstanceLockBlocked;
}

std::string getBlockedInstanceLock()
{
    return gInstanceLockBlocked ? platform::SingleInstance::lockPath(gClassName) : std::string();
}

const char* getWindowClassName()
{
    // The default name until findRunningInstance has run, then the one built from its tag. The
    // pointer stays the same while the text behind it changes.
    return gClassName;
}

bool pollRaiseRequest()
{
    return platform::SingleInstance::pollRaiseRequest();
}
