/*
 * Runs a game window on OpenGL, from making its WGL context to projecting, clipping and presenting
 * frames. openWindow settles the display mode, creates window and context, probes the driver into
 * probed and binds the window for pictures, shaders and input. Three sizes work together:
 * windowWidth is the game's own, actualWidth with offsetX the area covered on the screen, and
 * viewWidth the target being drawn to. The class also opens a hidden test window, marked by
 * isTestWindow, which logs nothing through note and is not bound as the game window. Device
 * objects must go while the context still exists.
 */
#include "engine/window/KWindowGL.h"

#include "engine/graphics/KBatchGL.h"
#include "engine/graphics/KGLDrawState.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/graphics/KPictureFile.h"
#include "engine/graphics/KPixelShaderGL.h"
#include "engine/image/KImage.h"
#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "engine/text/KTextRendering.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

using namespace platform::win32;
namespace wgl = platform::gl;

namespace {
constexpr const char* kTestClassName = "__nuvar_opengl_acceltest_class_";
constexpr const char* kTestTitle = "_nuvar_test_opengl_acceleration";

const char* supported(bool flag) { return flag ? "supported" : "NOT supported"; }

const char* glText(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}
} // namespace

KWindowGL::KWindowGL(bool wantDepth)
    : KWindow(wantDepth)
{
    // Identity from the start, because setTransformMatrix multiplies both matrices even when one
    // has not been set yet.
    projectionMatrix.identity();
    viewMatrix.identity();
}

KWindowGL::~KWindowGL()
{
    eventCallback = nullptr;
    messageHook = nullptr;
    if (!isTestWindow) {
        ClipCursor(nullptr);
        if (getInputWindow() == this)
            unbindInputWindow();
        if (getGameWindow() == this)
            setGameWindow(nullptr);
    }
    if (isTestWindow && windowHandle) {
        // The hidden window goes without a word in the log.
        releaseDeviceObjects();
        DestroyWindow(windowHandle);
        windowHandle = nullptr;
    }
    cleanUpWindow();
}

// A line over 1023 characters is cut. The result is logged through "%s", so a percent sign in a
// driver's text is not read as a format.
void KWindowGL::note(const char* format, ...)
{
    if (isTestWindow)
        return;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    logMessage("%s", line);
}

// A null message adds no line, as after checkRequirements, which logs its own reasons. The window
// and its class are cleaned up here, so callers just return false.
void KWindowGL::failCreation(const char* message)
{
    if (message)
        note("OpenGL: %s", message);
    if (isTestWindow && windowHandle) {
        releaseDeviceObjects();
        DestroyWindow(windowHandle);
        windowHandle = nullptr;
    }
    cleanUpWindow();
    unregisterWindowClass();
}

bool KWindowGL::openWindow(int width, int height, int requested, bool windowed, const char* text, int)
{
    cleanUpWindow();
    note("OpenGL: creating %dx%d game window (%s mode)", width, height, windowed ? "windowed" : "fullscreen");
    if (!registerWindowClass(isTestWindow ? kTestClassName : nullptr, isTestWindow))
        return false;
    startOpening(width, height, requested, windowed);
    createAccelerators();
    copyTitle(isTestWindow ? kTestTitle : text);
    if (!createSystemWindow()) {
        failCreation(nullptr);
        return false;
    }
    showSystemWindow();
    if (!createContext())
        return false;
    if (!isTestWindow) {
        setUpFixedPipeline();
        for (int i = 0; i < 2; i++) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            flipBackBuffer(true);
        }
        note("OpenGL: game window successfully created, actual size is %dx%d", actualWidth, actualHeight);
    }
    readDriver();
    logCapabilities();
    if (probed.pixelShaders)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    ClipCursor(nullptr);
    viewWidth = windowWidth;
    viewHeight = windowHeight;
    renderTargetBound = false;
    if (!isTestWindow && !bindGameWindow())
        return false;
    resetFrameTiming();
    processEvents();
    return true;
}

