/*
 * Keeps the texture slots of one picture on a Direct3D 9 device: chooses a format, creates or
 * reuses textures, and lends out one level at a time for writing or reading. The picture flags
 * must be set before a texture is created for them to count in the format choice. Each filled slot
 * owns one reference to its texture, which release gives up. A successful lockLevel must be
 * followed by unlockLevel, because a further lock is refused while one is open.
 */
#include "engine/graphics/KTexturesD3D9.h"

#include "engine/graphics/KPictureUpload.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/system/KLog.h"

#include <algorithm>

using namespace platform::d3d;

// Format numbers are cast straight to D3DFORMAT and back with no table between, so the build has
// to stop if the two numberings ever differ.
static_assert(KTexelFormat::kR8G8B8 == D3DFMT_R8G8B8 && KTexelFormat::kA8R8G8B8 == D3DFMT_A8R8G8B8
                  && KTexelFormat::kX8R8G8B8 == D3DFMT_X8R8G8B8 && KTexelFormat::kR5G6B5 == D3DFMT_R5G6B5
                  && KTexelFormat::kX1R5G5B5 == D3DFMT_X1R5G5B5 && KTexelFormat::kA1R5G5B5 == D3DFMT_A1R5G5B5
                  && KTexelFormat::kA4R4G4B4 == D3DFMT_A4R4G4B4,
              "texel formats carry the device's numbers");
static_assert(uint32_t(KTexelFormat::kDXT1) == D3DFMT_DXT1 && uint32_t(KTexelFormat::kDXT3) == D3DFMT_DXT3
                  && uint32_t(KTexelFormat::kDXT5) == D3DFMT_DXT5,
              "compressed formats carry the device's four-character codes");

KTexturesD3D9::KTexturesD3D9(const KDeviceD3D9* context) : context(context)
{
    // The header gives this array no initial values, and -1 is what format() reports for an empty
    // slot.
    std::fill(std::begin(formats), std::end(formats), -1);
}

KTexturesD3D9::~KTexturesD3D9()
{
    if (readCopy)
        readCopy->Release();
    releaseTexturesFrom(0);
}

void KTexturesD3D9::setPictureFlags(bool trueColorWanted, bool alphaWanted, bool preferOneBitAlpha)
{
    trueColor = trueColorWanted;
    hasAlpha = alphaWanted;
    oneBitAlpha = preferOneBitAlpha;
}

bool KTexturesD3D9::createPictureTexture(int index, int width, int height, bool renderTarget, int levels,
                                         int compression)
{
    if (index < 0 || index >= kMaxPictureTextures || !context->device)
        return false;
    // A nonzero compression is itself the format number and skips the choice, along with its check
    // of the supported formats.
    const int format = compression != 0 ? compression
                                        : KTexelFormat::chooseFormat(trueColor, hasAlpha, oneBitAlpha,
                                                                     renderTarget ? context->renderTargetFormats
                                                                                  : context->textureFormats);
    // A matching plain texture is kept together with its old texels; a render target is made anew
    // on each call.
    if (!renderTarget && textures[index] && formats[index] == format && widths[index] == width
        && heights[index] == height)
        return true;
    // The old texture goes before the new one is made, so a failure further down leaves the slot
    // empty.
    release(index);

    const uint32_t usage = renderTarget ? D3DUSAGE_RENDERTARGET : 0;
    const D3DPOOL pool = renderTarget ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    IDirect3DTexture9* created = nullptr;
    // memoryFlush may run this several times, so each run first drops what an earlier one made;
    // otherwise that reference would leak.
    auto create = [&](uint32_t levelCount) {
        if (created) {
            created->Release();
            created = nullptr;
        }
        return context->device->CreateTexture(uint32_t(width), uint32_t(height), levelCount, usage,
                                              D3DFORMAT(uint32_t(format)), pool, &created, nullptr);
    };
    int32_t result = create(uint32_t(levels));
    if (FAILED(result)) {
        if (!renderTarget) {
            // Direct3D 8 pictures fail here without a word.
            if (!context->direct3D8)
                logMessage("%s: CreateTexture returned 0x%08X, size %dx%d, pixel format %d, ERROR", context->logPrefix(), unsigned(result),
                       width, height, format);
            return false;
        }
        // Flushing other pictures frees video memory, which helps against no other error, so the
        // rest give up here.
        if (result != D3DERR_OUTOFVIDEOMEMORY) {
            logMessage("%s: CreateSurface returned 0x%08X for a render target, size %dx%d, pixel format %d, ERROR", context->logPrefix(),
                       unsigned(result), width, height, format);
            return false;
        }
        logMessage("%s: out of VRAM for render target, size %dx%d, pixel format %d, flushing", context->logPrefix(), width, height,
                   format);
        int flushed = 0;
        // The retry asks for a single level. With no flush callback set, result keeps its failure
        // and the check below ends the call.
        if (memoryFlush)
            result = memoryFlush([&] { return create(1); }, &flushed);
        if (FAILED(result) || !created) {
            logMessage("%s: CreateSurface (render target) returned 0x%X after flushing managed textures, size "
                       "%dx%d, pixel format %d, ERROR", context->logPrefix(),
                       unsigned(result), width, height, format);
            return false;
        }
        logMessage("%s: render target created after flushing %d texture%s", context->logPrefix(), flushed, flushed > 1 ? "s" : "");
    }

    textures[index] = created;
    formats[index] = format;
    widths[index] = width;
    heights[index] = height;
    return true;
}

