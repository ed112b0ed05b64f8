#include "engine/graphics/KGraphicD3D9.h"

#include "engine/graphics/KPictureFile.h"

#include "engine/graphics/KPictureUpload.h"
#include "engine/graphics/KVideoMemoryFlush.h"
#include "engine/image/KImage.h"
#include "engine/system/KLog.h"
#include "engine/window/KMatrix.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace platform::d3d;

namespace {

constexpr uint32_t kFvfPicture = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr uint32_t kFvfMasked = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// x, y, z, ARGB, u, v: the stored y is the negated pixel y.
struct PictureVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(PictureVertex) == 24, "picture vertices are 24 bytes");

struct MaskedVertex {
    float x, y, z;
    uint32_t colour;
    float u0, v0, u1, v1;
};
static_assert(sizeof(MaskedVertex) == 32, "masked vertices are 32 bytes");

// The device's numbers for the blend factor codes 0..10.
constexpr uint32_t kDeviceBlend[11] = {
    D3DBLEND_ZERO,         D3DBLEND_ONE,         D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
    D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
    D3DBLEND_SRCALPHASAT,  D3DBLEND_SRCCOLOR,    D3DBLEND_INVSRCCOLOR,
};
constexpr uint32_t kDeviceAddress[3] = { D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR };

constexpr D3DFORMAT kDepthFormats[] = { D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D24S8,
                                        D3DFMT_D24X4S4 };

// The state every Direct3D 9 picture shares: the device, what it was last
// sent, and the stack of open render targets.
struct Module {
    KPictureHostD3D9* host = nullptr;
    KDeviceD3D9 device;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depthSurface = nullptr;
    IDirect3DTexture9* boundTexture = nullptr;
    float boundWidth = 1.0f;
    float boundHeight = 1.0f;
    int filter = -1;
    int sourceBlend = -1;
    int destinationBlend = -1;
    int address = -1;
    bool blending = false;
    bool worldDirty = false;
    KMatrix identity;
    KGraphicD3D9* targets[KGraphic::kRenderTargetDepth] = {};
    bool aspectActive = false;
    float aspectScale = 1.0f;
    float aspectX = 0.0f;
    float aspectY = 0.0f;

    Module() { identity.identity(); }
};

Module& module()
{
    static Module state;
    return state;
}

IDirect3DDevice9* device()
{
    return module().device.device;
}

void setWorld(const KMatrix& matrix)
{
    device()->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&matrix));
}

void resetWorldIfDirty()
{
    Module& m = module();
    if (m.worldDirty) {
        setWorld(m.identity);
        m.worldDirty = false;
    }
}

void setBlending(bool on)
{
    Module& m = module();
    if (m.blending != on) {
        device()->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? 1 : 0);
        m.blending = on;
    }
}

void setBlendFactors(int sourceCode, int destinationCode)
{
    Module& m = module();
    const int source = int(kDeviceBlend[sourceCode]);
    const int destination = int(kDeviceBlend[destinationCode]);
    if (m.sourceBlend != source) {
        device()->SetRenderState(D3DRS_SRCBLEND, uint32_t(source));
        m.sourceBlend = source;
    }
    if (m.destinationBlend != destination) {
        device()->SetRenderState(D3DRS_DESTBLEND, uint32_t(destination));
        m.destinationBlend = destination;
    }
}

void bindNoTexture()
{
    Module& m = module();
    if (m.boundTexture) {
        device()->SetTexture(0, nullptr);
        m.boundTexture = nullptr;
    }
    m.boundWidth = m.boundHeight = 1.0f;
}

// After a target switch the device's state is no longer what the cache says.
void forgetDeviceState()
{
    Module& m = module();
    m.filter = m.sourceBlend = m.destinationBlend = m.address = -1;
    device()->SetTexture(0, nullptr);
    m.boundTexture = nullptr;
    m.boundWidth = m.boundHeight = 1.0f;
    device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m.blending = false;
    setWorld(m.identity);
    m.worldDirty = false;
}

void copyAspectFromHost()
{
    Module& m = module();
    if (m.host)
        m.host->aspectMapping(m.aspectActive, m.aspectScale, m.aspectX, m.aspectY);
}

void releaseSavedSurfaces()
{
    Module& m = module();
    if (m.depthSurface)
        m.depthSurface->Release();
    if (m.backBuffer)
        m.backBuffer->Release();
    m.depthSurface = m.backBuffer = nullptr;
}

// The image layer's resampler, for the mipmap levels.
std::vector<uint32_t> resizeWithImage(const uint32_t* pixels, int width, int height, int newWidth, int newHeight)
{
    const size_t count = size_t(width) * size_t(height);
    if (newWidth == width && newHeight == height)
        return std::vector<uint32_t>(pixels, pixels + count);
    KImage image;
    uint32_t* owned = new uint32_t[count];
    std::copy(pixels, pixels + count, owned);
    image.setImage(width, height, true, owned);
    image.resizeImage(newWidth, newHeight);
    if (image.getWidth() != newWidth || image.getHeight() != newHeight)
        return {};
    return std::vector<uint32_t>(image.getPixels(), image.getPixels() + size_t(newWidth) * size_t(newHeight));
}

