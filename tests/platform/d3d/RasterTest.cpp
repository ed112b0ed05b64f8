// Rasterization rules: pixel centres on integers, top-left fill, exact 1:1
// texturing, viewport clipping, rejected degenerate input.

#include "DeviceRig.h"

#include <cmath>
#include <limits>

namespace k3test {
namespace {

// Each value is one step of a linear congruential generator, its unsigned arithmetic wrapping
// modulo 2^32, so a seed gives the same pixels on every run. The seed is stepped before it is
// stored, so the seed itself is not the first pixel. Alpha is as random as the colour, which
// matters wherever the result is blended.
std::vector<uint32_t> lcgNoise(uint32_t count, uint32_t seed)
{
    std::vector<uint32_t> out(count);
    for (uint32_t& p : out) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    return out;
}

using Raster = DeviceRig;

// The quad is moved back by half a pixel so that each pixel centre falls on a texel centre.
// Bilinear weights are then one whole texel and nothing of its neighbours, so both filters must
// return the texture unchanged. The full 64 by 64 frame is compared, which also catches a row or
// column too many.
TEST_F(Raster, ShiftedQuadReproducesTheTextureExactlyWithPointAndLinearFilters)
{
    // An odd, non-power-of-two size so that no rounding hides behind halves.
    const uint32_t w = 37, h = 23;
    std::vector<uint32_t> pixels = lcgNoise(w * h, 7);
    IDirect3DTexture9* t = texture(w, h, pixels);
    device->SetTexture(0, t);
    for (uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SCOPED_TRACE(filter);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        // Clamping keeps a bilinear sample at the border from mixing in the opposite edge should a
        // coordinate be off by a rounding error.
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        // Horizontally this spans 4.5 to 41.5. Pixel 5 lies 0.5 into it and gets u = 0.5/37, the
        // centre of texel 0; pixel 41 lies 36.5 into it and gets the centre of texel 36, the last
        // one.
        quad(5 - 0.5f, 3 - 0.5f, 5 + w - 0.5f, 3 + h - 0.5f, 0, 0, 1, 1);
        std::vector<uint32_t> image = readBack();
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                bool inside = x >= 5 && x < 5 + w && y >= 3 && y < 3 + h;
                // Alpha is expected as 0xFF whatever the texel or the clear held: even the clear
                // to 0 reads back as 0xFF000000.
                uint32_t expected = inside ? pixels[(y - 3) * w + (x - 5)] | 0xFF000000u : 0xFF000000u;
                ASSERT_EQ(at(image, 64, x, y), expected) << x << "," << y;
            }
    }
    t->Release();
}

// Every triangle adds 1 to each colour channel, so the low byte of a pixel counts how many
// triangles covered it. Neighbouring triangles share the edges that run from the centre to the
// ring, and a pixel centre lying on such an edge must go to one of the two, not both and not
// neither.
TEST_F(Raster, TopLeftRuleCoversSharedEdgesExactlyOnce)
{
    // Additive blending shows any pixel drawn twice or missed.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // A fan of triangles around an off-grid centre, edges through pixel centres.
    const float cx = 20.0f, cy = 30.0f;
    // The first point is repeated at the end to close the ring, so seven entries make six
    // triangles. The points run clockwise on the screen around the centre, which gives all six the
    // same winding.
    const float ring[][2] = {{4, 4}, {36, 4}, {60, 17.5f}, {60, 60}, {30, 60}, {4, 44}, {4, 4}};
    for (int i = 0; i + 1 < 7; ++i) {
        TVertex v[3] = {{cx, cy, 0, 1, 0xFF010101, 0, 0},
                        {ring[i][0], ring[i][1], 0, 1, 0xFF010101, 0, 0},
                        {ring[i + 1][0], ring[i + 1][1], 0, 1, 0xFF010101, 0, 0}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TVertex));
    }
    std::vector<uint32_t> image = readBack();
    // Pixels outside the ring stay at 0, so the sweep can only demand at most one. That pixels are
    // covered at all is asked for at chosen points below, the first being the corner all six
    // triangles share.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_LE(at(image, 64, x, y) & 0xFF, 1u) << x << "," << y;
    // Interior pixels are covered; the outline's own centres follow the rule.
    EXPECT_EQ(at(image, 64, 20, 30) & 0xFF, 1u);
    EXPECT_EQ(at(image, 64, 4, 20) & 0xFF, 1u);  // left edge: inclusive
    EXPECT_EQ(at(image, 64, 20, 4) & 0xFF, 1u);  // top edge: inclusive
    EXPECT_EQ(at(image, 64, 60, 40) & 0xFF, 0u); // right edge: exclusive
    EXPECT_EQ(at(image, 64, 20, 60) & 0xFF, 0u); // bottom edge: exclusive
}

