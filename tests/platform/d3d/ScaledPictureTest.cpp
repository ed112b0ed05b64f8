// Pictures scaled as full-screen play scales every one of them (1.25 on a
// 1280 x 1024 desktop, 1440/1024 on a 1920 x 1080 one), filtered
// bilinearly and blended as upright rectangles. With AVX2 they take the
// rectangle loop that filters each texture row along x once for all the
// rows that read it; it must give the pixels of the row-by-row path (SSE2,
// one thread) for runs of clear, opaque and translucent texels, white,
// tinted and translucent colours, pictures across the target's edges,
// mirrored and reading past the texture's sides, either blend and either
// 32-bit target, on one thread and in bands, with and without AVX-512.

#include "DeviceRig.h"

namespace k3test {
namespace {

class ScaledPictures : public DeviceRig {
protected:
    static constexpr uint32_t kWidth = 200, kHeight = 150, kTexW = 48, kTexH = 36;

    // Runs of clear and of opaque texels beside random alpha, so that the
    // loop's whole groups and its arithmetic both show.
    IDirect3DTexture9* picture()
    {
        std::vector<uint32_t> pixels(kTexW * kTexH);
        uint32_t seed = 77;
        for (uint32_t y = 0; y < kTexH; ++y)
            for (uint32_t x = 0; x < kTexW; ++x) {
                const uint32_t noise = NextRandom(seed);
                const uint32_t alpha = x < 12 ? 255 : (x + y / 8) % 19 < 6 ? 0 : (x % 13 < 4 ? 255 : noise >> 16);
                pixels[y * kTexW + x] = (alpha << 24) | (noise & 0xFFFFFF);
            }
        return texture(kTexW, kTexH, pixels);
    }

    void drawPictures()
    {
        const float scales[] = {1.25f, 1440.0f / 1024.0f, 0.8f, 2.5f, 1.0f};
        uint32_t seed = 2024;
        for (int i = 0; i < 60; ++i) {
            const float sx = scales[i % 5], sy = scales[(i / 5) % 5];
            const float x = float(int(NextRandom(seed) % (kWidth + 40)) - 40) - 0.5f + float(i % 4) * 0.3f;
            const float y = float(int(NextRandom(seed) % (kHeight + 40)) - 40) - 0.5f + float(i % 3) * 0.2f;
            // Most read inside the texture; every seventh past its sides.
            const float u0 = i % 7 == 0 ? -0.2f : float(NextRandom(seed) % 8) / kTexW;
            const float v0 = i % 7 == 0 ? -0.1f : float(NextRandom(seed) % 6) / kTexH;
            const float u1 = i % 7 == 0 ? 1.2f : 1.0f, v1 = i % 7 == 0 ? 1.1f : 1.0f;
            const float w = (u1 - u0) * kTexW * sx, h = (v1 - v0) * kTexH * sy;
            const uint32_t colours[] = {0xFFFFFFFFu, 0xFF000000u | NextRandom(seed), NextRandom(seed) << 7};
            // Every eleventh is mirrored: its columns step back through the texture.
            if (i % 11 == 5)
                quad(x, y, x + w, y + h, u1, v0, u0, v1, colours[i % 3]);
            else
                quad(x, y, x + w, y + h, u0, v0, u1, v1, colours[i % 3]);
        }
    }

    struct Case {
        D3DFORMAT format;
        uint32_t destBlend;
    };

    std::vector<uint32_t> render(const Case& c, uint32_t threads, bool wide, bool widest = true)
    {
        TearDown();
        create(kWidth, kHeight, D3DFMT_X8R8G8B8, threads);
        makeBackBufferLockable();
        platform::testing::allowD3DWideSimd(wide);
        platform::testing::allowD3DWidestSimd(widest);
        IDirect3DSurface9* target = c.format == D3DFMT_A8R8G8B8 ? bindTarget(kWidth, kHeight) : nullptr;
        IDirect3DTexture9* t = picture();
        device->SetTexture(0, t);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        fill(target, 0x60203040u);
        drawPictures();
        // As stored: an opaque target's pixels must leave with their alpha byte set.
        std::vector<uint32_t> image = readBack(target, true);
        t->Release();
        platform::testing::allowD3DWideSimd(true);
        platform::testing::allowD3DWidestSimd(true);
        return image;
    }
};

TEST_F(ScaledPictures, TheRectangleLoopGivesTheRowPathsPixelsForEitherBlendAndTarget)
{
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DBLEND_INVSRCALPHA},
        {D3DFMT_A8R8G8B8, D3DBLEND_INVSRCALPHA},
        {D3DFMT_X8R8G8B8, D3DBLEND_ONE},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " blend " << c.destBlend);
        const std::vector<uint32_t> reference = render(c, 1, false);
        ASSERT_GT(drawnPixels(reference, 0x203040), reference.size() / 2)
            << "the pictures must cover most of the target";
        for (uint32_t threads : {1u, 3u}) {
            expectSameFrame(render(c, threads, true), reference, kWidth, std::to_string(threads) + " threads");
        }
        expectSameFrame(render(c, 1, true, false), reference, kWidth, "AVX2 without AVX-512");
    }
}

} // namespace
} // namespace k3test
