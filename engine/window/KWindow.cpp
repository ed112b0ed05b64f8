/*
 * Runs the parts of a game window that are shared by its renderers: creating it, turning system
 * messages into engine events, fitting the picture to the desktop, holding the cursor and pacing
 * frames. A message travels from windowProcedure through handleMessage, buildEvent and
 * deliverEvent to ownHandling, and the hook and the event callback can cut that path short.
 * registerWindowClass must come before createSystemWindow, which uses the class name it stores,
 * and finishOpening needs the window made by then. cleanUpWindow takes it all down again and
 * clears the handles it destroyed.
 */
#include "engine/window/KWindow.h"

#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "engine/system/KUtf8.h"
#include "engine/window/KTouchEmulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform::win32;

namespace {
constexpr double kDefaultFrameTime = 1000.0 / 60.0;
constexpr int kMaxFrameTime = 2000;

// The desktop system's cursor counter is driven to a threshold, not counted.
void showCursorUntilVisible()
{
    // ShowCursor returns the counter after the change, and the cursor is visible from 0 up: a
    // counter at -3 takes three calls, returning -2, -1 and 0.
    while (ShowCursor(TRUE) < 0) {
    }
}

void hideCursorUntilHidden()
{
    // From a counter of 1 the calls return 0 and then -1, so two of them hide the cursor.
    while (ShowCursor(FALSE) >= 0) {
    }
}

// The focus event of a WM_ACTIVATE, after giving the desktop its cursor back
// (or taking it again) and raising a full-screen window that regains focus.
int32_t focusChange(WPARAM wParam, HWND window, bool fullscreen, bool& skipBackgroundWait)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        // The clip rectangle applies to the whole desktop and would hold the cursor in this
        // window's area while another program is in front.
        ClipCursor(nullptr);
        if (!fullscreen) {
            if (isSystemCursorHidden())
                showCursorUntilVisible();
            // Lets the next backgroundWait call return at once.
            skipBackgroundWait = true;
        }
        return kEventFocusLost;
    }
    if (fullscreen) {
        ShowWindow(window, SW_SHOWNORMAL);
        SetFocus(window);
    } else if (isSystemCursorHidden()) {
        hideCursorUntilHidden();
    }
    return kEventFocusGained;
}

void fillKeyEvent(EngineEvent& event, UINT message, WPARAM wParam, LPARAM lParam)
{
    event.virtualKey = static_cast<int32_t>(wParam);
    event.keyIndex = getKeyIndex(static_cast<int>(wParam));
    if (message == WM_KEYDOWN) {
        event.type = kEventKeyDown;
        // Bits 16 to 23 of lParam hold the scan code of the pressed key.
        event.keyCode = static_cast<uint8_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFF);
    } else {
        // A release carries the key's own low byte, not its scan code.
        event.type = kEventKeyUp;
        event.keyCode = static_cast<uint8_t>(wParam & 0xFF);
    }
}

// Listeners see a typed byte before the character event that follows it.
void sendEarlyCharacter(KEventCallback callback, WPARAM wParam)
{
    EngineEvent early;
    early.type = kEventEarlyCharacter;
    early.keyCode = static_cast<uint8_t>(wParam & 0xFF);
    callback(&early);
}

void fillButtonEvent(EngineEvent& event, UINT message)
{
    // Three messages per button (down, up, double click), left, right, middle.
    static constexpr int32_t kTypes[3] = { kEventButtonDown, kEventButtonUp, kEventDoubleClick };
    // The nine button messages are numbered in a row. WM_RBUTTONUP has offset 4: 4 % 3 = 1 is a
    // release, and 4 / 3 + 1 = 2 is the right button.
    UINT offset = message - WM_LBUTTONDOWN;
    event.type = kTypes[offset % 3];
    event.button = static_cast<int32_t>(offset / 3) + 1;
}
} // namespace

KWindow::KWindow(bool wantDepth)
    : wantDepthBuffer(wantDepth)
{
}

