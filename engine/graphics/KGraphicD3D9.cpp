/*
 * Draws and uploads pictures through one shared Direct3D 9 device, whose last known state is held
 * in a module record that every picture uses. Loads decode into system memory, wait out a lost
 * device and pass through uploadPixels, which fills the textures and copies the resulting tile
 * layout back. Drawing goes through the select methods, which send a state to the device only when
 * it differs from the recorded one. Each picture links itself into a list, so that a device reset
 * can free the render targets and rebuild them afterwards. A device has to be bound before any
 * state is selected.
 */
#include "engine/graphics/KGraphicD3D9.h"

#include "engine/graphics/KGraphicD3D9Module.h"
#include "engine/graphics/KPictureFile.h"
#include "engine/graphics/KPictureUpload.h"
#include "engine/graphics/KVideoMemoryFlush.h"
#include "engine/image/KImage.h"
#include "engine/system/KLog.h"
#include "engine/window/KMatrix.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace kd3d9;

namespace {

// The image layer's resampler, for the mipmap levels.
std::vector<uint32_t> resizeWithImage(const uint32_t* pixels, int width, int height, int newWidth, int newHeight)
{
    const size_t count = size_t(width) * size_t(height);
    // The original size needs no resampling, so the level is a plain copy: 64 by 32 gives 2048
    // pixels.
    if (newWidth == width && newHeight == height)
        return std::vector<uint32_t>(pixels, pixels + count);
    KImage image;
    // The image gets its own copy, since the caller's pixels are const and are still needed for
    // further levels.
    uint32_t* owned = new uint32_t[count];
    std::copy(pixels, pixels + count, owned);
    image.setImage(width, height, true, owned);
    image.resizeImage(newWidth, newHeight);
    // A resize that did not reach the wanted size yields an empty vector, which the caller has to
    // tell apart from a level.
    if (image.getWidth() != newWidth || image.getHeight() != newHeight)
        return {};
    return std::vector<uint32_t>(image.getPixels(), image.getPixels() + size_t(newWidth) * size_t(newHeight));
}

} // namespace

namespace kd3d9 {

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
    // The cast needs KMatrix to be laid out exactly like D3DMATRIX, sixteen floats in row order.
    // worldDirty is not touched here, so whoever leaves another matrix than the identity must set
    // it.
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
    // The record must match the device: code that changes this render state directly has to update
    // m.blending too, or the next change is skipped.
    if (m.blending != on) {
        device()->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? 1 : 0);
        m.blending = on;
    }
}

// Takes the engine's factor codes and turns them into device values through kDeviceBlend. The
// codes index the table unchecked, so they must lie inside it. Source and destination are compared
// separately, so changing one costs a single device call.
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
    // The bound size is reset even when nothing was bound, so untextured drawing always works with
    // 1 by 1.
    m.boundWidth = m.boundHeight = 1.0f;
}

// Brings device and record back together after something else may have changed the device. Filter,
// blend factors and address mode become -1, which stands for unknown, so the next selection sends
// them again. Texture, blending and world matrix are sent at once, without asking the record.
// Needs a device.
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

// Takes a snapshot of the host's values. A later change in the host shows only after this runs
// again, and without a host the old values stay.
void copyAspectFromHost()
{
    Module& m = module();
    if (m.host)
        m.host->aspectMapping(m.aspectActive, m.aspectScale, m.aspectX, m.aspectY);
}

// GetBackBuffer and GetDepthStencilSurface each add a reference, which is given back here.
// Direct3D 9 refuses to reset a device while such references are held. Clearing the pointers makes
// a second call harmless.
void releaseSavedSurfaces()
{
    Module& m = module();
    if (m.depthSurface)
        m.depthSurface->Release();
    if (m.backBuffer)
        m.backBuffer->Release();
    m.depthSurface = m.backBuffer = nullptr;
}

