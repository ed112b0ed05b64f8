/*
 * Runs the Direct3D 9 side of a 2D game window: device states, view, clipping, lights,
 * render-target views and frame presentation. setViewTransform builds baseMatrix in coordinates
 * centred on the window with y pointing up, and a shift matrix then moves it to the middle of the
 * bound target or of the clip. The methods share baseMatrix, the view size, the clip flags and
 * inScene, so a change of target or viewport must keep these in step. flipBackBuffer closes a
 * frame: it draws the overlays, ends the scene, resets a lost device if it can, presents, handles
 * events and begins the next scene.
 */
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

// Rounds up, so 1025 bytes count as 2 KB and zero stays 0. The sum is done in 64 bits because
// adding 1023 to a size near 4 GB would wrap in 32.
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

// Channels are expected in the range 0 to 1. The fraction is cut, so 0.5 gives 127, and the low
// eight bits are kept: 2.0 gives 510, which ends up as 254.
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

} // namespace

// An index means the same format here, in kFormatNames and in the class's two support arrays, so
// the order and kFormatCount must change together.
const d3d::D3DFORMAT KWindowD3D9::kFormats[kFormatCount] = {
    d3d::D3DFMT_X1R5G5B5, d3d::D3DFMT_R5G6B5,   d3d::D3DFMT_A1R5G5B5, d3d::D3DFMT_A4R4G4B4, d3d::D3DFMT_R8G8B8,
    d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_DXT1,     d3d::D3DFMT_DXT3,     d3d::D3DFMT_DXT5,
};

const char* const KWindowD3D9::kFormatNames[kFormatCount] = {
    "X1R5G5B5", "R5G6B5", "A1R5G5B5", "A4R4G4B4", "R8G8B8", "X8R8G8B8", "A8R8G8B8", "DXT1", "DXT3", "DXT5",
};

KWindowD3D9::KWindowD3D9(bool wantDepth)
    : KWindow(wantDepth)
{
    matrixIdentity(&baseMatrix);
}

KWindowD3D9::~KWindowD3D9()
{
    // Both callbacks go first, so that messages arriving while the window is torn down cannot call
    // back into the game.
    eventCallback = nullptr;
    messageHook = nullptr;
    cleanUpWindow();
    if (getGameWindow() == this)
        setGameWindow(nullptr);
}

// ---------------------------------------------------------------------------
// Clean-up and messages

