#pragma once

#include "engine/window/KWindow.h"
#include "platform/d3d/D3DLibrary.h"
#include "platform/d3d/Direct3D9.h"

#include <cstdint>

class KImage;

// The Direct3D 9 window: the device, its presentation parameters, the
// format tables the pictures consult, the reset sequence that releases and
// re-creates every device object around a lost device, a display switch or
// a change of swap interval, the 2D view and clipping, and frame
// presentation.
class KWindowD3D9 : public KWindow {
public:
    // The format tables' order (and the names logged for them).
    static constexpr int kFormatCount = 10;
    static const platform::d3d::D3DFORMAT kFormats[kFormatCount];
    static const char* const kFormatNames[kFormatCount];

    explicit KWindowD3D9(bool wantDepthBuffer);
    ~KWindowD3D9() override;

    bool openWindow(int width, int height, int depth, bool windowed, const char* title, int unused) override;
    // False when the device could not be reset for the new mode: the window
    // then stays in the mode it had.
    bool toggleFullScreen(bool fullscreen) override;
    void terminate() override { quit = true; }
    bool isHardwareAccelerated() override { return true; }
    int getTotalVideoMemoryKB() override;
    int getAvailableTextureMemoryKB() override;
    void setMaxFrameRate(int framesPerSecond) override;
    void setClearColor(float r, float g, float b, float a) override;
    void setViewTransform(float tx, float ty, float angle, float zoom, bool clear) override;
    void setWorldMatrix(const KMatrix* matrix) override;
    void setClipRect(bool enable, float x1, float y1, float x2, float y2) override;
    void begin3D(bool clearDepth, bool writeDepth, int cullMode) override;
    int setTransformMatrix(int kind, const KMatrix* matrix) override;
    void setAmbientLight(float r, float g, float b, float a) override;
    void setLight(int index, const Light* light) override;
    void setMaterialColor(float r, float g, float b, float a) override;
    void end3D() override;
    int flipBackBuffer(bool waitWhileInactive) override;
    bool saveBackBuffer(const char* path, int imageFormat, int width, int height) override;
    void setPixelShader(KPixelShader* shader) override;
    void setPixelShaderConstant(int index, int value) override;

    // The game area of the back buffer (actualWidth x actualHeight at the
    // offsets) scaled to width x height, as opaque pixels.
    bool getBackBufferAsImage(int width, int height, KImage* image);

    // What the pictures, batches and shaders use.
    virtual bool isDirect3D8() const { return false; }
    platform::d3d::IDirect3DDevice9* getDevice() const { return device; }
    bool isDeviceLost() const { return deviceLost; }
    void setDeviceLost() { deviceLost = true; }
    bool isInScene() const { return inScene; }
    bool isRenderTargetBound() const { return renderTargetBound; }
    // Per format of kFormats: usable as a texture / as a render target.
    const bool* getTextureFormats() const { return textureFormats; }
    const bool* getRenderTargetFormats() const { return renderTargetFormats; }
    int getViewWidth() const { return viewWidth; }
    int getViewHeight() const { return viewHeight; }
    bool getAspectMapping(float& scale, float& x, float& y) const;
    // Drawing goes into a render target of this size until endTargetView:
    // the viewport and view cover it, optionally cleared to transparent.
    void beginTargetView(int width, int height, bool clear);
    void endTargetView();
    const platform::d3d::D3DPRESENT_PARAMETERS& getPresentParameters() const { return presentParameters; }

protected:
    platform::win32::LRESULT handleMessage(WindowHandle handle, platform::win32::UINT message,
                                           platform::win32::WPARAM wParam, platform::win32::LPARAM lParam) override;
    const char* logPrefix() const override { return "D3D9"; }
    void releaseDeviceObjects() override;