void KWindowGL::startOpening(int width, int height, int requested, bool windowed)
{
    windowWidth = actualWidth = width;
    windowHeight = actualHeight = height;
    offsetX = offsetY = 0;
    aspectCorrected = false;
    aspectScale = 1.0f;
    fullscreen = !windowed;
    fullScreenSuspended = false;
    skipBackgroundWait = false;
    renderTargetBound = false;
    int desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    int desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    bool desktopSized = applyAspectCorrection(desktopWidth, desktopHeight);

    DEVMODEW current = currentDisplaySettings();
    requestedDepth = requested;
    // -1 asks for the desktop's colour depth, such as 32; requestedDepth keeps the -1.
    depth = requested == -1 ? static_cast<int>(current.dmBitsPerPel) : requested;
    displayFrequency = static_cast<int>(current.dmDisplayFrequency);
    modeWidth = desktopSized ? desktopWidth : width;
    modeHeight = desktopSized ? desktopHeight : height;

    if (fullscreen) {
        if (!switchDisplayMode(static_cast<DWORD>(depth))) {
            note("OpenGL: failed to switch to fullscreen, continuing in windowed mode");
            fullscreen = false;
            useWindowSizedArea();
        } else {
            note("OpenGL: switched to fullscreen mode, %dx%dx%d", modeWidth, modeHeight, depth);
        }
    }
}

void KWindowGL::showSystemWindow()
{
    if (isTestWindow)
        SetWindowLongPtrW(windowHandle, GWLP_USERDATA, 0);
    if (fullscreen)
        SetWindowPos(windowHandle, nullptr, 0, 0, modeWidth, modeHeight, SWP_NOREDRAW | SWP_NOZORDER);
    if (!isTestWindow) {
        ShowWindow(windowHandle, SW_SHOWNORMAL);
        UpdateWindow(windowHandle);
        SetFocus(windowHandle);
    }
}

// Windows lets a window's pixel format be set once, and the context takes its format from it, so
// the order is format, context, make current. A failure at any step ends in failCreation, which
// discards the window.
bool KWindowGL::createContext()
{
    wgl::PIXELFORMATDESCRIPTOR format;
    format.nVersion = 1;
    format.dwFlags = wgl::PFD_DRAW_TO_WINDOW | wgl::PFD_SUPPORT_OPENGL | wgl::PFD_DOUBLEBUFFER;
    format.iPixelType = wgl::PFD_TYPE_RGBA;
    format.cColorBits = static_cast<BYTE>(depth);
    format.cDepthBits = wantDepthBuffer ? 16 : 0;
    deviceContext = wgl::GetDC(windowHandle);
    int chosen = wgl::ChoosePixelFormat(deviceContext, &format);
    if (!chosen) {
        failCreation("ChoosePixelFormat ERROR");
        return false;
    }
    if (!wgl::SetPixelFormat(deviceContext, chosen, &format)) {
        failCreation("SetPixelFormat ERROR");
        return false;
    }
    renderingContext = wgl::wglCreateContext(deviceContext);
    if (!renderingContext) {
        failCreation("wglCreateContext ERROR");
        return false;
    }
    if (!wgl::wglMakeCurrent(deviceContext, renderingContext)) {
        failCreation("wglMakeCurrent ERROR");
        return false;
    }
    return true;
}

bool KWindowGL::bindGameWindow()
{
    CursorClip clip;
    if (fullscreen) {
        clip = computeCursorClip();
        ClipCursor(&clip.rect);
    }
    bindPicturesToWindow(this);
    KPixelShaderGL::bindPixelShaderDevice(this);
    bindInputWindow(this);
    if (clip.corrected)
        setMouseViewTransform(clip.offsetX, clip.offsetY, clip.scale);
    setGameWindow(this);
    // The render target test makes a picture, so it runs after the pictures are bound to this
    // window.
    if (!checkRequirements()) {
        failCreation(nullptr);
        return false;
    }
    applySwapInterval();
    return true;
}