void drawVertices(D3DPRIMITIVETYPE type, uint32_t primitives, const void* vertices, uint32_t fvf, uint32_t stride)
{
    device()->SetFVF(fvf);
    device()->DrawPrimitiveUP(type, primitives, vertices, stride);
}

// Asks both the host's flag and the device itself, because the device can be lost before the host
// has noticed. In that case the host is told, so that its own recovery can start. Unlike
// waitWhileLost this never blocks.
bool deviceReady()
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

} // namespace kd3d9

// The textures keep the address of the module's device record, not a copy, so a device bound later
// reaches pictures that already exist. Calling module() and pictures() here also finishes both
// statics before the picture, so they outlive even a picture with static lifetime.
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
    // Must run while the picture still knows its textures, since unbinding compares them with the
    // one bound on the device.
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
        // A failure is only logged; the pointer goes back to null so that releaseSavedSurfaces
        // skips it.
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

// Run before a device reset with all false, this frees just the render targets, which live in the
// default pool and would make the reset fail. The pictures keep their size and flags, so
// rebuildRenderTargets can create them again.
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
    // The loop ends only when slot 0 is empty, so endRenderToTarget has to take the picture off
    // the stack.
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
    // Written as a negated comparison so that a NaN alpha is turned away along with zero and
    // negative values.
    if (!(alpha > 0.0f) || !device())
        return;
    bindNoTexture();
    setBlending(true);
    setBlendFactors(kFactorSrcAlpha, kFactorInvSrcAlpha);
    resetWorldIfDirty();
    const uint32_t colour = packColor(red, green, blue, alpha);
    // The corners run top left, top right, bottom left, bottom right, which a strip turns into two
    // triangles. Device y points up, so y is negated: y1 = 10 and y2 = 30 become -10 and -30.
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
bool KGraphicD3D9::isDeviceReady()
{
    return deviceReady();
}

// Draws opaquely. The blend factors are left as they are, since the device ignores them while
// blending is off.
void KGraphicD3D9::selectTile(int index)
{
    selectTexture(index);
    setBlending(false);
}

// Binds the texture of one tile, or none when the index is out of range, then brings filter and
// address mode in line with this picture. Those two are compared even if the texture is already
// bound, because smooth and wrap may have changed since.
void KGraphicD3D9::selectTexture(int index)
{
    Module& m = module();
    IDirect3DTexture9* texture = index >= 0 && index < kMaxPictureTextures ? textures.texture(index) : nullptr;
    if (texture != m.boundTexture) {
        device()->SetTexture(0, texture);
        m.boundTexture = texture;
        // The size is recorded only when the texture changes, so a texture that gets new contents
        // or a new size must be unbound first, as uploadPixels does.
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
    // The device holds its own reference to a bound texture, so releasing it without unbinding
    // would keep it alive and leave the module pointing at it. The loop stops once nothing is
    // bound.
    for (int i = 0; i < kMaxPictureTextures && m.boundTexture; i++)
        if (textures.texture(i) && textures.texture(i) == m.boundTexture && device()) {
            device()->SetTexture(0, nullptr);
            m.boundTexture = nullptr;
            m.boundWidth = m.boundHeight = 1.0f;
        }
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
    // The same pointer serves as pixels and as compressed blocks; compression, which is 0 for
    // plain pixels, tells which reading applies.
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
        // Unused slots are cleared, so sizes from an earlier, larger layout do not linger: with
        // two textures, slots 2 and up become 0.
        textureWidth[i] = i < textureCount ? float(layout.textureWidth[i]) : 0.0f;
        textureHeight[i] = i < textureCount ? float(layout.textureHeight[i]) : 0.0f;
    }
    tileCount = layout.tileCount;
    std::copy(layout.tiles, layout.tiles + kMaxTileRecords, tiles);
    // Only pixels that reach one texture as they are: a mask or a colour
    // key changes the alpha, a resize or tiles the mapping.
    coverage.forget();
    // A 100 by 60 picture in a 128 by 64 texture gets a coverage map. In a 64 by 64 texture it was
    // scaled down, so the map stays forgotten.
    if (ok && hasAlpha && !mask && compression == 0 && !colorKeyOn && textureCount == 1 && tileCount == 0
        && textureWidth[0] >= float(pictureWidth) && textureHeight[0] >= float(pictureHeight))
        coverage.build(pixels, pictureWidth, pictureHeight);
    return ok;
}