bool KTexturesD3D9::createTexture(int index, int width, int height, int levels, int compression)
{
    return createPictureTexture(index, width, height, false, levels, compression);
}

void KTexturesD3D9::release(int index)
{
    if (textures[index])
        textures[index]->Release();
    textures[index] = nullptr;
    formats[index] = -1;
    widths[index] = heights[index] = 0;
}

void KTexturesD3D9::releaseTexturesFrom(int index)
{
    // A negative index counts as 0, and one past the last slot releases nothing.
    for (int i = std::max(index, 0); i < kMaxPictureTextures; i++)
        release(i);
}

bool KTexturesD3D9::lockLevel(int index, int level, bool readOnly, KLockedRect* rect)
{
    // locked, lockedLevel and readCopy describe a single open lock; a second one would overwrite
    // them and the first could no longer be undone.
    if (index < 0 || index >= kMaxPictureTextures || !textures[index] || locked)
        return false;
    const char* operation = readOnly ? "getPixels" : "preparePixels";
    IDirect3DTexture9* source = textures[index];
    D3DSURFACE_DESC desc;
    int32_t result = source->GetLevelDesc(uint32_t(level), &desc);
    if (FAILED(result)) {
        logMessage("%s: GetLevelDesc returned 0x%X for %s, ERROR", context->logPrefix(), unsigned(result), operation);
        return false;
    }
    if (readOnly && desc.Pool == D3DPOOL_DEFAULT) {
        // Render targets cannot be locked: read a system-memory copy.
        result = context->device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM,
                                                &readCopy, nullptr);
        if (FAILED(result)) {
            logMessage("%s: CreateTexture returned 0x%X for getPixels, ERROR", context->logPrefix(), unsigned(result));
            readCopy = nullptr;
            return false;
        }
        // GetSurfaceLevel adds a reference to each surface it returns, so both are released after
        // the copy whether or not it worked.
        IDirect3DSurface9* from = nullptr;
        IDirect3DSurface9* to = nullptr;
        source->GetSurfaceLevel(uint32_t(level), &from);
        readCopy->GetSurfaceLevel(0, &to);
        result = context->device->GetRenderTargetData(from, to);
        if (from)
            from->Release();
        if (to)
            to->Release();
        if (FAILED(result)) {
            logMessage("%s: GetRenderTargetData returned 0x%X for getPixels, ERROR", context->logPrefix(), unsigned(result));
            readCopy->Release();
            readCopy = nullptr;
            return false;
        }
        // The copy now stands in for the slot's texture. It has one level, filled from the
        // requested one, hence level 0.
        source = readCopy;
        level = 0;
    }
    D3DLOCKED_RECT lr;
    // A read leaves the texels unchanged, so it asks Direct3D not to mark the level dirty, which
    // would cause a needless upload of a managed texture.
    result = source->LockRect(uint32_t(level), &lr, nullptr, readOnly ? D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE : 0);
    if (FAILED(result)) {
        logMessage("%s: LockRect returned 0x%X for %s, ERROR", context->logPrefix(), unsigned(result), operation);
        if (readCopy) {
            readCopy->Release();
            readCopy = nullptr;
        }
        return false;
    }
    locked = source;
    lockedLevel = level;
    *rect = KLockedRect { static_cast<uint8_t*>(lr.pBits), lr.Pitch, int(desc.Format), int(desc.Width),
                          int(desc.Height) };
    return true;
}

void KTexturesD3D9::unlockLevel(int, int)
{
    if (!locked)
        return;
    // Uses the texture and level noted by lockLevel and not the arguments, because a render target
    // was read through the copy at level 0.
    locked->UnlockRect(uint32_t(lockedLevel));
    locked = nullptr;
    if (readCopy) {
        readCopy->Release();
        readCopy = nullptr;
    }
}

bool KTexturesD3D9::nonSquareTextures() const
{
    return context->nonSquareTextures;
}

int KTexturesD3D9::mipLevels(int side) const
{
    return KPictureUpload::mipLevelsDirect3D9(side);
}
