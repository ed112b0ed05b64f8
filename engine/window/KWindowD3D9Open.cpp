/*
 * Opens a Direct3D 9 window from loading d3d9.dll to the first scene, and logs what the device can
 * do. openWindow runs the steps in a fixed order, and they pass their results on through members,
 * above all presentParameters, which sizing, format choice and depth probing fill before
 * CreateDevice reads it. The device facts are gathered next and then measured against the minimum
 * requirements. A step that fails ends in cleanUpWindow and false. Sizing, formats and probing
 * also serve later mode switches, so they go by the fullscreen member rather than by an argument.
 */
#include "engine/window/KWindowD3D9.h"

#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "engine/window/KDeviceModulesD3D9.h"
#include "engine/window/KVideoMemory.h"

#include <cstring>

namespace d3d = platform::d3d;
namespace w32 = platform::win32;
using platform::d3d::FAILED;
using platform::d3d::SUCCEEDED;

namespace {

struct DepthFormat {
    d3d::D3DFORMAT format;
    int bits;
};
// Tried from the top and the first match wins, so the order is the preference: 16 bits are taken
// even where 24 would work.
constexpr DepthFormat kDepthFormats[] = {
    { d3d::D3DFMT_D16, 16 }, { d3d::D3DFMT_D15S1, 15 }, { d3d::D3DFMT_D24X8, 24 },
    { d3d::D3DFMT_D32, 32 }, { d3d::D3DFMT_D24S8, 24 }, { d3d::D3DFMT_D24X4S4, 24 },
};

// Rounds up: 1048576 bytes give 1 and 1048577 give 2. The sum is made in 64 bits, since close to
// the 32-bit limit it would wrap; 0xFFFFFFFF gives 4096.
uint32_t roundUpToMegabytes(uint32_t bytes)
{
    return static_cast<uint32_t>((uint64_t(bytes) + 0xFFFFF) >> 20);
}

} // namespace

// R8G8B8 counts as 32 although a pixel takes 24 bits; formats other than these two, such as
// R5G6B5, count as 16.
int KWindowD3D9::depthOfFormat(d3d::D3DFORMAT format)
{
    return format == d3d::D3DFMT_R8G8B8 || format == d3d::D3DFMT_X8R8G8B8 ? 32 : 16;
}

void* KWindowD3D9::loadEntryPoint(const char* libraryName, const char* entryName)
{
    library = d3d::D3DLibrary::load(libraryName);
    if (!library) {
        logMessage("%s: couldn't open %s, ERROR", logPrefix(), libraryName);
        return nullptr;
    }
    void* entry = d3d::D3DLibrary::symbol(library, entryName);
    if (!entry)
        logMessage("%s: couldn't map %s, ERROR", logPrefix(), entryName);
    return entry;
}

bool KWindowD3D9::openInterface()
{
    using CreateFunction = d3d::IDirect3D9* (*)(uint32_t);
    auto create = reinterpret_cast<CreateFunction>(loadEntryPoint("d3d9.dll", "Direct3DCreate9"));
    if (!create)
        return false;
    direct3D = create(d3d::D3D9_SDK_VERSION);
    if (!direct3D) {
        logMessage("D3D9: failed to initialize Direct3D9 interface, ERROR");
        return false;
    }
    return true;
}

// Both codes describe a device that may still be brought back, which is why resetForModeSwitch
// repeats a Reset that returns one of them.
bool KWindowD3D9::isLossCode(int32_t result)
{
    return result == d3d::D3DERR_DEVICELOST || result == d3d::D3DERR_DEVICENOTRESET;
}

