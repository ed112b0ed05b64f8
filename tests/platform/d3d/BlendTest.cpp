// The blend unit with each factor on known colours, and the texture stages
// the back ends set (modulate, unbound texture, the mask stage).

#include "DeviceRig.h"

#include "platform/d3d/SoftBlend.h"

#include <cmath>

namespace k3test {
namespace {

using Blend = DeviceRig;

// Expected channel: src * fs + dst * fd, each product rounded, saturated.
uint32_t blendChannel(uint32_t s, uint32_t fs, uint32_t d, uint32_t fd)
{
    // The division by 255.0 is done in floating point so that lround can round to the nearest
    // value. With a = 200 and b = 144 the product is 28800, which gives 112.94 and so 113, where
    // integer division would give 112.
    auto product = [](uint32_t a, uint32_t b) { return uint32_t(std::lround(a * b / 255.0)); };
    // The two rounded products can add up to 510, so the sum is capped before the caller shifts it
    // into a byte. Source 200 plus destination 160, both at factor 255, gives 255 and not 360.
    return std::min(255u, product(s, fs) + product(d, fd));
}

// Factors run from 0 to 255, with 255 standing for one. The arrays are indexed in byte order: blue
// 0, green 1, red 2, alpha 3. A colour factor therefore differs per channel, while an alpha factor
// reads index 3 whatever the channel.
uint32_t factor(uint32_t f, int ch, const uint32_t s[4], const uint32_t d[4])
{
    switch (f) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return s[ch];
    case D3DBLEND_INVSRCCOLOR: return 255 - s[ch];
    case D3DBLEND_SRCALPHA: return s[3];
    case D3DBLEND_INVSRCALPHA: return 255 - s[3];
    case D3DBLEND_DESTALPHA: return d[3];
    case D3DBLEND_INVDESTALPHA: return 255 - d[3];
    case D3DBLEND_DESTCOLOR: return d[ch];
    case D3DBLEND_INVDESTCOLOR: return 255 - d[ch];
    // Alpha takes a factor of one here, and the colours take the smaller of source alpha and
    // inverse destination alpha. With source alpha 144 and destination alpha 64 that is min(144,
    // 191) = 144.
    default: return ch == 3 ? 255 : std::min(s[3], 255 - d[3]); // SRCALPHASAT
    }
}

// Draws one quad per factor pair and compares an inner pixel with the reference arithmetic above,
// all four channels at once.
TEST_F(Blend, EveryFactorPairOnKnownColoursIncludingDestinationAlpha)
{
    // An A8R8G8B8 target keeps destination alpha.
    IDirect3DSurface9* target = bindTarget(4, 4);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // The channels all differ, so a swapped channel or factor shows up: the source is alpha 144,
    // red 200, green 100, blue 50, and the destination alpha 64, red 40, green 160, blue 240.
    const uint32_t src = 0x90C86432, dst = 0x4028A0F0;
    const uint32_t s[4] = {src & 255, (src >> 8) & 255, (src >> 16) & 255, src >> 24};
    const uint32_t d[4] = {dst & 255, (dst >> 8) & 255, (dst >> 16) & 255, dst >> 24};
    for (uint32_t sf = D3DBLEND_ZERO; sf <= D3DBLEND_SRCALPHASAT; ++sf)
        for (uint32_t df = D3DBLEND_ZERO; df <= D3DBLEND_SRCALPHASAT; ++df) {
            if (df == D3DBLEND_SRCALPHASAT)
                continue; // a source-only factor
            // Each draw blends into the target, so the known destination has to be put back before
            // the next pair.
            device->Clear(0, nullptr, D3DCLEAR_TARGET, dst, 1.0f, 0);
            device->SetRenderState(D3DRS_SRCBLEND, sf);
            device->SetRenderState(D3DRS_DESTBLEND, df);
            // Direct3D 9 puts pixel centres at whole coordinates, so a quad from -0.5 to 3.5
            // covers the 4x4 target exactly.
            quad(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1, src);
            uint32_t got = at(readBack(target), 4, 1, 1);
            uint32_t expected = 0;
            // For red with SRCALPHA and INVSRCALPHA, 200 * 144 / 255 rounds to 113 and 40 * 111 /
            // 255 to 17, so 130 is expected.
            for (int ch = 0; ch < 4; ++ch)
                expected |= blendChannel(s[ch], factor(sf, ch, s, d), d[ch], factor(df, ch, s, d)) << (8 * ch);
            ASSERT_EQ(got, expected) << "src " << sf << " dest " << df;
        }
    // Blending off replaces the destination's alpha as well.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, dst, 1.0f, 0);
    quad(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1, src);
    EXPECT_EQ(at(readBack(target), 4, 2, 2), src);
}

TEST(BlendSpans, EveryVectorWidthGivesTheReferenceBitsForEveryFactorPair)
{
    // Runs of clear and opaque pixels take the loops' shortcuts; the rest
    // are random. 45 pixels reach every loop's tail.
    std::vector<uint32_t> src(45), dst(45);
    // A fixed seed keeps the pixels the same on each run, so a failing index can be reproduced.
    uint32_t seed = 5;
    for (size_t i = 0; i < src.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        uint32_t alpha = i < 8 ? 0 : (i < 24 ? 255 : seed >> 24);
        // Clear pixels keep random colour bits. A pair such as ONE and ONE still adds that colour,
        // so a loop that skipped pixels on zero alpha alone would fail here.
        src[i] = (alpha << 24) | ((seed >> 4) & 0xFFFFFF);
        dst[i] = seed * 2654435761u;
    }
    using platform::d3d::SoftBlend;
    // The opaque loops (X8R8G8B8 targets) give the same with alpha 255, also
    // where a clear source leaves the destination.
    for (uint32_t sf = D3DBLEND_ZERO; sf <= D3DBLEND_SRCALPHASAT; ++sf)
        for (uint32_t df = D3DBLEND_ZERO; df <= D3DBLEND_SRCALPHASAT; ++df)
            for (SoftBlend::Simd simd : {SoftBlend::Simd::Sse2, SoftBlend::Simd::Avx2})
                for (bool opaque : {false, true}) {
                    // The span blends in place, so each combination starts from a fresh copy and
                    // dst stays intact for the expected values.
                    std::vector<uint32_t> out = dst;
                    SoftBlend::span(sf, df, simd, opaque)(out.data(), src.data(), int32_t(out.size()));
                    for (size_t i = 0; i < out.size(); ++i) {
                        // In opaque mode alpha starts at 255, and the bits ORed in later can't
                        // change it. The factors still read the alpha stored in dst.
                        uint32_t s[4], d[4], expected = opaque ? 0xFF000000u : 0;
                        // The channels are unpacked in a loop of their own because the alpha
                        // factors need index 3 when blue, at index 0, is worked out.
                        for (int ch = 0; ch < 4; ++ch) {
                            s[ch] = (src[i] >> (8 * ch)) & 255;
                            d[ch] = (dst[i] >> (8 * ch)) & 255;
                        }
                        for (int ch = 0; ch < 4; ++ch)
                            expected |= blendChannel(s[ch], factor(sf, ch, s, d), d[ch], factor(df, ch, s, d))
                                        << (8 * ch);
                        ASSERT_EQ(out[i], expected) << "src " << sf << " dest " << df << " pixel " << i << " width "
                                                    << int(simd) << (opaque ? " opaque" : "");
                    }
                }
}

// Checks the two forms of modulateSpan against each other at both widths, then against the
// single-pixel modulate.
TEST(BlendSpans, ModulatingFromAnotherSpanGivesTheInPlaceBits)
{
    std::vector<uint32_t> src(45);
    uint32_t seed = 9;
    for (uint32_t& p : src)
        p = seed = seed * 1664525u + 1013904223u;
    using platform::d3d::SoftBlend;
    for (SoftBlend::Simd simd : {SoftBlend::Simd::Sse2, SoftBlend::Simd::Avx2}) {
        // The separate output starts as zeros, so pixels the copying form failed to write would
        // not match.
        std::vector<uint32_t> inPlace = src, copied(src.size(), 0);
        SoftBlend::modulateSpan(inPlace.data(), int32_t(src.size()), 0x9CFF4080u, simd);
        SoftBlend::modulateSpan(copied.data(), src.data(), int32_t(src.size()), 0x9CFF4080u, simd);
        EXPECT_EQ(copied, inPlace) << int(simd);
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_EQ(inPlace[i], SoftBlend::modulate(src[i], 0x9CFF4080u)) << i;
    }
}

// With destination alpha read as one, the source factor is 0 and the destination factor 1, so the
// white quad must leave the cleared colour alone. Were the clear colour's own alpha of 0 used, the
// quad would come out white.
TEST_F(Blend, OpaqueTargetReadsDestinationAlphaAsOne)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030, 1.0f, 0);
    quad(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(at(readBack(), 64, 1, 1), 0xFF102030u);
}