// The same red area is asked for along two paths, corners already in screen space and corners sent
// through the transforms. Both shapes reach far beyond the viewport on every side, so its edges
// alone decide which pixels are lit.
TEST_F(Raster, ViewportClipsPretransformedAndTransformedDrawsToItsEdges)
{
    // The members follow the order the vertex format XYZ, DIFFUSE, TEX1 prescribes, since the draw
    // reads them as raw memory with sizeof as the stride.
    struct LVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    for (bool transformed : {false, true}) {
        SCOPED_TRACE(transformed);
        // A clear is confined to the viewport, so the whole target has to be set again first.
        // Otherwise the second round would keep the first round's red pixels outside the small
        // viewport.
        D3DVIEWPORT9 full = {0, 0, 64, 64, 0, 1};
        device->SetViewport(&full);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        D3DVIEWPORT9 vp = {10, 12, 20, 9, 0, 1};
        ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
        if (transformed) {
            // A triangle far larger than the screen, partly behind the eye.
            device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            // With identity transforms, the Direct3D default, the last corner's z of -0.5 lies
            // before the near limit of 0. The near plane cuts both long sides halfway, at y = 75,
            // and what remains still covers the whole range of -1 to 1 that maps to the viewport.
            LVertex v[3] = {{-50, -50, 0.5f, 0xFFFF0000, 0, 0},
                            {50, -50, 0.5f, 0xFFFF0000, 0, 0},
                            {0, 200, -0.5f, 0xFFFF0000, 0, 0}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(LVertex));
            device->SetFVF(kTVertexFvf);
        } else {
            quad(-1000, -1000, 1000, 1000, 0, 0, 1, 1, 0xFFFF0000);
        }
        std::vector<uint32_t> image = readBack();
        uint32_t covered = 0;
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                bool red = at(image, 64, x, y) == 0xFFFF0000u;
                bool inside = x >= 10 && x < 30 && y >= 12 && y < 21;
                if (!inside) {
                    ASSERT_FALSE(red) << x << "," << y;
                }
                covered += red;
            }
        // The loop has ruled out red pixels outside the viewport, so a count of 20 times 9 means
        // that each of the 180 pixels inside is red.
        EXPECT_EQ(covered, 20u * 9u);
    }
}