// Returns true with a scene open and inScene set, so the caller can draw at once. On false the
// window has been cleaned up.
bool KWindowD3D9::openWindow(int width, int height, int depthBits, bool windowed, const char* text, int)
{
    uint32_t totalVideoMemory = getTotalVideoMemory();
    cleanUpWindow();
    logMessage("%s: creating %dx%d game window (%s mode)", logPrefix(), width, height, windowed ? "windowed" : "fullscreen");

    if (!openInterface() || !registerWindowClass()) {
        cleanUpWindow();
        return false;
    }
    int backWidth = 0, backHeight = 0;
    startOpening(width, height, depthBits, windowed, backWidth, backHeight);
    copyTitle(text);

    // Past this point the window class is registered, so a failure has to unregister it as well.
    auto fail = [this] {
        cleanUpWindow();
        unregisterWindowClass();
        return false;
    };
    if (!createSystemWindow())
        return fail();
    // describeAdapter sets the back buffer format that chooseDepthBuffer tests against, and
    // createDevice reads both choices.
    describeAdapter(backWidth, backHeight);
    int depthBufferBits = chooseDepthBuffer();
    if (!createDevice())
        return fail();
    logDeviceCreated(depthBufferBits);
    logDeviceFacts(totalVideoMemory);
    showFirstFrames();
    // Bound before the requirements are checked, because the render target probe goes through the
    // modules.
    bindDevice();
    // If the total is 0, the texture memory that logDeviceFacts has just stored takes its place,
    // so this has to follow that call.
    if (!checkRequirements(totalVideoMemory == 0 ? textureMemory : totalVideoMemory))
        return fail();

    logMessage("%s: game window successfully created, actual size is %dx%d", logPrefix(), actualWidth, actualHeight);
    resetFrameTiming();
    processEvents();
    device->BeginScene();
    inScene = true;
    return true;
}

// Begins from a plain layout, game size on screen and no offset, which the aspect correction in
// sizeBackBuffer can then replace. fullscreen and the window size are set before that call because
// it reads them.
void KWindowD3D9::startOpening(int width, int height, int depthBits, bool windowed, int& backWidth, int& backHeight)
{
    windowWidth = actualWidth = width;
    windowHeight = actualHeight = height;
    offsetX = offsetY = 0;
    aspectCorrected = false;
    aspectScale = 1.0f;
    fullScreenSuspended = skipBackgroundWait = false;
    requestedDepth = depth = depthBits;
    fullscreen = !windowed;
    // The zero in EnableAutoDepthStencil matters: probeDepthFormat takes a set flag to mean that
    // the depth format is already chosen.
    std::memset(&presentParameters, 0, sizeof(presentParameters));
    sizeBackBuffer(backWidth, backHeight);
    w32::DEVMODEW current;
    if (w32::EnumDisplaySettingsW(nullptr, w32::ENUM_CURRENT_SETTINGS, &current))
        displayFrequency = static_cast<int>(current.dmDisplayFrequency);
    createAccelerators();
}

void KWindowD3D9::describeAdapter(int backWidth, int backHeight)
{
    d3d::D3DDISPLAYMODE mode {};
    direct3D->GetAdapterDisplayMode(d3d::D3DADAPTER_DEFAULT, &mode);
    desktopFormat = mode.Format;
    fillPresentParameters(backWidth, backHeight);

    d3d::D3DADAPTER_IDENTIFIER9 identifier {};
    if (SUCCEEDED(direct3D->GetAdapterIdentifier(d3d::D3DADAPTER_DEFAULT, 0, &identifier))) {
        // Ends the strings at their last byte, in case a driver filled the whole array.
        identifier.Description[sizeof(identifier.Description) - 1] = 0;
        identifier.Driver[sizeof(identifier.Driver) - 1] = 0;
        logAdapter(identifier);
        setAdapterName(identifier.Description);
        logMessage("%s: display driver is '%s'", logPrefix(), identifier.Driver);
    }
    // Must follow fillPresentParameters, which would put the desktop format over the choice.
    if (fullscreen)
        chooseBackBufferFormat();
}

// A missing format is logged but does not stop the opening: EnableAutoDepthStencil stays 0 and the
// device is made without a depth buffer.
int KWindowD3D9::chooseDepthBuffer()
{
    if (!wantDepthBuffer)
        return 0;
    int bits = probeDepthFormat();
    if (bits == 0)
        logMessage("%s: couldn't find suitable depth buffer format for backbuffer format 0x%X, ERROR", logPrefix(),
                   presentParameters.BackBufferFormat);
    return bits;
}