void KWindowGL::setUpFixedPipeline()
{
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection spans the game's size and the viewport the area on the screen, so OpenGL does
    // the scaling: an 800x600 game shown at 1440x1080 gets 1.8 pixels per unit. y grows upwards
    // here.
    glOrtho(0, windowWidth, 0, windowHeight, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyGameViewport();
}

void KWindowGL::readDriver()
{
    const char* version = glText(GL_VERSION);
    const char* renderer = glText(GL_RENDERER);
    const char* vendor = glText(GL_VENDOR);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);

    KGLExtensions::DriverStrings driver;
    driver.version = version;
    driver.renderer = renderer;
    driver.vendor = vendor;
    driver.extensions = glText(GL_EXTENSIONS);
    driver.swapControlListed = wgl::swapControlSupported();
    driver.maxTextureSize = maxTexture;
    // wglGetProcAddress finds extensions only while a context is current, so this runs after
    // createContext. The ARB entry takes the device context, the EXT one no argument.
    auto readWindowExtensions = reinterpret_cast<wgl::PFNWGLGETEXTENSIONSSTRINGARBPROC>(
        wgl::wglGetProcAddress("wglGetExtensionsStringARB"));
    auto readWindowExtensionsEXT = reinterpret_cast<wgl::PFNWGLGETEXTENSIONSSTRINGEXTPROC>(
        wgl::wglGetProcAddress("wglGetExtensionsStringEXT"));
    if (readWindowExtensions)
        driver.windowExtensions = readWindowExtensions(deviceContext);
    else if (readWindowExtensionsEXT)
        driver.windowExtensions = readWindowExtensionsEXT();
    probed = KGLExtensions::probe(driver, &wgl::wglGetProcAddress);
    // The extensions in common use stay those of the game window; a test window's probe must not
    // replace them.
    if (!isTestWindow)
        currentGLExtensions() = probed;

    note("OpenGL: system supports version %g", probed.version);
    setAdapterName(renderer);
    note("OpenGL: display adapter is '%s' '%s'", vendor ? vendor : "", adapterName);
    accelerated = probed.accelerated;
    if (probed.softwareWarning)
        note("OpenGL: driver seems to do software rendering");
    maxTextureWidth = maxTextureHeight = probed.maxTextureSize;
    note("OpenGL: display adapter supports %dx%d textures", probed.maxTextureSize, probed.maxTextureSize);
    nonSquareTextures = probed.nonSquareTextures;
}

void KWindowGL::logCapabilities()
{
    note("OpenGL: non-square textures are %s", supported(probed.nonSquareTextures));
    note("OpenGL: wait for vertical blank is %s", supported(probed.swapControl));
    note("OpenGL: multitexturing is %s", supported(probed.multitexture));
    note("OpenGL: clamp to edge is %s", supported(probed.edgeClamp != 0));
    note("OpenGL: render targets are %s", supported(probed.renderTargets));
    note("OpenGL: VBOs are %s", supported(probed.vertexBufferObjects));
    note("OpenGL: pixel shaders are %s", supported(probed.pixelShaders));
}

bool KWindowGL::checkRequirements()
{
    if (probed.maxTextureSize > 0 && probed.maxTextureSize < minTextureSize) {
        note("OpenGL: minimum requirement of %dx%d textures not met, ERROR", minTextureSize, minTextureSize);
        return false;
    }
    if (requireRenderTargets && !renderTargetWorks()) {
        note("OpenGL: render target test failed");
        note("OpenGL: GL extensions: %s", glText(GL_EXTENSIONS) ? glText(GL_EXTENSIONS) : "");
        auto readWindowExtensions = reinterpret_cast<wgl::PFNWGLGETEXTENSIONSSTRINGARBPROC>(
            wgl::wglGetProcAddress("wglGetExtensionsStringARB"));
        if (readWindowExtensions)
            note("OpenGL: WGL extensions: %s", readWindowExtensions(deviceContext));
        note("OpenGL: minimum requirement of render targets support not met, ERROR");
        return false;
    }
    return true;
}

