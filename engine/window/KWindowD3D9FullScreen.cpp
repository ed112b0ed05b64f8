/*
 * Moves a live Direct3D 9 window between windowed and full screen, and between immediate and
 * synchronised presentation, by resetting its device instead of making a new one. Both paths edit
 * presentParameters, let the modules release their device objects, call Reset, then rebuild states
 * and modules and open a new scene. A mode switch also keeps a copy of the mode members, so that a
 * refused Reset can be followed by a second one with the old parameters. The release has to come
 * before Reset and the rebuilding after it.
 */
#include "engine/window/KWindowD3D9.h"

#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/window/KDeviceModulesD3D9.h"

namespace d3d = platform::d3d;
namespace w32 = platform::win32;
using platform::d3d::FAILED;
using platform::d3d::SUCCEEDED;

// What a display switch changes, kept to go back when the switch fails.
struct KWindowD3D9::ModeState {
    bool fullscreen;
    int actualWidth, actualHeight, offsetX, offsetY;
    bool aspectCorrected, widescreen;
    float aspectScale;
    int displayFrequency;
    int depth;
    bool displayModeChanged;
    d3d::D3DPRESENT_PARAMETERS presentParameters;
};

// Direct3D 9 refuses a Reset while default-pool resources are alive, so the modules let go of
// theirs here. The open scene is ended first, and inScene guards against an EndScene without its
// BeginScene.
void KWindowD3D9::releaseForReset()
{
    deviceLost = true;
    if (inScene) {
        device->EndScene();
        inScene = false;
    }
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    modules.releaseShaders();
    modules.releaseBatchDeviceBuffers();
    modules.releasePictureDeviceObjects(false);
}

