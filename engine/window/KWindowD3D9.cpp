#include "engine/window/KWindowD3D9.h"

#include "engine/image/KImage.h"
#include "engine/system/KInput.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "engine/text/KTextRendering.h"
#include "engine/window/KDeviceModulesD3D9.h"
#include "engine/window/KVideoMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace d3d = platform::d3d;
namespace w32 = platform::win32;
using platform::d3d::FAILED;
using platform::d3d::SUCCEEDED;

namespace {

constexpr d3d::D3DCOLOR kOpaqueBlack = 0xFF000000u;

struct DepthFormat {
    d3d::D3DFORMAT format;
    int bits;
};
constexpr DepthFormat kDepthFormats[] = {
    { d3d::D3DFMT_D16, 16 }, { d3d::D3DFMT_D15S1, 15 }, { d3d::D3DFMT_D24X8, 24 },
    { d3d::D3DFMT_D32, 32 }, { d3d::D3DFMT_D24S8, 24 }, { d3d::D3DFMT_D24X4S4, 24 },
};

uint32_t roundUpToMegabytes(uint32_t bytes)
{
    return static_cast<uint32_t>((uint64_t(bytes) + 0xFFFFF) >> 20);
}

int kilobytes(uint32_t bytes)
{
    return static_cast<int>((uint64_t(bytes) + 1023) / 1024);
}

// Exact halves: with an odd size an integer half would move every pixel
// half a pixel off the projection, which spans the true size.
float half(int size)
{
    return static_cast<float>(size) / 2.0f;
}

d3d::D3DMATRIX toDevice(const KMatrix& matrix)
{
    d3d::D3DMATRIX out;
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            out.m[row][column] = matrix.m[row][column];
    return out;
}

KMatrix translation(float x, float y)
{
    KMatrix out;
    matrixTranslation(&out, x, y, 0.0f);
    return out;
}

KMatrix product(const KMatrix& first, const KMatrix& second)
{
    KMatrix out;
    matrixMultiply(&out, &first, &second);
    return out;
}

d3d::D3DCOLOR packColour(float r, float g, float b, float a)
{
    auto channel = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFF; };
    return d3d::D3DCOLOR_ARGB(channel(a), channel(r), channel(g), channel(b));
}

d3d::D3DMATERIAL9 whiteMaterial()
{
    d3d::D3DMATERIAL9 material {};
    material.Diffuse = material.Ambient = material.Specular = { 1.0f, 1.0f, 1.0f, 1.0f };
    return material;
}

int depthOfFormat(d3d::D3DFORMAT format)
{
    return format == d3d::D3DFMT_R8G8B8 || format == d3d::D3DFMT_X8R8G8B8 ? 32 : 16;
}

} // namespace

const d3d::D3DFORMAT KWindowD3D9::kFormats[kFormatCount] = {
    d3d::D3DFMT_X1R5G5B5, d3d::D3DFMT_R5G6B5,   d3d::D3DFMT_A1R5G5B5, d3d::D3DFMT_A4R4G4B4, d3d::D3DFMT_R8G8B8,
    d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_DXT1,     d3d::D3DFMT_DXT3,     d3d::D3DFMT_DXT5,
};

const char* const KWindowD3D9::kFormatNames[kFormatCount] = {
    "X1R5G5B5", "R5G6B5", "A1R5G5B5", "A4R4G4B4", "R8G8B8", "X8R8G8B8", "A8R8G8B8", "DXT1", "DXT3", "DXT5",
};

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

KWindowD3D9::KWindowD3D9(bool wantDepth)
    : KWindow(wantDepth)
{
    matrixIdentity(&baseMatrix);
}

