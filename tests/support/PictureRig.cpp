/*
 * Builds test pictures, a Direct3D device to draw them on and the readback that turns a surface
 * into words to compare. MemoryTextures takes the device's place for upload code: createTexture
 * lays out the levels, lockLevel hands out their memory, and the bytes stay there for a test to
 * inspect. LogCapture opens the engine log in its own folder and closes it before reading the
 * text.
 */
#include "tests/support/PictureRig.h"

#include "engine/graphics/KPictureUpload.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/system/KLog.h"
#include "engine/window/KDirect3D8Bridge.h"
#include "platform/d3d/Direct3D8.h"
#include "platform/d3d/D3DTesting.h"
#include "tests/support/WindowedPresent.h"

#include <algorithm>

namespace k3test {

// The low byte holds x, the next y, and the third the bits above 255, x in its low nibble and y in
// its high one. So (300, 5) gives 0xFF01052C. Words stay distinct up to 4096 x 4096, after which
// they repeat.
std::vector<uint32_t> numberedPicture(int width, int height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[size_t(y) * width + x] = uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8
                | uint32_t(((x >> 8) & 0xF) | ((y >> 8) & 0xF) << 4) << 16 | 0xFF000000u;
    return pixels;
}

platform::d3d::IDirect3DDevice9* createTestDevice(platform::d3d::IDirect3D9** d3d, int width, int height)
{
    using namespace platform::d3d;
    // Reset before the interface is created, so state from an earlier device does not carry over.
    platform::testing::resetD3D();
#ifdef K3_TEST_DIRECT3D8
    // The Direct3D 8 device behind the Direct3D 9 calls, as its window has it.
    *d3d = KDirect3D8Bridge::wrap(Direct3DCreate8(D3D8_SDK_VERSION));
#else
    *d3d = Direct3DCreate9(D3D9_SDK_VERSION);
#endif
    if (!*d3d)
        return nullptr;
    D3DPRESENT_PARAMETERS pp = WindowedPresent(uint32_t(width), uint32_t(height));
    IDirect3DDevice9* device = nullptr;
    if (FAILED((*d3d)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
        return nullptr;
    // With culling off, quads are drawn whichever way their corners wind.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    // Stage 0 takes alpha from the texture alone by default; MODULATE multiplies in the vertex
    // alpha, which CURRENT means at the first stage.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    return device;
}

std::vector<uint32_t> readSurface(platform::d3d::IDirect3DDevice9* device, platform::d3d::IDirect3DSurface9* surface,
                                  int* width)
{
    using namespace platform::d3d;
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    IDirect3DTexture9* copy = nullptr;
    // Zero-filled, so a failed copy or lock still returns a picture of the full size, all zero
    // words.
    std::vector<uint32_t> pixels(size_t(desc.Width) * desc.Height, 0);
    // GetRenderTargetData needs a system-memory destination of the same size and format, hence the
    // one-level copy in desc.Format.
    if (FAILED(device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr)))
        return pixels;
    IDirect3DSurface9* level = nullptr;
    copy->GetSurfaceLevel(0, &level);
    D3DLOCKED_RECT lr;
    if (SUCCEEDED(device->GetRenderTargetData(surface, level)) && SUCCEEDED(copy->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) {
        // The pitch goes along because locked rows may be longer than their pixels.
        KPictureUpload::readRegion(KLockedRect { static_cast<uint8_t*>(lr.pBits), lr.Pitch, int(desc.Format),
                                                 int(desc.Width), int(desc.Height) },
                                   0, 0, int(desc.Width), int(desc.Height), pixels.data(), 0, 0, int(desc.Width));
        copy->UnlockRect(0);
    }
    level->Release();
    copy->Release();
    if (width)
        *width = int(desc.Width);
    return pixels;
}

bool MemoryTextures::createTexture(int index, int width, int height, int levels, int compression)
{
    int format = compression;
    // A nonzero compression is itself the format; otherwise forcedFormat wins over the choice made
    // from the picture's flags.
    if (format == 0)
        format = forcedFormat ? forcedFormat
                              : KTexelFormat::chooseFormat(trueColor, hasAlpha, oneBitAlpha, supportedFormats);
    Texture& t = textures[index];
    // A matching slot keeps its bytes and leaves creations unchanged, so a test can tell reuse
    // from a new texture.
    if (t.exists && t.format == format && t.width == width && t.height == height)
        return true;
    creations++;
    t = Texture { true, format, width, height, {} };
    for (int l = 0; l < levels; l++) {
        Level level;
        // Sides halve separately and stop at 1: level 5 of a 64 x 16 texture is 2 x 1.
        level.width = std::max(1, width >> l);
        level.height = std::max(1, height >> l);
        level.pitch = KTexelFormat::isCompressed(format) ? int(KTexelFormat::blockRowBytes(format, level.width))
                                                         : level.width * KTexelFormat::bytesPerTexel(format);
        // Compressed levels store rows of 4 x 4 blocks, rounded up: a height of 6 takes 2 rows.
        const int rows = KTexelFormat::isCompressed(format) ? (level.height + 3) / 4 : level.height;
        // What a device leaves in a new texture: the upload must clear it.
        level.bytes.assign(size_t(level.pitch) * rows, 0xCD);
        t.levels.push_back(std::move(level));
    }
    return true;
}

void MemoryTextures::releaseTexturesFrom(int index)
{
    for (int i = index; i < kMaxPictureTextures; i++)
        textures[i] = Texture {};
}

bool MemoryTextures::lockLevel(int index, int level, bool, KLockedRect* rect)
{
    Texture& t = textures[index];
    if (!t.exists || level >= int(t.levels.size()))
        return false;
    // The rectangle points straight into the level's bytes, so writes land at once and unlockLevel
    // has nothing to do. Creating or releasing the slot again invalidates the pointer.
    Level& l = t.levels[level];
    *rect = KLockedRect { l.bytes.data(), l.pitch, t.format, l.width, l.height };
    return true;
}

int MemoryTextures::mipLevels(int side) const
{
    return KPictureUpload::mipLevelsDirect3D9(side);
}

LogCapture::LogCapture()
{
    openLogFile(dir.file("log.txt").c_str(), "pictures", "test", false);
}

LogCapture::~LogCapture()
{
    // This runs before dir is destroyed, so the log is closed while its folder object still
    // exists.
    if (!closed)
        closeLogFile();
}

std::string LogCapture::text()
{
    // The flag keeps a second call, or the destructor, from closing the log again; later calls
    // just read the file once more.
    if (!closed)
        closeLogFile();
    closed = true;
    return readTextFile(dir.file("log.txt"));
}

} // namespace k3test