TEST_F(Raster, OrthographicTransformMapsUnitsToPixelsWithTheHalfPixelRule)
{
    // The 2D view: ortho projection, view moving the origin to the top-left.
    D3DMATRIX proj = {{{2.0f / 64, 0, 0, 0}, {0, 2.0f / 64, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // Vectors are rows, so the last row is the translation. For x = 8 the view gives 8 - 32.5 =
    // -24.5, the projection -0.765625 and the viewport 7.5; x = 12 lands on 11.5, so pixels 8 to
    // 11 are lit. The y axis is flipped: y = 4 becomes 28.5 and lands on 3.5, making row 4 the
    // first.
    D3DMATRIX view = {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {-32 - 0.5f, 32 + 0.5f, 0, 1}}};
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    struct LVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    } v[4] = {{8, 4, 0, 0xFF00FF00, 0, 0}, {12, 4, 0, 0xFF00FF00, 0, 0}, {8, 6, 0, 0xFF00FF00, 0, 0},
              {12, 6, 0, 0xFF00FF00, 0, 0}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(v[0]));
    std::vector<uint32_t> image = readBack();
    // The checked corner is larger than the 4 by 2 pixel quad, so a shift by one pixel in either
    // direction fails as well.
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            EXPECT_EQ(at(image, 64, x, y) == 0xFF00FF00u, x >= 8 && x < 12 && y >= 4 && y < 6) << x << "," << y;
}

// The engine's pictures come through the matrices as strips of two
// triangles. Those that land upright are drawn as the rectangle the same
// corners sent pretransformed make, pixel for pixel (at one texel per
// pixel, enlarged, shrunk, mirrored and half a pixel off, bilinear and
// point sampled, blended), and cover exactly the pixels of their two
// triangles (a list of two is never taken for a rectangle).
TEST_F(Raster, AnUprightQuadThroughTheMatricesIsDrawnAsItsPretransformedRectangle)
{
    const uint32_t w = 29, h = 19;
    const std::vector<uint32_t> pixels = lcgNoise(w * h, 11);
    IDirect3DTexture9* t = texture(w, h, pixels);
    // Units are pixels, the origin at the top left, without the half-pixel
    // shift: the pretransformed corners are the same less half a pixel.
    D3DMATRIX proj = {{{2.0f / 64, 0, 0, 0}, {0, 2.0f / 64, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    D3DMATRIX view = {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {-32 - 0.5f, 32 + 0.5f, 0, 1}}};
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetTransform(D3DTS_VIEW, &view);
    // With blending on, a pixel drawn twice, for instance along the diagonal between the two
    // triangles, ends up with another colour than one drawn once.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    struct LVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    struct Case {
        float x0, y0, x1, y1;
    };
    // An x1 below x0 mirrors the picture: 40 - 29 = 11. The case starting at 4.5 lands on 4 once
    // the half pixel is taken off, so its pixel centres fall on the borders between texels, where
    // bilinear mixes neighbours evenly and point sampling has to settle a tie the same way on both
    // paths.
    const Case cases[] = {
        {3, 5, 3 + w, 5 + h},        {2, 1, 2 + 1.5f * w, 1 + 1.5f * h}, {7, 9, 7 + 0.75f * w, 9 + 0.75f * h},
        {40, 30, 40 - w, 30 + h},    {4.5f, 6.5f, 4.5f + w, 6.5f + h},   {0.25f, 2, 61.75f, 62},
    };
    // Draws one case on a fresh background and returns the whole frame, so that comparing two
    // results also covers the pixels around the quad. The clear is needed each time because the
    // draws blend with what is there. The vertex format is set on both branches since calls
    // alternate between them; `type` has no effect on the pretransformed one.
    auto draw = [&](const Case& c, bool pretransformed, D3DPRIMITIVETYPE type) {
        const uint32_t colour = 0xC0FFFFFF;
        const LVertex strip[4] = {{c.x0, c.y0, 0, colour, 0, 0}, {c.x1, c.y0, 0, colour, 1, 0},
                                  {c.x0, c.y1, 0, colour, 0, 1}, {c.x1, c.y1, 0, colour, 1, 1}};
        // The strip's second triangle, corners 1, 2, 3, is written as 2, 1, 3, because a strip
        // reverses the winding of every other triangle and a list does not.
        const LVertex list[6] = {strip[0], strip[1], strip[2], strip[2], strip[1], strip[3]};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        if (pretransformed) {
            device->SetFVF(kTVertexFvf);
            quad(c.x0 - 0.5f, c.y0 - 0.5f, c.x1 - 0.5f, c.y1 - 0.5f, 0, 0, 1, 1, colour);
        } else {
            device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            device->DrawPrimitiveUP(type, 2, type == D3DPT_TRIANGLESTRIP ? strip : list, sizeof(LVertex));
        }
        return readBack();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quad " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        device->SetTexture(0, t);
        for (uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
            device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
            const std::vector<uint32_t> transformed = draw(c, false, D3DPT_TRIANGLESTRIP);
            ASSERT_EQ(transformed, draw(c, true, D3DPT_TRIANGLESTRIP)) << "filter " << filter;
            // Two empty frames would compare equal above, so the frame must also differ from the
            // bare background.
            EXPECT_NE(transformed, std::vector<uint32_t>(transformed.size(), 0xFF203040u)) << "the quad was drawn";
        }
        // Without a texture the quad has one flat colour, so the strip and the list can only
        // differ in which pixels they cover and how often.
        device->SetTexture(0, nullptr);
        ASSERT_EQ(draw(c, false, D3DPT_TRIANGLESTRIP), draw(c, false, D3DPT_TRIANGLELIST)) << "coverage";
    }
    t->Release();
}

// A draw's triangles share its path but each has its colour: one list of
// triangles of other colours, plain and through a white texture, gives
// each its own.
TEST_F(Raster, EveryTriangleOfADrawKeepsItsOwnColour)
{
    // The last colour has an alpha of 0x80. Blending is not turned on here, so its colour must
    // arrive unscaled, and the read pixel is expected with alpha 0xFF.
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF2040C0, 0x80FFFFFF};
    std::vector<TVertex> list;
    for (uint32_t i = 0; i < 4; ++i) {
        // The triangles start at x = 4, 18, 32 and 46 and are 12 wide, which leaves gaps between
        // them. The pixel checked later, 5 + 14 * i in row 6, lies just inside the right-angled
        // corner of its own triangle.
        const float x0 = 4.0f + 14.0f * float(i), x1 = x0 + 12.0f;
        list.push_back({x0, 4, 0, 1, colours[i], 0, 0});
        list.push_back({x1, 4, 0, 1, colours[i], 1, 0});
        list.push_back({x0, 40, 0, 1, colours[i], 0, 1});
    }
    // Multiplying by white changes nothing, so the textured pass can be held to the same colours
    // as the plain one.
    IDirect3DTexture9* white = texture(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    for (IDirect3DTexture9* t : {static_cast<IDirect3DTexture9*>(nullptr), white}) {
        SCOPED_TRACE(t ? "textured" : "plain");
        device->SetTexture(0, t);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, list.data(), sizeof(TVertex)), D3D_OK);
        std::vector<uint32_t> image = readBack();
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(at(image, 64, 5 + 14 * i, 6), colours[i] | 0xFF000000u) << i;
    }
    device->SetTexture(0, nullptr);
    white->Release();
}