KWindowD3D9::~KWindowD3D9()
{
    eventCallback = nullptr;
    messageHook = nullptr;
    cleanUpWindow();
    if (getGameWindow() == this)
        setGameWindow(nullptr);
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

bool KWindowD3D9::isLossCode(int32_t result)
{
    return result == d3d::D3DERR_DEVICELOST || result == d3d::D3DERR_DEVICENOTRESET;
}

// ---------------------------------------------------------------------------
// Creation

bool KWindowD3D9::openWindow(int width, int height, int depthBits, bool windowed, const char* text, int)
{
    uint32_t totalVideoMemory = getTotalVideoMemory();
    cleanUpWindow();
    logMessage("%s: creating %dx%d game window (%s mode)", logPrefix(), width, height, windowed ? "windowed" : "fullscreen");

    if (!openInterface()) {
        cleanUpWindow();
        return false;
    }
    if (!registerWindowClass()) {
        cleanUpWindow();
        return false;
    }

    windowWidth = actualWidth = width;
    windowHeight = actualHeight = height;
    offsetX = offsetY = 0;
    aspectCorrected = false;
    aspectScale = 1.0f;
    fullScreenSuspended = skipBackgroundWait = false;
    requestedDepth = depth = depthBits;
    fullscreen = !windowed;
    std::memset(&presentParameters, 0, sizeof(presentParameters));
    int backWidth = 0, backHeight = 0;
    sizeBackBuffer(backWidth, backHeight);
    w32::DEVMODEW current;
    if (w32::EnumDisplaySettingsW(nullptr, w32::ENUM_CURRENT_SETTINGS, &current))
        displayFrequency = static_cast<int>(current.dmDisplayFrequency);
    createAccelerators();
    copyTitle(text);

    auto fail = [this] {
        cleanUpWindow();
        unregisterWindowClass();
        return false;
    };
    if (!createSystemWindow())
        return fail();

    d3d::D3DDISPLAYMODE mode {};
    direct3D->GetAdapterDisplayMode(d3d::D3DADAPTER_DEFAULT, &mode);
    desktopFormat = mode.Format;
    fillPresentParameters(backWidth, backHeight);

    d3d::D3DADAPTER_IDENTIFIER9 identifier {};
    if (SUCCEEDED(direct3D->GetAdapterIdentifier(d3d::D3DADAPTER_DEFAULT, 0, &identifier))) {
        identifier.Description[sizeof(identifier.Description) - 1] = 0;
        identifier.Driver[sizeof(identifier.Driver) - 1] = 0;
        logAdapter(identifier);
        setAdapterName(identifier.Description);
        logMessage("%s: display driver is '%s'", logPrefix(), identifier.Driver);
    }
    if (fullscreen)
        chooseBackBufferFormat();
    int depthBufferBits = 0;
    if (wantDepthBuffer) {
        depthBufferBits = probeDepthFormat();
        if (depthBufferBits == 0)
            logMessage("%s: couldn't find suitable depth buffer format for backbuffer format 0x%X, ERROR", logPrefix(),
                       presentParameters.BackBufferFormat);
    }
    if (!createDevice())
        return fail();

    logMessage("%s: device created successfully", logPrefix());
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
    uint32_t videoMemory = totalVideoMemory;
    logDeviceFacts(videoMemory);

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

    if (!checkRequirements(videoMemory == 0 ? textureMemory : videoMemory))
        return fail();

    logMessage("%s: game window successfully created, actual size is %dx%d", logPrefix(), actualWidth, actualHeight);
    resetFrameTiming();
    processEvents();
    device->BeginScene();
    inScene = true;
    return true;
}

void KWindowD3D9::logAdapter(const d3d::D3DADAPTER_IDENTIFIER9& identifier)
{
    logMessage("D3D9: display adapter is '%s': vendor 0x%04X, device 0x%04X, subsystem 0x%08X, driver version: "
               "0x%08X ",
               identifier.Description, identifier.VendorId, identifier.DeviceId, identifier.SubSysId,
               static_cast<uint32_t>(identifier.DriverVersion & 0xFFFFFFFFu));
}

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
        displayModeChanged = w32::ChangeDisplaySettingsW(&mode, w32::CDS_FULLSCREEN) == w32::DISP_CHANGE_SUCCESSFUL;
    }
}

void KWindowD3D9::restoreDisplayMode()
{
    if (!displayModeChanged)
        return;
    w32::ChangeDisplaySettingsW(nullptr, 0);
    displayModeChanged = false;
}

void KWindowD3D9::fillPresentParameters(int backWidth, int backHeight)
{
    presentParameters.BackBufferWidth = static_cast<uint32_t>(backWidth);
    presentParameters.BackBufferHeight = static_cast<uint32_t>(backHeight);
    presentParameters.BackBufferFormat = desktopFormat;
    presentParameters.BackBufferCount = 1;
    presentParameters.Windowed = fullscreen ? 0 : 1;
    presentParameters.FullScreen_RefreshRateInHz = 0;
    fillPresentation();
}

void KWindowD3D9::fillPresentation()
{
    presentParameters.SwapEffect = d3d::D3DSWAPEFFECT_DISCARD;
    presentParameters.PresentationInterval =
        maxFrameRate < 0 ? d3d::D3DPRESENT_INTERVAL_IMMEDIATE : d3d::D3DPRESENT_INTERVAL_ONE;
}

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
    if (FAILED(result) && hardware)
        result = direct3D->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, deviceWindow,
                                        d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParameters, &device);
    if (FAILED(result) || !device) {
        logCreateDeviceFailure(result);
        device = nullptr;
        return false;
    }
    return true;
}

