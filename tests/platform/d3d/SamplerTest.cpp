// Texture storage and sampling: every format through LockRect and back,
// addressing at the edges, bilinear weights, mip selection, render targets
// read as textures.

#include "DeviceRig.h"

#include <algorithm>

#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftSurface.h"

#include <cstring>

namespace k3test {
namespace {

using Sampler = DeviceRig;

// One row of the format table. The bytes of raw are in memory order, and its size doubles as the
// format's bytes per pixel in the pitch and copy arithmetic.
struct FormatCase {
    D3DFORMAT format;
    std::vector<uint8_t> raw; // one pixel as stored
    uint32_t argb;            // how the pipeline reads it
};

TEST_F(Sampler, EveryFormatStoresExactBitsAndSamplesAsExpected)
{
    // Words are little-endian and narrow channels are widened to eight bits. {0x5A, 0x3C} is the
    // word 0x3C5A, so A4R4G4B4 gives alpha 3, red C, green 5, blue A and reads 0x33CC55AA. {0xE0,
    // 0x83} is 0x83E0: alpha bit set and green 31, hence 0xFF00FF00. Formats without alpha read as
    // opaque.
    const FormatCase cases[] = {
        {D3DFMT_A8R8G8B8, {0x30, 0x20, 0x10, 0x80}, 0x80102030},
        {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0xFF102030},
        {D3DFMT_R8G8B8, {0x30, 0x20, 0x10}, 0xFF102030},
        {D3DFMT_R5G6B5, {0xFF, 0xFF}, 0xFFFFFFFF},
        {D3DFMT_R5G6B5, {0x1F, 0xF8}, 0xFFFF0000 | 0x00FF},
        {D3DFMT_X1R5G5B5, {0x00, 0x7C}, 0xFFFF0000},
        {D3DFMT_A1R5G5B5, {0x1F, 0x00}, 0x000000FF},
        {D3DFMT_A1R5G5B5, {0xE0, 0x83}, 0xFF00FF00},
        {D3DFMT_A4R4G4B4, {0x5A, 0x3C}, 0x33CC55AA},
    };
    // With blending on, the texel's alpha would mix the colour with what the target held, and the
    // comparison with argb would no longer show the bare texel.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    IDirect3DSurface9* target = bindTarget(8, 8);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Rows must be packed without padding: four R8G8B8 pixels take exactly 12 bytes.
        EXPECT_EQ(uint32_t(lr.Pitch), 4 * c.raw.size());
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * c.raw.size(), c.raw.data(),
                            c.raw.size());
        t->UnlockRect(0);
        blit(t, 4, 4);
        std::vector<uint32_t> image = readBack(target);
        EXPECT_EQ(at(image, 8, 3, 3), c.argb);
        // Read back exactly what was written.
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Compares the first pixel of the last row, which is found only if the pitch is the same
        // as when it was written.
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(lr.pBits) + 3 * lr.Pitch, c.raw.data(), c.raw.size()), 0);
        t->UnlockRect(0);
        t->Release();
    }
}

