/*
 * Reads the back buffer into system memory and turns the game area into an image, which can then
 * be encoded and written to a file. saveBackBuffer calls getBackBufferAsImage, which gets the
 * surface, lets lockForReading make its pixels readable, converts them one by one with
 * backBufferPixel, and hands the result to a KImage for scaling. A LockedBackBuffer carries what
 * is locked between those steps and must be released on each way out once the lock has succeeded.
 */
#include "engine/window/KWindowD3D9.h"

#include "engine/image/KImage.h"
#include "engine/system/KLog.h"

#include <cstdio>
#include <vector>

namespace d3d = platform::d3d;
namespace w32 = platform::win32;
using platform::d3d::FAILED;
using platform::d3d::SUCCEEDED;

namespace {

// A back buffer locked for reading: in place when it is lockable, else a
// system-memory copy of it.
struct LockedBackBuffer {
    d3d::IDirect3DSurface9* back = nullptr;
    // Non-null after a successful lock means the copy is what is locked and the back buffer is
    // already released; unlockAndRelease goes by this.
    d3d::IDirect3DTexture9* copy = nullptr;
    d3d::D3DLOCKED_RECT locked {};

    void unlockAndRelease()
    {
        if (copy) {
            copy->UnlockRect(0);
            copy->Release();
        } else {
            back->UnlockRect();
            back->Release();
        }
    }
};

void logCaptureFailure(const char* prefix, const char* call, int32_t result)
{
    logMessage("%s: %s returned 0x%X for getBackBufferAsImage, ERROR", prefix, call, static_cast<uint32_t>(result));
}

// Locks `buffer.back` (taken over: released on failure, or when copied).
bool lockForReading(d3d::IDirect3DDevice9* device, bool lockable, const d3d::D3DSURFACE_DESC& desc,
                    const char* prefix, LockedBackBuffer& buffer)
{
    int32_t result = 0;
    if (lockable) {
        result = buffer.back->LockRect(&buffer.locked, nullptr, d3d::D3DLOCK_READONLY | d3d::D3DLOCK_NO_DIRTY_UPDATE);
        if (FAILED(result)) {
            logCaptureFailure(prefix, "LockRect", result);
            buffer.back->Release();
            return false;
        }
        return true;
    }
    // GetRenderTargetData needs a system-memory target of the same size and format, so the texture
    // takes both from the back buffer's description.
    result = device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, d3d::D3DPOOL_SYSTEMMEM, &buffer.copy,
                                   nullptr);
    if (FAILED(result) || !buffer.copy) {
        logCaptureFailure(prefix, "CreateTexture", result);
        buffer.back->Release();
        return false;
    }
    d3d::IDirect3DSurface9* level = nullptr;
    result = buffer.copy->GetSurfaceLevel(0, &level);
    if (SUCCEEDED(result))
        result = device->GetRenderTargetData(buffer.back, level);
    buffer.back->Release();
    buffer.back = nullptr;
    // Just the extra reference goes; the texture keeps its own surface alive.
    if (level)
        level->Release();
    if (FAILED(result)) {
        logCaptureFailure(prefix, "GetRenderTargetData", result);
        buffer.copy->Release();
        return false;
    }
    result = buffer.copy->LockRect(0, &buffer.locked, nullptr, 0);
    if (FAILED(result)) {
        logCaptureFailure(prefix, "LockRect", result);
        buffer.copy->Release();
        return false;
    }
    return true;
}