void KWindowD3D9::logCreateDeviceFailure(int32_t result)
{
    logMessage("D3D9: CreateDevice returned 0x%08X, ERROR", static_cast<uint32_t>(result));
}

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

bool KWindowD3D9::checkRequirements(uint32_t videoMemory)
{
    bool met = true;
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

// ---------------------------------------------------------------------------
// Clean-up and messages

void KWindowD3D9::releaseDeviceObjects()
{
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    if (device) {
        freeSharedTextBatch();
        if (inScene)
            device->EndScene();
        inScene = false;
        modules.releaseShaders();
        modules.releaseBatchDeviceBuffers();
        modules.releasePictureDeviceObjects(true);
        // Nothing may reach the device once it is gone.
        modules.bindPictureDevice(nullptr);
        modules.bindBatchDevice(nullptr);
        modules.bindShaderDevice(nullptr);
        device->Release();
        device = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
    if (library) {
        d3d::D3DLibrary::free(library);
        library = nullptr;
    }
    restoreDisplayMode();
    deviceLost = false;
}

w32::LRESULT KWindowD3D9::handleMessage(WindowHandle handle, w32::UINT message, w32::WPARAM wParam,
                                        w32::LPARAM lParam)
{
    if (message != w32::WM_ACTIVATEAPP)
        return KWindow::handleMessage(handle, message, wParam, lParam);
    // Leaving the application in full screen is a focus loss of its own.
    if ((!messageHook || messageHook(handle, message, wParam, lParam)) && wParam == 0 && fullscreen) {
        EngineEvent event = buildEvent(message, wParam, lParam);
        event.type = kEventFocusLost;
        w32::ClipCursor(nullptr);
        deliverEvent(event);
    }
    return 0;
}

int KWindowD3D9::getTotalVideoMemoryKB() { return kilobytes(textureMemory); }

int KWindowD3D9::getAvailableTextureMemoryKB()
{
    return device ? kilobytes(device->GetAvailableTextureMem()) : 0;
}

// ---------------------------------------------------------------------------
// Device states, view and clipping

void KWindowD3D9::applyDefaultStates()
{
    if (!device)
        return;
    const std::pair<d3d::D3DRENDERSTATETYPE, uint32_t> states[] = {
        { d3d::D3DRS_ALPHABLENDENABLE, 0 }, { d3d::D3DRS_DITHERENABLE, 0 }, { d3d::D3DRS_SPECULARENABLE, 0 },
        { d3d::D3DRS_LIGHTING, 0 },         { d3d::D3DRS_COLORVERTEX, 1 },  { d3d::D3DRS_ZENABLE, 0 },
        { d3d::D3DRS_ZWRITEENABLE, 0 },     { d3d::D3DRS_CULLMODE, d3d::D3DCULL_NONE },
    };
    for (const auto& [state, value] : states)
        device->SetRenderState(state, value);
    device->SetTextureStageState(0, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_MODULATE);
    device->SetTextureStageState(0, d3d::D3DTSS_ALPHAARG1, d3d::D3DTA_TEXTURE);
    device->SetTextureStageState(0, d3d::D3DTSS_ALPHAARG2, d3d::D3DTA_CURRENT);
    device->SetTextureStageState(0, d3d::D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(1, d3d::D3DTSS_COLOROP, d3d::D3DTOP_DISABLE);
    device->SetTextureStageState(1, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_DISABLE);
    device->SetTextureStageState(1, d3d::D3DTSS_TEXCOORDINDEX, 1);
    device->SetPixelShader(nullptr);
    afterDefaultStates();
}

void KWindowD3D9::setViewport(int x, int y, int width, int height)
{
    d3d::D3DVIEWPORT9 viewport { static_cast<uint32_t>(std::max(x, 0)), static_cast<uint32_t>(std::max(y, 0)),
                                 static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)),
                                 0.0f, 1.0f };
    int32_t result = device->SetViewport(&viewport);
    if (FAILED(result))
        logMessage("%s: SetViewport returned 0x%X, ERROR", logPrefix(), static_cast<uint32_t>(result));
}

// The area drawing goes to without a clip: the bound render target, else
// the game area of the back buffer. (With aspect correction the view size is
// the game's, not the area's, so the view size only serves render targets.)
void KWindowD3D9::setGameAreaViewport()
{
    if (renderTargetBound)
        setViewport(0, 0, viewWidth, viewHeight);
    else
        setViewport(offsetX, offsetY, actualWidth, actualHeight);
}

void KWindowD3D9::setProjection(float width, float height)
{
    KMatrix projection;
    // An empty clip keeps a finite projection; its viewport draws nothing.
    matrixOrthographic(&projection, std::max(width, 1.0f), std::max(height, 1.0f), 0.0f, 1.0f);
    d3d::D3DMATRIX m = toDevice(projection);
    device->SetTransform(d3d::D3DTS_PROJECTION, &m);
}

void KWindowD3D9::setView(const KMatrix& view)
{
    d3d::D3DMATRIX m = toDevice(view);
    device->SetTransform(d3d::D3DTS_VIEW, &m);
}

KMatrix KWindowD3D9::gameAreaShift() const
{
    return translation(half(windowWidth) - half(viewWidth), half(viewHeight) - half(windowHeight));
}

void KWindowD3D9::endSceneForViewport()
{
    if (inScene)
        device->EndScene();
}

void KWindowD3D9::beginSceneAfterViewport()
{
    if (inScene)
        device->BeginScene();
}

void KWindowD3D9::setClearColor(float r, float g, float b, float a) { clearColor = packColour(r, g, b, a); }

void KWindowD3D9::setViewTransform(float tx, float ty, float angle, float zoom, bool clear)
{
    if (!device)
        return;
    if (clipActive) {
        endSceneForViewport();
        setGameAreaViewport();
        beginSceneAfterViewport();
        clipActive = false;
    }
    setProjection(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    KMatrix rotation, scaling;
    matrixRotationZ(&rotation, angle * kDegreesToRadians);
    matrixScaling(&scaling, zoom, zoom, 1.0f);
    KMatrix centred = translation(-half(windowWidth), half(windowHeight));
    baseMatrix = product(product(product(centred, rotation), scaling), translation(tx, ty));
    setView(product(baseMatrix, gameAreaShift()));
    KMatrix identity;
    matrixIdentity(&identity);
    d3d::D3DMATRIX world = toDevice(identity);
    device->SetTransform(d3d::D3DTS_WORLD, &world);
    if (clear)
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, clearColor, 1.0f, 0);
}

void KWindowD3D9::setWorldMatrix(const KMatrix* matrix)
{
    if (!device)
        return;
    KMatrix m;
    if (matrix)
        m = *matrix;
    else
        matrixIdentity(&m);
    baseMatrix = product(m, translation(-half(windowWidth), half(windowHeight)));
    KMatrix v = baseMatrix;
    if (clipActive)
        v = product(baseMatrix, translation((static_cast<float>(viewWidth) - clipRect[0] - clipRect[2]) / 2.0f,
                                            (clipRect[1] + clipRect[3] - static_cast<float>(viewHeight)) / 2.0f));
    setView(product(v, gameAreaShift()));
}

void KWindowD3D9::setClipRect(bool enable, float x1, float y1, float x2, float y2)
{
    if (!device || deviceLost)
        return;
    if (!enable) {
        if (!clipActive)
            return;
        endSceneForViewport();
        setGameAreaViewport();
        beginSceneAfterViewport();
        setProjection(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
        setView(product(baseMatrix, gameAreaShift()));
        clipActive = false;
        return;
    }
    dropNanClipRect(x1, y1, x2, y2);
    float width = static_cast<float>(viewWidth), height = static_cast<float>(viewHeight);
    x1 = std::clamp(x1, 0.0f, width);
    x2 = std::clamp(x2, 0.0f, width);
    y1 = std::clamp(y1, 0.0f, height);
    y2 = std::clamp(y2, 0.0f, height);
    int left = static_cast<int>(x1), right = static_cast<int>(x2);
    int top = static_cast<int>(y1), bottom = static_cast<int>(y2);
    // An inverted rectangle is an empty one, never a negative size.
    right = std::max(right, left);
    bottom = std::max(bottom, top);
    endSceneForViewport();
    if (renderTargetBound) {
        setViewport(left, top, right - left, bottom - top);
    } else {
        int screenLeft = offsetX + left * actualWidth / viewWidth;
        int screenRight = offsetX + right * actualWidth / viewWidth;
        int screenTop = offsetY + top * actualHeight / viewHeight;
        int screenBottom = offsetY + bottom * actualHeight / viewHeight;
        setViewport(screenLeft, screenTop, screenRight - screenLeft, screenBottom - screenTop);
    }
    beginSceneAfterViewport();
    clipRect[0] = x1;
    clipRect[1] = y1;
    clipRect[2] = x2;
    clipRect[3] = y2;
    float clipWidth = static_cast<float>(right - left), clipHeight = static_cast<float>(bottom - top);
    setProjection(clipWidth, clipHeight);
    KMatrix shifted = product(baseMatrix, translation(static_cast<float>(-left), static_cast<float>(top)));
    setView(product(shifted, translation(half(windowWidth) - clipWidth / 2.0f, clipHeight / 2.0f - half(windowHeight))));
    clipActive = true;
}

int KWindowD3D9::setTransformMatrix(int kind, const KMatrix* matrix)
{
    if (kind < 0 || kind > 2)
        return kind - 2;
    if (!device || !matrix)
        return d3d::D3DERR_INVALIDCALL;
    if (kind == 0) {
        // Half a pixel, so that pixel centres of the caller's projection
        // fall on the device's.
        KMatrix shift, projection;
        shift.setTranslation(-0.5f, 0.5f, 0.0f);
        shift.multiply(&projection, matrix);
        d3d::D3DMATRIX m = toDevice(projection);
        return device->SetTransform(d3d::D3DTS_PROJECTION, &m);
    }
    d3d::D3DMATRIX m = toDevice(*matrix);
    return device->SetTransform(kind == 1 ? d3d::D3DTS_VIEW : d3d::D3DTS_WORLD, &m);
}

void KWindowD3D9::begin3D(bool clearDepth, bool writeDepth, int cullMode)
{
    if (!device)
        return;
    device->SetRenderState(d3d::D3DRS_ZENABLE, 1);
    device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, writeDepth ? 1 : 0);
    device->SetRenderState(d3d::D3DRS_CULLMODE,
                           cullMode == 1 ? d3d::D3DCULL_CW : (cullMode == 2 ? d3d::D3DCULL_CCW : d3d::D3DCULL_NONE));
    if (clearDepth)
        device->Clear(0, nullptr, d3d::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

void KWindowD3D9::setAmbientLight(float r, float g, float b, float a)
{
    if (!device)
        return;
    device->SetRenderState(d3d::D3DRS_LIGHTING, 1);
    device->SetRenderState(d3d::D3DRS_AMBIENT, packColour(r, g, b, a));
    d3d::D3DMATERIAL9 material = whiteMaterial();
    device->SetMaterial(&material);
}

void KWindowD3D9::setLight(int index, const Light* light)
{
    if (!device || index < 0 || index > 7)
        return;
    uint32_t slot = static_cast<uint32_t>(index);
    if (!light) {
        device->LightEnable(slot, 0);
        return;
    }
    d3d::D3DLIGHT9 out {};
    out.Type = light->kind == 1 ? d3d::D3DLIGHT_DIRECTIONAL : d3d::D3DLIGHT_POINT;
    out.Diffuse = { light->diffuse[0], light->diffuse[1], light->diffuse[2], light->diffuse[3] };
    out.Specular = { 1.0f, 1.0f, 1.0f, 1.0f };
    out.Ambient = { 0.0f, 0.0f, 0.0f, 0.0f };
    out.Position = { light->position[0], light->position[1], light->position[2] };
    out.Direction = { -light->direction[0], -light->direction[1], -light->direction[2] };
    uint32_t rangeBits = 0x5F7FFFFF;
    std::memcpy(&out.Range, &rangeBits, sizeof(out.Range));
    out.Falloff = 1.0f;
    out.Attenuation0 = light->constantAttenuation;
    out.Attenuation1 = light->linearAttenuation;
    out.Attenuation2 = light->quadraticAttenuation;
    device->SetLight(slot, &out);
    device->LightEnable(slot, 1);
    device->SetRenderState(d3d::D3DRS_LIGHTING, 1);
}

void KWindowD3D9::setMaterialColor(float r, float g, float b, float a)
{
    if (!device)
        return;
    d3d::D3DMATERIAL9 material = whiteMaterial();
    material.Diffuse = { r, g, b, a };
    device->SetMaterial(&material);
}

void KWindowD3D9::end3D()
{
    if (!device)
        return;
    device->SetRenderState(d3d::D3DRS_ZENABLE, 0);
    device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(d3d::D3DRS_CULLMODE, d3d::D3DCULL_NONE);
    device->SetRenderState(d3d::D3DRS_LIGHTING, 0);
    device->SetRenderState(d3d::D3DRS_AMBIENT, 0);
    d3d::D3DMATERIAL9 material = whiteMaterial();
    device->SetMaterial(&material);
}

void KWindowD3D9::setPixelShader(KPixelShader* shader)
{
    pixelShader = shader;
    deviceModulesD3D9().applyPixelShader(shader);
}

void KWindowD3D9::setPixelShaderConstant(int index, int value)
{
    deviceModulesD3D9().setPixelShaderConstant(index, value);
}

bool KWindowD3D9::getAspectMapping(float& scale, float& x, float& y) const
{
    scale = aspectScale;
    x = static_cast<float>(offsetX);
    y = static_cast<float>(offsetY);
    return aspectCorrected;
}

void KWindowD3D9::beginTargetView(int width, int height, bool clear)
{
    if (!device)
        return;
    renderTargetBound = true;
    viewWidth = width;
    viewHeight = height;
    clipActive = false;
    setViewport(0, 0, width, height);
    resetViewTransform();
    if (clear)
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0, 1.0f, 0);
}

void KWindowD3D9::endTargetView()
{
    if (!device)
        return;
    renderTargetBound = false;
    viewWidth = windowWidth;
    viewHeight = windowHeight;
    clipActive = false;
    setGameAreaViewport();
    resetViewTransform();
}

// ---------------------------------------------------------------------------
// The reset sequence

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
    setViewport(0, 0, static_cast<int>(presentParameters.BackBufferWidth),
                static_cast<int>(presentParameters.BackBufferHeight));
    for (int i = 0; i < 2; i++) {
        device->BeginScene();
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, clearColour, 1.0f, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    clipActive = false;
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
    state = ModeState { fullscreen,         actualWidth, actualHeight, offsetX,          offsetY,
                        aspectCorrected,    widescreen,  aspectScale,  displayFrequency, depth,
                        displayModeChanged, presentParameters };
}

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
    fullscreen = on;
    int cursorX = getCursorX(), cursorY = getCursorY();
    w32::ClipCursor(nullptr);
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

    releaseForReset();
    // Wait while the device is lost; any other answer ends the switch.
    int32_t result = device->TestCooperativeLevel();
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
            actualWidth = windowWidth;
            actualHeight = windowHeight;
            offsetX = offsetY = 0;
            aspectCorrected = false;
            aspectScale = 1.0f;
        }
        placeWindow();
    }

    viewWidth = windowWidth;
    viewHeight = windowHeight;
    renderTargetBound = false;
    recreateAfterReset(0);
    if (!(fullscreen && aspectCorrected))
        setMouseViewTransform(offsetX, offsetY, static_cast<float>(windowHeight) / static_cast<float>(actualHeight));
    setMousePosition(cursorX, cursorY);
    if (cursorOverFrame) {
        if (isSystemCursorHidden())
            while (w32::ShowCursor(w32::FALSE) >= 0) {
            }
        cursorOverFrame = false;
    }
    resetFrameTiming();
    processEvents();
    inScene = true;
    device->BeginScene();
    return switched;
}