// Draws an untextured quad into each format, copies the target to system memory and compares the
// stored bits, so no sampling conversion can hide how the colour was packed.
TEST_F(Sampler, RenderTargetFormatsStoreTheQuantisedColour)
{
    // White in R5G6B5 reads 0xFFFF, i.e. 248/252/248 with the low bits zero.
    struct Case {
        // Grey 0x80 becomes 16, 32 and 16 in R5G6B5, that is 0x8000 | 0x0400 | 0x0010 = 0x8410.
        // Bits that a format leaves unused are stored set: red in X1R5G5B5 is 0x7C00 with the top
        // bit added, 0xFC00, and X8R8G8B8 replaces alpha 0x12 with 0xFF.
        D3DFORMAT format;
        uint32_t colour;
        uint32_t raw;
    } cases[] = {{D3DFMT_R5G6B5, 0xFFFFFFFF, 0xFFFF}, {D3DFMT_R5G6B5, 0xFF808080, 0x8410},
                 {D3DFMT_X1R5G5B5, 0xFFFF0000, 0xFC00}, {D3DFMT_X8R8G8B8, 0x12345678, 0xFF345678},
                 {D3DFMT_A8R8G8B8, 0x12345678, 0x12345678}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        IDirect3DTexture9* rt = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &rt, nullptr),
                  D3D_OK);
        IDirect3DSurface9* target = nullptr;
        rt->GetSurfaceLevel(0, &target);
        device->SetRenderTarget(0, target);
        device->SetTexture(0, nullptr);
        // Pixel centres lie on whole coordinates, so edges at -0.5 and 3.5 enclose exactly pixels
        // 0 to 3 in each direction.
        quad(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1, c.colour);
        IDirect3DTexture9* copy = nullptr;
        // GetRenderTargetData needs a system memory destination of the same size and format as the
        // target, so the copy is created with the case's own format.
        device->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
        IDirect3DSurface9* level = nullptr;
        copy->GetSurfaceLevel(0, &level);
        ASSERT_EQ(device->GetRenderTargetData(target, level), D3D_OK);
        D3DLOCKED_RECT lr;
        copy->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
        // Starts at zero because a 16-bit format fills only the two low bytes, and the whole word
        // is compared. The pixel read is the first one of the second row.
        uint32_t raw = 0;
        std::memcpy(&raw, static_cast<uint8_t*>(lr.pBits) + lr.Pitch, SoftFormat::unitBytes(c.format));
        EXPECT_EQ(raw, c.raw);
        if (c.format == D3DFMT_R5G6B5 && c.colour == 0xFFFFFFFF) {
            EXPECT_EQ((raw >> 8) & 0xF8, 248u);
            EXPECT_EQ((raw >> 3) & 0xFC, 252u);
            EXPECT_EQ((raw << 3) & 0xF8, 248u);
        }
        copy->UnlockRect(0);
        level->Release();
        copy->Release();
        // The back buffer becomes the target again before the texture is released. GetBackBuffer
        // adds a reference, which is given back once the device has the surface.
        IDirect3DSurface9* back = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        device->SetRenderTarget(0, back);
        back->Release();
        target->Release();
        rt->Release();
    }
}