KWindow::~KWindow()
{
    // Destroying the window sends messages straight back into windowProcedure. The callback and
    // the hook are dropped first so that neither is called for a window being destroyed.
    eventCallback = nullptr;
    messageHook = nullptr;
    cleanUpWindow();
    if (getGameWindow() == this)
        setGameWindow(nullptr);
}

void KWindow::setAspectCorrection(bool on) { aspectCorrection = on; }

void KWindow::dropNanClipRect(float& x1, float& y1, float& x2, float& y2)
{
    // One NaN edge empties the whole rectangle, since comparisons with NaN are false and ordinary
    // range tests would not catch it.
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
        x1 = y1 = x2 = y2 = 0.0f;
}

void KWindow::setRequirements(int minTexture, unsigned minMemory, bool renderTargets)
{
    minTextureSize = minTexture;
    minVideoMemory = minMemory;
    requireRenderTargets = renderTargets;
}

int KWindow::getDesktopWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int KWindow::getDesktopHeight() { return GetSystemMetrics(SM_CYSCREEN); }

int KWindow::getDisplayFrequency()
{
    // Full screen answers with the stored rate; a window shows at the desktop's rate, which is
    // read afresh, with 0 when that fails.
    if (fullscreen)
        return displayFrequency;
    DEVMODEW mode;
    return EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) ? static_cast<int>(mode.dmDisplayFrequency) : 0;
}

bool KWindow::canFitWindow(int width, int height)
{
    RECT frame { 0, 0, width, height };
    AdjustWindowRect(&frame, kWindowedStyle, FALSE);
    // AdjustWindowRect moves the left and top edges below zero to make room for the frame, so the
    // outer size is a difference, not just right and bottom.
    return frame.right - frame.left <= GetSystemMetrics(SM_CXSCREEN)
        && frame.bottom - frame.top <= GetSystemMetrics(SM_CYSCREEN);
}

void KWindow::setTitle(const char* text)
{
    // Without a system window the text is dropped, not kept for later.
    if (!windowHandle || !text)
        return;
    copyTitle(text);
    SetWindowTextW(windowHandle, title);
}

void KWindow::copyTitle(const char* text)
{
    // Unlike setTitle, which ignores null, this turns it into an empty title.
    if (!text)
        text = "";
    // Titles are UTF-8; a title that is not is widened byte by byte.
    std::string bytes(text, strnlen(text, 255));
    std::wstring wide;
    if (!utf8ToWide(bytes, wide)) {
        wide.clear();
        for (unsigned char c : bytes)
            wide += static_cast<wchar_t>(c);
    }
    // At most 255 characters are copied, so the terminator lands at index 255 at the latest.
    size_t length = std::min<size_t>(wide.size(), 255);
    std::wmemcpy(title, wide.data(), length);
    title[length] = 0;
}

void KWindow::setBrightness(float value) { brightness = value; }
bool KWindow::isQuitRequested() { return quit; }
void KWindow::setQuitRequested(bool value) { quit = value; }

bool KWindow::hasFocus()
{
    // A window held in backgroundWait may still count as unfocused after it has come to the front,
    // until that wait ends.
    return windowHandle && GetForegroundWindow() == windowHandle && !waitingInBackground;
}

KWindow::WindowHandle KWindow::getWindowHandle() { return windowHandle; }
bool KWindow::isWidescreen() { return widescreen; }

void KWindow::minimize()
{
    if (windowHandle)
        ShowWindow(windowHandle, SW_MINIMIZE);
}

void KWindow::restore()
{
    if (windowHandle)
        ShowWindow(windowHandle, SW_SHOWNORMAL);
}

int KWindow::getWindowWidth() { return windowWidth; }
int KWindow::getWindowHeight() { return windowHeight; }
int KWindow::getActualWindowWidth() { return actualWidth; }
int KWindow::getActualWindowHeight() { return actualHeight; }
int KWindow::getDepth() { return depth; }

void KWindow::getDisplayAdapterName(char* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    // A name too long for the buffer is cut, and the result is terminated even for a length of 1.
    size_t copied = std::min(std::strlen(adapterName), static_cast<size_t>(length - 1));
    std::memcpy(buffer, adapterName, copied);
    buffer[copied] = 0;
    buffer[length - 1] = 0;
}