void drawVertices(D3DPRIMITIVETYPE type, uint32_t primitives, const void* vertices, uint32_t fvf, uint32_t stride)
{
    device()->SetFVF(fvf);
    device()->DrawPrimitiveUP(type, primitives, vertices, stride);
}

} // namespace

KGraphicD3D9::KGraphicD3D9() : textures(&module().device)
{
    textures.setMemoryFlush([](const std::function<int32_t()>& create, int* flushed) {
        return flushPicturesForRenderTarget(pictures(), create, flushed);
    });
    pictures().link(this);
}

KGraphicD3D9::~KGraphicD3D9()
{
    // Only render targets can be on the target stack, which belongs to the
    // drawing thread; pictures that were only decoded may end elsewhere (an
    // image dropped on the loading thread) and must not touch it.
    if (isRenderTarget) {
        Module& m = module();
        for (KGraphicD3D9*& target : m.targets)
            if (target == this)
                target = nullptr;
    }
    freePicture();
    privateCopy.clear();
    callerPixels = nullptr;
    width = height = 0.0f;
    pictures().unlink(this);
}

KDeviceObjectList<KGraphicD3D9>& KGraphicD3D9::pictures()
{
    static KDeviceObjectList<KGraphicD3D9> list;
    return list;
}

// Module operations

void KGraphicD3D9::bindPictureDevice(KPictureHostD3D9* host, const KDeviceD3D9& deviceContext)
{
    Module& m = module();
    m.host = host;
    m.device = deviceContext;
    copyAspectFromHost();
    std::fill(std::begin(m.targets), std::end(m.targets), nullptr);
    releaseSavedSurfaces();
    if (!device()) {
        // Unbound: nothing is drawn until a device comes.
        m.boundTexture = nullptr;
        return;
    }
    forgetDeviceState();
    int32_t result = device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m.backBuffer);
    if (FAILED(result)) {
        logMessage("%s: GetBackBuffer returned 0x%X, ERROR", module().device.logPrefix(), unsigned(result));
        m.backBuffer = nullptr;
    }
    if (host && host->wantDepthBuffer()) {
        result = device()->GetDepthStencilSurface(&m.depthSurface);
        if (FAILED(result)) {
            logMessage("%s: GetStencilDepthBuffer returned 0x%X, ERROR", module().device.logPrefix(), unsigned(result));
            m.depthSurface = nullptr;
        }
    }
}

void KGraphicD3D9::releasePictureDeviceObjects(bool all)
{
    releaseSavedSurfaces();
    pictures().forEach([all](KGraphicD3D9* picture) {
        if (all || picture->isRenderTarget)
            picture->freePicture();
    });
}

void KGraphicD3D9::rebuildRenderTargets()
{
    pictures().forEach([](KGraphicD3D9* picture) {
        if (picture->isRenderTarget)
            picture->reloadPicture();
    });
}

void KGraphicD3D9::closeOpenRenderTargets()
{
    Module& m = module();
    if (!device())
        return;
    while (m.targets[0]) {
        logMessage("%s: missing endRenderToTarget", module().device.logPrefix());
        m.targets[0]->endRenderToTarget();
    }
    forgetDeviceState();
    std::fill(std::begin(m.targets), std::end(m.targets), nullptr);
}