void KWindowD3D9::releaseDeviceObjects()
{
    KDeviceModulesD3D9& modules = deviceModulesD3D9();
    // The scene is ended, objects made from the device are released, the modules lose their
    // pointer to it, and then the device goes. The library is freed last because the code of the
    // Direct3D objects lives in it. Pointers are nulled, so a second call finds nothing to
    // release.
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
    // wParam is 0 when the application loses activation. The hook sees both directions, because it
    // is tested first, and returning false from it suppresses the focus event.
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
    // A new device starts with lighting on and counter-clockwise culling, which would darken or
    // drop plain 2D quads, so both are switched off.
    const std::pair<d3d::D3DRENDERSTATETYPE, uint32_t> states[] = {
        { d3d::D3DRS_ALPHABLENDENABLE, 0 }, { d3d::D3DRS_DITHERENABLE, 0 }, { d3d::D3DRS_SPECULARENABLE, 0 },
        { d3d::D3DRS_LIGHTING, 0 },         { d3d::D3DRS_COLORVERTEX, 1 },  { d3d::D3DRS_ZENABLE, 0 },
        { d3d::D3DRS_ZWRITEENABLE, 0 },     { d3d::D3DRS_CULLMODE, d3d::D3DCULL_NONE },
        { d3d::D3DRS_SCISSORTESTENABLE, 0 },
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
    // Negative values are raised to 0 first, since the cast to unsigned would turn -1 into
    // 4294967295. Raising x does not shorten the width.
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
    // Zero when the view is as large as the window. For a 256 x 256 target and a 640 x 480 window
    // it is (192, -112), which brings the target's centre, not the window's, to the middle of the
    // projection.
    return translation(half(windowWidth) - half(viewWidth), half(viewHeight) - half(windowHeight));
}

void KWindowD3D9::endSceneForViewport()
{
    // inScene stays set while the scene is closed, which tells beginSceneAfterViewport to open it
    // again. The two calls must therefore come as a pair.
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
    dropClip();
    setProjection(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    KMatrix rotation, scaling;
    matrixRotationZ(&rotation, angle * kDegreesToRadians);
    matrixScaling(&scaling, zoom, zoom, 1.0f);
    // Moves the window's centre to the origin, by (-320, 240) for 640 x 480, so that rotation and
    // zoom work about it; tx and ty come last and are not zoomed.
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
    // The matrix goes into the view transform, not the device's world transform, and replaces the
    // rotation, zoom and offset of an earlier setViewTransform. Null stands for identity.
    baseMatrix = product(m, translation(-half(windowWidth), half(windowHeight)));
    if (clipActive && !clipScissored)
        setView(product(baseMatrix, clipShift()));
    else
        setView(product(baseMatrix, gameAreaShift()));
}

void KWindowD3D9::setClipRect(bool enable, float x1, float y1, float x2, float y2)
{
    if (!device || deviceLost)
        return;
    if (!enable) {
        if (!clipActive)
            return;
        dropClip();
        setProjection(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
        setView(product(baseMatrix, gameAreaShift()));
        return;
    }
    dropNanClipRect(x1, y1, x2, y2);
    float width = static_cast<float>(viewWidth), height = static_cast<float>(viewHeight);
    x1 = std::clamp(x1, 0.0f, width);
    x2 = std::clamp(x2, 0.0f, width);
    y1 = std::clamp(y1, 0.0f, height);
    y2 = std::clamp(y2, 0.0f, height);
    clipRect[0] = x1;
    clipRect[1] = y1;
    clipRect[2] = x2;
    clipRect[3] = y2;
    // An inverted rectangle is an empty one, never a negative size.
    int left = static_cast<int>(x1), top = static_cast<int>(y1);
    clipToPixels(left, top, std::max(static_cast<int>(x2), left), std::max(static_cast<int>(y2), top));
    // Set after the call, because clipToPixels reads the old flag to learn how the previous clip
    // was made.
    clipActive = true;
}

// The clip keeps the target's pixels whose centres lie inside it (those a
// picture laid over it fills). The device's scissor cuts drawing to them
// and leaves every draw as it is without a clip, to the last bit of its
// sums; a device without one (Direct3D 8) gets them as its viewport.
void KWindowD3D9::clipToPixels(int left, int top, int right, int bottom)
{
    // A render target has one pixel per game unit, so the edges serve as they are. On the back
    // buffer the game area can be scaled and shifted, so they are converted first.
    int originX = 0, originY = 0;
    if (!renderTargetBound) {
        left = screenPixel(left, actualWidth, viewWidth);
        right = screenPixel(right, actualWidth, viewWidth);
        top = screenPixel(top, actualHeight, viewHeight);
        bottom = screenPixel(bottom, actualHeight, viewHeight);
        originX = offsetX;
        originY = offsetY;
    }
    // A clip made with the viewport has changed the projection and view too. A scissor would not
    // undo those, so another viewport replaces it until the clip is taken off.
    const bool wasViewport = clipActive && !clipScissored;
    d3d::RECT scissor { originX + left, originY + top, originX + right, originY + bottom };
    if (!wasViewport && SUCCEEDED(device->SetScissorRect(&scissor))) {
        device->SetRenderState(d3d::D3DRS_SCISSORTESTENABLE, 1);
        clipScissored = true;
        return;
    }
    clipScissored = false;
    clipToViewport(left, top, right, bottom);
}

// Takes the clip off: the scissor test, or the game area's viewport back.
void KWindowD3D9::dropClip()
{
    const bool viewport = clipActive && !clipScissored;
    forgetClip();
    if (!viewport)
        return;
    endSceneForViewport();
    setGameAreaViewport();
    beginSceneAfterViewport();
}

// The clip is gone (a new target or a new device): only the scissor test
// is left to switch off.
void KWindowD3D9::forgetClip()
{
    // The viewport and view stay as they are, so the caller has to set them afterwards, as
    // beginTargetView and endTargetView do.
    if (clipActive && clipScissored && device)
        device->SetRenderState(d3d::D3DRS_SCISSORTESTENABLE, 0);
    clipActive = false;
    clipScissored = false;
}

// The clip as the viewport, the target's pixels from the game area's
// corner; the projection and view map those pixels back onto the part of
// the game area they cover, so that everything lands where it lands
// without a clip (but for the last bit of the sums).
void KWindowD3D9::clipToViewport(int screenLeft, int screenTop, int screenRight, int screenBottom)
{
    // Game units per screen pixel. With a view 640 wide shown at 1280 the scale is 0.5: screen
    // pixels 200 to 600 give a centre of 200 and a projection 200 units wide, which is game x 100
    // to 300.
    double scaleX = 1.0, scaleY = 1.0;
    if (!renderTargetBound) {
        scaleX = static_cast<double>(viewWidth) / actualWidth;
        scaleY = static_cast<double>(viewHeight) / actualHeight;
    }
    endSceneForViewport();
    if (renderTargetBound)
        setViewport(screenLeft, screenTop, screenRight - screenLeft, screenBottom - screenTop);
    else
        setViewport(offsetX + screenLeft, offsetY + screenTop, screenRight - screenLeft, screenBottom - screenTop);
    beginSceneAfterViewport();
    clipCentre[0] = (screenLeft + screenRight) * scaleX / 2.0;
    clipCentre[1] = (screenTop + screenBottom) * scaleY / 2.0;
    setProjection(static_cast<float>((screenRight - screenLeft) * scaleX),
                  static_cast<float>((screenBottom - screenTop) * scaleY));
    setView(product(baseMatrix, clipShift()));
}

// The first screen pixel (from the game area's edge) whose centre lies at
// or past the game coordinate `edge`, as a rectangle drawn from there fills
// it: pictures put their corners half a game pixel up and left, so screen
// pixel i centres on game coordinate i * view / actual + 0.5.
int KWindowD3D9::screenPixel(int edge, int actual, int view)
{
    // Finds the smallest whole i with i * view / actual + 0.5 >= edge, in integers so that no
    // rounding creeps in. Edge 10 with a view of 640 shown at 960 gives 18240 / 1280 = 14.25, so
    // pixel 15, centred at 10.5; pixel 14 would sit at 9.83. For edge 0 the numerator is negative
    // and the result is held at 0.
    if (view <= 0)
        return 0;
    int64_t numerator = (2 * int64_t(edge) - 1) * actual, denominator = 2 * int64_t(view);
    int64_t pixel = numerator / denominator + (numerator > 0 && numerator % denominator != 0 ? 1 : 0);
    return static_cast<int>(std::clamp<int64_t>(pixel, 0, actual));
}

// From the window's centred coordinates to the clip's viewport.
KMatrix KWindowD3D9::clipShift() const
{
    // A clip centred on game x 200 in a window 640 wide shifts by 120, to the middle of the
    // projection. The y terms are swapped because y points up.
    return translation(static_cast<float>(half(windowWidth) - clipCentre[0]),
                       static_cast<float>(clipCentre[1] - half(windowHeight)));
}

int KWindowD3D9::setTransformMatrix(int kind, const KMatrix* matrix)
{
    // Kind 0 is the projection, 1 the view and 2 the world. baseMatrix is not updated, so the next
    // setViewTransform or setWorldMatrix puts the 2D view back over one set here.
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
    // This also undoes an earlier setMaterialColor, so the ambient light has to be set before the
    // material.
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
    // Direct3D wants the direction in which the light travels, so the caller's vector, which
    // points towards the light, is reversed.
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
    // Back to the 2D states and the white material. Light slots stay enabled and count again once
    // lighting is switched on, and the transforms stay until the 2D view is set.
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
    // The flag and view size come first, because the projection, the shifts and the clip
    // conversion are computed from them. Clearing uses 0, fully transparent, not the game's clear
    // colour.
    renderTargetBound = true;
    viewWidth = width;
    viewHeight = height;
    forgetClip();
    setViewport(0, 0, width, height);
    resetViewTransform();
    if (clear)
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0, 1.0f, 0);
}

void KWindowD3D9::endTargetView()
{
    if (!device)
        return;
    // The flag must be off before setGameAreaViewport, which chooses by it between the target's
    // size and the game area of the back buffer.
    renderTargetBound = false;
    viewWidth = windowWidth;
    viewHeight = windowHeight;
    forgetClip();
    setGameAreaViewport();
    resetViewTransform();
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
            // The bars lie outside the game area, so the viewport is opened to the whole back
            // buffer and the projection counts its pixels from the top left corner.
            forgetClip();
            setViewport(0, 0, backWidth, backHeight);
            setProjection(static_cast<float>(backWidth), static_cast<float>(backHeight));
            setView(translation(-half(backWidth), half(backHeight)));
            float ox = static_cast<float>(offsetX), oy = static_cast<float>(offsetY);
            float aw = static_cast<float>(actualWidth), ah = static_cast<float>(actualHeight);
            // Bars are either above and below or at the sides. With a 1440 x 1080 area in 1920 x
            // 1080, offsetX is 240: the left bar ends at 240, and the right one runs from 1680 to
            // 1921, one pixel past the edge.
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
    // A brightness of 0.75 lays black with alpha 0.25 over the game area; at 1 or more nothing is
    // drawn.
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
    // The event is reached once the GPU has finished what was issued before it, so frames cannot
    // queue up. The flush flag gets the commands sent, or the loop might not end; any result but
    // S_FALSE, errors included, leaves it.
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
        // The overlays need the open scene, no clip and a reset view, so they are drawn before the
        // scene ends.
        setClipRect(false, 0, 0, 0, 0);
        if (showEngineCursorFlag && isMouseInClientArea())
            modules.drawEngineCursor();
        resetViewTransform();
        fillBarsAndOverlay();
    }

    // Neither Present nor Reset may run inside a scene.
    if (inScene) {
        device->EndScene();
        inScene = false;
    }
    modules.closeOpenRenderTargets();
    modules.rewindBatches();
    int32_t cooperation = frameCooperation();
    // A lost device cannot be reset until it reports D3DERR_DEVICENOTRESET, so other failures are
    // left for a later flip to test again.
    if (FAILED(cooperation)) {
        deviceLost = true;
        if (cooperation == d3d::D3DERR_DEVICENOTRESET) {
            logMessage("%s: device lost, resetting", logPrefix());
            // Reset fails while resources in the default pool remain, so they have to go first.
            releaseForReset();
            int32_t result = device->Reset(&presentParameters);
            if (FAILED(result))
                logMessage("%s: Reset returned 0x%X for flipBackBuffer, ERROR", logPrefix(), static_cast<uint32_t>(result));
            recreateAfterReset(kOpaqueBlack);
        }
    }
    // deviceLost was set above on failure, so after a reset this frame is presented only if
    // re-creation cleared it.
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
    // The messages or the wait may have cost the device. No scene is begun then, inScene stays
    // false, and the next flip deals with the loss.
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
        // Cleared before the switch, so one suspension leads to one attempt. The result is 1 when
        // full screen was restored, and 0 otherwise.
        fullScreenSuspended = false;
        return toggleFullScreen(true) ? 1 : 0;
    }
    return 0;
}
