// Whole-target pictures drawn one over another as the idle main menu draws
// its backdrop: an opaque picture, the same picture added at a brightness,
// then pictures with clear and opaque areas and a band of half alpha over
// it, on texel centres with linear filtering, some as two triangles and
// some as one rectangle. Every pixel is the blend unit's arithmetic worked
// out here, on one thread and on several, into an opaque target (whose
// alpha a clear left at 0 where the first picture does not reach) and into
// one with alpha, frame after frame: from the second frame on the device
// knows where the pictures are clear and does not read them there.

#include "DeviceRig.h"

#include <algorithm>

namespace k3test {
namespace {

constexpr uint32_t kW = 157, kH = 93;  // groups of 8 texels end mid-row
constexpr uint32_t kBackdropRows = kH - 6;
constexpr uint32_t kClearColour = 0x00102030u;
constexpr uint32_t kBrightness = 0x5C;

uint32_t channel(uint32_t p, int c) { return (p >> (8 * c)) & 255; }

uint32_t mul8(uint32_t a, uint32_t b)
{
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// src * srcAlpha + dst * (one or one minus srcAlpha), per channel, saturated.
uint32_t blend(uint32_t src, uint32_t dst, bool add)
{
    const uint32_t a = src >> 24;
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= std::min(255u, mul8(channel(src, c), a) + mul8(channel(dst, c), add ? 255 : 255 - a)) << (8 * c);
    return out;
}

struct Pictures {
    std::vector<uint32_t> backdrop, persons, front;

    Pictures() : backdrop(kW * kH), persons(kW * kH), front(kW * kH)
    {
        uint32_t seed = 99;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                const size_t i = size_t(y) * kW + x;
                backdrop[i] = 0xFF000000u | (next() >> 8);
                // Clear above a hill line, opaque below, a band of half
                // alpha, clear stripes of odd widths and places.
                const bool hill = y > 40 + (x * 7 % 23);
                const bool stripe = (x + 3 * y / 8) % 29 < 11;
                const uint32_t alpha = !hill || stripe ? 0 : (y >= 60 && y < 64 ? 0x80 : 0xFF);
                persons[i] = (alpha << 24) | (next() >> 8);
                // Clear over part of the rows the backdrop leaves out.
                const bool leaf = (x < 30 || x > 120) && y > 20 && y < 70;
                const bool grass = y > 85 && x >= 40 && x < 100;
                front[i] = ((leaf || grass) ? 0xFF000000u : 0) | (next() >> 8);
            }
    }

    // What the target holds after the frame, worked out pixel by pixel.
    std::vector<uint32_t> expected(bool opaqueTarget) const
    {
        std::vector<uint32_t> out(size_t(kW) * kH);
        const uint32_t keep = opaqueTarget ? 0xFF000000u : 0;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                const size_t i = size_t(y) * kW + x;
                uint32_t d = kClearColour;
                if (y < kBackdropRows) {
                    d = blend(backdrop[i], d, false) | keep;
                    const uint32_t added = (mul8(backdrop[i] >> 24, kBrightness) << 24) | (backdrop[i] & 0xFFFFFF);
                    d = blend(added, d, true) | keep;
                }
                d = blend(persons[i], d, false) | keep;
                d = blend(front[i], d, false) | keep;
                out[i] = d;
            }
        return out;
    }
};

class LayeredPictures : public DeviceRig {
protected:
    void SetUp() override {}

    // A picture over rows [0, rows) as two triangles (one draw each) or as
    // one quad, each pixel on its texel's centre.
    void drawPicture(IDirect3DTexture9* picture, uint32_t rows, bool triangles, uint32_t colour = 0xFFFFFFFFu)
    {
        device->SetTexture(0, picture);
        const float right = float(kW) - 0.5f, bottom = float(rows) - 0.5f, v = float(rows) / float(kH);
        if (!triangles) {
            quad(-0.5f, -0.5f, right, bottom, 0, 0, 1, v, colour);
            return;
        }
        const TVertex upper[3] = { { -0.5f, -0.5f, 0, 1, colour, 0, 0 },
                                   { right, -0.5f, 0, 1, colour, 1, 0 },
                                   { -0.5f, bottom, 0, 1, colour, 0, v } };
        const TVertex lower[3] = { { right, -0.5f, 0, 1, colour, 1, 0 },
                                   { right, bottom, 0, 1, colour, 1, v },
                                   { -0.5f, bottom, 0, 1, colour, 0, v } };
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, upper, sizeof(TVertex));
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, lower, sizeof(TVertex));
    }

    // Three frames as the menu draws them; each one's pixels.
    std::vector<std::vector<uint32_t>> frames(const Pictures& pictures, IDirect3DSurface9* target)
    {
        IDirect3DTexture9* backdrop = texture(kW, kH, pictures.backdrop);
        IDirect3DTexture9* persons = texture(kW, kH, pictures.persons);
        IDirect3DTexture9* front = texture(kW, kH, pictures.front);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        std::vector<std::vector<uint32_t>> out;
        for (int frame = 0; frame < 3; ++frame) {
            // From the clear colour, alpha 0 included: an opaque back
            // buffer gets it through a lock, as a program may write it.
            fill(target, kClearColour);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            drawPicture(backdrop, kBackdropRows, true);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            drawPicture(backdrop, kBackdropRows, frame == 1, (kBrightness << 24) | 0xFFFFFFu);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            drawPicture(persons, kH, frame != 1);
            drawPicture(front, kH, frame == 1);
            out.push_back(readBack(target, true));
        }
        front->Release();
        persons->Release();
        backdrop->Release();
        return out;
    }
};

TEST_F(LayeredPictures, EveryFrameIsTheBlendUnitsSumsOnEveryThreadCount)
{
    const Pictures pictures;
    for (D3DFORMAT format : { D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8 }) {
        const std::vector<uint32_t> expected = pictures.expected(format == D3DFMT_X8R8G8B8);
        for (uint32_t threads : { 1u, 3u, 8u }) {
            const bool wide = threads != 3;
            SCOPED_TRACE(testing::Message() << "format " << format << ", " << threads << " threads"
                                            << (wide ? "" : ", SSE2"));
            create(kW, kH, D3DFMT_X8R8G8B8, threads);
            makeBackBufferLockable();
            platform::testing::allowD3DWideSimd(wide);
            IDirect3DSurface9* target = format == D3DFMT_X8R8G8B8 ? nullptr : bindTarget(kW, kH, format);
            const std::vector<std::vector<uint32_t>> images = frames(pictures, target);
            TearDown();
            for (size_t frame = 0; frame < images.size(); ++frame)
                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(images[frame][i], expected[i])
                        << "frame " << frame << ", pixel " << i % kW << "," << i / kW;
        }
    }
}

} // namespace
} // namespace k3test