void KGraphicD3D9::fillDeviceRect(float x1, float y1, float x2, float y2, float red, float green, float blue,
                                  float alpha)
{
    if (!(alpha > 0.0f) || !device())
        return;
    bindNoTexture();
    setBlending(true);
    setBlendFactors(kFactorSrcAlpha, kFactorInvSrcAlpha);
    resetWorldIfDirty();
    const uint32_t colour = packColor(red, green, blue, alpha);
    const PictureVertex strip[4] = { { x1, -y1, 0, colour, 0, 0 }, { x2, -y1, 0, colour, 0, 0 },
                                     { x1, -y2, 0, colour, 0, 0 }, { x2, -y2, 0, colour, 0, 0 } };
    drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::selectTileBlended(KGraphic* picture, int index)
{
    if (picture && device())
        static_cast<KGraphicD3D9*>(picture)->selectTileBlendedOwn(index);
}

bool KGraphicD3D9::isWorldDirty()
{
    return module().worldDirty;
}

void KGraphicD3D9::resetWorld()
{
    resetWorldIfDirty();
}

void KGraphicD3D9::aspectMapping(bool* active, float* scale, float* offsetX, float* offsetY)
{
    const Module& m = module();
    *active = m.aspectActive;
    *scale = m.aspectScale;
    *offsetX = m.aspectX;
    *offsetY = m.aspectY;
}

// Device state selection

// True when the device can draw; otherwise the window learns the device is lost.
static bool deviceReady()
{
    Module& m = module();
    if (!device() || !m.host)
        return false;
    if (m.host->isDeviceLost() || FAILED(device()->TestCooperativeLevel())) {
        m.host->setDeviceLost();
        return false;
    }
    return true;
}

bool KGraphicD3D9::isDeviceReady()
{
    return deviceReady();
}

void KGraphicD3D9::selectTile(int index)
{
    selectTexture(index);
    setBlending(false);
}

void KGraphicD3D9::selectTexture(int index)
{
    Module& m = module();
    IDirect3DTexture9* texture = index >= 0 && index < kMaxPictureTextures ? textures.texture(index) : nullptr;
    if (texture != m.boundTexture) {
        device()->SetTexture(0, texture);
        m.boundTexture = texture;
        m.boundWidth = texture ? textureWidth[index] : 1.0f;
        m.boundHeight = texture ? textureHeight[index] : 1.0f;
    }
    const int filter = smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    if (m.filter != filter) {
        device()->SetSamplerState(0, D3DSAMP_MAGFILTER, uint32_t(filter));
        device()->SetSamplerState(0, D3DSAMP_MINFILTER, uint32_t(filter));
        device()->SetSamplerState(0, D3DSAMP_MIPFILTER, uint32_t(filter));
        m.filter = filter;
    }
    const int address = int(kDeviceAddress[wrap]);
    if (m.address != address) {
        device()->SetSamplerState(0, D3DSAMP_ADDRESSU, uint32_t(address));
        device()->SetSamplerState(0, D3DSAMP_ADDRESSV, uint32_t(address));
        m.address = address;
    }
}

void KGraphicD3D9::selectTileBlendedOwn(int index)
{
    selectTexture(index);
    setBlending(true);
    setBlendFactors(sourceBlend, destinationBlend);
}

void KGraphicD3D9::selectUntextured()
{
    bindNoTexture();
    setBlending(true);
    setBlendFactors(sourceBlend, destinationBlend);
}

void KGraphicD3D9::unbindOwnTextures()
{
    // A picture without textures (one only decoded, perhaps dropped on the
    // loading thread) has nothing bound and leaves the drawing state alone.
    bool ownsTextures = false;
    for (int i = 0; i < kMaxPictureTextures && !ownsTextures; i++)
        ownsTextures = textures.texture(i) != nullptr;
    if (!ownsTextures)
        return;
    Module& m = module();
    for (int i = 0; i < kMaxPictureTextures && m.boundTexture; i++)
        if (textures.texture(i) && textures.texture(i) == m.boundTexture && device()) {
            device()->SetTexture(0, nullptr);
            m.boundTexture = nullptr;
            m.boundWidth = m.boundHeight = 1.0f;
        }
}

// Drawing

void KGraphicD3D9::drawTexturedQuad(float sx1, float sy1, float sx2, float sy2, float x, float y, bool flipX,
                                    bool flipY, float alphaFactor)
{
    drawTexturedQuadAt(sx1, sy1, sx2, sy2, x, y, x + (sx2 - sx1), y + (sy2 - sy1), flipX, flipY, alphaFactor);
}

void KGraphicD3D9::drawTexturedQuadAt(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2,
                                      float y2, bool flipX, bool flipY, float alphaFactor)
{
    const Module& m = module();
    if (!m.boundTexture)
        return;
    if (flipX)
        std::swap(x1, x2);
    if (flipY)
        std::swap(y1, y2);
    const uint32_t colour = packColor(tint[0], tint[1], tint[2], tint[3] * alphaFactor);
    const float u1 = sx1 / m.boundWidth, u2 = sx2 / m.boundWidth;
    const float v1 = sy1 / m.boundHeight, v2 = sy2 / m.boundHeight;
    const PictureVertex strip[4] = { { x1, -y1, 0, colour, u1, v1 }, { x2, -y1, 0, colour, u2, v1 },
                                     { x1, -y2, 0, colour, u1, v2 }, { x2, -y2, 0, colour, u2, v2 } };
    drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::drawPoint(float x, float y, float red, float green, float blue, float alpha)
{
    if (!deviceReady())
        return;
    selectUntextured();
    resetWorldIfDirty();
    const PictureVertex point { x, -y, 0, packColor(red, green, blue, alpha), 0, 0 };
    drawVertices(D3DPT_POINTLIST, 1, &point, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::drawLine(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    if (!deviceReady())
        return;
    selectUntextured();
    resetWorldIfDirty();
    const uint32_t colour = packColor(red, green, blue, alpha);
    const PictureVertex line[2] = { { x1, -y1, 0, colour, 0, 0 }, { x2, -y2, 0, colour, 0, 0 } };
    drawVertices(D3DPT_LINELIST, 1, line, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::drawRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    drawQuad(x1, y1, x2, y1, x2, y2, x1, y2, red, green, blue, alpha);
}

void KGraphicD3D9::drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float red,
                            float green, float blue, float alpha)
{
    if (!deviceReady())
        return;
    selectUntextured();
    resetWorldIfDirty();
    const uint32_t colour = packColor(red, green, blue, alpha);
    // Corners 1, 2, 4, 3 make the strip of the triangles (1, 2, 4) and (2, 4, 3).
    const PictureVertex strip[4] = { { x1, -y1, 0, colour, 0, 0 }, { x2, -y2, 0, colour, 0, 0 },
                                     { x4, -y4, 0, colour, 0, 0 }, { x3, -y3, 0, colour, 0, 0 } };
    drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::copyRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY)
{
    copyRegionF(sx1, sy1, sx2, sy2, float(dx), float(dy), flipX, flipY);
}

void KGraphicD3D9::copyRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY)
{
    if (tileCount > 0) {
        copyRegionTransformedTiledF(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, flipX, flipY, 0.0f, 0.0f);
        return;
    }
    if (!deviceReady())
        return;
    selectTile(0);
    resetWorldIfDirty();
    drawTexturedQuad(sx1, sy1, sx2, sy2, dx - 0.5f, dy - 0.5f, flipX, flipY, 1.0f);
}

void KGraphicD3D9::blendRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY)
{
    blendRegionF(sx1, sy1, sx2, sy2, float(dx), float(dy), flipX, flipY);
}

void KGraphicD3D9::blendRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                                bool flipY)
{
    if (tileCount > 0) {
        blendRegionTransformedTiledF(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, 1.0f, flipX, flipY, 0.0f, 0.0f);
        return;
    }
    if (!deviceReady())
        return;
    selectTileBlendedOwn(0);
    resetWorldIfDirty();
    drawTexturedQuad(sx1, sy1, sx2, sy2, dx - 0.5f, dy - 0.5f, flipX, flipY, 1.0f);
}

void KGraphicD3D9::setBlitWorld(const KTiledFrame& frame, float angle, float zoom)
{
    KMatrix scaling, rotation, translation, scaled, world;
    matrixScaling(&scaling, zoom, zoom, 1.0f);
    matrixRotationZ(&rotation, angle * kDegreesToRadians);
    matrixTranslation(&translation, frame.originX - 0.5f, -frame.originY + 0.5f, 0.0f);
    matrixMultiply(&scaled, &scaling, &rotation);
    matrixMultiply(&world, &scaled, &translation);
    setWorld(world);
    module().worldDirty = true;
}

void KGraphicD3D9::transformedBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                   float zoom, float alpha, bool blended, bool flipX, bool flipY, float pivotX,
                                   float pivotY)
{
    if (!(zoom > 0.0f) || (blended && !(alpha > 0.0f)))
        return;
    if (tileCount > 0) {
        tiledBlit(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, blended, flipX, flipY, pivotX, pivotY);
        return;
    }
    if (!deviceReady())
        return;
    if (blended)
        selectTileBlendedOwn(0);
    else
        selectTile(0);
    const KTiledFrame frame = tiledFrame(sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY);
    setBlitWorld(frame, angle, zoom);
    drawTexturedQuad(sx1, sy1, sx2, sy2, -frame.halfWidth, -frame.halfHeight, flipX, flipY, blended ? alpha : 1.0f);
}