void KWindowD3D9::logDeviceCreated(int depthBufferBits)
{
    logMessage("%s: device created successfully", logPrefix());
    // Taken from the format in use, which may be less than was asked: a request for 32 that ended
    // in R5G6B5 becomes 16.
    depth = depthOfFormat(presentParameters.BackBufferFormat);
    if (fullscreen)
        logMessage("%s: switched to fullscreen mode, %dx%dx%d", logPrefix(), presentParameters.BackBufferWidth,
                   presentParameters.BackBufferHeight, depth);
    if (presentParameters.EnableAutoDepthStencil)
        logMessage("%s: created %d bits depth buffer", logPrefix(), depthBufferBits);
    d3d::D3DDEVICE_CREATION_PARAMETERS creation {};
    device->GetCreationParameters(&creation);
    logMessage("%s: display adapter uses %s vertex processing", logPrefix(),
               (creation.BehaviorFlags & d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING) ? "hardware" : "software");
}

void KWindowD3D9::showFirstFrames()
{
    if (fullscreen)
        w32::SetWindowPos(windowHandle, nullptr, 0, 0, static_cast<int>(presentParameters.BackBufferWidth),
                          static_cast<int>(presentParameters.BackBufferHeight), w32::SWP_NOREDRAW | w32::SWP_NOZORDER);
    w32::ShowWindow(windowHandle, w32::SW_SHOWNORMAL);
    w32::UpdateWindow(windowHandle);
    w32::SetFocus(windowHandle);

    applyDefaultStates();
    viewWidth = windowWidth;
    viewHeight = windowHeight;
    renderTargetBound = false;
    for (int i = 0; i < 2; i++) {
        device->BeginScene();
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    setGameAreaViewport();
    setViewTransform(0.0f, 0.0f, 0.0f, 1.0f, false);
}

void KWindowD3D9::bindDevice()
{
    w32::ClipCursor(nullptr);
    CursorClip clip = computeCursorClip();
    if (fullscreen)
        w32::ClipCursor(&clip.rect);
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    modules.bindPictureDevice(this);
    modules.bindBatchDevice(this);
    modules.bindShaderDevice(this);
    bindInputWindow(this);
    if (fullscreen && clip.corrected)
        setMouseViewTransform(clip.offsetX, clip.offsetY, clip.scale);
    setGameWindow(this);
}

void KWindowD3D9::logAdapter(const d3d::D3DADAPTER_IDENTIFIER9& identifier)
{
    logMessage("D3D9: display adapter is '%s': vendor 0x%04X, device 0x%04X, subsystem 0x%08X, driver version: "
               "0x%08X ",
               identifier.Description, identifier.VendorId, identifier.DeviceId, identifier.SubSysId,
               static_cast<uint32_t>(identifier.DriverVersion & 0xFFFFFFFFu));
}

// An 800x600 game in full screen on a 1920x1080 desktop has two outcomes. With aspect correction
// the back buffer takes the desktop's 1920x1080 and the display mode stays; without it the back
// buffer is 800x600 and the display is switched to that size.
void KWindowD3D9::sizeBackBuffer(int& backWidth, int& backHeight)
{
    // The desktop's own size is read with the desktop's own mode.
    restoreDisplayMode();
    int desktopWidth = w32::GetSystemMetrics(w32::SM_CXSCREEN);
    int desktopHeight = w32::GetSystemMetrics(w32::SM_CYSCREEN);
    backWidth = windowWidth;
    backHeight = windowHeight;
    if (applyAspectCorrection(desktopWidth, desktopHeight)) {
        backWidth = desktopWidth;
        backHeight = desktopHeight;
    }
    if (fullscreen && (backWidth != desktopWidth || backHeight != desktopHeight)) {
        // Full screen at another size than the desktop's is a display mode of
        // its own; the display layer emulates one it does not have.
        w32::DEVMODEW mode;
        mode.dmFields = w32::DM_PELSWIDTH | w32::DM_PELSHEIGHT;
        mode.dmPelsWidth = static_cast<w32::DWORD>(backWidth);
        mode.dmPelsHeight = static_cast<w32::DWORD>(backHeight);
        // Remembered only on success, so restoreDisplayMode does not undo a change that did not
        // take place.
        displayModeChanged = w32::ChangeDisplaySettingsW(&mode, w32::CDS_FULLSCREEN) == w32::DISP_CHANGE_SUCCESSFUL;
    }
}

void KWindowD3D9::restoreDisplayMode()
{
    if (!displayModeChanged)
        return;
    // Null and 0 ask Windows for the mode stored in the registry, the user's own.
    w32::ChangeDisplaySettingsW(nullptr, 0);
    displayModeChanged = false;
}

// Leaves the depth stencil members alone, so a switch still finds the depth format picked at
// creation.
void KWindowD3D9::fillPresentParameters(int backWidth, int backHeight)
{
    presentParameters.BackBufferWidth = static_cast<uint32_t>(backWidth);
    presentParameters.BackBufferHeight = static_cast<uint32_t>(backHeight);
    presentParameters.BackBufferFormat = desktopFormat;
    presentParameters.BackBufferCount = 1;
    presentParameters.Windowed = fullscreen ? 0 : 1;
    // 0 is the default rate in full screen and the value Direct3D 9 demands of a windowed device.
    presentParameters.FullScreen_RefreshRateInHz = 0;
    fillPresentation();
}

// Limits of 0 and 60 both wait for the vertical blank, -1 presents at once. Kept apart from the
// sizes so that setMaxFrameRate can renew just this part.
void KWindowD3D9::fillPresentation()
{
    presentParameters.SwapEffect = d3d::D3DSWAPEFFECT_DISCARD;
    presentParameters.PresentationInterval =
        maxFrameRate < 0 ? d3d::D3DPRESENT_INTERVAL_IMMEDIATE : d3d::D3DPRESENT_INTERVAL_ONE;
}

// 24 and 32 prefer eight bits a channel; another depth, or a device with neither format, gets a
// 16-bit one. X1R5G5B5 is the last resort and is taken untested.
void KWindowD3D9::chooseBackBufferFormat()
{
    auto usable = [this](d3d::D3DFORMAT format) {
        return SUCCEEDED(direct3D->CheckDeviceFormat(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, format, 0,
                                                     d3d::D3DRTYPE_SURFACE, format));
    };
    d3d::D3DFORMAT chosen = d3d::D3DFMT_UNKNOWN;
    if (requestedDepth == 24 || requestedDepth == 32) {
        if (usable(d3d::D3DFMT_X8R8G8B8))
            chosen = d3d::D3DFMT_X8R8G8B8;
        else if (usable(d3d::D3DFMT_R8G8B8))
            chosen = d3d::D3DFMT_R8G8B8;
    }
    if (chosen == d3d::D3DFMT_UNKNOWN)
        chosen = usable(d3d::D3DFMT_R5G6B5) ? d3d::D3DFMT_R5G6B5 : d3d::D3DFMT_X1R5G5B5;
    presentParameters.BackBufferFormat = chosen;
}

// The first successful call stores its choice in presentParameters, so the device brings its own
// depth buffer; later calls just look up the bits of that choice. 0 means no entry fits.
int KWindowD3D9::probeDepthFormat()
{
    d3d::D3DFORMAT back = presentParameters.BackBufferFormat;
    for (const DepthFormat& candidate : kDepthFormats) {
        if (presentParameters.EnableAutoDepthStencil) {
            // A switch keeps the format chosen at creation.
            if (presentParameters.AutoDepthStencilFormat == candidate.format)
                return candidate.bits;
            continue;
        }
        // Being available is not enough: a depth format must also pair with the back buffer,
        // passed twice here as adapter format and as render target format.
        if (SUCCEEDED(direct3D->CheckDeviceFormat(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, back,
                                                  d3d::D3DUSAGE_DEPTHSTENCIL, d3d::D3DRTYPE_SURFACE,
                                                  candidate.format))
            && SUCCEEDED(direct3D->CheckDepthStencilMatch(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, back, back,
                                                          candidate.format))) {
            presentParameters.EnableAutoDepthStencil = 1;
            presentParameters.AutoDepthStencilFormat = candidate.format;
            return candidate.bits;
        }
    }
    return 0;
}

bool KWindowD3D9::createDevice()
{
    d3d::D3DCAPS9 caps {};
    int32_t result = direct3D->GetDeviceCaps(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, &caps);
    if (FAILED(result)) {
        logMessage("%s: GetDeviceCaps returned 0x%X, ERROR", logPrefix(), static_cast<uint32_t>(result));
        return false;
    }
    // One adapter's hardware vertex processing is known not to work.
    bool hardware = caps.VertexProcessingCaps != 0 && !std::strstr(adapterName, "Mobile Intel(R) 965");
    d3d::HWND deviceWindow = d3d::makeDeviceWindow(static_cast<SDL_Window*>(w32::nativeWindowOf(windowHandle)));
    uint32_t behaviour = hardware ? d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING : d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    result = direct3D->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, deviceWindow, behaviour,
                                    &presentParameters, &device);
    // A second try makes sense only where the first asked for hardware; otherwise it would repeat
    // the same call.
    if (FAILED(result) && hardware)
        result = direct3D->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, deviceWindow,
                                        d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParameters, &device);
    if (FAILED(result) || !device) {
        logCreateDeviceFailure(result);
        // Other methods test device against null, so a failed creation must not leave anything in
        // it.
        device = nullptr;
        return false;
    }
    return true;
}