// Bad geometry is dropped without an error: each draw still returns D3D_OK and leaves the cleared
// frame as it was.
TEST_F(Raster, DegenerateAndNonFiniteTrianglesDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case breaks one thing in a triangle. The zero-area one runs along the diagonal straight
    // through pixel centres, so it is not merely missed by them. The sliver has an area, but
    // between x = 1.2 and 1.8 it never reaches the centres at 1 and 2.
    struct Case {
        const char* name;
        TVertex v[3];
    } cases[] = {
        {"zero area", {{1, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {30, 30, 0, 1, 0xFFFFFFFF, 0, 0}, {60, 60, 0, 1, 0xFFFFFFFF, 0, 0}}},
        {"NaN position", {{nan, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {60, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1, 60, 0, 1, 0xFFFFFFFF, 0, 0}}},
        {"infinite position", {{-inf, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {60, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1, 60, 0, 1, 0xFFFFFFFF, 0, 0}}},
        {"NaN texture coordinate", {{1, 1, 0, 1, 0xFFFFFFFF, nan, 0}, {60, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1, 60, 0, 1, 0xFFFFFFFF, 0, 0}}},
        {"zero rhw", {{1, 1, 0, 0, 0xFFFFFFFF, 0, 0}, {60, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1, 60, 0, 1, 0xFFFFFFFF, 0, 0}}},
        {"thin sliver between centres", {{1.2f, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1.8f, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1.5f, 60, 0, 1, 0xFFFFFFFF, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, c.v, sizeof(TVertex)), D3D_OK);
        for (uint32_t p : readBack())
            ASSERT_EQ(p, 0xFF000000u);
    }
    // A huge but finite triangle still fills the screen.
    TVertex big[3] = {{-1e30f, -1e30f, 0, 1, 0xFFFFFFFF, 0, 0}, {1e30f, -1e30f, 0, 1, 0xFFFFFFFF, 0, 0},
                      {0, 1e30f, 0, 1, 0xFFFFFFFF, 0, 0}};
    // The product of two such coordinates is about 1e60, far past the largest float of about
    // 3.4e38, so the size must not overflow into a rejected triangle. The last case left the
    // target black, so white everywhere can only come from this draw.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, big, sizeof(TVertex));
    for (uint32_t p : readBack())
        ASSERT_EQ(p, 0xFFFFFFFFu);
}

TEST_F(Raster, PretransformedTexturingIsPerspectiveCorrect)
{
    // Texel x holds the value x, so the red channel shows the coordinate.
    std::vector<uint32_t> ramp(256);
    for (uint32_t x = 0; x < 256; ++x)
        ramp[x] = 0xFF000000u | (x << 16);
    IDirect3DTexture9* t = texture(256, 1, ramp);
    device->SetTexture(0, t);
    // These are the rhw values, the reciprocal of the distance. They change only from left to
    // right, so all rows look alike and checking one is enough.
    const float q0 = 1.0f, q1 = 0.25f; // the right side is four times as far
    TVertex v[4] = {{-0.5f, -0.5f, 0, q0, 0xFFFFFFFF, 0, 0}, {63.5f, -0.5f, 0, q1, 0xFFFFFFFF, 1, 0},
                    {-0.5f, 63.5f, 0, q0, 0xFFFFFFFF, 0, 1}, {63.5f, 63.5f, 0, q1, 0xFFFFFFFF, 1, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TVertex));
    std::vector<uint32_t> image = readBack();
    for (uint32_t x : {0u, 16u, 32u, 48u, 63u}) {
        double s = (x + 0.5) / 64.0;
        // Both u times rhw and rhw are linear on the screen, and their quotient is the true
        // coordinate. For x = 32, s is 0.5078 and u is 0.1270 / 0.6191 = 0.2051, which is texel
        // 52; plain linear interpolation would give 130.
        double u = (s * q1) / ((1 - s) * q0 + s * q1);
        uint32_t expected = uint32_t(std::floor(u * 256));
        EXPECT_EQ((at(image, 64, x, 10) >> 16) & 255, expected) << x;
    }
    t->Release();
}

TEST_F(Raster, LinesAndPointsLightPixelCentres)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // The end point of a line is not drawn, so from 2 to 9 it lights pixels 2 to 8, seven in all.
    TVertex line[2] = {{2, 5, 0, 1, 0xFF0000FF, 0, 0}, {9, 5, 0, 1, 0xFF0000FF, 0, 0}};
    device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TVertex));
    // The first point goes to the nearest pixel centre, (20, 21). The second lies right of the 64
    // pixel wide target and must light nothing, not wrap or be clamped to the edge.
    TVertex pts[2] = {{20.2f, 20.7f, 0, 1, 0xFF00FF00, 0, 0}, {70, 3, 0, 1, 0xFF00FF00, 0, 0}};
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 2, pts, sizeof(TVertex));
    std::vector<uint32_t> image = readBack();
    for (uint32_t x = 0; x < 12; ++x)
        EXPECT_EQ(at(image, 64, x, 5) == 0xFF0000FFu, x >= 2 && x < 9) << x;
    EXPECT_EQ(at(image, 64, 20, 21), 0xFF00FF00u);
    uint32_t lit = 0;
    for (uint32_t p : image)
        lit += p != 0xFF000000u;
    // Seven pixels of the line and one point: the total shows that nothing was lit elsewhere.
    EXPECT_EQ(lit, 7u + 1u);
}

