#pragma once

#include "engine/system/KObjectBase.h"
#include "engine/window/EngineEvent.h"
#include "engine/window/KMatrix.h"
#include "platform/win32/Win32Api.h"

#include <atomic>
#include <cstdint>

class KPixelShader;

// The game window: one top-level window, its window procedure, the device
// that draws into it, windowed or full-screen display with aspect
// correction, frame presentation with an optional frame-rate cap, and the
// translation of window messages into engine events. Each render back end
// derives from it; what they share lives here.
class KWindow : public KObjectBase {
public:
    using WindowHandle = platform::win32::HWND;

    explicit KWindow(bool wantDepthBuffer);
    // Clears the callbacks first (messages sent while the window is
    // destroyed then make no events), cleans up, unregisters the game window.
    ~KWindow() override;
    KWindow(const KWindow&) = delete;
    KWindow& operator=(const KWindow&) = delete;

    virtual void setAspectCorrection(bool on);
    virtual void setRequirements(int minTextureSize, unsigned minVideoMemory, bool renderTargets);
    virtual int getDesktopWidth();
    virtual int getDesktopHeight();
    virtual int getDisplayFrequency();
    // A window of this client size with a caption, system menu and minimise
    // box fits the primary screen.
    virtual bool canFitWindow(int width, int height);
    virtual bool openWindow(int width, int height, int depth, bool windowed, const char* title, int unused) = 0;
    virtual bool toggleFullScreen(bool fullscreen) = 0;
    virtual void setTitle(const char* title);
    virtual void setBrightness(float brightness);
    virtual void reservedOperation1(int32_t) {}
    virtual void reservedOperation2(int32_t) {}
    virtual bool isQuitRequested();
    virtual void setQuitRequested(bool quit);
    virtual void terminate() = 0;
    virtual bool hasFocus();
    virtual WindowHandle getWindowHandle();
    virtual bool isHardwareAccelerated() = 0;
    virtual bool isWidescreen();
    virtual void minimize();
    virtual void restore();
    virtual int getWindowWidth();
    virtual int getWindowHeight();
    virtual int getActualWindowWidth();
    virtual int getActualWindowHeight();
    virtual int getDepth();
    virtual int getTotalVideoMemoryKB() = 0;
    virtual int getAvailableTextureMemoryKB() = 0;
    // Copies the adapter's description; writes nothing when length <= 0.
    virtual void getDisplayAdapterName(char* buffer, int length);
    virtual bool getMaxTextureSize(int* width, int* height);
    virtual bool supportsNonSquareTextures();
    virtual void reservedOperation3(int32_t) {}
    virtual void setMaxFrameRate(int framesPerSecond) = 0;
    virtual void resetFrameTiming();
    virtual double getFrameTime();
    virtual void setClearColor(float r, float g, float b, float a) = 0;
    virtual void setViewTransform(float tx, float ty, float angle, float zoom, bool clear) = 0;
    virtual void resetViewTransform();
    virtual void setWorldMatrix(const KMatrix* matrix) = 0;
    virtual void setClipRect(bool enable, float x1, float y1, float x2, float y2) = 0;
    virtual void begin3D(bool clearDepth, bool writeDepth, int cullMode) = 0;
    virtual int setTransformMatrix(int kind, const KMatrix* matrix) = 0;
    virtual void setAmbientLight(float r, float g, float b, float a) = 0;
    virtual void setLight(int index, const Light* light) = 0;
    virtual void setMaterialColor(float r, float g, float b, float a) = 0;
    virtual void end3D() = 0;
    // Drains the window's messages through the accelerators to the window
    // procedure; also raises the window when another start of the program
    // asked for it. Returns 0.
    virtual int processEvents();
    virtual int flipBackBuffer(bool waitWhileInactive) = 0;
    virtual void setMessageHook(KMessageHook hook);
    virtual void setEventCallback(KEventCallback callback);
    virtual void setBackgroundWaitCallback(KBackgroundWaitCallback callback);
    virtual void showEngineCursor(bool show);
    virtual bool isMouseInClientArea();
    virtual bool saveBackBuffer(const char* path, int imageFormat, int width, int height) = 0;
    virtual void setPixelShader(KPixelShader* shader) = 0;
    virtual void setPixelShaderConstant(int index, int value) = 0;
    // Calls back with every mode of more than 14 bits per pixel of the first
    // display until the callback returns false. Returns 0.
    virtual int enumerateDisplayModes(KDisplayModeCallback callback);
    virtual bool isTouchEmulation();
    virtual void setTouchEmulation(bool on);
    // Leaves full screen until the next flip.
    virtual void suspendFullScreen();
    virtual double getScaleFactor();