void KWindowD3D9::logCreateDeviceFailure(int32_t result)
{
    logMessage("D3D9: CreateDevice returned 0x%08X, ERROR", static_cast<uint32_t>(result));
}

// Does more than log: the texture limits and textureMemory stored here are what checkRequirements
// and openWindow go by. If the caps cannot be read, the limits keep their earlier values.
void KWindowD3D9::logDeviceFacts(uint32_t videoMemory)
{
    d3d::D3DCAPS9 caps {};
    int32_t result = device->GetDeviceCaps(&caps);
    if (FAILED(result)) {
        logMessage("%s: GetDeviceCaps returned 0x%X, ERROR", logPrefix(), static_cast<uint32_t>(result));
    } else {
        nonSquareTextures = (caps.TextureCaps & d3d::D3DPTEXTURECAPS_SQUAREONLY) == 0;
        maxTextureWidth = static_cast<int>(caps.MaxTextureWidth);
        maxTextureHeight = static_cast<int>(caps.MaxTextureHeight);
        logMessage("%s: non-square textures are %s", logPrefix(), nonSquareTextures ? "supported" : "NOT supported");
        logMessage("%s: display adapter supports %dx%d textures", logPrefix(), maxTextureWidth, maxTextureHeight);
    }
    textureMemory = device->GetAvailableTextureMem();
    uint32_t memory = videoMemory != 0 ? videoMemory : textureMemory;
    logMessage("%s: %u bytes (%u MB) of VRAM available", logPrefix(), memory, roundUpToMegabytes(memory));
    d3d::D3DFORMAT back = presentParameters.BackBufferFormat;
    auto check = [&](uint32_t usage, d3d::D3DFORMAT format) {
        return SUCCEEDED(direct3D->CheckDeviceFormat(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, back, usage,
                                                     d3d::D3DRTYPE_TEXTURE, format));
    };
    for (int i = 0; i < formatCount(); i++) {
        textureFormats[i] = check(0, kFormats[i]);
        logMessage("%s: %s textures are %s", logPrefix(), kFormatNames[i], textureFormats[i] ? "supported" : "NOT supported");
    }
    for (int i = 0; i < formatCount(); i++) {
        renderTargetFormats[i] = check(d3d::D3DUSAGE_RENDERTARGET, kFormats[i]);
        logMessage("%s: %s render targets are %s", logPrefix(), kFormatNames[i],
                   renderTargetFormats[i] ? "supported" : "NOT supported");
    }
}

// Goes on after a failure, so the log names each requirement that is not met.
bool KWindowD3D9::checkRequirements(uint32_t videoMemory)
{
    bool met = true;
    // Limits below 1 count as unknown and pass, as does a video memory of 0.
    bool sizeKnown = maxTextureWidth >= 1 && maxTextureHeight >= 1;
    if (sizeKnown && (maxTextureWidth < minTextureSize || maxTextureHeight < minTextureSize)) {
        logMessage("%s: minimum requirement of %dx%d textures not met, ERROR", logPrefix(), minTextureSize, minTextureSize);
        met = false;
    }
    if (videoMemory != 0 && videoMemory < minVideoMemory) {
        logMessage("%s: minimum requirement of %u MB of VRAM not met, ERROR", logPrefix(), roundUpToMegabytes(minVideoMemory));
        met = false;
    }
    if (requireRenderTargets) {
        bool works = deviceModulesD3D9().probeRenderTarget(256, 256);
        logMessage("%s: render targets are %s", logPrefix(), works ? "supported" : "NOT supported");
        if (!works) {
            logMessage("%s: minimum requirement of render targets support not met, ERROR", logPrefix());
            met = false;
        }
    }
    return met;
}
