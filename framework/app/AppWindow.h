#pragma once

#include <cstdint>

namespace Vela {

// One window event as the application queues it: the fields of the
// engine's event record that the application reads. Built zeroed, keyIndex
// 100 (no key).
struct AppEvent {
    int32_t type = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;       // 0 none, 1 left, 2 right, 3 middle
    int16_t wheelDelta = 0;   // 120 per notch
    int32_t keyIndex = 100;   // engine key index
    int32_t character = 0;    // UTF-16 code unit
};

enum : int32_t {
    kAppEventMouseMove = 1,
    kAppEventButtonUp = 2,
    kAppEventButtonDown = 3,
    kAppEventKeyDown = 6,
    kAppEventKeyUp = 7,
    kAppEventDoubleClick = 8,
    kAppEventWheel = 11,
    kAppEventContextMenu = 12,
    kAppEventFocusGained = 13,
    kAppEventFocusLost = 14,
    kAppEventCharacter = 50,
};

using AppEventCallback = bool (*)(AppEvent* event);
// The window's raw messages before their events (message number and the two
// message words); returning false suppresses the event.
using AppMessageHook = bool (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);
using AppBackgroundWaitCallback = void (*)();

// What the application object uses of the game window. A render back end's
// window is adapted to it; tests give their own.
class AppWindow {
public:
    virtual ~AppWindow() = default;

    virtual void setAspectCorrection(bool on) = 0;
    virtual bool openWindow(int width, int height, int depth, bool windowed, const char* title, int unused) = 0;
    virtual bool toggleFullScreen(bool fullscreen) = 0;
    virtual void suspendFullScreen() = 0;
    virtual bool isQuitRequested() = 0;
    virtual void terminate() = 0;
    virtual bool hasFocus() = 0;
    virtual int processEvents() = 0;
    virtual int flipBackBuffer(bool waitWhileInactive) = 0;
    virtual void setMaxFrameRate(int framesPerSecond) = 0;
    virtual void setViewTransform(float tx, float ty, float angle, float zoom, bool clear) = 0;
    virtual int getWindowWidth() = 0;
    virtual int getWindowHeight() = 0;
    virtual int getDepth() = 0;
    virtual int getDesktopWidth() = 0;
    virtual int getDesktopHeight() = 0;
    virtual int getDisplayFrequency() = 0;
    virtual void getDisplayAdapterName(char* buffer, int length) = 0;
    virtual int getTotalVideoMemoryKB() = 0;
    virtual int getAvailableTextureMemoryKB() = 0;
    virtual bool isMouseInClientArea() = 0;
    virtual bool saveBackBuffer(const char* path, int imageFormat, int width, int height) = 0;
    virtual void setEventCallback(AppEventCallback callback) = 0;
    virtual void setMessageHook(AppMessageHook hook) = 0;
    virtual void setBackgroundWaitCallback(AppBackgroundWaitCallback callback) = 0;
};

// Renderer types of the window factory.
enum : int32_t {
    kRendererDirect3D8 = 0,
    kRendererOpenGL = 1,
    kRendererDirect3D9 = 3,
};

// Window messages the application's hook knows.
constexpr uint32_t kMessageSystemKeyDown = 0x104;
constexpr uint32_t kMessageCommand = 0x111;
constexpr uint32_t kFullScreenCommand = 1024;

} // namespace Vela