void KGraphicD3D9::tiledBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                             float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY)
{
    if (tileCount == 0 || !(zoom > 0.0f) || !deviceReady())
        return;
    const KTiledFrame frame = tiledFrame(sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY);
    setBlitWorld(frame, angle, zoom);
    walkTiledBlit(tiles, tileCount, sx1, sy1, sx2, sy2, dx, dy, zoom, flipX, flipY, pivotX, pivotY,
                  [&](const KTiledPiece& piece) {
                      if (blended)
                          selectTileBlendedOwn(piece.texture);
                      else
                          selectTile(piece.texture);
                      drawTexturedQuad(piece.textureX, piece.textureY, piece.textureX + piece.width,
                                       piece.textureY + piece.height, piece.localX, piece.localY, flipX, flipY,
                                       blended ? alpha : 1.0f);
                  });
}

void KGraphicD3D9::blendRegionStretched(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                        float dy2, float alpha, float angle, bool flipX, bool flipY, float pivotX,
                                        float pivotY)
{
    if (!deviceReady())
        return;
    selectTileBlendedOwn(0);
    const float px = dx1 + (dx2 - dx1) / 2.0f + pivotX;
    const float py = dy1 + (dy2 - dy1) / 2.0f + pivotY;
    KMatrix rotation, translation, world;
    matrixRotationZ(&rotation, angle * kDegreesToRadians);
    matrixTranslation(&translation, px - 0.5f, -py + 0.5f, 0.0f);
    matrixMultiply(&world, &rotation, &translation);
    setWorld(world);
    module().worldDirty = true;
    drawTexturedQuadAt(sx1, sy1, sx2, sy2, dx1 - px, dy1 - py, dx2 - px, dy2 - py, flipX, flipY, alpha);
}