// A picture must be able to make a 256 x 256 target.
bool KWindowGL::renderTargetWorks()
{
    KGraphicGL probe;
    return probe.makeRenderTarget(256, 256, true, true, false);
}

void KWindowGL::applySwapInterval()
{
    // The entry point is called only if the driver has it. Limits of 0 and above wait for the
    // vertical blank, negative ones do not.
    if (probed.swapControl)
        probed.wglSwapIntervalEXT(maxFrameRate >= 0 ? 1 : 0);
}

void KWindowGL::applyGameViewport()
{
    glViewport(offsetX, offsetY, actualWidth, actualHeight);
}

// Without a clip of its own the picture is still held to the game area when there are bars, or
// drawing would spill into them.
void KWindowGL::scissorGameAreaOrOff()
{
    if (aspectCorrected) {
        glScissor(offsetX, offsetY, actualWidth, actualHeight);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// The order is fixed: textures and buffers need the context, and ReleaseDC needs windowHandle, so
// this has to run before DestroyWindow.
void KWindowGL::releaseDeviceObjects()
{
    // Pictures let go of their textures while the context still exists.
    if (KGLDrawState::instance().window == this) {
        // These stores are shared, so a test window, which is not the bound one, leaves the game's
        // pictures alone.
        freeSharedTextBatch();
        KBatchGL::freeAllBatchBuffers();
        KGraphicGL::freeAllPictures();
        bindPicturesToWindow(nullptr);
        KPixelShaderGL::bindPixelShaderDevice(nullptr);
    }
    if (renderingContext) {
        wgl::wglMakeCurrent(nullptr, nullptr);
        wgl::wglDeleteContext(renderingContext);
        renderingContext = nullptr;
    }
    if (deviceContext) {
        wgl::ReleaseDC(windowHandle, deviceContext);
        deviceContext = nullptr;
    }
    if (displayModeSet) {
        ChangeDisplaySettingsW(nullptr, 0);
        displayModeSet = false;
        note("OpenGL: switched back to windowed mode");
    }
}

void KWindowGL::terminate()
{
    quit = true;
    PostQuitMessage(0);
}

// Opens a throwaway window once and keeps the answer for later calls. A test window that cannot be
// opened counts as not accelerated.
bool KWindowGL::isHardwareAccelerated()
{
    if (accelerationTested)
        return accelerated;
    // The test window's context is made current while it lives; the calling
    // window's context is current again afterwards.
    wgl::HDC previousDC = wgl::wglGetCurrentDC();
    wgl::HGLRC previousContext = wgl::wglGetCurrentContext();
    bool result = false;
    {
        // The inner block matters: the test window is destroyed at its end, with its context,
        // before the earlier context is made current again.
        KWindowGL test(false);
        test.isTestWindow = true;
        if (test.openWindow(800, 600, -1, true, kTestTitle, 0))
            result = test.accelerated;
    }
    if (previousDC && previousContext)
        wgl::wglMakeCurrent(previousDC, previousContext);
    accelerated = result;
    accelerationTested = true;
    return accelerated;
}

// Takes effect at once, without the reset Direct3D 9 needs. Where the driver has swap control, -1
// gives neither a wait nor a cap, 0 the wait alone, and 60 the wait plus the cap that
// flipBackBuffer applies.
void KWindowGL::setMaxFrameRate(int framesPerSecond)
{
    maxFrameRate = framesPerSecond;
    applySwapInterval();
}

void KWindowGL::setClearColor(float r, float g, float b, float a)
{
    clearColor[0] = r;
    clearColor[1] = g;
    clearColor[2] = b;
    clearColor[3] = a;
}

// Stores the target's size and nothing more; the projection follows at the next setViewTransform.
void KWindowGL::setRenderTargetView(bool bound, int width, int height)
{
    renderTargetBound = bound;
    viewWidth = width;
    viewHeight = height;
}

void KWindowGL::getGameViewport(int* x, int* y, int* width, int* height) const
{
    *x = offsetX;
    *y = offsetY;
    *width = actualWidth;
    *height = actualHeight;
}

void KWindowGL::setViewTransform(float tx, float ty, float angle, float zoom, bool clear)
{
    // glClear obeys the scissor box, so a clip must be off before the clear below. With bars, the
    // box falls back to the game area.
    if (clipActive)
        setClipRect(false, 0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A target is projected with y = 0 at the top, the window with y = 0 at the bottom.
    if (renderTargetBound)
        glOrtho(0, viewWidth, viewHeight, 0, -100, 100);
    else
        glOrtho(0, viewWidth, 0, viewHeight, -100, 100);
    if (clear) {
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (renderTargetBound) {
        // Turns and zooms act about the exact centre, odd sizes included.
        float halfWidth = static_cast<float>(windowWidth) / 2.0f;
        float halfHeight = static_cast<float>(windowHeight) / 2.0f;
        // A point goes through these calls from the last to the first. At rest, with a 600-high
        // window and a 256-high target, the y shifts add up to -344 + 300 - 300 + 600 = 256, the
        // same viewHeight that setWorldMatrix adds.
        glTranslatef(0.0f, static_cast<float>(viewHeight - windowHeight), 0.0f);
        glTranslatef(tx, ty, 0.0f);
        glTranslatef(halfWidth, halfHeight, 0.0f);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glScalef(zoom, zoom, 1.0f);
        glTranslatef(-halfWidth, -halfHeight, 0.0f);
        glTranslatef(0.0f, static_cast<float>(windowHeight), 0.0f);
    } else {
        float halfWidth = static_cast<float>(viewWidth) / 2.0f;
        float halfHeight = static_cast<float>(viewHeight) / 2.0f;
        // Moves the centre to the origin, zooms, turns, and moves it back with the shift added. In
        // an 800-wide view at zoom 2, x = 400 stays and x = 500 lands on 600.
        glTranslatef(halfWidth + tx, halfHeight + ty, 0.0f);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glScalef(zoom, zoom, 1.0f);
        glTranslatef(-halfWidth, -halfHeight, 0.0f);
    }
}

// Replaces whatever setViewTransform left in the model-view matrix. The two shifts by flipHeight
// make the matrix act about the point at that height, which is the top of a window view, rather
// than about the bottom left origin; with a null matrix they cancel out.
void KWindowGL::setWorldMatrix(const KMatrix* matrix)
{
    float flip = KGLDrawState::instance().flipHeight;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (renderTargetBound)
        glTranslatef(0.0f, static_cast<float>(viewHeight), 0.0f);
    glTranslatef(0.0f, flip, 0.0f);
    // Row vectors in rows are column vectors in columns: the same 16 floats.
    if (matrix)
        glMultMatrixf(&matrix->m[0][0]);
    glTranslatef(0.0f, -flip, 0.0f);
}

void KWindowGL::setClipRect(bool enable, float x1, float y1, float x2, float y2)
{
    if (!enable) {
        if (!clipActive)
            return;
        scissorGameAreaOrOff();
        clipActive = false;
        return;
    }
    // std::clamp passes a NaN through and casting one to int is undefined, so it has to be dealt
    // with before the casts.
    dropNanClipRect(x1, y1, x2, y2);
    float width = static_cast<float>(viewWidth);
    float height = static_cast<float>(viewHeight);
    int left = static_cast<int>(std::clamp(x1, 0.0f, width));
    int right = static_cast<int>(std::clamp(x2, 0.0f, width));
    int top = static_cast<int>(std::clamp(y1, 0.0f, height));
    int bottom = static_cast<int>(std::clamp(y2, 0.0f, height));
    clipRect[0] = x1;
    clipRect[1] = y1;
    clipRect[2] = x2;
    clipRect[3] = y2;
    // An inverted rectangle clips everything away rather than wrapping.
    if (renderTargetBound) {
        glScissor(left, top, std::max(0, right - left), std::max(0, bottom - top));
    } else if (viewWidth > 0 && viewHeight > 0) {
        // glScissor counts from the bottom left, so top and bottom change places. An 800x600 view
        // shown at 1440x1080 with offsetX 240 turns x 200 to 400 and y 100 to 300 into x 600 to
        // 960 and y 540 to 900. Multiplying before dividing keeps the integer maths from losing
        // the scale.
        int sx1 = offsetX + left * actualWidth / viewWidth;
        int sx2 = offsetX + right * actualWidth / viewWidth;
        int sy1 = offsetY + actualHeight - bottom * actualHeight / viewHeight;
        int sy2 = offsetY + actualHeight - top * actualHeight / viewHeight;
        glScissor(sx1, sy1, std::max(0, sx2 - sx1), std::max(0, sy2 - sy1));
    }
    glEnable(GL_SCISSOR_TEST);
    clipActive = true;
}

void KWindowGL::begin3D(bool clearDepth, bool writeDepth, int cullMode)
{
    glEnable(GL_DEPTH_TEST);
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
    // 0 draws both sides, 2 takes counter-clockwise faces as the front, and other values clockwise
    // ones.
    if (cullMode == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(cullMode == 2 ? GL_CCW : GL_CW);
    }
    if (clearDepth) {
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

// Kind 0 is the projection, 1 the view and 2 the world matrix. The first two are kept and
// multiplied together into GL_PROJECTION, which leaves the model-view matrix to the world alone.
// The result is kind - 2, so -2, -1 and 0 for the three, whether or not the matrix is null.
int KWindowGL::setTransformMatrix(int kind, const KMatrix* matrix)
{
    if (!matrix)
        return kind - 2;
    if (kind == 0 || kind == 1) {
        (kind == 0 ? projectionMatrix : viewMatrix) = *matrix;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projectionMatrix.m[0][0]);
        glMultMatrixf(&viewMatrix.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        return kind - 2;
    }
    if (kind == 2) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&matrix->m[0][0]);
        return 0;
    }
    return kind - 2;
}

void KWindowGL::setAmbientLight(float r, float g, float b, float a)
{
    const GLfloat colour[4] = { r, g, b, a };
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, colour);
}

void KWindowGL::setLight(int index, const Light* light)
{
    GLenum name = static_cast<GLenum>(GL_LIGHT0 + index);
    if (!light) {
        glDisable(name);
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL_POSITION is transformed by the model-view matrix of the moment. With identity it is taken
    // in world space, as setTransformMatrix keeps the view in the projection.
    glLoadIdentity();
    const GLfloat none[4] = { 0, 0, 0, 0 };
    const GLfloat white[4] = { 1, 1, 1, 1 };
    glLightfv(name, GL_AMBIENT, none);
    glLightfv(name, GL_DIFFUSE, light->diffuse);
    glLightfv(name, GL_SPECULAR, white);
    GLfloat position[4];
    // A fourth component of 0 makes the light directional, 1 gives it a place.
    if (light->kind == 1) {
        position[0] = light->direction[0];
        position[1] = light->direction[1];
        position[2] = light->direction[2];
        position[3] = 0.0f;
    } else {
        position[0] = light->position[0];
        position[1] = light->position[1];
        position[2] = light->position[2];
        position[3] = 1.0f;
    }
    glLightfv(name, GL_POSITION, position);
    glLightf(name, GL_CONSTANT_ATTENUATION, light->constantAttenuation);
    glLightf(name, GL_LINEAR_ATTENUATION, light->linearAttenuation);
    glLightf(name, GL_QUADRATIC_ATTENUATION, light->quadraticAttenuation);
    // Sets the diffuse colour to white, so setMaterialColor has to come after setLight.
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glEnable(name);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

void KWindowGL::setMaterialColor(float r, float g, float b, float a)
{
    const GLfloat colour[4] = { r, g, b, a };
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
}

// Single lights stay enabled without effect while GL_LIGHTING is off; the next setLight with a
// light brings them back too, unless they were ended with a null light.
void KWindowGL::end3D()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    const GLfloat none[4] = { 0, 0, 0, 0 };
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
}

void KWindowGL::drawLetterbox()
{
    fillWindowRect(static_cast<float>(windowWidth) - 0.5f, -1.0f, static_cast<float>(windowWidth) + 2.0f,
                   static_cast<float>(windowHeight) + 1.0f, 0, 0, 0, 1);
    fillWindowRect(-1.0f, static_cast<float>(windowHeight) - 0.5f, static_cast<float>(windowWidth) + 1.0f,
                   static_cast<float>(windowHeight) + 2.0f, 0, 0, 0, 1);
    if (offsetX <= 0 && offsetY <= 0)
        return;
    KGLDrawState& state = KGLDrawState::instance();
    glViewport(0, 0, modeWidth, modeHeight);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, modeWidth, 0, modeHeight, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The flip height has to match the screen-sized projection while the bars are drawn; it goes
    // back to windowHeight at the end.
    state.flipHeight = static_cast<float>(modeHeight);
    float ax = static_cast<float>(offsetX), ay = static_cast<float>(offsetY);
    float aw = static_cast<float>(actualWidth), ah = static_cast<float>(actualHeight);
    // The bars lie above and below when offsetX is 0, otherwise left and right. An 800x600 game on
    // 1920x1080 covers 1440, so offsetX is 240: one bar ends at 240, the other runs from 1680 to
    // 1921, one pixel past the edge.
    if (offsetX < 1) {
        fillWindowRect(-1.0f, -1.0f, aw + 1.0f, ay, 0, 0, 0, 1);
        fillWindowRect(-1.0f, ay + ah, aw + 1.0f, ah + 2.0f * ay + 1.0f, 0, 0, 0, 1);
    } else {
        fillWindowRect(-1.0f, -1.0f, ax, ah + 1.0f, 0, 0, 0, 1);
        fillWindowRect(ax + aw, -1.0f, aw + 2.0f * ax + 1.0f, ah + 1.0f, 0, 0, 0, 1);
    }
    applyGameViewport();
    scissorGameAreaOrOff();
    resetViewTransform();
    state.flipHeight = static_cast<float>(windowHeight);
}

int KWindowGL::flipBackBuffer(bool waitWhileInactive)
{
    if (fullscreen)
        clipCursorToGameArea(false);
    // The cursor, bars and dimming below must not be cut by the game's last clip.
    if (clipActive)
        setClipRect(false, 0, 0, 0, 0);
    if (showEngineCursorFlag && isMouseInClientArea())
        drawEngineCursor();
    resetViewTransform();
    if (aspectCorrected)
        drawLetterbox();
    // Dimming is a black sheet over the frame: a brightness of 0.75 draws it with alpha 0.25. It
    // comes late so that it also covers the engine cursor.
    if (brightness < 1.0f)
        fillWindowRect(-1.0f, -1.0f, static_cast<float>(windowWidth) + 1.0f, static_cast<float>(windowHeight) + 1.0f,
                       0, 0, 0, 1.0f - brightness);
    wgl::SwapBuffers(deviceContext);
    endPictureFrame();
    processEvents();
    if (waitWhileInactive)
        backgroundWait(false);
    capAndTimeFrame(maxFrameRate > 0 ? maxFrameRate : 0);
    // On the frame that brings full screen back, the result is 1 or 0 for the outcome instead of
    // the frame time.
    if (fullScreenSuspended) {
        bool restored = toggleFullScreen(true);
        fullScreenSuspended = false;
        return restored ? 1 : 0;
    }
    return frameTimeCount;
}

void KWindowGL::setPixelShader(KPixelShader* shader)
{
    pixelShader = shader;
    if (shader)
        KPixelShaderGL::applyPixelShader(shader);
    else
        KPixelShaderGL::clearPixelShader();
}

// Does nothing without a current shader. The cast relies on setPixelShader having been given a
// KPixelShaderGL.
void KWindowGL::setPixelShaderConstant(int index, int value)
{
    if (pixelShader)
        static_cast<KPixelShaderGL*>(pixelShader)->setConstant(index, value);
}
