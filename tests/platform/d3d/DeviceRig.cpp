/*
 * Moves pixels between plain vectors of 32-bit words and the device: vectors go in as textures,
 * quads are drawn from them, and rendered surfaces come back as vectors that can be compared.
 * Everything but the two vector helpers goes through the device pointer, so create() has to have
 * run first. Most device calls are checked with EXPECT, which records a failure and carries on
 * with the next step.
 */
#include "DeviceRig.h"

#include "platform/d3d/SoftFormat.h"

#include <algorithm>
#include <cstring>

namespace k3test {

// The caller owns the returned texture and releases it. `argb` must hold at least w * h pixels in
// rows without padding, and only level 0 is filled.
IDirect3DTexture9* DeviceRig::texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb, uint32_t levels)
{
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Rows are copied one by one because the locked pitch may be larger than w * 4 bytes.
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, argb.data() + size_t(y) * w, w * 4);
    t->UnlockRect(0);
    return t;
}

std::vector<uint32_t> DeviceRig::readBack(IDirect3DSurface9* surface, bool stored)
{
    IDirect3DSurface9* source = surface;
    // GetRenderTarget adds a reference, so only a surface fetched here is released at the end; one
    // passed in stays the caller's.
    if (!source) {
        EXPECT_EQ(device->GetRenderTarget(0, &source), D3D_OK);
    }
    D3DSURFACE_DESC desc;
    source->GetDesc(&desc);
    IDirect3DTexture9* copy = nullptr;
    // GetRenderTargetData needs a system-memory destination of the same size and format as the
    // source.
    EXPECT_EQ(device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    copy->GetSurfaceLevel(0, &level);
    EXPECT_EQ(device->GetRenderTargetData(source, level), D3D_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(copy->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint32_t> out(size_t(desc.Width) * desc.Height);
    for (uint32_t y = 0; y < desc.Height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch;
        // The raw copy takes four bytes per pixel, so `stored` suits 32-bit formats only; other
        // formats have to go through decodeRow.
        if (stored)
            std::memcpy(out.data() + size_t(y) * desc.Width, row, size_t(desc.Width) * 4);
        else
            SoftFormat::decodeRow(desc.Format, row, out.data() + size_t(y) * desc.Width, desc.Width);
    }
    copy->UnlockRect(0);
    level->Release();
    copy->Release();
    if (!surface)
        source->Release();
    return out;
}

void DeviceRig::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         uint32_t colour)
{
    // Strip order: the triangles are corners 0-1-2 and 1-2-3, which share the diagonal from top
    // right to bottom left.
    TVertex v[4] = {{x0, y0, 0, 1, colour, u0, v0},
                    {x1, y0, 0, 1, colour, u1, v0},
                    {x0, y1, 0, 1, colour, u0, v1},
                    {x1, y1, 0, 1, colour, u1, v1}};
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TVertex)), D3D_OK);
}

void DeviceRig::fillBackBuffer(uint32_t argb)
{
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; locked.pBits && y < desc.Height; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch),
                    desc.Width, argb);
    back->UnlockRect();
    back->Release();
}

void DeviceRig::fill(IDirect3DSurface9* target, uint32_t argb)
{
    if (target)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 1.0f, 0);
    else
        fillBackBuffer(argb);
}

size_t DeviceRig::drawnPixels(const std::vector<uint32_t>& frame, uint32_t backgroundRgb)
{
    size_t drawn = 0;
    // Each comparison adds 0 or 1. The masks drop alpha, so 0xFF102030 counts as background for
    // 0x00102030.
    for (uint32_t p : frame)
        drawn += (p & 0xFFFFFF) != (backgroundRgb & 0xFFFFFF);
    return drawn;
}

void DeviceRig::expectSameFrame(const std::vector<uint32_t>& image, const std::vector<uint32_t>& reference,
                                uint32_t width, const std::string& what)
{
    // Equal sizes are settled first so that the loop can index both vectors. With a width of 64,
    // index 130 is reported as pixel 2,2.
    ASSERT_EQ(image.size(), reference.size()) << what;
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(image[i], reference[i]) << what << ", pixel " << i % width << "," << i / width;
}

} // namespace k3test