void KGraphicD3D9::blendMappedQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                                   float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                                   float dx4, float dy4)
{
    if (!deviceReady())
        return;
    resetWorldIfDirty();
    const uint32_t colour = packColor(tint[0], tint[1], tint[2], tint[3]);
    if (tileCount == 0) {
        selectTileBlendedOwn(0);
        const Module& m = module();
        if (!m.boundTexture)
            return;
        const float w = m.boundWidth, h = m.boundHeight;
        const PictureVertex strip[4] = {
            { dx1 - 0.5f, -(dy1 - 0.5f), 0, colour, sx1 / w, sy1 / h },
            { dx2 - 0.5f, -(dy2 - 0.5f), 0, colour, sx2 / w, sy2 / h },
            { dx4 - 0.5f, -(dy4 - 0.5f), 0, colour, sx4 / w, sy4 / h },
            { dx3 - 0.5f, -(dy3 - 0.5f), 0, colour, sx3 / w, sy3 / h },
        };
        drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfPicture, sizeof(PictureVertex));
        return;
    }
    const float source[8] = { sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4 };
    const float destination[8] = { dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4 };
    walkMappedQuad(tiles, tileCount, width, height, source, destination, [&](const KMappedTriangle& t) {
        selectTileBlendedOwn(t.texture);
        const Module& m = module();
        if (!m.boundTexture)
            return;
        PictureVertex triangle[3];
        for (int k = 0; k < 3; k++)
            triangle[k] = PictureVertex { t.x[k] - 0.5f, -(t.y[k] - 0.5f), 0, colour, t.u[k] / m.boundWidth,
                                          t.v[k] / m.boundHeight };
        drawVertices(D3DPT_TRIANGLELIST, 1, triangle, kFvfPicture, sizeof(PictureVertex));
    });
}

void KGraphicD3D9::blendRegionStretchedMasked(float sx1, float sy1, float sx2, float sy2, KGraphic* mask, float mx1,
                                              float my1, float mx2, float my2, float dx1, float dy1, float dx2,
                                              float dy2, bool flipX, bool flipY)
{
    if (!mask || !deviceReady())
        return;
    auto* maskPicture = static_cast<KGraphicD3D9*>(mask);
    selectTileBlendedOwn(0);
    resetWorldIfDirty();
    const Module& m = module();
    IDirect3DTexture9* maskTexture = maskPicture->textures.texture(0);
    if (!m.boundTexture || !maskTexture)
        return;
    IDirect3DDevice9* d = device();
    d->SetTexture(1, maskTexture);
    const uint32_t maskFilter = maskPicture->smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    d->SetSamplerState(1, D3DSAMP_MAGFILTER, maskFilter);
    d->SetSamplerState(1, D3DSAMP_MINFILTER, maskFilter);
    d->SetSamplerState(1, D3DSAMP_ADDRESSU, kDeviceAddress[maskPicture->wrap]);
    d->SetSamplerState(1, D3DSAMP_ADDRESSV, kDeviceAddress[maskPicture->wrap]);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

    float x1 = dx1 - 0.5f, x2 = dx2 - 0.5f, y1 = dy1 - 0.5f, y2 = dy2 - 0.5f;
    if (flipX)
        std::swap(x1, x2);
    if (flipY)
        std::swap(y1, y2);
    const uint32_t colour = packColor(tint[0], tint[1], tint[2], tint[3]);
    const float u1 = sx1 / m.boundWidth, u2 = sx2 / m.boundWidth, v1 = sy1 / m.boundHeight, v2 = sy2 / m.boundHeight;
    const float mw = maskPicture->textureWidth[0], mh = maskPicture->textureHeight[0];
    const float mu1 = mx1 / mw, mu2 = mx2 / mw, mv1 = my1 / mh, mv2 = my2 / mh;
    const MaskedVertex strip[4] = { { x1, -y1, 0, colour, u1, v1, mu1, mv1 }, { x2, -y1, 0, colour, u2, v1, mu2, mv1 },
                                    { x1, -y2, 0, colour, u1, v2, mu1, mv2 }, { x2, -y2, 0, colour, u2, v2, mu2, mv2 } };
    drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfMasked, sizeof(MaskedVertex));
    d->SetTexture(1, nullptr);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Pictures from pixels, files and the back buffer

void KGraphicD3D9::waitWhileLost(const char* operation)
{
    Module& m = module();
    while (m.host && device() && (m.host->isDeviceLost() || FAILED(device()->TestCooperativeLevel()))) {
        if (m.device.direct3D8)
            logMessage("D3D8: device lost, waiting for reset");
        else
            logMessage("D3D9: device lost, waiting for reset (%s)", operation);
        m.host->waitForDevice();
    }
}