bool KGraphicD3D9::loadPicture(const char* name, bool wantTrueColor, bool wantAlpha, bool allowTiling, int loadMode,
                               const TileRecord* tileList)
{
    if (!isLoadMode(loadMode))
        return false;
    std::unique_ptr<uint8_t[]> buffer;
    int size = 0;
    // An upload of decoded pixels reads no file. In the other modes a failed read returns before
    // the present picture is touched.
    if (loadMode != kUploadDecoded && !readFile(name, buffer, size))
        return false;
    // A plain load forgets a mask kept from an earlier masked load, so that
    // a rebuild does not lay that mask over the new picture.
    return loadFromMemory("loadPictureFromPtr", keptName(name), std::string(), name, buffer.get(), size, nullptr,
                          nullptr, 0, wantTrueColor, wantAlpha, allowTiling, loadMode, tileList);
}

// Passes empty names, so that after the upload reloadPicture cannot fall back on the file of an
// earlier load.
bool KGraphicD3D9::loadPictureFromPtr(const char* name, const unsigned char* data, int size, bool wantTrueColor,
                                      bool wantAlpha, bool allowTiling, int loadMode, const TileRecord* tileList)
{
    return loadFromMemory("loadPictureFromPtr", std::string(), std::string(), name, data, size, nullptr, nullptr, 0,
                          wantTrueColor, wantAlpha, allowTiling, loadMode, tileList);
}

// Both files must be read before anything changes. Alpha is always requested, as the mask exists
// to provide it.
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

// All four loads meet here. kDecodeOnly stops after decoding and never waits for the device, so it
// can run on a loading thread; kUploadDecoded later sends those pixels from the drawing thread;
// kLoadAndUpload does both in one call.
bool KGraphicD3D9::loadFromMemory(const char* operation, const std::string& keepName, const std::string& keepMask,
                                  const char* name, const unsigned char* data, int size, const char* maskName,
                                  const unsigned char* maskData, int maskSize, bool wantTrueColor, bool wantAlpha,
                                  bool allowTiling, int loadMode, const TileRecord* tileList)
{
    if (!isLoadMode(loadMode))
        return false;
    if (loadMode != kDecodeOnly)
        waitWhileLost(operation);
    // The old picture goes before decoding, so a failed decode leaves the picture empty in this
    // mode. With kDecodeOnly the old textures stay usable until the upload.
    if (loadMode == kLoadAndUpload)
        freePicture();
    if (loadMode != kUploadDecoded) {
        if (!decodeSources(module().device.logPrefix(), name, data, size, maskName, maskData, maskSize,
                           wantTrueColor, wantAlpha))
            return false;
        // The names wait beside the decoded pixels. fileName still describes the picture on the
        // device until uploadDecoded replaces it.
        decodedName = keepName;
        decodedMaskName = keepMask;
    }
    if (loadMode == kDecodeOnly)
        return true;
    return uploadDecoded(allowTiling, tileList);
}

bool KGraphicD3D9::uploadDecoded(bool allowTiling, const TileRecord* tileList)
{
    // The pixels are freed after each upload, so a second upload without a new decode ends here.
    if (!decoded.getPixels())
        return false;
    const bool withMask = decodedMask.getPixels() != nullptr;
    // Alpha may have been requested for a source that has none. With no mask and no colour key to
    // create it, the picture is treated as opaque.
    if (!withMask && !decoded.hasAlpha() && !colorKeyOn)
        hasAlpha = false;
    // What a mode-1 load left on the device goes now, on the drawing thread.
    releaseDeviceObjects();
    isRenderTarget = false;
    // reloadPicture looks at the render target flag and this copy before the file name, so leaving
    // either would rebuild the earlier picture instead of the loaded one.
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
    // refreshPicture reads through this pointer later, so the caller's array must stay alive and
    // keep its size. The private copy is what a rebuild uses.
    callerPixels = pixels;
    return true;
}

