/*
 * Switches the window between full screen and windowed by changing the display mode, then rebinds
 * everything that depends on the window's view. Both directions first settle the mode size, the
 * game area and the window style, and end in the same redraw step, which also runs when the
 * display refuses the mode. The mode size must be set before the display is switched, because the
 * switch reads it.
 */
#include "engine/window/KWindowGL.h"

#include "engine/graphics/KGraphicGL.h"
#include "engine/graphics/KPixelShaderGL.h"
#include "engine/system/KInput.h"
#include "engine/system/KMiscTools.h"

using namespace platform::win32;

platform::win32::DEVMODEW KWindowGL::currentDisplaySettings()
{
    DEVMODEW mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        mode.dmBitsPerPel = 32;
        mode.dmPelsWidth = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN));
        mode.dmPelsHeight = static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN));
    }
    return mode;
}

bool KWindowGL::switchDisplayMode(DWORD bitsPerPixel)
{
    DEVMODEW mode;
    mode.dmPelsWidth = static_cast<DWORD>(modeWidth);
    mode.dmPelsHeight = static_cast<DWORD>(modeHeight);
    mode.dmBitsPerPel = bitsPerPixel;
    // Only the fields flagged here are requested; the refresh rate is left to the display driver.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    displayModeSet = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
    return displayModeSet;
}

void KWindowGL::useWindowSizedArea()
{
    actualWidth = modeWidth = windowWidth;
    actualHeight = modeHeight = windowHeight;
    offsetX = offsetY = 0;
    aspectCorrected = false;
    aspectScale = 1.0f;
}

bool KWindowGL::toggleFullScreen(bool on)
{
    if (fullscreen == on)
        return true;
    DWORD style = on ? WS_POPUP : (WS_VISIBLE | kWindowedStyle);
    RECT frame { 0, 0, windowWidth, windowHeight };
    // Grows the client size to the outer frame for this style; only the way back to windowed mode
    // uses the result.
    AdjustWindowRect(&frame, style, FALSE);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    fullscreen = on;
    // The position is taken before the mode and window change, so that it can be put back
    // afterwards.
    int cursorX = getCursorX(), cursorY = getCursorY();
    ClipCursor(nullptr);
    bool result = true;
    if (on)
        result = enterFullScreen(style, screenWidth, screenHeight);
    else
        leaveFullScreen(style, frame, screenWidth, screenHeight);
    redrawAfterModeSwitch(cursorX, cursorY);
    return result;
}

bool KWindowGL::enterFullScreen(DWORD style, int screenWidth, int screenHeight)
{
    // True selects the desktop's size as the mode, with the game area fitted inside it; otherwise
    // the mode takes the window's size.
    bool desktopSized = applyAspectCorrection(screenWidth, screenHeight);
    DEVMODEW current = currentDisplaySettings();
    modeWidth = desktopSized ? screenWidth : windowWidth;
    modeHeight = desktopSized ? screenHeight : windowHeight;
    depth = static_cast<int>(current.dmBitsPerPel);
    displayFrequency = static_cast<int>(current.dmDisplayFrequency);
    note("OpenGL: toggling display mode to fullscreen");
    // The window's style and position are still untouched here, so a refusal only needs the flag
    // and the game area put back.
    if (!switchDisplayMode(current.dmBitsPerPel)) {
        note("OpenGL: failed to switch to fullscreen, continuing in windowed mode");
        fullscreen = false;
        useWindowSizedArea();
        return false;
    }
    note("OpenGL: toggled to fullscreen mode, %dx%dx%d", modeWidth, modeHeight, depth);
    SetWindowLongPtrW(windowHandle, GWL_STYLE, static_cast<LONG_PTR>(style));
    // SWP_FRAMECHANGED makes the style set just before take effect; without it Windows may keep
    // the old frame.
    SetWindowPos(windowHandle, nullptr, 0, 0, modeWidth, modeHeight, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    applyGameViewport();
    clipCursorToGameArea(false);
    return true;
}

void KWindowGL::leaveFullScreen(DWORD style, const RECT& frame, int screenWidth, int screenHeight)
{
    note("OpenGL: toggling to windowed mode");
    // A null mode returns the display to the desktop settings in the registry. The depth is read
    // only after this, so it is the desktop's.
    ChangeDisplaySettingsW(nullptr, 0);
    displayModeSet = false;
    useWindowSizedArea();
    depth = static_cast<int>(currentDisplaySettings().dmBitsPerPel);
    SetWindowLongPtrW(windowHandle, GWL_STYLE, static_cast<LONG_PTR>(style));
    int frameWidth = frame.right - frame.left;
    int frameHeight = frame.bottom - frame.top;
    SetWindowPos(windowHandle, HWND_NOTOPMOST, (screenWidth - frameWidth) / 2, (screenHeight - frameHeight) / 2,
                 frameWidth, frameHeight, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    SetForegroundWindow(windowHandle);
    ShowWindow(windowHandle, SW_SHOWNORMAL);
    UpdateWindow(windowHandle);
    SetFocus(windowHandle);
    applyGameViewport();
}

void KWindowGL::redrawAfterModeSwitch(int cursorX, int cursorY)
{
    viewWidth = windowWidth;
    viewHeight = windowHeight;
    renderTargetBound = false;
    bindPicturesToWindow(this);
    KPixelShaderGL::bindPixelShaderDevice(this);
    bindInputWindow(this);
    CursorClip clip = computeCursorClip();
    if (fullscreen && clip.corrected)
        setMouseViewTransform(clip.offsetX, clip.offsetY, clip.scale);
    setMousePosition(cursorX, cursorY);
    setGameWindow(this);

    // The scissor box limits glClear too, so it must be off for the black to reach the bars around
    // the game area.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Flipping between the two clears blackens both buffers, so no old picture shows up on a later
    // flip.
    flipBackBuffer(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (aspectCorrected) {
        glScissor(offsetX, offsetY, actualWidth, actualHeight);
        glEnable(GL_SCISSOR_TEST);
    }
    if (cursorOverFrame) {
        if (isSystemCursorHidden())
            while (ShowCursor(FALSE) >= 0) {
            }
        cursorOverFrame = false;
    }
    applySwapInterval();
    // Restarted after the switch, so that the time it took is not carried into the frame timing.
    resetFrameTiming();
    processEvents();
}