// ---------------------------------------------------------------------------
// Frame presentation

void KWindowD3D9::fillBarsAndOverlay()
{
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    float width = static_cast<float>(windowWidth), height = static_cast<float>(windowHeight);
    if (aspectCorrected) {
        // Hide whatever filtering pulled in at the game area's edges.
        modules.fillDeviceRect(width - 0.5f, -1.0f, width + 2.0f, height + 1.0f, 0, 0, 0, 1);
        modules.fillDeviceRect(-1.0f, height - 0.5f, width + 1.0f, height + 2.0f, 0, 0, 0, 1);
        if (offsetX > 0 || offsetY > 0) {
            int backWidth = static_cast<int>(presentParameters.BackBufferWidth);
            int backHeight = static_cast<int>(presentParameters.BackBufferHeight);
            setViewport(0, 0, backWidth, backHeight);
            setProjection(static_cast<float>(backWidth), static_cast<float>(backHeight));
            setView(translation(-half(backWidth), half(backHeight)));
            float ox = static_cast<float>(offsetX), oy = static_cast<float>(offsetY);
            float aw = static_cast<float>(actualWidth), ah = static_cast<float>(actualHeight);
            if (offsetX < 1) {
                modules.fillDeviceRect(-1.0f, -1.0f, aw + 1.0f, oy, 0, 0, 0, 1);
                modules.fillDeviceRect(-1.0f, oy + ah, aw + 1.0f, ah + 2.0f * oy + 1.0f, 0, 0, 0, 1);
            } else {
                modules.fillDeviceRect(-1.0f, -1.0f, ox, ah + 1.0f, 0, 0, 0, 1);
                modules.fillDeviceRect(ox + aw, -1.0f, aw + 2.0f * ox + 1.0f, ah + 1.0f, 0, 0, 0, 1);
            }
            setGameAreaViewport();
            resetViewTransform();
        }
    }
    if (brightness < 1.0f)
        modules.fillDeviceRect(-1.0f, -1.0f, width + 1.0f, height + 1.0f, 0, 0, 0, 1.0f - brightness);
}