void KWindowD3D9::recreateAfterReset(d3d::D3DCOLOR clearColour)
{
    deviceLost = false;
    applyDefaultStates();
    // Clear fills no more than the viewport, so it spans the whole back buffer here, bars
    // included, and setGameAreaViewport narrows it after the two clears.
    setViewport(0, 0, static_cast<int>(presentParameters.BackBufferWidth),
                static_cast<int>(presentParameters.BackBufferHeight));
    for (int i = 0; i < 2; i++) {
        device->BeginScene();
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, clearColour, 1.0f, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    forgetClip();
    setGameAreaViewport();
    setViewTransform(0.0f, 0.0f, 0.0f, 1.0f, false);
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    modules.rebuildRenderTargets();
    modules.recreateBatchDeviceBuffers();
    modules.recreateShaders();
    modules.bindPictureDevice(this);
    modules.bindBatchDevice(this);
    modules.bindShaderDevice(this);
}

// The sign alone picks the presentation interval, which a live device takes over only at Reset.
// Going from 60 to 30 just stores the number, while 60 to -1 crosses the sign and resets the
// device.
void KWindowD3D9::setMaxFrameRate(int framesPerSecond)
{
    bool wasImmediate = maxFrameRate < 0;
    maxFrameRate = framesPerSecond;
    if (!device || wasImmediate == (framesPerSecond < 0))
        return;
    fillPresentation();
    releaseForReset();
    int32_t result = device->Reset(&presentParameters);
    if (FAILED(result))
        logMessage("%s: Reset returned 0x%X for setMaxFrameRate, ERROR", logPrefix(), static_cast<uint32_t>(result));
    recreateAfterReset(0);
    inScene = true;
    device->BeginScene();
}

void KWindowD3D9::saveMode(ModeState& state) const
{
    // Positional, so the values must stand in the order of the fields in ModeState.
    state = ModeState { fullscreen,         actualWidth, actualHeight, offsetX,          offsetY,
                        aspectCorrected,    widescreen,  aspectScale,  displayFrequency, depth,
                        displayModeChanged, presentParameters };
}

// Works back from prepareModeSwitch before the second Reset: first the desktop's own mode, then
// the saved members, then the old display mode if there was one. That last step reads
// presentParameters, so it has to follow their copy.
void KWindowD3D9::restoreMode(const ModeState& state)
{
    restoreDisplayMode();
    fullscreen = state.fullscreen;
    actualWidth = state.actualWidth;
    actualHeight = state.actualHeight;
    offsetX = state.offsetX;
    offsetY = state.offsetY;
    aspectCorrected = state.aspectCorrected;
    widescreen = state.widescreen;
    aspectScale = state.aspectScale;
    displayFrequency = state.displayFrequency;
    depth = state.depth;
    presentParameters = state.presentParameters;
    if (state.displayModeChanged) {
        w32::DEVMODEW mode;
        mode.dmFields = w32::DM_PELSWIDTH | w32::DM_PELSHEIGHT;
        mode.dmPelsWidth = presentParameters.BackBufferWidth;
        mode.dmPelsHeight = presentParameters.BackBufferHeight;
        displayModeChanged = w32::ChangeDisplaySettingsW(&mode, w32::CDS_FULLSCREEN) == w32::DISP_CHANGE_SUCCESSFUL;
    }
}

void KWindowD3D9::placeWindow()
{
    if (fullscreen) {
        w32::SetWindowLongPtrW(windowHandle, w32::GWL_STYLE, static_cast<w32::LONG_PTR>(w32::WS_POPUP));
        w32::SetWindowPos(windowHandle, nullptr, 0, 0, static_cast<int>(presentParameters.BackBufferWidth),
                          static_cast<int>(presentParameters.BackBufferHeight),
                          w32::SWP_SHOWWINDOW | w32::SWP_FRAMECHANGED);
        return;
    }
    w32::DWORD style = w32::WS_VISIBLE | kWindowedStyle;
    w32::RECT frame { 0, 0, windowWidth, windowHeight };
    w32::AdjustWindowRect(&frame, style, w32::FALSE);
    // The adjusted frame starts at negative coordinates. On a 1920-wide screen, a width of 800
    // with 8-pixel borders gives left -8 and right 808, so the window starts at (1920 - 8 - 808) /
    // 2 = 552.
    int left = (w32::GetSystemMetrics(w32::SM_CXSCREEN) + frame.left - frame.right) / 2;
    int top = (w32::GetSystemMetrics(w32::SM_CYSCREEN) + frame.top - frame.bottom) / 2;
    w32::SetWindowLongPtrW(windowHandle, w32::GWL_STYLE, static_cast<w32::LONG_PTR>(style));
    w32::SetWindowPos(windowHandle, w32::HWND_NOTOPMOST, left, top, frame.right - frame.left, frame.bottom - frame.top,
                      w32::SWP_SHOWWINDOW | w32::SWP_FRAMECHANGED);
    w32::SetForegroundWindow(windowHandle);
    w32::ShowWindow(windowHandle, w32::SW_SHOWNORMAL);
    w32::UpdateWindow(windowHandle);
    w32::SetFocus(windowHandle);
}

bool KWindowD3D9::toggleFullScreen(bool on)
{
    if (on == fullscreen)
        return true;
    if (!device || !windowHandle)
        return false;
    ModeState previous;
    saveMode(previous);
    // From here the flag means the mode being entered; prepareModeSwitch and the steps after it
    // read it as such, so saveMode must have run already.
    fullscreen = on;
    int cursorX = getCursorX(), cursorY = getCursorY();
    w32::ClipCursor(nullptr);
    prepareModeSwitch();
    int32_t result = resetForModeSwitch();
    bool switched = SUCCEEDED(result);
    if (!switched) {
        // Back to the mode the window had; the device is reset for it again.
        logMessage("%s: Reset returned 0x%X for toggleFullScreen, ERROR", logPrefix(), static_cast<uint32_t>(result));
        restoreMode(previous);
        int32_t again = device->Reset(&presentParameters);
        if (FAILED(again))
            logMessage("%s: Reset returned 0x%X for toggleFullScreen, ERROR", logPrefix(), static_cast<uint32_t>(again));
    } else {
        if (fullscreen) {
            logMessage("%s: toggled to fullscreen mode, %dx%d", logPrefix(), presentParameters.BackBufferWidth,
                       presentParameters.BackBufferHeight);
        } else {
            // In a window the game fills the client area at its own size. These values feed the
            // mouse scale in resumeAfterModeSwitch, so they are settled before it.
            actualWidth = windowWidth;
            actualHeight = windowHeight;
            offsetX = offsetY = 0;
            aspectCorrected = false;
            aspectScale = 1.0f;
        }
        placeWindow();
    }
    resumeAfterModeSwitch(cursorX, cursorY);
    return switched;
}

// The order counts: sizeBackBuffer may change the display mode whose frequency is read next, and
// probeDepthFormat tests against the back buffer format chosen just before it.
void KWindowD3D9::prepareModeSwitch()
{
    int backWidth = 0, backHeight = 0;
    sizeBackBuffer(backWidth, backHeight);
    if (fullscreen) {
        w32::DEVMODEW current;
        if (w32::EnumDisplaySettingsW(nullptr, w32::ENUM_CURRENT_SETTINGS, &current))
            displayFrequency = static_cast<int>(current.dmDisplayFrequency);
    }
    fillPresentParameters(backWidth, backHeight);
    if (fullscreen)
        chooseBackBufferFormat();
    if (wantDepthBuffer)
        probeDepthFormat();
}

int32_t KWindowD3D9::resetForModeSwitch()
{
    releaseForReset();
    // Wait while the device is lost; any other answer ends the switch.
    int32_t result = device->TestCooperativeLevel();
    // A lost device can come back once the window is active again, so events are handled between
    // the tries; logged keeps the wait to one log line.
    for (bool logged = false; result == d3d::D3DERR_DEVICELOST; result = device->TestCooperativeLevel()) {
        if (!logged)
            logMessage("%s: waiting for device in toggleFullScreen, TestCooperativeLevel returned 0x%X", logPrefix(),
                       static_cast<uint32_t>(result));
        logged = true;
        processEvents();
        w32::Sleep(3);
    }
    depth = depthOfFormat(presentParameters.BackBufferFormat);
    logMessage("%s: toggling display mode to %s, depth %d", logPrefix(), fullscreen ? "fullscreen" : "windowed", depth);
    if (result == d3d::D3D_OK || result == d3d::D3DERR_DEVICENOTRESET) {
        result = device->Reset(&presentParameters);
        for (bool logged = false; isLossCode(result); result = device->Reset(&presentParameters)) {
            if (!logged)
                logMessage("%s: waiting for device in toggleFullScreen, Reset returned 0x%X", logPrefix(),
                           static_cast<uint32_t>(result));
            logged = true;
            processEvents();
            w32::Sleep(3);
        }
    }
    return result;
}

void KWindowD3D9::resumeAfterModeSwitch(int cursorX, int cursorY)
{
    viewWidth = windowWidth;
    viewHeight = windowHeight;
    renderTargetBound = false;
    recreateAfterReset(0);
    // A 600-high game shown 1200 high gives a scale of 0.5; after a switch to windowed it is 1.
    if (!(fullscreen && aspectCorrected))
        setMouseViewTransform(offsetX, offsetY, static_cast<float>(windowHeight) / static_cast<float>(actualHeight));
    setMousePosition(cursorX, cursorY);
    if (cursorOverFrame) {
        // ShowCursor returns its counter, and the cursor is hidden below zero: from 1 it takes two
        // calls, returning 0 and -1.
        if (isSystemCursorHidden())
            while (w32::ShowCursor(w32::FALSE) >= 0) {
            }
        cursorOverFrame = false;
    }
    resetFrameTiming();
    processEvents();
    inScene = true;
    device->BeginScene();
}