    // The shared window procedure: finds the window in the handle's user
    // data and lets it handle the message.
    static platform::win32::LRESULT windowProcedure(WindowHandle handle, platform::win32::UINT message,
                                                    platform::win32::WPARAM wParam, platform::win32::LPARAM lParam);
    // True on the thread that created the window (its messages belong there).
    bool isWindowThread() const;

protected:
    // The frame of every windowed back end: a caption with close and
    // minimise boxes, no resizing border.
    static constexpr platform::win32::DWORD kWindowedStyle =
        platform::win32::WS_CAPTION | platform::win32::WS_SYSMENU | platform::win32::WS_MINIMIZEBOX;
    // A clip rectangle with a coordinate that is not a number becomes the
    // empty rectangle at the origin (it clips everything away), so that no
    // back end turns a NaN into an integer; infinities clamp like any value.
    static void dropNanClipRect(float& x1, float& y1, float& x2, float& y2);
    // The message-to-event mapping every back end builds on (hook, event,
    // callback, the window's own handling). Back ends that handle more
    // messages override this and call it for the rest.
    virtual platform::win32::LRESULT handleMessage(WindowHandle handle, platform::win32::UINT message,
                                                   platform::win32::WPARAM wParam, platform::win32::LPARAM lParam);
    // Builds the event of a message, with the side effects the mapping
    // gives it (cursor release on deactivation, the early character...).
    EngineEvent buildEvent(platform::win32::UINT message, platform::win32::WPARAM wParam, platform::win32::LPARAM lParam);
    // Hands an event to the callback (through the touch emulation when on).
    // False when the callback refused it: the message ends there.
    bool deliverEvent(EngineEvent& event);
    // The window's own handling of a message, after its event.
    platform::win32::LRESULT ownHandling(WindowHandle handle, platform::win32::UINT message,
                                         platform::win32::WPARAM wParam, platform::win32::LPARAM lParam);
    // Whether closing the window also posts the quit message.
    virtual bool postsQuitOnClose() const { return false; }
    // The back end's log prefix ("D3D9", "D3D8", "OpenGL").
    virtual const char* logPrefix() const { return "Window"; }

    // Creation pieces for the back ends.
    // Registers the window class under `name`, or getWindowClassName() when
    // null (unregistering an earlier one of that name first). A failure is
    // logged unless `quiet`.
    bool registerWindowClass(const char* name = nullptr, bool quiet = false);
    void unregisterWindowClass();
    void createAccelerators();
    // Creates the window, centred on the primary screen with a client area of
    // actualWidth x actualHeight (full screen: a pop-up at (0, 0)), with
    // `title` as caption and this object in its user data.
    bool createSystemWindow();
    // Copies the title as setTitle does, without touching the window.
    void copyTitle(const char* text);
    // Takes up to 255 characters of a device description.
    void setAdapterName(const char* name);
    // The common steps after a successful creation: show and focus, bind the
    // input statics, register as the game window, reset the frame timing
    // and process pending messages once.
    void finishOpening();
    // Common clean-up; releaseDeviceObjects() runs in the middle of it. Back
    // ends call it from their own destructors (the base destructor runs it
    // again for whatever is left, without the back end's part).
    void cleanUpWindow();
    virtual void releaseDeviceObjects() {}

    // Presentation pieces.
    // Aspect correction against the desktop size; true when the back buffer
    // must become the desktop size.
    bool applyAspectCorrection(int desktopWidth, int desktopHeight);
    struct CursorClip {
        platform::win32::RECT rect;
        int offsetX = 0;
        int offsetY = 0;
        float scale = 1.0f;
        bool corrected = false;
    };
    CursorClip computeCursorClip() const;
    // Clips the cursor to the game area (full screen). At creation the view
    // transform is only set in the corrected case.
    void clipCursorToGameArea(bool atCreation);
    // Waits while the window is in the background, dispatching messages.
    // The Direct3D 9 flavour also calls the background-wait callback and
    // waits only while the window is minimised or hidden.
    void backgroundWait(bool direct3D9Style);
    // Touch release, frame-rate cap (effectiveCap > 0) and frame timing.
    void capAndTimeFrame(int effectiveCap);
    void dispatchMessage(const platform::win32::MSG& msg);

    // Shared state
    bool wantDepthBuffer;
    bool aspectCorrection = false;
    int minTextureSize = 512;
    unsigned minVideoMemory = 4194304;
    bool requireRenderTargets = false;
    WindowHandle windowHandle = nullptr;
    platform::win32::HACCEL accelerators = nullptr;
    int windowWidth = 0;
    int windowHeight = 0;
    int actualWidth = 0;
    int actualHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    int requestedDepth = -1;
    int depth = -1;
    int displayFrequency = 60;
    bool widescreen = false;
    bool aspectCorrected = false;
    float aspectScale = 1.0f;
    bool fullscreen = false;
    bool fullScreenSuspended = false;
    bool skipBackgroundWait = false;
    std::atomic<bool> waitingInBackground { false }; // read by hasFocus from any thread
    int maxFrameRate = 0;
    int64_t lastFrameTime = -1;
    float frameRateCarry = 0.0f;
    double frameTimes[8] = {};
    int frameTimeCount = 0;
    double averageFrameTime = 0.0;
    bool quit = false;
    float brightness = 1.0f;
    float clipRect[4] = {};
    bool clipActive = false;
    KMessageHook messageHook = nullptr;
    KEventCallback eventCallback = nullptr;
    KBackgroundWaitCallback backgroundWaitCallback = nullptr;
    wchar_t title[256] = {};
    char adapterName[256] = {};
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    uint32_t textureMemory = 0;
    bool nonSquareTextures = false;
    bool showEngineCursorFlag = false;
    bool cursorOverFrame = false;
    KPixelShader* pixelShader = nullptr;
    bool touchEmulation = false;
    std::atomic<platform::win32::DWORD> ownerThread { 0 }; // read by waits on other threads
    wchar_t className[256] = {};
};
