/*
 * Supplies the steps in which the inherited Direct3D 9 window sequence differs, so that it can run
 * over a wrapped Direct3D 8 interface. Losing the foreground in full screen spans several flips:
 * afterFrameEvents resets the device and raises resetOnReturn, and frameCooperation later turns
 * that flag into one forced reset. The sign of maxFrameRate steers both presentation and pacing,
 * so fillPresentation and frameCap have to agree on it.
 */
#include "engine/window/KWindowD3D.h"

#include "engine/system/KLog.h"
#include "engine/window/KDeviceModulesD3D9.h"
#include "engine/window/KDirect3D8Bridge.h"
#include "platform/d3d/Direct3D8.h"

namespace d3d = platform::d3d;
namespace w32 = platform::win32;
using platform::d3d::FAILED;
using platform::d3d::SUCCEEDED;

KWindowD3D::KWindowD3D(bool wantDepth)
    : KWindowD3D9(wantDepth)
{
}

KWindowD3D::~KWindowD3D()
{
    // Closed here, while the window still logs as itself.
    eventCallback = nullptr;
    messageHook = nullptr;
    cleanUpWindow();
}

void KWindowD3D::terminate()
{
    quit = true;
    // The quit message goes to the calling thread's queue; called from another thread, this sets
    // the flag but leaves the window's own queue without the message.
    w32::PostQuitMessage(0);
}

w32::LRESULT KWindowD3D::handleMessage(WindowHandle handle, w32::UINT message, w32::WPARAM wParam,
                                       w32::LPARAM lParam)
{
    // Focus comes from window activation only; leaving the application is
    // noticed at the next flip.
    return KWindow::handleMessage(handle, message, wParam, lParam);
}

bool KWindowD3D::openInterface()
{
    using CreateFunction = d3d::IDirect3D8* (*)(uint32_t);
    auto create = reinterpret_cast<CreateFunction>(loadEntryPoint("d3d8.dll", "Direct3DCreate8"));
    if (!create)
        return false;
    direct3D = KDirect3D8Bridge::wrap(create(d3d::D3D8_SDK_VERSION));
    if (!direct3D) {
        logMessage("D3D8: failed to initialize Direct3D8 interface, ERROR");
        return false;
    }
    return true;
}

void KWindowD3D::logAdapter(const d3d::D3DADAPTER_IDENTIFIER9& identifier)
{
    logMessage("D3D8: display adapter is '%s': vendor 0x%04X, device 0x%04X, subsystem 0x%08X", identifier.Description,
               identifier.VendorId, identifier.DeviceId, identifier.SubSysId);
}

void KWindowD3D::logCreateDeviceFailure(int32_t result)
{
    logMessage("D3D8: CreateDevice returned 0x%08X for pixel format %d, ERROR", static_cast<uint32_t>(result),
               static_cast<int>(presentParameters.BackBufferFormat));
}

// Full screen with maxFrameRate 0 or 60 gives COPY and INTERVAL_ONE, with -1 DISCARD and
// INTERVAL_IMMEDIATE; windowed is DISCARD at any rate.
void KWindowD3D::fillPresentation()
{
    presentParameters.SwapEffect =
        fullscreen && maxFrameRate >= 0 ? d3d::D3DSWAPEFFECT_COPY : d3d::D3DSWAPEFFECT_DISCARD;
    // Without this flag the back buffer cannot be locked, and afterPresent's read would fail.
    presentParameters.Flags = d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    presentParameters.PresentationInterval =
        maxFrameRate < 0 ? d3d::D3DPRESENT_INTERVAL_IMMEDIATE : d3d::D3DPRESENT_INTERVAL_ONE;
}

void KWindowD3D::afterDefaultStates()
{
    w32::DEVMODEW current;
    desktopFrequency = w32::EnumDisplaySettingsW(nullptr, w32::ENUM_CURRENT_SETTINGS, &current)
        ? static_cast<int>(current.dmDisplayFrequency)
        : 0;
}

int32_t KWindowD3D::frameCooperation()
{
    int32_t result = device->TestCooperativeLevel();
    if (!resetOnReturn || !windowHandle || w32::GetForegroundWindow() != windowHandle)
        return result;
    resetOnReturn = false;
    // Only D3D_OK is replaced: a device that is still lost cannot be reset yet, so its own code
    // must get through.
    return result == d3d::D3D_OK ? d3d::D3DERR_DEVICENOTRESET : result;
}

void KWindowD3D::afterPresent(int32_t presentResult)
{
    if (FAILED(presentResult) || !fullscreen)
        return;
    // Reading a corner back waits for the frame to be drawn.
    d3d::IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back)) || !back)
        return;
    constexpr uint32_t flags = d3d::D3DLOCK_READONLY | d3d::D3DLOCK_NO_DIRTY_UPDATE;
    const d3d::RECT corner { 0, 0, 32, 32 };
    d3d::D3DLOCKED_RECT locked {};
    // The whole surface is tried only when the corner lock is refused, so at most one lock is held
    // and one unlock is enough.
    if (SUCCEEDED(back->LockRect(&locked, &corner, flags)) || SUCCEEDED(back->LockRect(&locked, nullptr, flags)))
        back->UnlockRect();
    // GetBackBuffer added a reference; keeping it would make a later Reset fail.
    back->Release();
}

void KWindowD3D::afterFrameEvents()
{
    if (!fullscreen || !windowHandle || !w32::IsWindow(windowHandle) || w32::GetForegroundWindow() == windowHandle)
        return;
    deviceLost = true;
    if (quit)
        return;
    // Give the display back: the device is reset by a later flip once the
    // game is in front again.
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    // These releases must come before Reset, which fails while default-pool resources are alive.
    modules.releaseShaders();
    modules.releaseBatchDeviceBuffers();
    modules.releasePictureDeviceObjects(false);
    device->Reset(&presentParameters);
    resetOnReturn = true;
    if (w32::HINSTANCE user32 = w32::LoadLibraryA("user32.dll")) {
        auto flash = reinterpret_cast<w32::FlashWindowExFunction>(w32::GetProcAddress(user32, "FlashWindowEx"));
        if (flash) {
            w32::FLASHWINFO info;
            info.hwnd = windowHandle;
            info.dwFlags = w32::FLASHW_STOP;
            flash(&info);
        }
    }
    w32::ShowWindow(windowHandle, w32::SW_MINIMIZE);
}

// Windowed at rate 0 on a 60 Hz desktop gives 60. Full screen at 0 stays 0 and is paced by the
// present interval; -1 passes through, and capAndTimeFrame caps only above 0. An unreadable
// desktop rate is 0, hence no cap.
int KWindowD3D::frameCap() const
{
    if (maxFrameRate == 0 && !fullscreen)
        return desktopFrequency;
    return maxFrameRate;
}