TEST_F(Sampler, CompressedBlocksDecodeOnSampling)
{
    // One DXT1 block: colour 0 red, colour 1 blue, rows using indices 0..3.
    const uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    // DXT5: alpha 255/0 interpolated, colour block as above.
    uint8_t dxt5[16] = {255, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    dxt5[2] = 0x01 | (0x07 << 3); // pixel 0 alpha index 1 (0), pixel 1 index 7 (255)
    // The colour block starts with 0xF800 and 0x001F. As the first is larger, indices 2 and 3 are
    // the mixes at one and two thirds: (2 * 255 + 0) / 3 = 0xAA red with 0x55 blue, then the
    // reverse. The index bytes 0x00, 0x55, 0xAA and 0xFF give each row a single index, 0 to 3 from
    // the top.
    struct Case {
        D3DFORMAT format;
        const uint8_t* block;
        uint32_t bytes;
        uint32_t pixel[4]; // (0,0) (0,1) (0,2) (0,3)
    } cases[] = {
        {D3DFMT_DXT1, dxt1, 8, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}},
        {D3DFMT_DXT5, dxt5, 16, {0x00FF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}},
    };
    IDirect3DSurface9* target = bindTarget(8, 8);
    for (const Case& c : cases) {
        IDirect3DTexture9* t = nullptr;
        // 6x5: not a multiple of the block size, so the last blocks are partial.
        ASSERT_EQ(device->CreateTexture(6, 5, 1, 0, c.format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        t->LockRect(0, &lr, nullptr, 0);
        // The pitch of a compressed level counts a row of blocks, not of pixels: six pixels across
        // need two blocks, so 16 bytes for DXT1 and 32 for DXT5.
        EXPECT_EQ(uint32_t(lr.Pitch), 2 * c.bytes);
        for (int b = 0; b < 4; ++b)
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + (b / 2) * lr.Pitch + (b % 2) * c.bytes, c.block, c.bytes);
        t->UnlockRect(0);
        blit(t, 6, 5);
        std::vector<uint32_t> image = readBack(target);
        // Pixel 1 of each DXT5 row uses alpha index 7 only in the first row.
        EXPECT_EQ(at(image, 8, 0, 0), c.pixel[0]);
        // Column 4 is the first pixel of the second block, which holds the same data as the first,
        // so it must repeat pixel (0,0), alpha included.
        EXPECT_EQ(at(image, 8, 4, 0), c.pixel[0]);
        // Setting the alpha bits on the sampled value leaves only the colour to be compared in
        // rows 1 to 3.
        EXPECT_EQ(at(image, 8, 0, 1) | 0xFF000000u, c.pixel[1]);
        EXPECT_EQ(at(image, 8, 0, 2) | 0xFF000000u, c.pixel[2]);
        EXPECT_EQ(at(image, 8, 0, 3) | 0xFF000000u, c.pixel[3]);
        EXPECT_EQ(at(image, 8, 1, 4), at(image, 8, 1, 0)) << "partial block row";
        t->Release();
    }
}

TEST_F(Sampler, AddressModesRepeatMirrorOrClampOutsideTheTexture)
{
    // Each texel's blue byte is its own column number, so the low byte of a drawn pixel tells
    // which texel was read.
    IDirect3DTexture9* t = texture(4, 1, {0xFF000000, 0xFF000001, 0xFF000002, 0xFF000003});
    device->SetTexture(0, t);
    // Pixel 0 has its centre at u = -0.875, texel coordinate -3.5, which falls in column -4.
    // Wrapping takes that to 0, mirroring to 3 and clamping to 0. Pixel 8 falls in column 4, which
    // gives 0, 3 and 3.
    struct Case {
        uint32_t mode;
        uint32_t expected[12];
    } cases[] = {
        {D3DTADDRESS_WRAP, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {D3DTADDRESS_MIRROR, {3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0}},
        {D3DTADDRESS_CLAMP, {0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.mode);
        // 12 pixels over u in [-1, 2]: one texel per pixel.
        quad(-0.5f, -0.5f, 11.5f, 0.5f, -1, 0, 2, 1);
        std::vector<uint32_t> image = readBack();
        for (uint32_t x = 0; x < 12; ++x)
            EXPECT_EQ(at(image, 64, x, 0) & 0xFF, c.expected[x]) << x;
    }
    t->Release();
}

// Both rows of the texture are alike, so the vertical weights cancel out and the first row of
// pixels shows the horizontal ones alone.
TEST_F(Sampler, BilinearFilterWeighsTheFourNearestTexels)
{
    IDirect3DTexture9* t = texture(2, 2, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
    device->SetTexture(0, t);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The quad is magnified, four pixels to a texel. Point sampling for minification makes a wrong
    // choice between the two filters show up as hard steps.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // Pixel 0 samples 0.375 of a texel left of the first centre. Wrapping would blend in the white
    // texel from the far side and give about 96, where clamping gives 0.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // 8 x 8 pixels over the 2 x 2 texels: centres at texel coordinates (x + 0.5) / 4.
    quad(-0.5f, -0.5f, 7.5f, 7.5f, 0, 0, 1, 1);
    std::vector<uint32_t> image = readBack();
    // Less half a texel, pixel 2 lies at 2.5 / 4 - 0.5 = 0.125 between the texels, so 255 * 0.125
    // is about 32; pixel 3 lies at 0.375, about 96. The tolerance of one allows for rounding.
    const uint32_t expected[8] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_NEAR(double(at(image, 64, x, 0) & 0xFF), double(expected[x]), 1.0) << x;
    t->Release();
}

TEST_F(Sampler, BilinearAtOneTexelPerPixelWeighsEveryPixelAlikeAtEveryVectorWidth)
{
    // A sprite drawn 1:1 at a fractional position: every pixel has the same
    // weights, 0.7 across and 0.35 down, each direction rounded to 1/256
    // before the next; texels past the edge are clamped.
    const uint32_t w = 45, h = 5;
    std::vector<uint32_t> pixels(w * h);
    uint32_t seed = 11;
    for (uint32_t& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = seed ^ (seed >> 13);
    }
    // Reference fetch that repeats the edge texels, matching the clamp address mode set on the
    // device below.
    auto texel = [&](int32_t x, int32_t y) {
        return pixels[size_t(std::clamp(y, 0, int32_t(h) - 1)) * w + size_t(std::clamp(x, 0, int32_t(w) - 1))];
    };
    // Weights are rounded to 1/256: 0.7 -> 179, 0.35 -> 90.
    const uint32_t fx = 179, fy = 90;
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "widest" : "SSE2");
        // Drops the device that the rig or the previous pass made, so that each width draws on a
        // fresh one.
        TearDown();
        create(64, 64, D3DFMT_A8R8G8B8);
        platform::testing::allowD3DWideSimd(wide);
        IDirect3DTexture9* t = texture(w, h, pixels);
        device->SetTexture(0, t);
        // At one texel per pixel the footprint may round either way.
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        // Pixel x reads texel coordinate x - 2.8 - 0.5 = (x - 4) + 0.7; rows
        // likewise (y - 2) + 0.35.
        const float left = 2.8f, top = 1.15f;
        quad(left, top, left + float(w), top + float(h), 0, 0, 1, 1);
        std::vector<uint32_t> image = readBack();
        // The first pixel centres inside the quad are x = 3 (past 2.8) and y = 2 (past 1.15), and
        // the quad spans w by h pixels from there.
        for (uint32_t y = 2; y < 2 + h; ++y)
            for (uint32_t x = 3; x < 3 + w; ++x) {
                // The left and upper texel of the four. At x = 3 it is column -1, which texel()
                // clamps to 0; at the last column the right neighbour is clamped instead.
                int32_t i = int32_t(x) - 4, j = int32_t(y) - 2;
                uint32_t expected = 0;
                for (uint32_t shift = 0; shift < 32; shift += 8) {
                    auto c = [&](int32_t dx, int32_t dy) { return (texel(i + dx, j + dy) >> shift) & 255; };
                    // Adding 128 before the shift rounds to nearest. Between 0 and 255 the result
                    // is (255 * 179 + 128) >> 8 = 178. Rounding each row before the vertical step
                    // matters, because a single rounding at the end can differ by one and the
                    // comparison is exact.
                    uint32_t upper = (c(0, 0) * (256 - fx) + c(1, 0) * fx + 128) >> 8;
                    uint32_t lower = (c(0, 1) * (256 - fx) + c(1, 1) * fx + 128) >> 8;
                    expected |= ((upper * (256 - fy) + lower * fy + 128) >> 8) << shift;
                }
                ASSERT_EQ(at(image, 64, x, y), expected) << x << "," << y;
            }
        t->Release();
    }
}

TEST_F(Sampler, MipFilterPicksTheLevelOfTheFootprint)
{
    IDirect3DTexture9* t = nullptr;
    // Zero levels asks for the full chain, 16, 8, 4, 2 and 1 texels wide, hence five levels. Each
    // is filled with its own colour, so the pixel drawn names the level read.
    ASSERT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    ASSERT_EQ(t->GetLevelCount(), 5u);
    const uint32_t colours[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
    for (uint32_t l = 0; l < 5; ++l) {
        D3DSURFACE_DESC desc;
        t->GetLevelDesc(l, &desc);
        EXPECT_EQ(desc.Width, 16u >> l);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        D3DLOCKED_RECT lr;
        t->LockRect(l, &lr, nullptr, 0);
        for (uint32_t y = 0; y < desc.Height; ++y)
            for (uint32_t x = 0; x < desc.Width; ++x)
                static_cast<uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] = colours[l];
        t->UnlockRect(l);
    }
    device->SetTexture(0, t);
    // The level is the base-2 logarithm of texels per pixel: 16 texels on 4 pixels is 4, level 2;
    // on 8 pixels level 1; on 1 pixel level 4. Magnified to 32 pixels it stays at level 0, as it
    // does with mip filtering off.
    struct Case {
        uint32_t mip;
        float size; // on screen, for 16 texels
        uint32_t expected;
    } cases[] = {{D3DTEXF_NONE, 4, colours[0]}, {D3DTEXF_POINT, 4, colours[2]}, {D3DTEXF_POINT, 8, colours[1]},
                 {D3DTEXF_POINT, 32, colours[0]}, {D3DTEXF_POINT, 1, colours[4]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mip);
        // Clearing keeps a pixel left by the previous case from passing for this one's result.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        quad(-0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f, 0, 0, 1, 1);
        EXPECT_EQ(at(readBack(), 64, 0, 0), c.expected);
    }
    // Linear mip filtering between levels 1 and 2 blends green and blue.
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    // Six pixels for 16 texels is 2.67 texels per pixel, whose logarithm is about 1.4. Both levels
    // therefore contribute well over the 0x20 tested below, without fixing the exact blend.
    quad(-0.5f, -0.5f, 5.5f, 5.5f, 0, 0, 1, 1);
    uint32_t p = at(readBack(), 64, 0, 0);
    EXPECT_GT(p & 0xFF, 0x20u);
    EXPECT_GT((p >> 8) & 0xFF, 0x20u);
    t->Release();
}

TEST_F(Sampler, RenderTargetDrawnThenSampledAsATexture)
{
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* target = nullptr;
    // GetRenderTarget adds a reference, kept so that the back buffer can be bound again after the
    // drawing and released at the end.
    device->GetRenderTarget(0, &back);
    rt->GetSurfaceLevel(0, &target);
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    // Setting a render target resets the viewport to the whole of the new surface, so its width
    // must now be 16.
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 16u);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80204060, 1.0f, 0);
    device->SetTexture(0, nullptr);
    quad(3.5f, 3.5f, 7.5f, 7.5f, 0, 0, 1, 1, 0xFFFF8000);
    // The texture is unbound as target before it is bound for sampling, as a surface must not be
    // read and drawn to at once.
    device->SetRenderTarget(0, back);
    device->SetTexture(0, rt);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Drawn 1:1 with texel 0 at pixel 10. The orange square covered texels 4 to 7, so it appears
    // at pixels 14 to 17, and 18 shows the cleared colour again. Pixel 26 lies just outside the
    // quad.
    quad(9.5f, 9.5f, 25.5f, 25.5f, 0, 0, 1, 1);
    std::vector<uint32_t> image = readBack();
    EXPECT_EQ(at(image, 64, 10, 10), 0xFF204060u); // alpha 0x80 modulated, X8 target reads opaque
    EXPECT_EQ(at(image, 64, 14, 14), 0xFFFF8000u);
    EXPECT_EQ(at(image, 64, 17, 17), 0xFFFF8000u);
    EXPECT_EQ(at(image, 64, 18, 18), 0xFF204060u);
    EXPECT_EQ(at(image, 64, 26, 26), 0xFF000000u);
    target->Release();
    back->Release();
    rt->Release();
}

} // namespace
} // namespace k3test

