#pragma once

#include "engine/window/EngineEvent.h"

#include <cstdint>

namespace Vela {

// The window's raw messages before their events (message number and the two
// message words); returning false suppresses the event.
using AppMessageHook = bool (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);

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
    virtual void setEventCallback(KEventCallback callback) = 0;
    virtual void setMessageHook(AppMessageHook hook) = 0;
    virtual void setBackgroundWaitCallback(KBackgroundWaitCallback callback) = 0;
    // Shows the program's icon of that number as the window's small and big
    // icon, and takes the cursor from the window's class so that only the
    // application sets it. A window without icons ignores it.
    virtual void useProgramIcon(int) {}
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

} // namespace Vela