    // Where the Direct3D 8 window differs. Loads the library and makes
    // `direct3D`, logging a failure.
    virtual bool openInterface();
    // Loads the library into `library` and looks the entry point up in it,
    // logging what fails.
    void* loadEntryPoint(const char* libraryName, const char* entryName);
    virtual int formatCount() const { return kFormatCount; }
    virtual void logAdapter(const platform::d3d::D3DADAPTER_IDENTIFIER9& identifier);
    virtual void logCreateDeviceFailure(int32_t result);
    // The swap effect, flags and interval, from the mode and maxFrameRate.
    virtual void fillPresentation();
    virtual void afterDefaultStates() {}
    // The device's state at the start of a flip's reset step.
    virtual int32_t frameCooperation() { return device->TestCooperativeLevel(); }
    virtual void afterPresent(int32_t presentResult);
    // After a flip's messages, before its background wait.
    virtual void afterFrameEvents() {}
    virtual void waitInBackground() { backgroundWait(true); }
    virtual int frameCap() const { return maxFrameRate; }
    void releaseForReset();
    void recreateAfterReset(platform::d3d::D3DCOLOR clearColour);

    platform::d3d::HMODULE library = nullptr;
    platform::d3d::IDirect3D9* direct3D = nullptr;
    platform::d3d::IDirect3DDevice9* device = nullptr;
    platform::d3d::D3DPRESENT_PARAMETERS presentParameters {};
    bool deviceLost = false;
    bool inScene = false;

private:
    struct ModeState;

    // The steps of openWindow, in order.
    void startOpening(int width, int height, int depthBits, bool windowed, int& backWidth, int& backHeight);
    void describeAdapter(int backWidth, int backHeight);
    // Bits of the depth buffer the device gets; 0 when none is wanted or found.
    int chooseDepthBuffer();
    void logDeviceCreated(int depthBufferBits);
    void showFirstFrames();
    // Cursor clip, the device modules and input bound to this window.
    void bindDevice();
    bool createDevice();
    void chooseBackBufferFormat();
    int probeDepthFormat();
    void logDeviceFacts(uint32_t videoMemory);
    bool checkRequirements(uint32_t videoMemory);
    void fillPresentParameters(int backWidth, int backHeight);
    // Back-buffer size from the window size, with aspect correction in full
    // screen; a size the display does not have is asked of the display.
    void sizeBackBuffer(int& backWidth, int& backHeight);
    void restoreDisplayMode();

    // The reset sequence, around the caller's Reset: see releaseForReset
    // and recreateAfterReset.
    void applyDefaultStates();
    void setGameAreaViewport();
    void setViewport(int x, int y, int width, int height);
    void setProjection(float width, float height);
    void setView(const KMatrix& view);
    // From the window's centred coordinates to the view's (they differ while
    // a render target of another size is bound).
    KMatrix gameAreaShift() const;
    void clipToPixels(int left, int top, int right, int bottom);
    void clipToViewport(int screenLeft, int screenTop, int screenRight, int screenBottom);
    void dropClip();
    void forgetClip();
    static int screenPixel(int edge, int actual, int view);
    KMatrix clipShift() const;
    void endSceneForViewport();
    void beginSceneAfterViewport();
    void fillBarsAndOverlay();
    void waitForGpu();
    void saveMode(ModeState& state) const;
    void restoreMode(const ModeState& state);
    void placeWindow();
    // The steps of toggleFullScreen: the new mode's parameters, the device
    // reset for it (its result), and the view, mouse and scene after it.
    void prepareModeSwitch();
    int32_t resetForModeSwitch();
    void resumeAfterModeSwitch(int cursorX, int cursorY);
    // True while the result means the device is lost for now (waiting helps).
    static bool isLossCode(int32_t result);
    // Bits per pixel of a back-buffer format.
    static int depthOfFormat(platform::d3d::D3DFORMAT format);

    platform::d3d::D3DFORMAT desktopFormat = platform::d3d::D3DFMT_X8R8G8B8;
    bool renderTargetBound = false;
    bool textureFormats[kFormatCount] = {};
    bool renderTargetFormats[kFormatCount] = {};
    bool displayModeChanged = false;
    platform::d3d::D3DCOLOR clearColor = 0;
    KMatrix baseMatrix;
    // The middle of the clip's viewport in game coordinates (not on whole
    // game pixels when the game area is scaled).
    double clipCentre[2] = {};
    // The clip is the device's scissor rectangle, not its viewport.
    bool clipScissored = false;
};
