#pragma once

// A Direct3D 9 device without a window and helpers to draw quads and read
// pixels back through the device.

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/Direct3D9.h"
#include "tests/support/WindowedPresent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace k3test {

using namespace platform::d3d;

// The pre-transformed vertex the back ends draw (XYZRHW | DIFFUSE | TEX1).
struct TVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kTVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The tests' repeatable noise: the next 24 bits of a linear congruential
// sequence, so every run draws the same pictures.
inline uint32_t NextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

class DeviceRig : public ::testing::Test {
protected:
    void SetUp() override { create(64, 64); }
    // Releases everything; a test may call it to start over with create().
    void TearDown() override
    {
        for (IUnknownLike* object : targets_)
            object->Release();
        targets_.clear();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        device = nullptr;
        d3d = nullptr;
        platform::testing::resetD3D();
    }

    // `threads` rasterize the device's frames; 0 leaves the choice to the
    // device (the environment, else one per core). From `launchVertices`
    // recorded vertices on, the other threads start on them mid-frame.
    void create(uint32_t width, uint32_t height, D3DFORMAT format = D3DFMT_X8R8G8B8, uint32_t threads = 0,
                uint32_t launchVertices = platform::d3d::SoftDeviceConfig {}.launchVertices)
    {
        platform::testing::resetD3D();
        platform::testing::d3dConfig().rasterThreads = threads;
        platform::testing::d3dConfig().launchVertices = launchVertices;
        d3d = Direct3DCreate9(D3D9_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        params = k3test::WindowedPresent(width, height, D3DPRESENT_INTERVAL_IMMEDIATE, format);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
                  D3D_OK);
        setDrawingStates();
    }

    // Resets the device created with a back buffer that can be locked,
    // and sets again what create() set.
    void makeBackBufferLockable()
    {
        params.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        ASSERT_EQ(device->Reset(&params), D3D_OK);
        setDrawingStates();
    }

    void setDrawingStates()
    {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetFVF(kTVertexFvf);
    }

    // A MANAGED texture filled from ARGB pixels through LockRect.
    IDirect3DTexture9* texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb, uint32_t levels = 1);
    // Reads the current render target (or `surface`) as ARGB, or with
    // `stored` the 32-bit words as they are stored (an opaque target's
    // unused byte too, which a lock hands out).
    std::vector<uint32_t> readBack(IDirect3DSurface9* surface = nullptr, bool stored = false);
    // How many of a frame's pixels differ from the background it was
    // cleared to (compared by colour, not alpha).
    static size_t drawnPixels(const std::vector<uint32_t>& frame, uint32_t backgroundRgb);
    // Fails at the first pixel of `image` that differs from `reference`,
    // naming it with `what` and its place in a row of `width`.
    static void expectSameFrame(const std::vector<uint32_t>& image, const std::vector<uint32_t>& reference,
                                uint32_t width, const std::string& what);
    // Draws a quad as a triangle strip with the D3D9 half-pixel shift
    // applied by the caller's coordinates.
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              uint32_t colour = 0xFFFFFFFF);

    // Fills the back buffer with `argb` through a lock, as stored: an
    // opaque one's unused byte too, which a clear would set.
    void fillBackBuffer(uint32_t argb);
    // A bound target cleared to `argb`; the back buffer (null) filled
    // through a lock, so that an opaque one's unused byte is not yet set.
    void fill(IDirect3DSurface9* target, uint32_t argb);

    // A render-target texture bound as the target; released at tear-down.
    IDirect3DSurface9* bindTarget(uint32_t w, uint32_t h, D3DFORMAT format = D3DFMT_A8R8G8B8)
    {
        IDirect3DTexture9* t = nullptr;
        IDirect3DSurface9* s = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &t, nullptr), D3D_OK);
        if (!t)
            return nullptr;
        t->GetSurfaceLevel(0, &s);
        EXPECT_EQ(device->SetRenderTarget(0, s), D3D_OK);
        targets_.push_back(s);
        targets_.push_back(t);
        return s;
    }

    // Draws `t` 1:1 at the top-left corner.
    void blit(IDirect3DTexture9* t, uint32_t w, uint32_t h)
    {
        device->SetTexture(0, t);
        quad(-0.5f, -0.5f, float(w) - 0.5f, float(h) - 0.5f, 0, 0, 1, 1);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params = {};

private:
    std::vector<IUnknownLike*> targets_;
};

// Pixel (x, y) of a read-back image of width `w`.
inline uint32_t at(const std::vector<uint32_t>& image, uint32_t w, uint32_t x, uint32_t y)
{
    return image[size_t(y) * w + x];
}

} // namespace k3test