bool KGraphicD3D9::uploadPixels(const uint32_t* pixels, const uint32_t* mask, int pictureWidth, int pictureHeight,
                                bool allowTiling, const TileRecord* tileList, int compression, size_t blockBytes)
{
    if (!device())
        return false;
    unbindOwnTextures();
    textures.setPictureFlags(trueColor, hasAlpha, oneBitAlpha);
    KUploadRequest request;
    request.pixels = pixels;
    request.mask = mask;
    request.width = pictureWidth;
    request.height = pictureHeight;
    request.allowTiling = allowTiling;
    request.tiles = tileList;
    request.compression = compression;
    request.blocks = reinterpret_cast<const uint8_t*>(pixels);
    request.blockBytes = blockBytes;
    request.hasAlpha = hasAlpha;
    request.mipmaps = mipmaps;
    request.colorKeyOn = colorKeyOn;
    request.colorKey = colorKeyValue;
    request.resize = resizeWithImage;
    KUploadLayout layout;
    const bool ok = KPictureUpload::upload(request, textures, &layout);
    textureCount = layout.textureCount;
    for (int i = 0; i < kMaxPictureTextures; i++) {
        textureWidth[i] = i < textureCount ? float(layout.textureWidth[i]) : 0.0f;
        textureHeight[i] = i < textureCount ? float(layout.textureHeight[i]) : 0.0f;
    }
    tileCount = layout.tileCount;
    std::copy(layout.tiles, layout.tiles + kMaxTileRecords, tiles);
    return ok;
}

bool KGraphicD3D9::loadPicture(const char* name, bool wantTrueColor, bool wantAlpha, bool allowTiling, int loadMode,
                               const TileRecord* tileList)
{
    if (!isLoadMode(loadMode))
        return false;
    std::unique_ptr<uint8_t[]> buffer;
    int size = 0;
    if (loadMode != kUploadDecoded && !readFile(name, buffer, size))
        return false;
    // A plain load forgets a mask kept from an earlier masked load, so that
    // a rebuild does not lay that mask over the new picture.
    return loadFromMemory("loadPictureFromPtr", keptName(name), std::string(), name, buffer.get(), size, nullptr,
                          nullptr, 0, wantTrueColor, wantAlpha, allowTiling, loadMode, tileList);
}

bool KGraphicD3D9::loadPictureFromPtr(const char* name, const unsigned char* data, int size, bool wantTrueColor,
                                      bool wantAlpha, bool allowTiling, int loadMode, const TileRecord* tileList)
{
    return loadFromMemory("loadPictureFromPtr", std::string(), std::string(), name, data, size, nullptr, nullptr, 0,
                          wantTrueColor, wantAlpha, allowTiling, loadMode, tileList);
}

bool KGraphicD3D9::loadPictureWithMask(const char* name, const char* maskName, bool wantTrueColor, bool allowTiling,
                                       int loadMode, const TileRecord* tileList)
{
    if (!isLoadMode(loadMode))
        return false;
    std::unique_ptr<uint8_t[]> buffer, maskBuffer;
    int size = 0, maskSize = 0;
    if (loadMode != kUploadDecoded
        && (!readFile(name, buffer, size) || !readFile(maskName, maskBuffer, maskSize)))
        return false;
    return loadFromMemory("loadPictureWithMaskFromPtr", keptName(name), keptName(maskName), name, buffer.get(), size,
                          maskName, maskBuffer.get(), maskSize, wantTrueColor, true, allowTiling, loadMode, tileList);
}

bool KGraphicD3D9::loadPictureWithMaskFromPtr(const char* name, const unsigned char* data, int size,
                                              const char* maskName, const unsigned char* maskData, int maskSize,
                                              bool wantTrueColor, bool allowTiling, int loadMode,
                                              const TileRecord* tileList)
{
    // Data from memory has no file to be rebuilt from; a name kept by an
    // earlier file load would rebuild the wrong picture.
    return loadFromMemory("loadPictureWithMaskFromPtr", std::string(), std::string(), name, data, size,
                          maskName ? maskName : "", maskData, maskSize, wantTrueColor, true, allowTiling, loadMode,
                          tileList);
}

bool KGraphicD3D9::loadFromMemory(const char* operation, const std::string& keepName, const std::string& keepMask,
                                  const char* name, const unsigned char* data, int size, const char* maskName,
                                  const unsigned char* maskData, int maskSize, bool wantTrueColor, bool wantAlpha,
                                  bool allowTiling, int loadMode, const TileRecord* tileList)
{
    if (!isLoadMode(loadMode))
        return false;
    if (loadMode != kDecodeOnly)
        waitWhileLost(operation);
    if (loadMode == kLoadAndUpload)
        freePicture();
    if (loadMode != kUploadDecoded) {
        if (!decodeSources(module().device.logPrefix(), name, data, size, maskName, maskData, maskSize,
                           wantTrueColor, wantAlpha))
            return false;
        decodedName = keepName;
        decodedMaskName = keepMask;
    }
    if (loadMode == kDecodeOnly)
        return true;
    return uploadDecoded(allowTiling, tileList);
}

bool KGraphicD3D9::uploadDecoded(bool allowTiling, const TileRecord* tileList)
{
    if (!decoded.getPixels())
        return false;
    const bool withMask = decodedMask.getPixels() != nullptr;
    if (!withMask && !decoded.hasAlpha() && !colorKeyOn)
        hasAlpha = false;
    // What a mode-1 load left on the device goes now, on the drawing thread.
    releaseDeviceObjects();
    isRenderTarget = false;
    privateCopy.clear();
    privateCopy.shrink_to_fit();
    callerPixels = nullptr;
    const bool ok = uploadPixels(decoded.getPixels(), withMask ? decodedMask.getPixels() : nullptr,
                                 decoded.getWidth(), decoded.getHeight(), allowTiling, tileList,
                                 int(decoded.getCompression()), decoded.getByteCount());
    decoded.freePixels();
    decodedMask.freePixels();
    fileName = decodedName;
    maskFileName = decodedMaskName;
    return ok;
}