void KWindowD3D9::afterPresent(int32_t)
{
    if (maxFrameRate >= 0 && fullscreen)
        waitForGpu();
}

void KWindowD3D9::waitForGpu()
{
    d3d::IDirect3DQuery9* query = nullptr;
    if (FAILED(device->CreateQuery(d3d::D3DQUERYTYPE_EVENT, &query)) || !query)
        return;
    query->Issue(d3d::D3DISSUE_END);
    uint32_t data = 0;
    while (query->GetData(&data, sizeof(data), d3d::D3DGETDATA_FLUSH) == d3d::S_FALSE) {
    }
    query->Release();
}

int KWindowD3D9::flipBackBuffer(bool waitWhileInactive)
{
    if (!device)
        return d3d::D3DERR_INVALIDCALL;
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    if (!deviceLost) {
        setClipRect(false, 0, 0, 0, 0);
        if (showEngineCursorFlag && isMouseInClientArea())
            modules.drawEngineCursor();
        resetViewTransform();
        fillBarsAndOverlay();
    }

    if (inScene) {
        device->EndScene();
        inScene = false;
    }
    modules.closeOpenRenderTargets();
    modules.rewindBatches();
    int32_t cooperation = frameCooperation();
    if (FAILED(cooperation)) {
        deviceLost = true;
        if (cooperation == d3d::D3DERR_DEVICENOTRESET) {
            logMessage("%s: device lost, resetting", logPrefix());
            releaseForReset();
            int32_t result = device->Reset(&presentParameters);
            if (FAILED(result))
                logMessage("%s: Reset returned 0x%X for flipBackBuffer, ERROR", logPrefix(), static_cast<uint32_t>(result));
            recreateAfterReset(kOpaqueBlack);
        }
    }
    if (!deviceLost) {
        afterPresent(device->Present(nullptr, nullptr, nullptr, nullptr));
    }

    processEvents();
    afterFrameEvents();
    if (waitWhileInactive)
        waitInBackground();
    waitingInBackground = false;
    if (deviceLost)
        return 0;
    cooperation = device->TestCooperativeLevel();
    if (cooperation != d3d::D3D_OK)
        return cooperation;
    if (fullscreen)
        clipCursorToGameArea(false);
    capAndTimeFrame(frameCap());
    setGameAreaViewport();
    int32_t begun = device->BeginScene();
    if (FAILED(begun))
        return begun;
    inScene = true;
    if (fullScreenSuspended) {
        fullScreenSuspended = false;
        return toggleFullScreen(true) ? 1 : 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Capture

bool KWindowD3D9::getBackBufferAsImage(int width, int height, KImage* image)
{
    if (!device || !image)
        return false;
    d3d::IDirect3DSurface9* back = nullptr;
    int32_t result = device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back);
    if (FAILED(result) || !back) {
        logMessage("%s: GetBackBuffer returned 0x%X for getBackBufferAsImage, ERROR", logPrefix(), static_cast<uint32_t>(result));
        return false;
    }
    d3d::D3DSURFACE_DESC desc {};
    result = back->GetDesc(&desc);
    if (FAILED(result)) {
        logMessage("%s: GetDesc returned 0x%X for getBackBufferAsImage, ERROR", logPrefix(), static_cast<uint32_t>(result));
        back->Release();
        return false;
    }
    // A lockable back buffer is read where it is; otherwise through a
    // system-memory copy.
    d3d::IDirect3DTexture9* copy = nullptr;
    d3d::D3DLOCKED_RECT locked {};
    if (presentParameters.Flags & d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) {
        result = back->LockRect(&locked, nullptr, d3d::D3DLOCK_READONLY | d3d::D3DLOCK_NO_DIRTY_UPDATE);
        if (FAILED(result)) {
            logMessage("%s: LockRect returned 0x%X for getBackBufferAsImage, ERROR", logPrefix(),
                       static_cast<uint32_t>(result));
            back->Release();
            return false;
        }
    } else {
        result =
            device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, d3d::D3DPOOL_SYSTEMMEM, &copy, nullptr);
        if (FAILED(result) || !copy) {
            logMessage("%s: CreateTexture returned 0x%X for getBackBufferAsImage, ERROR", logPrefix(),
                       static_cast<uint32_t>(result));
            back->Release();
            return false;
        }
        d3d::IDirect3DSurface9* level = nullptr;
        result = copy->GetSurfaceLevel(0, &level);
        if (SUCCEEDED(result))
            result = device->GetRenderTargetData(back, level);
        back->Release();
        back = nullptr;
        if (level)
            level->Release();
        if (FAILED(result)) {
            logMessage("%s: GetRenderTargetData returned 0x%X for getBackBufferAsImage, ERROR", logPrefix(),
                       static_cast<uint32_t>(result));
            copy->Release();
            return false;
        }
        result = copy->LockRect(0, &locked, nullptr, 0);
        if (FAILED(result)) {
            logMessage("%s: LockRect returned 0x%X for getBackBufferAsImage, ERROR", logPrefix(),
                       static_cast<uint32_t>(result));
            copy->Release();
            return false;
        }
    }
    auto unlock = [&] {
        if (copy) {
            copy->UnlockRect(0);
            copy->Release();
        } else {
            back->UnlockRect();
            back->Release();
        }
    };
    if (desc.Format < d3d::D3DFMT_R8G8B8 || desc.Format > d3d::D3DFMT_A1R5G5B5 || actualWidth <= 0
        || actualHeight <= 0 || offsetX + actualWidth > static_cast<int>(desc.Width)
        || offsetY + actualHeight > static_cast<int>(desc.Height)) {
        logMessage("%s: unsupported backbuffer format 0x%X in getBackBufferAsImage, ERROR", logPrefix(), desc.Format);
        unlock();
        return false;
    }
    auto* pixels = new uint32_t[size_t(actualWidth) * size_t(actualHeight)];
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    for (int y = 0; y < actualHeight; y++) {
        const uint8_t* row = bits + size_t(offsetY + y) * size_t(locked.Pitch);
        uint32_t* out = pixels + size_t(y) * size_t(actualWidth);
        for (int x = 0; x < actualWidth; x++) {
            int column = offsetX + x;
            uint32_t r = 0, g = 0, b = 0;
            if (desc.Format == d3d::D3DFMT_R5G6B5) {
                uint32_t p = uint32_t(row[column * 2]) | (uint32_t(row[column * 2 + 1]) << 8);
                r = (p >> 8) & 0xF8;
                g = (p >> 3) & 0xFC;
                b = (p << 3) & 0xF8;
            } else if (desc.Format == d3d::D3DFMT_X1R5G5B5 || desc.Format == d3d::D3DFMT_A1R5G5B5) {
                uint32_t p = uint32_t(row[column * 2]) | (uint32_t(row[column * 2 + 1]) << 8);
                r = (p >> 7) & 0xF8;
                g = (p >> 2) & 0xF8;
                b = (p << 3) & 0xF8;
            } else {
                // Three bytes per pixel for R8G8B8, four for the others;
                // blue comes first in memory either way.
                size_t bytes = desc.Format == d3d::D3DFMT_R8G8B8 ? 3 : 4;
                const uint8_t* p = row + size_t(column) * bytes;
                b = p[0];
                g = p[1];
                r = p[2];
            }
            out[x] = r | (g << 8) | (b << 16) | 0xFF000000u;
        }
    }
    unlock();
    image->setImage(actualWidth, actualHeight, false, pixels);
    image->resizeImage(width, height);
    return true;
}

bool KWindowD3D9::saveBackBuffer(const char* path, int imageFormat, int width, int height)
{
    if (!path)
        return false;
    if (width == 0)
        width = windowWidth;
    if (height == 0)
        height = windowHeight;
    KImage image;
    if (!getBackBufferAsImage(width, height, &image))
        return false;
    uint8_t* encoded = nullptr;
    uint32_t size = 0;
    if (!image.encodeImage(imageFormat, encoded, size, 94)) {
        logMessage("%s: failed to encode image in format %d for saveBackBuffer", logPrefix(), imageFormat);
        return false;
    }
    std::vector<uint8_t> bytes(encoded, encoded + size);
    delete[] encoded;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        logMessage("%s: couldn't open '%s' for saveBackBuffer, ERROR", logPrefix(), path);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fclose(file) == 0 && written;
    if (!written)
        logMessage("%s: couldn't write '%s' for saveBackBuffer, ERROR", logPrefix(), path);
    return written;
}
