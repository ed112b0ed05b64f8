#pragma once

#include "framework/app/AppWindow.h"

class KWindow;

namespace Vela {

// The application's view of an engine window (any render back end): owns
// the window and carries the application's callbacks to it, its message hook
// without the window-system handle. One game window exists at a time; the
// hook reaches the one made last.
class EngineAppWindow : public AppWindow {
public:
    explicit EngineAppWindow(KWindow* window);
    ~EngineAppWindow() override;
    EngineAppWindow(const EngineAppWindow&) = delete;
    EngineAppWindow& operator=(const EngineAppWindow&) = delete;

    KWindow* engineWindow() const { return window; }

    void setAspectCorrection(bool on) override;
    bool openWindow(int width, int height, int depth, bool windowed, const char* title, int unused) override;
    bool toggleFullScreen(bool fullscreen) override;
    void suspendFullScreen() override;
    bool isQuitRequested() override;
    void terminate() override;
    bool hasFocus() override;
    int processEvents() override;
    int flipBackBuffer(bool waitWhileInactive) override;
    void setMaxFrameRate(int framesPerSecond) override;
    void setViewTransform(float tx, float ty, float angle, float zoom, bool clear) override;
    int getWindowWidth() override;
    int getWindowHeight() override;
    int getDepth() override;
    int getDesktopWidth() override;
    int getDesktopHeight() override;
    int getDisplayFrequency() override;
    void getDisplayAdapterName(char* buffer, int length) override;
    int getTotalVideoMemoryKB() override;
    int getAvailableTextureMemoryKB() override;
    bool isMouseInClientArea() override;
    bool saveBackBuffer(const char* path, int imageFormat, int width, int height) override;
    void setEventCallback(KEventCallback callback) override;
    void setMessageHook(AppMessageHook hook) override;
    void setBackgroundWaitCallback(KBackgroundWaitCallback callback) override;
    void useProgramIcon(int resourceNumber) override;

private:
    KWindow* window;
};

} // namespace Vela