bool KGraphicD3D9::makePictureFromArray(const uint32_t* pixels, int pictureWidth, int pictureHeight,
                                        bool wantTrueColor, bool wantAlpha, bool allowTiling, const TileRecord* tileList)
{
    if (!pixels || pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    waitWhileLost("makePictureFromArray");
    trueColor = wantTrueColor;
    hasAlpha = wantAlpha;
    width = float(pictureWidth);
    height = float(pictureHeight);
    // The copy is sized by its own length, whatever size the picture had.
    privateCopy.assign(pixels, pixels + size_t(pictureWidth) * size_t(pictureHeight));
    if (!uploadPixels(privateCopy.data(), nullptr, pictureWidth, pictureHeight, allowTiling, tileList, 0))
        return false;
    callerPixels = pixels;
    return true;
}

void KGraphicD3D9::refreshPicture()
{
    if (!callerPixels || privateCopy.empty())
        return;
    const int w = int(width), h = int(height);
    privateCopy.assign(callerPixels, callerPixels + size_t(w) * size_t(h));
    TileRecord list[kMaxTileRecords + 1] = {};
    std::copy(tiles, tiles + tileCount, list);
    uploadPixels(privateCopy.data(), nullptr, w, h, tileCount > 0, tileCount > 0 ? list : nullptr, 0);
}

void KGraphicD3D9::freePicture()
{
    releaseDeviceObjects();
    decoded.freePixels();
    decodedMask.freePixels();
}

void KGraphicD3D9::releaseDeviceObjects()
{
    if (device())
        unbindOwnTextures();
    if (depthSurface)
        depthSurface->Release();
    depthSurface = nullptr;
    if (targetSurface) {
        targetSurface->Release();
        contentLost = true;
    }
    targetSurface = nullptr;
    textures.releaseTexturesFrom(0);
    textureCount = 0;
    tileCount = 0;
}

bool KGraphicD3D9::copyFromBackBuffer(KPixelFilter, bool allowTiling, const TileRecord* tileList)
{
    Module& m = module();
    std::vector<uint32_t> grabbed;
    int w = 0, h = 0;
    if (!m.host || !m.host->readBackBuffer(grabbed, w, h) || grabbed.size() < size_t(w) * size_t(h))
        return false;
    trueColor = true;
    hasAlpha = false;
    width = float(w);
    height = float(h);
    privateCopy = std::move(grabbed);
    uploadPixels(privateCopy.data(), nullptr, w, h, allowTiling, tileList, 0);
    return true;
}

// Render targets

bool KGraphicD3D9::makeRenderTarget(int targetWidth, int targetHeight, bool wantTrueColor, bool wantAlpha,
                                    bool withDepth)
{
    waitWhileLost("makeRenderTarget");
    return createRenderTargetSurface(targetWidth, targetHeight, wantTrueColor, wantAlpha, withDepth);
}

bool KGraphicD3D9::createRenderTargetSurface(int targetWidth, int targetHeight, bool wantTrueColor, bool wantAlpha,
                                             bool withDepth)
{
    freePicture();
    trueColor = wantTrueColor;
    hasAlpha = wantAlpha;
    withDepthBuffer = withDepth;
    if (!device() || targetWidth <= 0 || targetHeight <= 0)
        return false;
    int sideW = 0, sideH = 0;
    textureSides(targetWidth, targetHeight, module().device.nonSquareTextures, 64, &sideW, &sideH);
    textures.setPictureFlags(trueColor, hasAlpha, oneBitAlpha);
    if (!textures.createPictureTexture(0, sideW, sideH, true, 1, 0)) {
        freePicture();
        return false;
    }
    textureCount = 1;
    textures.texture(0)->GetSurfaceLevel(0, &targetSurface);
    if (withDepth && module().host && module().host->wantDepthBuffer()) {
        int32_t result = D3DERR_NOTAVAILABLE;
        for (D3DFORMAT format : kDepthFormats) {
            result = device()->CreateDepthStencilSurface(uint32_t(sideW), uint32_t(sideH), format,
                                                         D3DMULTISAMPLE_NONE, 0, 1, &depthSurface, nullptr);
            if (SUCCEEDED(result))
                break;
            depthSurface = nullptr;
        }
        if (!depthSurface) {
            logMessage("%s: CreateDepthStencilSurface returned 0x%X while creating render target depth buffer, "
                       "ERROR", module().device.logPrefix(),
                       unsigned(result));
            freePicture();
            contentLost = false;
            return false;
        }
    }
    width = float(targetWidth);
    height = float(targetHeight);
    textureWidth[0] = float(sideW);
    textureHeight[0] = float(sideH);
    tileCount = 0;
    isRenderTarget = true;
    clearOnNextBegin = true;
    return true;
}

void KGraphicD3D9::clearRenderTarget()
{
    clearOnNextBegin = true;
}

void KGraphicD3D9::beginRenderToTarget()
{
    Module& m = module();
    if (!isRenderTarget || !targetSurface || !device())
        return;
    // The current target first; a fifth forgets the outermost.
    std::move_backward(std::begin(m.targets), std::end(m.targets) - 1, std::end(m.targets));
    m.targets[0] = this;
    IDirect3DDevice9* d = device();
    d->EndScene();
    d->SetRenderTarget(0, targetSurface);
    if (depthSurface)
        d->SetDepthStencilSurface(depthSurface);
    const D3DVIEWPORT9 viewport { 0, 0, uint32_t(width), uint32_t(height), 0.0f, 1.0f };
    d->SetViewport(&viewport);
    d->BeginScene();
    m.aspectActive = false;
    m.aspectScale = 1.0f;
    m.aspectX = m.aspectY = 0.0f;
    if (m.host)
        m.host->beginTargetView(int(width), int(height), clearOnNextBegin);
    clearOnNextBegin = false;
    forgetDeviceState();
}

void KGraphicD3D9::endRenderToTarget()
{
    Module& m = module();
    if (!isRenderTarget || !device())
        return;
    IDirect3DDevice9* d = device();
    d->EndScene();
    d->SetRenderTarget(0, m.backBuffer);
    if (m.depthSurface)
        d->SetDepthStencilSurface(m.depthSurface);
    if (m.host)
        m.host->endTargetView();
    d->BeginScene();
    forgetDeviceState();
    copyAspectFromHost();
    // Pop; the outer target, if any, is begun again (and pushed back by it).
    std::move(std::begin(m.targets) + 1, std::end(m.targets), std::begin(m.targets));
    m.targets[kRenderTargetDepth - 1] = nullptr;
    if (KGraphicD3D9* outer = m.targets[0]) {
        std::move(std::begin(m.targets) + 1, std::end(m.targets), std::begin(m.targets));
        m.targets[kRenderTargetDepth - 1] = nullptr;
        outer->beginRenderToTarget();
    }
}

bool KGraphicD3D9::isRenderTargetLost()
{
    if (!isRenderTarget)
        return false;
    const bool lost = contentLost;
    contentLost = false;
    return lost;
}

// Reading back and rebuilding

bool KGraphicD3D9::readPicture(std::vector<uint32_t>& pixels)
{
    bool ok = false;
    pixels = KPictureUpload::readBack(int(width), int(height), uploadLayout(), textures, &ok);
    return ok;
}

bool KGraphicD3D9::savePicture(const char* name, int imageFormat)
{
    std::vector<uint32_t> pixels;
    // A picture whose texels cannot be read (compressed) is not written as
    // an empty image.
    if (!readPicture(pixels)) {
        logMessage("%s: cannot read the picture back for savePicture, ERROR", module().device.logPrefix());
        return false;
    }
    KImage image;
    if (!pixels.empty()) {
        uint32_t* owned = new uint32_t[pixels.size()];
        std::copy(pixels.begin(), pixels.end(), owned);
        image.setImage(int32_t(width), int32_t(height), hasAlpha, owned);
    }
    return writePictureFile(image, imageFormat, name, module().device.logPrefix(), "savePicture");
}

float KGraphicD3D9::getTextureScaleU()
{
    return textureWidth[0];
}

float KGraphicD3D9::getTextureScaleV()
{
    return textureHeight[0];
}

bool KGraphicD3D9::reloadPicture()
{
    bool ok = false;
    if (isRenderTarget) {
        ok = createRenderTargetSurface(int(width), int(height), trueColor, hasAlpha, withDepthBuffer);
    } else if (!privateCopy.empty()) {
        TileRecord scratch[kMaxTileRecords + 1] = {};
        const int count = tileCount;
        std::copy(tiles, tiles + count, scratch);
        freePicture();
        ok = uploadPixels(privateCopy.data(), nullptr, int(width), int(height), count > 0, count > 0 ? scratch : nullptr,
                          0);
    } else if (!fileName.empty()) {
        TileRecord scratch[kMaxTileRecords + 1] = {};
        const int count = tileCount;
        std::copy(tiles, tiles + count, scratch);
        const std::string name = fileName;
        const std::string mask = maskFileName;
        freePicture();
        ok = mask.empty() ? loadPicture(name.c_str(), trueColor, hasAlpha, count > 0, kLoadAndUpload,
                                        count > 0 ? scratch : nullptr)
                          : loadPictureWithMask(name.c_str(), mask.c_str(), trueColor, count > 0, kLoadAndUpload,
                                                count > 0 ? scratch : nullptr);
    }
    if (device()) {
        device()->SetTexture(0, nullptr);
        module().boundTexture = nullptr;
        module().boundWidth = module().boundHeight = 1.0f;
    }
    return ok;
}