TEST_F(Raster, ClearTouchesOnlyTheViewportAndItsRectangles)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
    D3DVIEWPORT9 vp = {8, 8, 16, 16, 0, 1};
    device->SetViewport(&vp);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFAABBCC, 1.0f, 0);
    // The rectangle reaches outside the viewport on the top and left, so only the overlap, 8 to 11
    // in both directions, takes the new colour.
    D3DRECT r = {0, 0, 12, 12};
    device->Clear(1, &r, D3DCLEAR_TARGET, 0xFF445566, 1.0f, 0);
    std::vector<uint32_t> image = readBack();
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint32_t expected = 0xFF112233;
            if (x >= 8 && x < 24 && y >= 8 && y < 24)
                expected = (x < 12 && y < 12) ? 0xFF445566 : 0xFFAABBCC;
            ASSERT_EQ(at(image, 64, x, y), expected) << x << "," << y;
        }
    // A viewport outside the target is refused; an empty one draws nothing.
    D3DVIEWPORT9 outside = {60, 0, 10, 10, 0, 1};
    EXPECT_EQ(device->SetViewport(&outside), D3DERR_INVALIDCALL);
    D3DVIEWPORT9 empty = {5, 5, 0, 0, 0, 1};
    EXPECT_EQ(device->SetViewport(&empty), D3D_OK);
    quad(-10, -10, 100, 100, 0, 0, 1, 1, 0xFFFFFFFF);
    // The quad would cover the entire target, so an unchanged frame shows that the empty viewport
    // really replaced the one before it.
    EXPECT_EQ(readBack(), image);
}