TEST_F(Blend, StageZeroModulatesTextureByDiffuseAndUnboundReadsWhite)
{
    // Half alpha, full red, half green and quarter blue. A diffuse of 0x80 in each channel turns
    // these into 0x40, 0x80, 0x40 and 0x20; for blue, 64 * 128 / 255 rounds to 32.
    IDirect3DTexture9* t = texture(1, 1, {0x80FF8040});
    struct Case {
        IDirect3DTexture9* texture;
        uint32_t diffuse;
        uint32_t expected;
    } cases[] = {
        {t, 0xFFFFFFFF, 0x80FF8040},
        {t, 0x80808080, 0x40804020},
        {nullptr, 0x7F123456, 0x7F123456},
    };
    IDirect3DSurface9* target = bindTarget(4, 4);
    for (const Case& c : cases) {
        device->SetTexture(0, c.texture);
        quad(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1, c.diffuse);
        EXPECT_EQ(at(readBack(target), 4, 0, 0), c.expected) << std::hex << c.diffuse;
    }
    // Gouraud: per-vertex colours interpolate across the span.
    device->SetTexture(0, nullptr);
    // Blue is 0 along the left edge and 255 along the right, and the strip's two triangles must
    // agree on the ramp between them.
    TVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFF000000, 0, 0}, {3.5f, -0.5f, 0, 1, 0xFF0000FF, 0, 0},
                    {-0.5f, 3.5f, 0, 1, 0xFF000000, 0, 0}, {3.5f, 3.5f, 0, 1, 0xFF0000FF, 0, 0}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TVertex));
    std::vector<uint32_t> image = readBack(target);
    // The centre of pixel x lies x + 0.5 from the left edge of a quad 4 wide, so blue goes from 32
    // at x = 0 to 223 at x = 3.
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(at(image, 4, x, 1) & 0xFF, uint32_t(std::lround((x + 0.5) / 4 * 255))) << x;
    t->Release();
}