// Uploads the caller's array again after its contents changed. Does nothing for pictures that did
// not come from an array.
void KGraphicD3D9::refreshPicture()
{
    if (!callerPixels || privateCopy.empty())
        return;
    const int w = int(width), h = int(height);
    privateCopy.assign(callerPixels, callerPixels + size_t(w) * size_t(h));
    // uploadPixels overwrites tiles while it still needs the list, hence the copy. The list
    // carries no count, and the extra record keeps a zeroed entry behind the last tile even when
    // all kMaxTileRecords are used.
    TileRecord list[kMaxTileRecords + 1] = {};
    std::copy(tiles, tiles + tileCount, list);
    uploadPixels(privateCopy.data(), nullptr, w, h, tileCount > 0, tileCount > 0 ? list : nullptr, 0);
}

// Drops textures, surfaces and decoded pixels but keeps names, size, flags and the private copy,
// which is what reloadPicture needs.
void KGraphicD3D9::freePicture()
{
    coverage.forget();
    releaseDeviceObjects();
    decoded.freePixels();
    decodedMask.freePixels();
}

void KGraphicD3D9::releaseDeviceObjects()
{
    // Comes first, because once the textures are released there is nothing left to compare with
    // the bound one.
    if (device())
        unbindOwnTextures();
    if (depthSurface)
        depthSurface->Release();
    depthSurface = nullptr;
    if (targetSurface) {
        targetSurface->Release();
        // Marks that whatever was drawn into the target is gone; a rebuilt surface does not bring
        // it back.
        contentLost = true;
    }
    targetSurface = nullptr;
    textures.releaseTexturesFrom(0);
    textureCount = 0;
    tileCount = 0;
}

// Rebuilds from the first source that applies: the render target's size and flags, then the
// private copy, then the file with its mask. A picture with none of these returns false.
bool KGraphicD3D9::reloadPicture()
{
    bool ok = false;
    if (isRenderTarget) {
        ok = createRenderTargetSurface(int(width), int(height), trueColor, hasAlpha, withDepthBuffer);
    } else if (!privateCopy.empty()) {
        TileRecord scratch[kMaxTileRecords + 1] = {};
        // freePicture sets tileCount to 0, so count and records are saved before it. With three
        // tiles, count stays 3 and the upload is given the same list again.
        const int count = tileCount;
        std::copy(tiles, tiles + count, scratch);
        freePicture();
        ok = uploadPixels(privateCopy.data(), nullptr, int(width), int(height), count > 0, count > 0 ? scratch : nullptr,
                          0);
    } else if (!fileName.empty()) {
        TileRecord scratch[kMaxTileRecords + 1] = {};
        const int count = tileCount;
        std::copy(tiles, tiles + count, scratch);
        // Copies, because the load assigns fileName and maskFileName while it runs with these
        // pointers.
        const std::string name = fileName;
        const std::string mask = maskFileName;
        freePicture();
        ok = mask.empty() ? loadPicture(name.c_str(), trueColor, hasAlpha, count > 0, kLoadAndUpload,
                                        count > 0 ? scratch : nullptr)
                          : loadPictureWithMask(name.c_str(), mask.c_str(), trueColor, count > 0, kLoadAndUpload,
                                                count > 0 ? scratch : nullptr);
    }
    // Leaves no texture bound whatever the rebuild did, even after a failure, and keeps the
    // module's record in step.
    if (device()) {
        device()->SetTexture(0, nullptr);
        module().boundTexture = nullptr;
        module().boundWidth = module().boundHeight = 1.0f;
    }
    return ok;
}
