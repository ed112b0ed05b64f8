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

    // Nothing is opened yet; the depth buffer is made by openWindow when wanted.
    explicit KWindow(bool wantDepthBuffer);
    // Clears the callbacks first (messages sent while the window is
    // destroyed then make no events), cleans up, unregisters the game window.
    ~KWindow() override;
    KWindow(const KWindow&) = delete;
    KWindow& operator=(const KWindow&) = delete;

    // Full screen keeps the game's aspect on other screens (letterbox) from the
    // next openWindow or switch to full screen.
    virtual void setAspectCorrection(bool on);
    // What openWindow asks of the device (smallest texture side, video memory
    // in bytes, render targets).
    virtual void setRequirements(int minTextureSize, unsigned minVideoMemory, bool renderTargets);
    // Primary screen size in pixels, read from the display at each call (the
    // mode set for full screen while one is set).
    virtual int getDesktopWidth();
    virtual int getDesktopHeight(); // as getDesktopWidth, downwards
    // Refresh rate in hertz of the full-screen mode, or of the desktop when
    // windowed; 0 when it cannot be read.
    virtual int getDisplayFrequency();
    // A window of this client size with a caption, system menu and minimise
    // box fits the primary screen.
    virtual bool canFitWindow(int width, int height);
    // Opens the window and its device with a width x height game area
    // (depth -1: the desktop's); false, logged, when the window or the device
    // cannot be made. Closes what an earlier call opened.
    virtual bool openWindow(int width, int height, int depth, bool windowed, const char* title, int unused) = 0;
    // Switches between windowed and full screen; true when already so,
    // false when the display mode cannot be set.
    virtual bool toggleFullScreen(bool fullscreen) = 0;
    // UTF-8 caption, cut to 255 characters; nothing before openWindow.
    virtual void setTitle(const char* title);
    // 1 is full brightness; below it each flip darkens the frame.
    virtual void setBrightness(float brightness);
    // Placeholders that keep the operations after them in their places; they
    // ignore their argument and do nothing.
    virtual void reservedOperation1(int32_t) {}
    virtual void reservedOperation2(int32_t) {} // does nothing, as above
    // Set by closing the window or by terminate; the game loop polls it.
    virtual bool isQuitRequested();
    // Sets or clears that flag only: nothing is posted and the window stays.
    virtual void setQuitRequested(bool quit);
    // Asks for the end of the game loop (isQuitRequested) and posts the quit message.
    virtual void terminate() = 0;
    // The window is in front and not waiting in the background; any thread.
    virtual bool hasFocus();
    // Null before openWindow.
    virtual WindowHandle getWindowHandle();
    // Whether the device draws in hardware (may open a test window once).
    virtual bool isHardwareAccelerated() = 0;
    // Full screen on a screen wider than the game, letterboxed at the sides.
    virtual bool isWidescreen();
    // Minimises the window; nothing before openWindow.
    virtual void minimize();
    // Shows the window again at its normal size and place; nothing before openWindow.
    virtual void restore();
    // Game area size in game pixels, as openWindow was asked; 0 before it.
    virtual int getWindowWidth();
    virtual int getWindowHeight(); // as getWindowWidth, downwards
    // Game area size on the screen in screen pixels: the game size scaled by
    // aspect correction; 0 before openWindow.
    virtual int getActualWindowWidth();
    virtual int getActualWindowHeight(); // as getActualWindowWidth, downwards
    // Bits per pixel of the display; -1 before openWindow.
    virtual int getDepth();
    // Video memory in kilobytes (rounded up) as the Direct3D device reported
    // it free when the window was opened; -1 on OpenGL.
    virtual int getTotalVideoMemoryKB() = 0;
    // Texture memory the Direct3D device reports free now, in kilobytes
    // (rounded up); 0 without a device and always on OpenGL.
    virtual int getAvailableTextureMemoryKB() = 0;
    // Copies the adapter's description; writes nothing when length <= 0.
    virtual void getDisplayAdapterName(char* buffer, int length);
    // Largest texture sides of the device (0 before openWindow); always true.
    virtual bool getMaxTextureSize(int* width, int* height);
    // Whether the device takes textures of unequal sides, as read at
    // openWindow; false before it.
    virtual bool supportsNonSquareTextures();
    // Ignores its argument and does nothing, on every back end: a kept slot,
    // like reservedOperation1, so that the operations after it stay in place.
    virtual void reservedOperation3(int32_t) {}
    // Frames a second that flipBackBuffer keeps to; 0 for no cap.
    virtual void setMaxFrameRate(int framesPerSecond) = 0;
    // Forgets the frame times measured so far (after a pause).
    virtual void resetFrameTiming();
    // Mean milliseconds of the last eight frames; a default before any.
    virtual double getFrameTime();
    // Colour components 0..1 of setViewTransform's clear.
    virtual void setClearColor(float r, float g, float b, float a) = 0;
    // Moves, turns (degrees) and zooms the 2D view about the game area's
    // centre; clears the target first when `clear`. Ends an active clip.
    virtual void setViewTransform(float tx, float ty, float angle, float zoom, bool clear) = 0;
    // The identity view, without clearing.
    virtual void resetViewTransform();
    // Multiplies the 2D draws that follow; null for none.
    virtual void setWorldMatrix(const KMatrix* matrix) = 0;
    // Draws outside the rectangle (game pixels) are cut off until it is
    // disabled; a NaN coordinate clips everything away (dropNanClipRect).
    virtual void setClipRect(bool enable, float x1, float y1, float x2, float y2) = 0;
    // Starts drawing in 3D with the matrices of setTransformMatrix; end3D
    // goes back to 2D.
    virtual void begin3D(bool clearDepth, bool writeDepth, int cullMode) = 0;
    // Sets matrix `kind` (0 projection, 1 view, 2 world); ignored when null.
    virtual int setTransformMatrix(int kind, const KMatrix* matrix) = 0;
    // Ambient light colour (components 0..1) of the 3D draws. Direct3D also
    // switches lighting on and makes the material white; OpenGL lights only
    // once setLight switched a light on.
    virtual void setAmbientLight(float r, float g, float b, float a) = 0;
    // Light `index` (0..7) of the 3D draws; null switches it off.
    virtual void setLight(int index, const Light* light) = 0;
    // Diffuse colour (components 0..1) of the material of the 3D draws that
    // follow, until setAmbientLight (Direct3D) or setLight (OpenGL) makes it
    // white again.
    virtual void setMaterialColor(float r, float g, float b, float a) = 0;
    // Back to 2D: depth test, depth writes, culling and lighting off, no
    // ambient light (Direct3D also makes the material white again).
    virtual void end3D() = 0;
    // Drains the window's messages through the accelerators to the window
    // procedure; also raises the window when another start of the program
    // asked for it. Returns 0.
    virtual int processEvents();
    // Shows the frame (cursor, letterbox and brightness drawn last), handles
    // messages, waits while in the background when asked and keeps to the
    // frame-rate cap; returns how many frame times the mean holds.
    virtual int flipBackBuffer(bool waitWhileInactive) = 0;
    // Callbacks are plain function pointers, called on the window thread;
    // null removes one.
    virtual void setMessageHook(KMessageHook hook);
    // Gets the engine event of each message (touch events instead of mouse
    // ones under touch emulation); its false ends the message's handling
    // there, so the window's own handling is skipped.
    virtual void setEventCallback(KEventCallback callback);
    // Called before each message waited for while flipBackBuffer waits with
    // the window minimised or hidden; only the Direct3D 9 window calls it.
    virtual void setBackgroundWaitCallback(KBackgroundWaitCallback callback);
    // Draws the engine's own cursor at each flip while over the window.
    virtual void showEngineCursor(bool show);
    // Over the game area (not the frame) of the window in front.
    virtual bool isMouseInClientArea();
    // Writes the shown game area scaled to width x height (0: the game
    // size) to a file; false when it cannot be read or written.
    virtual bool saveBackBuffer(const char* path, int imageFormat, int width, int height) = 0;
    // The shader the following draws go through (not owned); null for none.
    virtual void setPixelShader(KPixelShader* shader) = 0;
    // True while a shader set above stands: the following draws go through it.
    bool hasPixelShader() const { return pixelShader != nullptr; }
    // Nothing without a shader.
    virtual void setPixelShaderConstant(int index, int value) = 0;
    // Calls back with every mode of more than 14 bits per pixel of the first
    // display until the callback returns false. Returns 0.
    virtual int enumerateDisplayModes(KDisplayModeCallback callback);
    // Mouse events reach the event callback as touch events while on.
    virtual bool isTouchEmulation();
    // Switches that on or off, and the engine's mouse getters to the touch
    // position with it; the emulation's pending state is kept either way.
    virtual void setTouchEmulation(bool on);
    // Leaves full screen until the next flip.
    virtual void suspendFullScreen();
    // Screen pixels per game pixel for the desktop's scaling: always 1 here.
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
