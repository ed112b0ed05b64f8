#include "ui/graphics/Graphics.h"

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"
#include "engine/system/KLog.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"
#include "ui/graphics/GraphicsHost.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace Vela {

namespace {

// Vertices of a context's batch: in a screen context a particle effect of
// 1000 live particles (two triangles each) is one draw call. Copies are
// made for a clip while drawing, frame after frame: they keep a small one.
constexpr int kBatchVertices = 6 * 1024;
constexpr int kCopyBatchVertices = 500;

// The image whose picture is between begin and end of render-to-target,
// shared by every context, with the picture it was begun on. Atomic only
// because images may be destroyed on the loading thread, which then reads it.
std::atomic<VelaImage*> currentTarget { nullptr };
KGraphic* currentTargetPicture = nullptr;

// What the window was last given. The window's clip and matrix calls are
// costly on the software device (a scene break each), and every draw makes
// them, so unchanged values are not sent again.
struct DeviceStateCache {
    KWindow* window = nullptr;
    bool matrixKnown = false;
    KMatrix matrix;
    bool clipKnown = false;
    Rect clip;
};
DeviceStateCache deviceCache;

KMatrix IdentityMatrix()
{
    KMatrix identity;
    identity.identity();
    return identity;
}

bool SameMatrix(const KMatrix& a, const KMatrix& b)
{
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

void ResetCacheFor(KWindow* window)
{
    deviceCache = DeviceStateCache();
    deviceCache.window = window;
}

void OnImageDestroyed(VelaImage* image)
{
    if (currentTarget.load() != image)
        return;
    // Back to the screen while the picture still exists, so the device is
    // not left drawing into a released surface.
    if (currentTargetPicture)
        currentTargetPicture->endRenderToTarget();
    currentTargetPicture = nullptr;
    currentTarget.store(nullptr);
    deviceCache = DeviceStateCache();
}

} // namespace

Graphics::Graphics(VelaImage* image)
{
    InitDefaults();
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    if (!picture) {
        MakeScreenTarget();
    } else {
        destImage = targetImage = image;
        if (picture->isRenderTargetLost()) {
            picture->makeRenderTarget(image->GetWidth(), image->GetHeight(), true, false, false);
            picture->clearRenderTarget();
        }
    }
    GraphicsHost* host = GetGraphicsHost();
    clipRect = Rect(0, 0, host->GetWidth(), host->GetHeight());
}

Graphics::Graphics(VelaImage* image, bool hasAlpha, bool clear)
{
    InitDefaults();
    colorCodes = true;
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    if (!picture) {
        MakeScreenTarget();
        GraphicsHost* host = GetGraphicsHost();
        clipRect = Rect(0, 0, host->GetWidth(), host->GetHeight());
        return;
    }
    // Only the current render target can be inside render-to-target; ending
    // any other picture would take the device off the target in use.
    if (currentTarget.load() == image)
        EndRenderTarget();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (!picture->makeRenderTarget(width, height, true, hasAlpha, false))
        logMessage("Unable create render target (w:%d, h:%d, has_alpha:%d)", width, height, hasAlpha ? 1 : 0);
    if (clear)
        picture->clearRenderTarget();
    destImage = targetImage = image;
    clipRect = Rect(0, 0, width, height);
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other), AppGraphics()
{
    // A copy of a screen context gets its own screen image: the original's
    // dies with the original.
    if (other.ownsTarget)
        MakeScreenTarget();
    batchVertices = kCopyBatchVertices;
}

Graphics::~Graphics()
{
    if (batch) {
        batch->freeBuffer();
        delete batch;
    }
    if (ownsTarget)
        delete targetImage;
}

void Graphics::InitDefaults()
{
    VelaImage::SetDestroyObserver(&OnImageDestroyed);
    color = Color(0, 0, 0, 255);
    font = nullptr;
    drawMode = kDrawModeNormal;
    tintImages = false;
    colorCodes = false;
    linearFilter = true;
    markup = true;
    translateX = translateY = 0;
    batchVertices = kBatchVertices;
}

// Most contexts only measure text or draw pictures: a tooltip measures its
// text with one at every click, and its vertex buffer would cost more than
// the measuring.
KBatch* Graphics::Batch()
{
    if (batchAsked)
        return batch;
    batchAsked = true;
    batch = createRenderBatch();
    if (batch)
        batch->allocateVertexBuffer(batchVertices, KBatch::kScreenVertices);
    return batch;
}

void Graphics::MakeScreenTarget()
{
    destImage = nullptr;
    targetImage = new VelaImage();
    ownsTarget = true;
}

// State

void Graphics::PushState()
{
    stateStack.emplace_back();
    stateStack.back() = static_cast<const GraphicsState&>(*this);
}

void Graphics::PopState()
{
    if (stateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = stateStack.back();
    stateStack.pop_back();
}

void Graphics::SetFont(VelaFont* newFont) { font = newFont; }
VelaFont* Graphics::GetFont() { return font; }
void Graphics::SetColor(const Color& newColor) { color = newColor; }
Color Graphics::GetColor() { return color; }
void Graphics::SetAlpha(int newAlpha) { color.alpha = newAlpha; }
int Graphics::GetAlpha() { return color.alpha; }
void Graphics::SetDrawMode(int mode) { drawMode = mode; }
int Graphics::GetDrawMode() { return drawMode; }
void Graphics::SetTintImages(bool on) { tintImages = on; }
bool Graphics::GetTintImages() { return tintImages; }
void Graphics::SetColorCodes(bool on) { colorCodes = on; }
bool Graphics::GetColorCodes() { return colorCodes; }
void Graphics::SetLinearFilter(bool on) { linearFilter = on; }
bool Graphics::GetLinearFilter() { return linearFilter; }
void Graphics::SetMarkup(bool on) { markup = on; }
bool Graphics::GetMarkup() { return markup; }

void Graphics::SetTransform(Transform& transform)
{
    ClearTransforms();
    deviceMatrices.push_back(transform.GetMatrix().ToDeviceMatrix());
}

void Graphics::ClearTransforms()
{
    deviceMatrices.clear();
    if (KWindow* window = GetGraphicsHost()->GetEngineWindow())
        SendWorldMatrix(window, IdentityMatrix());
}

void Graphics::PushTransform(Transform& transform)
{
    const KMatrix pushed = transform.GetMatrix().ToDeviceMatrix();
    const KMatrix top = deviceMatrices.empty() ? IdentityMatrix() : deviceMatrices.back();
    KMatrix product;
    pushed.multiply(&product, &top);
    deviceMatrices.push_back(product);
}

void Graphics::PopTransform()
{
    if (!deviceMatrices.empty())
        deviceMatrices.pop_back();
}

void Graphics::Translate(int dx, int dy)
{
    translateX += static_cast<float>(dx);
    translateY += static_cast<float>(dy);
}

void Graphics::TranslateF(float dx, float dy)
{
    translateX += dx;
    translateY += dy;
}

int Graphics::TargetWidth()
{
    if (KGraphic* picture = VelaEnginePicture::GraphicOf(destImage))
        return static_cast<int>(picture->getWidth());
    return GetGraphicsHost()->GetWidth();
}

int Graphics::TargetHeight()
{
    if (KGraphic* picture = VelaEnginePicture::GraphicOf(destImage))
        return static_cast<int>(picture->getHeight());
    return GetGraphicsHost()->GetHeight();
}

void Graphics::ClearClipRect()
{
    clipRect = Rect(0, 0, TargetWidth(), TargetHeight());
}

void Graphics::SetClipRect(const Rect& rect)
{
    SetClipRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::SetClipRect(int x, int y, int width, int height)
{
    const Rect wanted(x + static_cast<int>(translateX), y + static_cast<int>(translateY), width, height);
    clipRect = wanted.Intersection(Rect(0, 0, TargetWidth(), TargetHeight()));
}

void Graphics::IntersectClip(const Rect& rect)
{
    IntersectClip(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::IntersectClip(int x, int y, int width, int height)
{
    const Rect wanted(x + static_cast<int>(translateX), y + static_cast<int>(translateY), width, height);
    clipRect = wanted.Intersection(clipRect);
}

bool Graphics::ClipFallsOnWholePixels(int step)
{
    KWindow* window = GetGraphicsHost()->GetEngineWindow();
    if (destImage || !window)
        return true;
    const int viewWidth = window->getWindowWidth(), viewHeight = window->getWindowHeight();
    return viewWidth > 0 && viewHeight > 0 && static_cast<int>(translateX) % step == 0
        && static_cast<int>(translateY) % step == 0
        && int64_t(step) * window->getActualWindowWidth() % viewWidth == 0
        && int64_t(step) * window->getActualWindowHeight() % viewHeight == 0;
}

// Render target and device state

void Graphics::PrepareDraw()
{
    BindRenderTarget();
    KWindow* window = GetGraphicsHost()->GetEngineWindow();
    if (!window)
        return;
    SendWorldMatrix(window, deviceMatrices.empty() ? IdentityMatrix() : deviceMatrices.back());
    SendClip(window);
}

void Graphics::BindRenderTarget()
{
    VelaImage* current = currentTarget.load();
    if (!destImage) {
        if (current)
            EndRenderTarget();
        return;
    }
    KGraphic* picture = VelaEnginePicture::GraphicOf(destImage);
    if (current == destImage) {
        if (picture && picture->isRenderTargetLost()) {
            picture->beginRenderToTarget();
            ForgetDeviceState();
        }
        return;
    }
    if (current)
        EndRenderTarget();
    currentTarget.store(destImage);
    currentTargetPicture = picture;
    if (picture)
        picture->beginRenderToTarget();
    ForgetDeviceState();
}

void Graphics::SendWorldMatrix(KWindow* window, const KMatrix& matrix)
{
    if (deviceCache.window != window)
        ResetCacheFor(window);
    if (deviceCache.matrixKnown && SameMatrix(deviceCache.matrix, matrix))
        return;
    window->setWorldMatrix(&matrix);
    deviceCache.matrix = matrix;
    deviceCache.matrixKnown = true;
}

void Graphics::SendClip(KWindow* window)
{
    if (deviceCache.window != window)
        ResetCacheFor(window);
    if (deviceCache.clipKnown && deviceCache.clip == clipRect)
        return;
    window->setClipRect(true, static_cast<float>(clipRect.x), static_cast<float>(clipRect.y),
                        static_cast<float>(clipRect.x + clipRect.width),
                        static_cast<float>(clipRect.y + clipRect.height));
    deviceCache.clip = clipRect;
    deviceCache.clipKnown = true;
}

void Graphics::EndRenderTarget()
{
    if (!currentTarget.load())
        return;
    if (currentTargetPicture)
        currentTargetPicture->endRenderToTarget();
    currentTargetPicture = nullptr;
    currentTarget.store(nullptr);
    ForgetDeviceState();
}

VelaImage* Graphics::GetCurrentRenderTarget()
{
    return currentTarget.load();
}

void Graphics::ForgetDeviceState()
{
    deviceCache = DeviceStateCache();
}

// The application's view

void Graphics::BeginFrame()
{
    ForgetDeviceState();
}

void Graphics::EndFrame()
{
    EndRenderTarget();
    ForgetDeviceState();
}

} // namespace Vela