TEST_F(Raster, ScissorCutsDrawsAndClearsWhileItsTestIsOn)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Right and bottom are exclusive: columns 8 to 23 and rows 10 to 12. The rectangle is set
    // while the test is still off and must not affect the next draw, but it has to be kept for
    // when the test is turned on.
    RECT cut = {8, 10, 24, 13};
    ASSERT_EQ(device->SetScissorRect(&cut), D3D_OK);
    quad(0, 0, 64, 2, 0, 0, 1, 1, 0xFF0000FF);  // test off: the whole row band
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    // It starts at row 11, one below the top of the scissor rectangle. Row 10 therefore keeps the
    // green of the clear, which shows the clear and the draw being cut separately.
    quad(-100, 11, 100, 100, 0, 0, 1, 1, 0xFFFF0000);
    std::vector<uint32_t> image = readBack();
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint32_t expected = y < 2 ? 0xFF0000FF : 0xFF000000;
            if (x >= 8 && x < 24 && y >= 10 && y < 13)
                expected = y >= 11 ? 0xFFFF0000 : 0xFF00FF00;
            ASSERT_EQ(at(image, 64, x, y), expected) << x << "," << y;
        }
    RECT inverted = {20, 10, 8, 13};
    EXPECT_EQ(device->SetScissorRect(&inverted), D3DERR_INVALIDCALL);
    // A render target set again takes the scissor rectangle back to all of it.
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // The rectangle set earlier ended at 24 and 13, so reading 64 and 64 afterwards shows the
    // reset. It happens even though the surface is only the back buffer again.
    device->SetRenderTarget(0, back);
    back->Release();
    RECT now = {};
    device->GetScissorRect(&now);
    EXPECT_EQ(now.right, 64);
    EXPECT_EQ(now.bottom, 64);
}

} // namespace
} // namespace k3test

namespace k3test {
namespace {

// Position, normal and texture coordinate stand in the order the vertex format XYZ, NORMAL, TEX1
// prescribes; the draw reads the array by that layout.
struct NVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

TEST_F(Raster, DepthTestKeepsTheNearerSurfaceWhateverTheOrder)
{
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr),
              D3D_OK);
    // The surface has to be bound before the clear, which also fills it with 1.0, the farthest
    // depth. Left unfilled, the first square could fail the test against whatever the surface
    // held.
    device->SetDepthStencilSurface(depth);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Draws a 20 by 20 pixel square of one depth at the top edge. Smaller z is nearer.
    auto square = [&](float x0, float z, uint32_t colour) {
        TVertex v[4] = {{x0, 0, z, 1, colour, 0, 0}, {x0 + 20, 0, z, 1, colour, 0, 0}, {x0, 20, z, 1, colour, 0, 0},
                        {x0 + 20, 20, z, 1, colour, 0, 0}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TVertex));
    };
    square(0, 0.25f, 0xFFFF0000);  // near, drawn first
    square(10, 0.75f, 0xFF00FF00); // far, overlaps x 10..19
    std::vector<uint32_t> image = readBack();
    EXPECT_EQ(at(image, 64, 15, 5), 0xFFFF0000u);
    EXPECT_EQ(at(image, 64, 25, 5), 0xFF00FF00u);
    // Without the depth test the later draw wins.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // The depth buffer still holds 0.25 from the near square here, so the far one can win only
    // because the test is no longer made.
    square(10, 0.75f, 0xFF00FF00);
    EXPECT_EQ(at(readBack(), 64, 15, 5), 0xFF00FF00u);
    device->SetDepthStencilSurface(nullptr);
    depth->Release();
}

TEST_F(Raster, DirectionalLightShadesNormalFormatVertices)
{
    D3DMATRIX proj = {{{2.0f / 64, 0, 0, 0}, {0, 2.0f / 64, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    // Zeroing the rest leaves the material without ambient or emissive colour, so the directional
    // light is all that can brighten a face.
    D3DMATERIAL9 material = {};
    material.Diffuse = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.5f, 0.0f, 1};
    light.Direction = {0, 0, 1}; // shining along +z, onto faces whose normal is -z
    device->SetLight(0, &light);
    device->LightEnable(0, 1);
    // The light's strength is the dot product of the normal and the reversed direction. For nz =
    // -1 it is 1, giving the light's own colour, with 0.5 * 255 = 127.5 rounded up to 0x80. For nz
    // = 1 it is -1 and is held at 0, giving black.
    for (float nz : {-1.0f, 1.0f}) {
        NVertex v[3] = {{-32, 32, 0.5f, 0, 0, nz, 0, 0}, {32, 32, 0.5f, 0, 0, nz, 0, 0}, {-32, -32, 0.5f, 0, 0, nz, 0, 0}};
        // The blue background tells a face that was drawn black from one that was not drawn.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(NVertex));
        EXPECT_EQ(at(readBack(), 64, 2, 2), nz < 0 ? 0xFFFF8000u : 0xFF000000u) << nz;
    }
}

} // namespace
} // namespace k3test