// One pixel of a back-buffer row, opaque, red in the low byte.
uint32_t backBufferPixel(d3d::D3DFORMAT format, const uint8_t* row, int column)
{
    // Channels of five or six bits are moved to the top of their byte and the low bits stay 0:
    // R5G6B5 pixel 0xF800 gives red 0xF8 and the result 0xFF0000F8. Full white thus becomes 248,
    // 252, 248.
    uint32_t r = 0, g = 0, b = 0;
    if (format == d3d::D3DFMT_R5G6B5) {
        uint32_t p = uint32_t(row[column * 2]) | (uint32_t(row[column * 2 + 1]) << 8);
        r = (p >> 8) & 0xF8;
        g = (p >> 3) & 0xFC;
        b = (p << 3) & 0xF8;
    } else if (format == d3d::D3DFMT_X1R5G5B5 || format == d3d::D3DFMT_A1R5G5B5) {
        uint32_t p = uint32_t(row[column * 2]) | (uint32_t(row[column * 2 + 1]) << 8);
        r = (p >> 7) & 0xF8;
        g = (p >> 2) & 0xF8;
        b = (p << 3) & 0xF8;
    } else {
        // Three bytes per pixel for R8G8B8, four for the others;
        // blue comes first in memory either way.
        size_t bytes = format == d3d::D3DFMT_R8G8B8 ? 3 : 4;
        const uint8_t* p = row + size_t(column) * bytes;
        b = p[0];
        g = p[1];
        r = p[2];
    }
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

} // namespace

bool KWindowD3D9::getBackBufferAsImage(int width, int height, KImage* image)
{
    if (!device || !image)
        return false;
    LockedBackBuffer buffer;
    int32_t result = device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &buffer.back);
    if (FAILED(result) || !buffer.back) {
        logCaptureFailure(logPrefix(), "GetBackBuffer", result);
        return false;
    }
    d3d::D3DSURFACE_DESC desc {};
    result = buffer.back->GetDesc(&desc);
    if (FAILED(result)) {
        logCaptureFailure(logPrefix(), "GetDesc", result);
        buffer.back->Release();
        return false;
    }
    const bool lockable = (presentParameters.Flags & d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    if (!lockForReading(device, lockable, desc, logPrefix(), buffer))
        return false;
    // The accepted formats are neighbours in the D3DFORMAT numbering, from R8G8B8 (20) to A1R5G5B5
    // (25), the ones backBufferPixel can read. The size tests keep the loops below from running
    // past the surface's right and bottom edges.
    if (desc.Format < d3d::D3DFMT_R8G8B8 || desc.Format > d3d::D3DFMT_A1R5G5B5 || actualWidth <= 0
        || actualHeight <= 0 || offsetX + actualWidth > static_cast<int>(desc.Width)
        || offsetY + actualHeight > static_cast<int>(desc.Height)) {
        logMessage("%s: unsupported backbuffer format 0x%X in getBackBufferAsImage, ERROR", logPrefix(), desc.Format);
        buffer.unlockAndRelease();
        return false;
    }
    auto* pixels = new uint32_t[size_t(actualWidth) * size_t(actualHeight)];
    const auto* bits = static_cast<const uint8_t*>(buffer.locked.pBits);
    for (int y = 0; y < actualHeight; y++) {
        // Rows are Pitch bytes apart, which can be more than the pixels need, so the step is not
        // computed from the width.
        const uint8_t* row = bits + size_t(offsetY + y) * size_t(buffer.locked.Pitch);
        uint32_t* out = pixels + size_t(y) * size_t(actualWidth);
        for (int x = 0; x < actualWidth; x++)
            out[x] = backBufferPixel(desc.Format, row, offsetX + x);
    }
    // Unlocked before the image work, since the pixels are now in an array of their own.
    buffer.unlockAndRelease();
    image->setImage(actualWidth, actualHeight, false, pixels);
    image->resizeImage(width, height);
    return true;
}

bool KWindowD3D9::saveBackBuffer(const char* path, int imageFormat, int width, int height)
{
    if (!path)
        return false;
    // Zero means the window's size, for width and height separately.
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
    // The bytes are copied to a vector and the encoder's array is freed at once, so the returns
    // below need not free it.
    std::vector<uint8_t> bytes(encoded, encoded + size);
    delete[] encoded;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        logMessage("%s: couldn't open '%s' for saveBackBuffer, ERROR", logPrefix(), path);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose writes out what is still buffered, so a full disk may show up here. It stands first
    // in the condition so that the file is closed even after a short write.
    written = std::fclose(file) == 0 && written;
    if (!written)
        logMessage("%s: couldn't write '%s' for saveBackBuffer, ERROR", logPrefix(), path);
    return written;
}