TEST_F(Blend, MaskStageMultipliesAlphaByTheSecondTexture)
{
    IDirect3DTexture9* picture = texture(1, 1, {0xFF3060C0});
    IDirect3DTexture9* mask = texture(1, 1, {0x40FFFFFF});
    IDirect3DSurface9* target = bindTarget(4, 4);
    device->SetTexture(0, picture);
    device->SetTexture(1, mask);
    // Stage 1 passes the colour of stage 0 through and multiplies only the alpha, so the mask's
    // white colour plays no part.
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    // The fields must follow the order the vertex format implies: position, diffuse, then two
    // coordinate pairs, one for each stage.
    struct Vertex2 {
        float x, y, z, rhw;
        uint32_t colour;
        float u0, v0, u1, v1;
    } v[3] = {{-0.5f, -0.5f, 0, 1, 0x80FFFFFF, 0, 0, 0, 0},
              {10, -0.5f, 0, 1, 0x80FFFFFF, 1, 0, 1, 0},
              {-0.5f, 10, 0, 1, 0x80FFFFFF, 0, 1, 0, 1}};
    // The long sides of the triangle reach well past the 4x4 target, so one triangle covers it.
    // Alpha 0x80 times the mask's 0x40 is 128 * 64 / 255, which rounds to 0x20.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex2));
    // Colour from stage 0, alpha 0xFF * 0x80 * 0x40.
    EXPECT_EQ(at(readBack(target), 4, 0, 0), 0x203060C0u);
    // Disabled again, the mask no longer applies.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // The mask stays bound to stage 1, so it is the disabled operations that bring alpha back to
    // the diffuse 0x80.
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex2));
    EXPECT_EQ(at(readBack(target), 4, 0, 0), 0x803060C0u);
    mask->Release();
    picture->Release();
}

} // namespace
} // namespace k3test