bool KWindow::getMaxTextureSize(int* width, int* height)
{
    if (width)
        *width = maxTextureWidth;
    if (height)
        *height = maxTextureHeight;
    return true;
}

bool KWindow::supportsNonSquareTextures() { return nonSquareTextures; }

void KWindow::resetFrameTiming()
{
    lastFrameTime = -1;
    averageFrameTime = 0.0;
    frameTimeCount = 0;
}

double KWindow::getFrameTime()
{
    // After a reset, and after the first frame, which counts as 0 ms, there is no usable average,
    // so a 60 Hz frame of about 16.67 ms stands in.
    return averageFrameTime > 0.0 ? averageFrameTime : kDefaultFrameTime;
}

void KWindow::resetViewTransform()
{
    setViewTransform(0.0f, 0.0f, 0.0f, 1.0f, false);
}

void KWindow::dispatchMessage(const MSG& msg)
{
    // A key press taken as an accelerator ends here and brings neither a key event nor a
    // character. TranslateMessage below is what makes WM_CHAR out of key presses.
    if (TranslateAcceleratorW(windowHandle, accelerators, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int KWindow::processEvents()
{
    if (windowHandle && pollRaiseRequest()) {
        // Another start of the program asked this one to come forward.
        logMessage("%s: another start of the program, this window comes to the front", logPrefix());
        if (IsIconic(windowHandle))
            ShowWindow(windowHandle, SW_RESTORE);
        SetForegroundWindow(windowHandle);
    }
    MSG msg;
    // The handle is tested again on each pass because handling a message can destroy the window.
    while (windowHandle && IsWindow(windowHandle) && PeekMessageW(&msg, windowHandle, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
    return 0;
}

void KWindow::setMessageHook(KMessageHook hook) { messageHook = hook; }
void KWindow::setEventCallback(KEventCallback callback) { eventCallback = callback; }
void KWindow::setBackgroundWaitCallback(KBackgroundWaitCallback callback) { backgroundWaitCallback = callback; }
void KWindow::showEngineCursor(bool show) { showEngineCursorFlag = show; }
bool KWindow::isMouseInClientArea() { return !cursorOverFrame && hasFocus(); }

int KWindow::enumerateDisplayModes(KDisplayModeCallback callback)
{
    DISPLAY_DEVICEW device;
    DEVMODEW mode;
    if (!callback || !EnumDisplayDevicesW(nullptr, 0, &device, 0) || !EnumDisplaySettingsW(device.DeviceName, 0, &mode))
        return 0;
    for (DWORD index = 0; EnumDisplaySettingsW(device.DeviceName, index, &mode); index++) {
        // Leaves out modes of 8 bits and fewer; 15-bit modes and deeper are offered.
        if (mode.dmBitsPerPel <= 14)
            continue;
        // The record lives only for this call, so the callback must copy what it wants to keep.
        // Returning false ends the listing.
        DisplayMode offered { static_cast<int32_t>(mode.dmPelsWidth), static_cast<int32_t>(mode.dmPelsHeight),
                              static_cast<int32_t>(mode.dmBitsPerPel), static_cast<int32_t>(mode.dmDisplayFrequency) };
        if (!callback(&offered))
            break;
    }
    return 0;
}

bool KWindow::isTouchEmulation() { return touchEmulation; }

void KWindow::setTouchEmulation(bool on)
{
    touchEmulation = on;
    setTouchInput(on);
}

void KWindow::suspendFullScreen()
{
    if (!fullscreen)
        return;
    toggleFullScreen(false);
    fullScreenSuspended = true;
}

double KWindow::getScaleFactor() { return 1.0; }

bool KWindow::isWindowThread() const
{
    // Reads the owner once so that both tests see the same value; 0 means there is no system
    // window.
    DWORD owner = ownerThread;
    return owner != 0 && owner == GetCurrentThreadId();
}

LRESULT KWindow::windowProcedure(WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is stored after CreateWindowExW returns, so messages sent during creation find
    // null and get the system's default handling.
    auto* window = reinterpret_cast<KWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (!window)
        return DefWindowProcW(handle, message, wParam, lParam);
    return window->handleMessage(handle, message, wParam, lParam);
}

LRESULT KWindow::handleMessage(WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A false from the hook skips the engine event but still runs ownHandling. A false from the
    // event callback ends the message with 0, and the system's default handling does not see it.
    if (!messageHook || messageHook(handle, message, wParam, lParam)) {
        EngineEvent event = buildEvent(message, wParam, lParam);
        if (!deliverEvent(event))
            return 0;
    }
    return ownHandling(handle, message, wParam, lParam);
}

EngineEvent KWindow::buildEvent(UINT message, WPARAM wParam, LPARAM lParam)
{
    EngineEvent event;
    switch (message) {
    case WM_ACTIVATE:
        // Building the event also has effects here: the cursor, the clip and the background wait
        // change even when no callback is set.
        event.type = focusChange(wParam, windowHandle, fullscreen, skipBackgroundWait);
        break;
    case WM_CONTEXTMENU:
        event.type = kEventContextMenu;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        fillKeyEvent(event, message, wParam, lParam);
        break;
    case WM_CHAR:
        // The early event goes straight to the callback, whose answer is not used, and is left out
        // for characters that do not fit in one byte.
        if (wParam < 256 && eventCallback)
            sendEarlyCharacter(eventCallback, wParam);
        event.type = kEventCharacter;
        event.character = static_cast<int32_t>(wParam);
        break;
    case WM_MOUSEMOVE:
        event.type = kEventMouseMove;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        fillButtonEvent(event, message);
        break;
    case WM_MOUSEWHEEL:
        // The high word is signed: 0xFF88 is -120, a turn towards the user.
        event.wheelDelta = static_cast<int16_t>(HIWORD(wParam));
        event.type = kEventWheel;
        setMouseWheelDelta(event.wheelDelta);
        break;
    default:
        break;
    }
    event.message = message;
    // The position is the input module's cursor reading, not the message's lParam, so key and
    // wheel events carry one too.
    event.x = static_cast<int16_t>(getCursorX());
    event.y = static_cast<int16_t>(getCursorY());
    event.lParam = static_cast<int32_t>(lParam);
    return event;
}

bool KWindow::deliverEvent(EngineEvent& event)
{
    // True means the window goes on with its own handling, so it is also the answer when nobody
    // listens or the event is dropped; false comes from the callback alone.
    if (!eventCallback)
        return true;
    if (touchEmulation) {
        emulateTouchFromMouse(&event, eventCallback);
        if (event.type == kEventTouch)
            setTouchPosition(event.touchX, event.touchY, event.touchPhase);
    }
    // Listeners that know only presses get one before the double click. A left double click under
    // touch emulation is a touch by now and does not come through here.
    if (event.type == kEventDoubleClick) {
        EngineEvent press = event;
        press.type = kEventButtonDown;
        eventCallback(&press);
    }
    if (event.type == kEventNone)
        return true;
    if (!eventCallback(&event))
        return false;
    // Reached only for an accepted event, as flushTouchEvents requires.
    if (touchEmulation)
        flushTouchEvents(&event, eventCallback);
    return true;
}

LRESULT KWindow::ownHandling(WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
        // WM_CLOSE does not reach DefWindowProcW, which would destroy the window, so closing just
        // raises the flag and the window stays until cleanUpWindow. The DestroyWindow call there
        // brings WM_DESTROY through here as well.
        quit = true;
        if (postsQuitOnClose())
            PostQuitMessage(0);
        return 1;
    case WM_NCMOUSEMOVE:
        // The pointer is on the title bar or border, where the player needs the system cursor. The
        // flag limits the work to one change per crossing; WM_MOUSEMOVE below undoes it once the
        // pointer is back inside and the window has focus.
        if (!fullscreen && !cursorOverFrame) {
            if (isSystemCursorHidden())
                showCursorUntilVisible();
            cursorOverFrame = true;
        }
        break;
    case WM_MOUSEMOVE:
        if (!fullscreen && cursorOverFrame && hasFocus()) {
            if (isSystemCursorHidden())
                hideCursorUntilHidden();
            cursorOverFrame = false;
        }
        break;
    case WM_SYSCOMMAND: {
        // The system uses the low four bits itself, so they are masked off before comparing.
        // Returning 0 keeps the Alt key menu, the screen saver and monitor power saving from
        // interrupting the game.
        WPARAM command = wParam & 0xFFF0;
        if (command == SC_KEYMENU || command == SC_SCREENSAVE || command == SC_MONITORPOWER)
            return 0;
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

bool KWindow::registerWindowClass(const char* name, bool quiet)
{
    if (!name)
        name = getWindowClassName();
    size_t length = std::min<size_t>(std::strlen(name), 255);
    for (size_t i = 0; i < length; i++)
        className[i] = static_cast<wchar_t>(static_cast<unsigned char>(name[i]));
    className[length] = 0;
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing;
    // A class left over under this name would make RegisterClassExW fail, so it is removed first.
    if (GetClassInfoExW(module, className, &existing))
        UnregisterClassW(className, module);
    WNDCLASSEXW windowClass;
    // Without this style the system sends no double-click messages.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &KWindow::windowProcedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) {
        if (!quiet)
            logMessage("%s: RegisterClassEx ERROR", logPrefix());
        return false;
    }
    return true;
}

void KWindow::unregisterWindowClass()
{
    if (className[0])
        UnregisterClassW(className, GetModuleHandleW(nullptr));
}

void KWindow::createAccelerators()
{
    // Alt+Enter and F10 give the same command.
    const ACCEL entries[2] = {
        { static_cast<BYTE>(FALT | FNOINVERT | FVIRTKEY), VK_RETURN, kFullScreenCommand },
        { FVIRTKEY, VK_F10, kFullScreenCommand },
    };
    // A repeated call replaces the table, so the old one is destroyed first.
    if (accelerators)
        DestroyAcceleratorTable(accelerators);
    accelerators = CreateAcceleratorTableW(entries, 2);
}

bool KWindow::createSystemWindow()
{
    DWORD style = fullscreen ? WS_POPUP : kWindowedStyle;
    RECT frame { 0, 0, actualWidth, actualHeight };
    AdjustWindowRect(&frame, style, FALSE);
    // frame.left - frame.right is minus the outer width, so this centres the window: 1920 pixels
    // of screen and a 656-pixel frame give (1920 - 656) / 2 = 632.
    int left = (GetSystemMetrics(SM_CXSCREEN) + frame.left - frame.right) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) + frame.top - frame.bottom) / 2;
    if (fullscreen)
        left = top = 0;
    windowHandle = CreateWindowExW(0, className, title, style, left, top, frame.right - frame.left,
                                   frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!windowHandle) {
        logMessage("%s: CreateWindowEx ERROR", logPrefix());
        return false;
    }
    ownerThread = GetCurrentThreadId();
    // From here on windowProcedure finds this object and messages reach handleMessage.
    SetWindowLongPtrW(windowHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void KWindow::setAdapterName(const char* name)
{
    // At most 255 characters and the terminator: the buffer holds 256.
    std::snprintf(adapterName, sizeof(adapterName), "%s", name ? name : "");
}

void KWindow::finishOpening()
{
    ShowWindow(windowHandle, SW_SHOWNORMAL);
    UpdateWindow(windowHandle);
    SetFocus(windowHandle);
    bindInputWindow(this);
    setGameWindow(this);
    // Starts the timing after the window is shown, so the time spent opening it does not count as
    // a frame.
    resetFrameTiming();
    processEvents();
}

void KWindow::cleanUpWindow()
{
    ClipCursor(nullptr);
    if (getInputWindow() == this)
        unbindInputWindow();
    // The device objects go while the system window still exists.
    releaseDeviceObjects();
    if (accelerators) {
        DestroyAcceleratorTable(accelerators);
        accelerators = nullptr;
    }
    if (windowHandle) {
        WindowHandle handle = windowHandle;
        // Messages sent during this call still reach handleMessage, so the handle is cleared only
        // afterwards.
        DestroyWindow(handle);
        windowHandle = nullptr;
        ownerThread = 0;
        logMessage("%s: cleaned up", logPrefix());
    }
}

bool KWindow::applyAspectCorrection(int desktopWidth, int desktopHeight)
{
    // Everything starts uncorrected, so the early returns below leave the plain window size and no
    // offsets.
    actualWidth = windowWidth;
    actualHeight = windowHeight;
    offsetX = offsetY = 0;
    aspectCorrected = false;
    aspectScale = 1.0f;
    widescreen = false;
    if (!fullscreen)
        return false;
    if (!aspectCorrection) {
        logMessage("%s: actual game window: %d x %d", logPrefix(), windowWidth, windowHeight);
        return false;
    }
    float desktopAspect = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight);
    float gameAspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    // A 640x480 game on a 1920x1080 desktop: 1.78 against 1.33, scale 1080 / 480 = 2.25, picture
    // 1440x1080, with (1920 - 1440) / 2 = 240 pixels free on each side. Equal ratios also come
    // here and get an offset of 0.
    if (desktopAspect >= gameAspect && desktopAspect < 2.0f) {
        logMessage("%s: desktop dimensions are %dx%d: widescreen", logPrefix(), desktopWidth, desktopHeight);
        widescreen = true;
        aspectScale = static_cast<float>(desktopHeight) / static_cast<float>(windowHeight);
    } else if (desktopAspect < gameAspect - 0.01f && desktopAspect > 1.0f) {
        logMessage("%s: desktop dimensions are %dx%d: narrow", logPrefix(), desktopWidth, desktopHeight);
        // The same game on 1280x1024 has 1.25 against 1.33, so the width decides: scale 2, picture
        // 1280x960, 32 rows free above and below.
        aspectScale = static_cast<float>(desktopWidth) / static_cast<float>(windowWidth);
    } else {
        // Reached when the desktop is narrower by no more than 0.01, at least twice as wide as
        // high, or not wider than high; the game keeps its own size.
        logMessage("%s: desktop dimensions are %dx%d: 4:3 screen", logPrefix(), desktopWidth, desktopHeight);
        return false;
    }
    actualWidth = static_cast<int>(std::floor(static_cast<double>(windowWidth) * static_cast<double>(aspectScale)));
    actualHeight = static_cast<int>(std::floor(static_cast<double>(windowHeight) * static_cast<double>(aspectScale)));
    if (widescreen)
        offsetX = (desktopWidth - actualWidth) / 2;
    else
        offsetY = (desktopHeight - actualHeight) / 2;
    aspectCorrected = true;
    logMessage("%s: enabling 4:3 aspect correction, actual game window resized to %dx%d", logPrefix(), actualWidth,
               actualHeight);
    return true;
}

KWindow::CursorClip KWindow::computeCursorClip() const
{
    CursorClip clip;
    // With the engine drawing its own cursor over a game scaled up, a mouse
    // is held to the game's own size and read unscaled: it reaches every
    // pixel of the game all the same. A pointer placed absolutely is read
    // where the player points, so it needs the scaled area between the bands.
    const bool unscaledMouse = isSystemCursorHidden() && actualHeight >= windowHeight && !isAbsolutePointer();
    if (!aspectCorrected || unscaledMouse) {
        clip.rect = RECT { 0, 0, windowWidth - 1, windowHeight - 1 };
        return clip;
    }
    clip.rect = RECT { offsetX, offsetY, offsetX + actualWidth - 1, offsetY + actualHeight - 1 };
    clip.offsetX = offsetX;
    clip.offsetY = offsetY;
    // Leads from the scaled picture back to game pixels: 480 / 1080 is about 0.444 for the 640x480
    // example.
    clip.scale = static_cast<float>(windowHeight) / static_cast<float>(actualHeight);
    clip.corrected = true;
    return clip;
}

void KWindow::clipCursorToGameArea(bool atCreation)
{
    CursorClip clip = computeCursorClip();
    if (atCreation) {
        if (clip.corrected)
            setMouseViewTransform(clip.offsetX, clip.offsetY, clip.scale);
        ClipCursor(&clip.rect);
        return;
    }
    // Read under the old transform and put back under the new one, so the game's cursor stays at
    // the same game position when the scale or offset changes.
    int x = getCursorX(), y = getCursorY();
    bool changed = setMouseViewTransform(clip.offsetX, clip.offsetY, clip.scale);
    ClipCursor(&clip.rect);
    if (changed)
        setMousePosition(x, y);
}

void KWindow::backgroundWait(bool direct3D9Style)
{
    // Set when a windowed game loses the focus; it excuses a single call.
    if (skipBackgroundWait) {
        skipBackgroundWait = false;
        return;
    }
    auto waiting = [&] {
        if (!windowHandle || !IsWindow(windowHandle) || GetForegroundWindow() == windowHandle)
            return false;
        // In the Direct3D 9 style a window that is still visible keeps running behind others and
        // waits only while minimised or hidden; otherwise not being in front is enough.
        return !direct3D9Style || IsIconic(windowHandle) || !IsWindowVisible(windowHandle);
    };
    while (waiting()) {
        if (direct3D9Style) {
            // Makes hasFocus answer false during the wait, including inside the callback.
            waitingInBackground = true;
            if (backgroundWaitCallback)
                backgroundWaitCallback();
        }
        MSG msg;
        // Blocks until a message comes, so waiting costs no processor time. It takes messages of
        // all the thread's windows, and only this window's go through the accelerators.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // Leave the quit message for the program's own loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.hwnd == windowHandle)
            dispatchMessage(msg);
        else
            DispatchMessageW(&msg);
        // Restarts the timing so that the time spent waiting does not show up as one huge frame.
        resetFrameTiming();
    }
    waitingInBackground = false;
}

void KWindow::capAndTimeFrame(int effectiveCap)
{
    uint32_t now = getMilliseconds();
    // The unsigned subtraction stays right when the 32-bit counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    auto since = [&](uint32_t reading) { return static_cast<int32_t>(reading - static_cast<uint32_t>(lastFrameTime)); };
    if (touchEmulation && eventCallback)
        tickTouchLeave(static_cast<uint32_t>(now - static_cast<uint32_t>(lastFrameTime)), eventCallback);
    // The first frame after a reset has no earlier reading to measure from, so it is not held
    // back.
    if (effectiveCap > 0 && lastFrameTime != -1) {
        float period = 1000.0f / static_cast<float>(effectiveCap);
        // The carry keeps the fraction that whole milliseconds lose. At a cap of 60 the period is
        // 16.67: the first target is 16 and leaves 0.67, so the next is 17. A frame that ran long
        // lowers the carry and shortens later waits.
        int target = static_cast<int>(frameRateCarry + period);
        int elapsed = std::max(since(now), 1);
        while (elapsed < target) {
            Sleep(1);
            now = getMilliseconds();
            elapsed = std::max(since(now), 1);
        }
        frameRateCarry += period - static_cast<float>(elapsed);
    }
    // The clamp keeps one long stall from adding more than 2000 ms to the average.
    int elapsed = lastFrameTime == -1 ? 0 : std::clamp(since(now), 0, kMaxFrameTime);
    lastFrameTime = now;
    // Shifts the eight times down by one so that the newest is at index 7.
    std::copy(frameTimes + 1, frameTimes + 8, frameTimes);
    frameTimes[7] = elapsed;
    frameTimeCount = std::min(frameTimeCount + 1, 8);
    double sum = 0.0;
    // Until eight frames are in, only the filled end is summed: after three frames that is indices
    // 5 to 7.
    for (int i = 8 - frameTimeCount; i < 8; i++)
        sum += frameTimes[i];
    averageFrameTime = sum / frameTimeCount;
}