// A texture white in colour hands the particle spans its alphas as 2x2
// quads (the last column and row repeat their own); a change of the
// pixels is looked at again, and one texel of colour takes them away.
TEST(SurfaceAlphaQuads, WhiteSurfacesGiveTheirTwoByTwoAlphasUntilATexelGetsColour)
{
    platform::d3d::SoftSurface surface(3, 2, platform::d3d::D3DFMT_A8R8G8B8);
    // Writes go straight to the surface's memory, so each is followed by touch() to have the
    // alphas looked at again.
    auto set = [&](uint32_t x, uint32_t y, uint32_t argb) {
        std::memcpy(surface.row(y) + x * 4, &argb, 4);
        surface.touch();
    };
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            set(x, y, (0x10u * (y * 3 + x + 1)) << 24 | 0xFFFFFFu);
    // The alphas run 10, 20, 30 in the first row and 40, 50, 60 in the second, in hex. Each entry
    // packs, from the low byte up, the texel's own, its right, lower and lower right neighbour, so
    // entry 0 is 0x50402010. Entries are indexed y * 3 + x.
    const uint32_t* quads = surface.alphaQuads();
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads[0], 0x50402010u);
    EXPECT_EQ(quads[2], 0x60603030u) << "past the last column the texel's own alpha";
    EXPECT_EQ(quads[4], 0x60506050u) << "past the last row too";
    set(1, 1, 0x80FFFEFFu);
    EXPECT_EQ(surface.alphaQuads(), nullptr) << "one texel of colour";
    set(1, 1, 0x00FFFFFFu);
    // Fetched anew, since the earlier pointer belongs to the earlier pixels. White again at (1,1)
    // brings the quads back, with the new alpha 0 in the top byte of entry 0.
    quads = surface.alphaQuads();
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads[0], 0x00402010u);

    // This surface is entirely white, so only its width of one texel can be the reason for the
    // refusal.
    platform::d3d::SoftSurface narrow(1, 4, platform::d3d::D3DFMT_A8R8G8B8);
    std::memset(narrow.bytes(), 0xFF, narrow.sizeBytes());
    narrow.touch();
    EXPECT_EQ(narrow.alphaQuads(), nullptr) << "texel pairs need two texels each way";
}
