#pragma once

#include "engine/graphics/KGraphic.h"
#include "engine/window/KGLExtensions.h"
#include "engine/window/KWindow.h"
#include "platform/gl/Wgl.h"

// The OpenGL back end of the game window: an OpenGL context on the window,
// full screen by switching the display mode itself, the driver's extensions
// probed once at creation for the pictures, batches and shaders, and the 2D
// view, clipping (a scissor box) and 3D states in OpenGL terms.
class KWindowGL : public KWindow {
public:
    explicit KWindowGL(bool wantDepthBuffer);
    ~KWindowGL() override;

    bool openWindow(int width, int height, int depth, bool windowed, const char* title, int unused) override;
    bool toggleFullScreen(bool fullscreen) override;
    void terminate() override;
    // Decided once per window, by a hidden test window.
    bool isHardwareAccelerated() override;
    int getTotalVideoMemoryKB() override { return -1; }
    int getAvailableTextureMemoryKB() override { return 0; }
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
    // The game area of the back buffer as width x height KImage words (rows
    // from the top, alpha 255; new[], the caller's), each pixel shown to the
    // filter first when one is given (x, y from the top). Null without a
    // context.
    uint32_t* readGameArea(KPixelFilter filter);
    // Writes the game area; false when it could not be read, encoded or
    // written.
    bool saveBackBuffer(const char* path, int imageFormat, int width, int height) override;
    void setPixelShader(KPixelShader* shader) override;
    void setPixelShaderConstant(int index, int value) override;

    // What the OpenGL pictures use of the window.
    const KGLExtensions& extensions() const { return probed; }
    platform::gl::HDC getDeviceContext() const { return deviceContext; }
    platform::gl::HGLRC getRenderingContext() const { return renderingContext; }
    bool isRenderTargetBound() const { return renderTargetBound; }
    // A render target of this size is being drawn (or, with false, the
    // window's own view is back).
    void setRenderTargetView(bool bound, int width, int height);
    bool isAspectCorrected() const { return aspectCorrected; }
    // The game area in window pixels (y from the bottom).
    void getGameViewport(int* x, int* y, int* width, int* height) const;
    const float* getClearColor() const { return clearColor; }
    int getModeWidth() const { return modeWidth; }
    int getModeHeight() const { return modeHeight; }

protected:
    bool postsQuitOnClose() const override { return true; }
    const char* logPrefix() const override { return "OpenGL"; }
    void releaseDeviceObjects() override;

private:
    void failCreation(const char* message);
    // Full screen in the mode size; false when the display refused it.
    bool switchDisplayMode(platform::win32::DWORD bitsPerPixel);
    // The game area becomes the whole window again, uncorrected.
    void useWindowSizedArea();
    // The desktop's mode (32 bits at the screen size when it cannot be read).
    static platform::win32::DEVMODEW currentDisplaySettings();
    // The steps of openWindow, in order.
    void startOpening(int width, int height, int requested, bool windowed);
    void showSystemWindow();
    // Pixel format and context, made current; false (creation failed) else.
    bool createContext();
    // Cursor clip, pictures, shaders and input bound to the game window;
    // false when the driver does not meet the requirements.
    bool bindGameWindow();
    // The steps of toggleFullScreen.
    bool enterFullScreen(platform::win32::DWORD style, int screenWidth, int screenHeight);
    void leaveFullScreen(platform::win32::DWORD style, const platform::win32::RECT& frame, int screenWidth,
                         int screenHeight);
    void redrawAfterModeSwitch(int cursorX, int cursorY);
    void setUpFixedPipeline();
    void readDriver();
    void logCapabilities();
    bool checkRequirements();
    bool renderTargetWorks();
    void applySwapInterval();
    void applyGameViewport();
    void scissorGameAreaOrOff();
    void drawLetterbox();
    // log unless this is the hidden test window
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool isTestWindow = false;
    platform::gl::HDC deviceContext = nullptr;
    platform::gl::HGLRC renderingContext = nullptr;
    int modeWidth = 0;
    int modeHeight = 0;
    bool displayModeSet = false;
    bool accelerationTested = false;
    bool accelerated = false;
    KGLExtensions probed;
    bool renderTargetBound = false;
    float clearColor[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    KMatrix projectionMatrix;
    KMatrix viewMatrix;
};
