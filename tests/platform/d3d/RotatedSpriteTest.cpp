// Turned, scaled sprites of one colour each, as particles are drawn: they
// take the rasterizer's per-pixel path with every filter, mip filter and
// address mode. Sprites at whole pixels, one texel per pixel, take the
// rasterizer's row copies instead. The pixels are pinned by digests so that
// a faster path must give exactly what the slower one gave.

#include "DeviceRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace k3test {
namespace {

uint64_t pixelDigest(const std::vector<uint32_t>& pixels)
{
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels)
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (p >> shift) & 0xFFu;
            h *= 1099511628211ull;
        }
    return h;
}

class RotatedSprite : public DeviceRig {
protected:
    static constexpr uint32_t kWidth = 160, kHeight = 120, kSide = 32;

    // Noise in every level of a full chain, so that the mip filters show.
    IDirect3DTexture9* noiseChain()
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(kSide, kSide, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        uint32_t seed = 77;
        for (uint32_t level = 0; level < t->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            t->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT lr;
            EXPECT_EQ(t->LockRect(level, &lr, nullptr, 0), D3D_OK);
            for (uint32_t y = 0; y < desc.Height; ++y)
                for (uint32_t x = 0; x < desc.Width; ++x)
                    static_cast<uint32_t*>(lr.pBits)[y * uint32_t(lr.Pitch) / 4 + x] =
                        NextRandom(seed) | (NextRandom(seed) << 24);
            t->UnlockRect(level);
        }
        return t;
    }

    // Sprites turned about their centres, 1 to 60 pixels wide, with texture
    // coordinates that run past the texture on either side; some lie across
    // the target's edges. Each is a list of two triangles of one colour.
    void drawSprites(uint32_t& seed, int count)
    {
        std::vector<TVertex> list;
        for (int i = 0; i < count; ++i) {
            float cx = float(NextRandom(seed) % (kWidth + 40)) - 20.0f + float(NextRandom(seed) % 100) / 100.0f;
            float cy = float(NextRandom(seed) % (kHeight + 40)) - 20.0f + float(NextRandom(seed) % 100) / 100.0f;
            float half = (1.0f + float(NextRandom(seed) % 600) / 10.0f) / 2.0f;
            float angle = float(NextRandom(seed) % 6283) / 1000.0f;
            float u0 = float(int(NextRandom(seed) % 300) - 150) / 100.0f, v0 = float(int(NextRandom(seed) % 300) - 150) / 100.0f;
            float span = 0.25f + float(NextRandom(seed) % 200) / 100.0f;
            uint32_t colour = NextRandom(seed) | (NextRandom(seed) << 24);
            float c = std::cos(angle) * half, s = std::sin(angle) * half;
            TVertex a = {cx - c + s, cy - s - c, 0, 1, colour, u0, v0};
            TVertex b = {cx + c + s, cy + s - c, 0, 1, colour, u0 + span, v0};
            TVertex d = {cx + c - s, cy + s + c, 0, 1, colour, u0 + span, v0 + span};
            TVertex e = {cx - c - s, cy - s + c, 0, 1, colour, u0, v0 + span};
            for (const TVertex& t : {a, b, d, e, a, d})
                list.push_back(t);
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(list.size() / 3), list.data(), sizeof(TVertex));
    }
};

TEST_F(RotatedSprite, EveryFilterAndAddressModeKeepsItsPixels)
{
    TearDown();
    create(kWidth, kHeight, D3DFMT_X8R8G8B8);
    bindTarget(kWidth, kHeight);
    IDirect3DTexture9* t = noiseChain();
    device->SetTexture(0, t);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    struct Case {
        uint32_t filter, mip, address, destBlend;
        uint64_t expected;
    };
    const Case cases[] = {
        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DBLEND_ONE, 0x629756ca417a22fbull},
        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DBLEND_INVSRCALPHA, 0xb6a1a54a0782e739ull},
        {D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTADDRESS_MIRROR, D3DBLEND_ONE, 0xbb373fe022d29ad6ull},
        {D3DTEXF_LINEAR, D3DTEXF_NONE, D3DTADDRESS_WRAP, D3DBLEND_ONE, 0xda6317bb951c8f79ull},
        {D3DTEXF_POINT, D3DTEXF_NONE, D3DTADDRESS_CLAMP, D3DBLEND_INVSRCALPHA, 0x08e7ce316ead50eeull},
        {D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTADDRESS_MIRROR, D3DBLEND_INVSRCALPHA, 0xe71de0c75c1ec556ull},
    };
    uint32_t seed = 2024;
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1.0f, 0);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mip);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        drawSprites(seed, 120);
        const uint64_t got = pixelDigest(readBack());
        EXPECT_EQ(got, c.expected) << "filter " << c.filter << " mip " << c.mip << " address " << c.address;
    }
    t->Release();
}

// Sprites at whole pixels, one texel per pixel, as the game draws most
// pictures: blended with the factor pairs the game uses,
// into both 32-bit target formats, on one thread and in bands, with sprites
// across the target's edges, texture windows that run past the texture and
// tinted ones beside white ones. The texture's sides are powers of two, so
// that texel steps are exact, as a 1:1 sprite needs.
class WholePixelSprite : public DeviceRig {
protected:
    static constexpr uint32_t kWidth = 160, kHeight = 120, kTexW = 64, kTexH = 32;

    // Clear and opaque runs beside random alpha, so that the blend loops'
    // shortcuts and their arithmetic both show.
    IDirect3DTexture9* sprite()
    {
        std::vector<uint32_t> pixels(kTexW * kTexH);
        uint32_t seed = 31;
        for (uint32_t y = 0; y < kTexH; ++y)
            for (uint32_t x = 0; x < kTexW; ++x) {
                uint32_t noise = NextRandom(seed);
                uint32_t alpha = (x + y) % 23 < 6 ? 0 : ((x * 3 + y) % 17 < 7 ? 255 : NextRandom(seed) & 255);
                pixels[y * kTexW + x] = (alpha << 24) | (noise & 0xFFFFFF);
            }
        return texture(kTexW, kTexH, pixels);
    }

    void drawSprites(uint32_t& seed, int count)
    {
        for (int i = 0; i < count; ++i) {
            float x = float(int(NextRandom(seed) % (kWidth + 40)) - 30) - 0.5f;
            float y = float(int(NextRandom(seed) % (kHeight + 40)) - 30) - 0.5f;
            uint32_t w = 1 + NextRandom(seed) % 60, h = 1 + NextRandom(seed) % 44;
            int32_t tx = int32_t(NextRandom(seed) % 70) - 10, ty = int32_t(NextRandom(seed) % 40) - 5;
            uint32_t colour = i % 4 == 3 ? (NextRandom(seed) | 0x40000000u) : 0xFFFFFFFFu;
            quad(x, y, x + float(w), y + float(h), float(tx) / kTexW, float(ty) / kTexH, float(tx + int32_t(w)) / kTexW,
                 float(ty + int32_t(h)) / kTexH, colour);
        }
    }

    uint64_t drawAll(D3DFORMAT format, uint32_t threads, uint32_t filter, uint32_t srcBlend, uint32_t destBlend,
                     uint32_t address)
    {
        TearDown();
        create(kWidth, kHeight, D3DFMT_X8R8G8B8, threads);
        if (format == D3DFMT_A8R8G8B8)
            bindTarget(kWidth, kHeight);
        IDirect3DTexture9* t = sprite();
        device->SetTexture(0, t);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, srcBlend);
        device->SetRenderState(D3DRS_DESTBLEND, destBlend);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80203040u, 1.0f, 0);
        uint32_t seed = 4242;
        drawSprites(seed, 150);
        const uint64_t digest = pixelDigest(readBack());
        t->Release();
        return digest;
    }
};

TEST_F(WholePixelSprite, EveryBlendAndTargetFormatKeepsItsPixelsWithEitherFilterOnOneThreadAndInBands)
{
    struct Case {
        D3DFORMAT format;
        uint32_t srcBlend, destBlend, address;
        uint64_t expected;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 0x7116d868b41cf90cull},
        {D3DFMT_A8R8G8B8, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTADDRESS_WRAP, 0x74899543816e26ecull},
        {D3DFMT_X8R8G8B8, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 0xb14fc142ab1ae840ull},
        {D3DFMT_X8R8G8B8, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTADDRESS_MIRROR, 0x3d6379869c77ff62ull},
        {D3DFMT_X8R8G8B8, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DTADDRESS_CLAMP, 0x2c036d47329ef84dull},
        {D3DFMT_A8R8G8B8, D3DBLEND_SRCALPHASAT, D3DBLEND_INVSRCCOLOR, D3DTADDRESS_WRAP, 0x4330089680923e24ull},
    };
    // On texel centres the bilinear filter reads the texels themselves.
    for (const Case& c : cases)
        for (uint32_t threads : {1u, 3u})
            for (uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR})
                EXPECT_EQ(drawAll(c.format, threads, filter, c.srcBlend, c.destBlend, c.address), c.expected)
                    << "format " << c.format << " blend " << c.srcBlend << "/" << c.destBlend << " address "
                    << c.address << " threads " << threads << " filter " << filter;
}

// Particles as the particle library sends them: turned, scaled, tinted
// quads as a list of two triangles each (a-b-c, a-c-d as the particle
// device and the board's fog send them, or a-b-c, d-a-c, or folded so that
// the second half lies over the first; upright ones also as strips), a texture with a clear rim,
// drawn with added light or laid over. Such triangles take the rasterizer's quickest path where the
// processor has AVX2 (eight pixels at a time where it has AVX-512; a
// quad's rows as one span; upright quads stepped along their rows, those
// listed in the fog's order as one rectangle); it
// must give the general path's pixels (SSE2, one thread, one triangle at a
// time) for either 32-bit target, on one thread and in bands, for
// quads across band edges and the target's edges, texture coordinates past
// the texture (clamped, or repeated where only the general path reads
// them) and far past it (beyond the sampler's plain arithmetic), and a
// texture that is not a power of two.
class ParticleQuads : public DeviceRig {
protected:
    static constexpr uint32_t kWidth = 150, kHeight = 110;

    // Noise inside a disc, clear outside it unless not `rim`.
    // Noise in every channel, or white in colour as light and smoke
    // textures are (and that with one texel of colour in the middle).
    enum class Colour { Noise, White, WhiteButOne };

    IDirect3DTexture9* glow(uint32_t w, uint32_t h, bool rim, Colour colour)
    {
        std::vector<uint32_t> pixels(size_t(w) * h);
        uint32_t seed = 5;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                float dx = (float(x) + 0.5f) / float(w) * 2 - 1, dy = (float(y) + 0.5f) / float(h) * 2 - 1;
                uint32_t alpha = !rim || dx * dx + dy * dy < 1 ? NextRandom(seed) & 255 : 0;
                const uint32_t rgb = NextRandom(seed) & 0xFFFFFF;
                pixels[size_t(y) * w + x] = (alpha << 24) | (colour == Colour::Noise ? rgb : 0xFFFFFFu);
            }
        if (colour == Colour::WhiteButOne)
            pixels[size_t(h / 2) * w + w / 2] = 0xFFFFC0FFu;
        return texture(w, h, pixels);
    }

    // Upright quads only, as the board's fog lists them (a-b-c, a-c-d),
    // many and of every whole size: their texel steps are mostly inexact,
    // so a row drawn as one span must step as its two halves would.
    int fogQuads = 0;
    uint32_t fogSeed = 0;
    uint32_t fogWidest = 62;

    void drawFogQuads(float lo, float hi)
    {
        uint32_t seed = fogSeed;
        std::vector<TVertex> list;
        for (int i = 0; i < fogQuads; ++i) {
            const float x = float(NextRandom(seed) % (kWidth + 20)) - 10.0f + float(NextRandom(seed) % 1000) / 1000.0f;
            const float y = float(NextRandom(seed) % (kHeight + 20)) - 10.0f + float(NextRandom(seed) % 1000) / 1000.0f;
            const float w = float(3 + NextRandom(seed) % (fogWidest - 2)), h = float(3 + NextRandom(seed) % 60);
            const uint32_t colour = NextRandom(seed) | 0xFF000000u;
            const TVertex a = {x, y, 0, 1, colour, lo, lo}, b = {x + w, y, 0, 1, colour, hi, lo};
            const TVertex c = {x + w, y + h, 0, 1, colour, hi, hi}, d = {x, y + h, 0, 1, colour, lo, hi};
            for (const TVertex& t : {a, b, c, a, c, d})
                list.push_back(t);
        }
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(list.size() / 3), list.data(), sizeof(TVertex));
    }

    // Texture coordinates from `lo` to `hi` across each quad.
    void drawQuads(float lo, float hi)
    {
        if (fogQuads > 0)
            return drawFogQuads(lo, hi);
        uint32_t seed = 99;
        std::vector<TVertex> list;
        for (int i = 0; i < 160; ++i) {
            float cx = float(NextRandom(seed) % (kWidth + 40)) - 20.0f + float(NextRandom(seed) % 100) / 100.0f;
            float cy = float(NextRandom(seed) % (kHeight + 40)) - 20.0f + float(NextRandom(seed) % 100) / 100.0f;
            float half = (1.0f + float(NextRandom(seed) % 500) / 10.0f) / 2.0f;
            // Upright quads in either list order (a-c-d takes the rectangle path).
            float angle = i % 9 == 0 || i % 9 == 4 ? 0.0f : float(NextRandom(seed) % 6283) / 1000.0f;
            uint32_t colour = i % 3 == 0 ? 0xFFFFFFFFu : NextRandom(seed) | (NextRandom(seed) << 24);
            float c = std::cos(angle) * half, s = std::sin(angle) * half;
            TVertex a = {cx - c + s, cy - s - c, 0, 1, colour, lo, lo};
            TVertex b = {cx + c + s, cy + s - c, 0, 1, colour, hi, lo};
            TVertex d = {cx + c - s, cy + s + c, 0, 1, colour, hi, hi};
            TVertex e = {cx - c - s, cy - s + c, 0, 1, colour, lo, hi};
            // The fold: a corner pulled in past the diagonal, over the first half.
            TVertex f = {(cx + c + s + cx) / 2, (cy + s - c + cy) / 2, 0, 1, colour, hi, lo};
            const std::array<TVertex, 6> orders[3] = {{a, b, d, e, a, d}, {a, b, d, a, d, e}, {a, b, d, a, d, f}};
            for (const TVertex& t : orders[i % 3])
                list.push_back(t);
        }
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        if (sendAs == Send::Screen)
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(list.size() / 3), list.data(), sizeof(TVertex));
        else
            sendThroughMatrices(list);
        // Upright quads as strips, which the rasterizer takes as rectangles.
        for (int i = 0; i < 12; ++i) {
            float x = float(NextRandom(seed) % kWidth) - 10.5f, y = float(NextRandom(seed) % kHeight) - 10.5f;
            float w = float(3 + NextRandom(seed) % 60), h = float(3 + NextRandom(seed) % 40);
            uint32_t colour = NextRandom(seed) | (NextRandom(seed) << 24);
            const TVertex strip[4] = {{x, y, 0, 1, colour, lo, lo}, {x + w, y, 0, 1, colour, hi, lo},
                                      {x, y + h, 0, 1, colour, lo, hi}, {x + w, y + h, 0, 1, colour, hi, hi}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TVertex));
        }
    }

    // The list pretransformed, or through the matrices as the engine's
    // batches send it: in one draw, or one draw a triangle.
    enum class Send { Screen, World, WorldOneByOne };
    Send sendAs = Send::Screen;

    void sendThroughMatrices(const std::vector<TVertex>& list)
    {
        struct LVertex {
            float x, y, z;
            uint32_t colour;
            float u, v;
        };
        // The 2D view: units are pixels from the top-left corner.
        const D3DMATRIX proj = {{{2.0f / kWidth, 0, 0, 0}, {0, 2.0f / kHeight, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        const D3DMATRIX view = {
            {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {-float(kWidth) / 2, float(kHeight) / 2, 0, 1}}};
        device->SetTransform(D3DTS_PROJECTION, &proj);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        std::vector<LVertex> world;
        for (const TVertex& v : list)
            world.push_back({v.x, v.y, 0.5f, v.colour, v.u, v.v});
        if (sendAs == Send::World)
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(world.size() / 3), world.data(), sizeof(LVertex));
        else
            for (size_t i = 0; i < world.size(); i += 3)
                device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, &world[i], sizeof(LVertex));
        device->SetFVF(kTVertexFvf);
    }

    // The opaque back buffer filled through a lock, its unused byte not
    // 255 (as a program may write it), and read back as stored: every
    // pixel a quad reaches must come out with it set.
    bool lockedBackBuffer = false;
    // Where set, the quads are drawn within this viewport.
    std::optional<D3DVIEWPORT9> viewport;

    struct Case {
        D3DFORMAT format;
        uint32_t destBlend, address, texW, texH;
        float lo, hi;
        bool rim;
        Colour colour = Colour::Noise;
    };

    // The span loops held to SSE2 unless `wide`, the particle spans to AVX2
    // unless `widest` (where the processor has AVX-512).
    std::vector<uint32_t> render(const Case& c, uint32_t threads, bool wide, bool widest = true)
    {
        TearDown();
        create(kWidth, kHeight, D3DFMT_X8R8G8B8, threads);
        if (lockedBackBuffer)
            makeBackBufferLockable();
        platform::testing::allowD3DWideSimd(wide);
        platform::testing::allowD3DWidestSimd(widest);
        IDirect3DSurface9* target = c.format == D3DFMT_A8R8G8B8 ? bindTarget(kWidth, kHeight) : nullptr;
        IDirect3DTexture9* t = glow(c.texW, c.texH, c.rim, c.colour);
        device->SetTexture(0, t);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER})
            device->SetSamplerState(0, filter, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
        if (lockedBackBuffer)
            fill(target, 0x60203040u);
        else
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x60203040u, 1.0f, 0);
        if (viewport)
            device->SetViewport(&*viewport);
        drawQuads(c.lo, c.hi);
        std::vector<uint32_t> image = readBack(target, lockedBackBuffer);
        t->Release();
        platform::testing::allowD3DWideSimd(true);
        platform::testing::allowD3DWidestSimd(true);
        return image;
    }

    // The case drawn on one and on three threads, with the widest vectors
    // and without, gives the pixels of the general path (SSE2, one thread).
    void expectGeneralPathsPixels(const Case& c)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " blend " << c.destBlend << " address "
                                        << c.address << " texture " << c.texW << "x" << c.texH);
        const std::vector<uint32_t> reference = render(c, 1, false);
        ASSERT_GT(drawnPixels(reference, 0x203040), reference.size() / 2)
            << "the quads must cover most of the target";
        for (uint32_t threads : {1u, 3u})
            for (bool widest : {true, false}) {
                expectSameFrame(render(c, threads, true, widest), reference, kWidth,
                                std::to_string(threads) + " threads, widest " + std::to_string(widest));
            }
    }
};

TEST_F(ParticleQuads, TheQuickestPathGivesTheGeneralPathsPixelsForEveryBlendTargetAndAddressMode)
{
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 32, 32, 0.0f, 1.0f, true},
        {D3DFMT_A8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 32, 32, -0.3f, 1.3f, true},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 32, 32, -3e5f, 3e5f, false},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_WRAP, 32, 32, 0.0f, 1.0f, true},
        {D3DFMT_X8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_WRAP, 24, 20, -0.3f, 1.3f, true},
        {D3DFMT_X8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_MIRROR, 24, 20, 0.0f, 1.0f, true},
    };
    for (const Case& c : cases)
        expectGeneralPathsPixels(c);
}

// Textures white in colour have the quads' rows filter their alpha alone;
// one texel of colour must keep a texture on the full filter. The quads
// are turned and upright, cross the target's edges and read past the
// texture's sides, near them and thousands of texels beyond; their
// colours are white (untinted) and tinted.
TEST_F(ParticleQuads, WhiteTexturesGiveTheGeneralPathsPixelsAndOneColouredTexelKeepsTheFullFilter)
{
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 32, 32, 0.0f, 1.0f, true, Colour::White},
        {D3DFMT_A8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 24, 20, -0.3f, 1.3f, false, Colour::White},
        {D3DFMT_X8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 2, 2, -0.3f, 1.3f, false, Colour::White},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 32, 32, -3e3f, 3e3f, false, Colour::White},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_WRAP, 32, 32, 0.0f, 1.0f, true, Colour::White},
        {D3DFMT_X8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 16, 16, 0.0f, 1.0f, false, Colour::WhiteButOne},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 32, 32, -0.3f, 1.3f, true, Colour::WhiteButOne},
    };
    for (const Case& c : cases)
        expectGeneralPathsPixels(c);
}

// Around a particle's shape its texels are clear, and whole groups of
// pixels read nothing else: they must leave the target as the general
// path does, in either blend, on a target with alpha and on an opaque one
// whose unused byte every pixel a quad reaches sets.
TEST_F(ParticleQuads, ClearTexelsAroundTheShapeLeaveTheTargetAsTheGeneralPathDoes)
{
    lockedBackBuffer = true;
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 32, 32, 0.0f, 1.0f, true, Colour::White},
        {D3DFMT_X8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 16, 16, -0.3f, 1.3f, true, Colour::White},
        {D3DFMT_A8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 32, 32, 0.0f, 1.0f, true, Colour::White},
    };
    for (const Case& c : cases)
        expectGeneralPathsPixels(c);
}

// A viewport inside the target cuts the quads' rows at its sides, where a
// group cut short may read and write back the pixels past them: those
// must keep the target's own, an opaque target's unused byte too.
TEST_F(ParticleQuads, AViewportCutsTheRowsAndLeavesThePixelsPastItsSidesAsTheyWere)
{
    lockedBackBuffer = true;
    viewport = D3DVIEWPORT9 {9, 7, 131, 97, 0.0f, 1.0f};
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 32, 32, 0.0f, 1.0f, true, Colour::White},
        {D3DFMT_A8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 16, 16, -0.3f, 1.3f, true, Colour::White},
    };
    for (const Case& c : cases)
        expectGeneralPathsPixels(c);
}

// Upright quads in the fog's order are drawn as one rectangle where the
// widest vectors allow; their pixels must still be those of the two
// triangles drawn one at a time, whose rows the right-hand half starts
// stepping afresh at the diagonal.
TEST_F(ParticleQuads, UprightQuadsInTheFogsOrderGiveTheGeneralPathsPixels)
{
    // Few quads a frame, so that later ones seldom hide a wrong pixel.
    fogQuads = 40;
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 32, 32, 0.0f, 1.0f, true, Colour::White},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 24, 20, 0.0f, 1.0f, true},
    };
    for (const Case& c : cases)
        for (fogSeed = 1; fogSeed <= 30; ++fogSeed) {
            SCOPED_TRACE(testing::Message() << "quads of seed " << fogSeed);
            expectGeneralPathsPixels(c);
        }
    // Rectangles wider than the loops' block of columns: each block reads
    // its own columns on every texture row.
    fogQuads = 24;
    fogWidest = 140;
    for (const Case& c : cases)
        for (fogSeed = 1; fogSeed <= 6; ++fogSeed) {
            SCOPED_TRACE(testing::Message() << "wide quads of seed " << fogSeed);
            expectGeneralPathsPixels(c);
        }
}

// The engine's batches send the quads through the matrices; where a list
// needs no clipping its quads' halves are drawn together as pretransformed
// ones are, which must give the pixels of the same triangles sent in a
// draw each.
TEST_F(ParticleQuads, QuadsThroughTheMatricesGiveThePixelsOfTheirTrianglesDrawnOneByOne)
{
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, 64, 64, 0.0f, 1.0f, true},
        {D3DFMT_A8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_CLAMP, 24, 20, -0.3f, 1.3f, true},
        {D3DFMT_X8R8G8B8, D3DBLEND_ONE, D3DTADDRESS_WRAP, 32, 32, 0.0f, 1.0f, true},
    };
    for (const Case& c : cases)
        for (uint32_t threads : {1u, 3u}) {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " blend " << c.destBlend << " address "
                                            << c.address << " threads " << threads);
            sendAs = Send::WorldOneByOne;
            const std::vector<uint32_t> reference = render(c, threads, true);
            sendAs = Send::World;
            const std::vector<uint32_t> image = render(c, threads, true);
            ASSERT_EQ(image.size(), reference.size());
            for (size_t i = 0; i < image.size(); ++i)
                ASSERT_EQ(image[i], reference[i]) << "pixel " << i % kWidth << "," << i / kWidth;
        }
}

// Sprites that are not turned, point sampled: at one texel per pixel,
// drawn larger, smaller and mirrored, white and tinted, some across the
// target's edges and reading past the texture's sides. With the widest
// vectors they take the rasterizer's sprite rectangles, which must give the
// pixels of its row-by-row path (SSE2, one thread) for each way they draw:
// copied, laid over, adding light, a pair they hand to the span loops, and
// one that reads the target's alpha; either 32-bit target, every address
// mode, on one thread and in bands.
class UprightSprites : public WholePixelSprite {
protected:
    void drawUpright()
    {
        const float scales[] = {1.0f, 1.0f, 2.0f, 0.5f, 1.5f, 3.0f, -1.0f, 0.75f};
        uint32_t seed = 321;
        for (int i = 0; i < 140; ++i) {
            float x = float(int(NextRandom(seed) % (kWidth + 40)) - 30) - 0.5f;
            float y = float(int(NextRandom(seed) % (kHeight + 40)) - 30) - 0.5f;
            if (i % 5 == 4)
                x += 0.25f;
            float w = float(1 + NextRandom(seed) % 70), h = float(1 + NextRandom(seed) % 50);
            float su = scales[i % 8], sv = scales[(i / 8) % 8];
            float u0 = float(int(NextRandom(seed) % 60) - 20) / kTexW, v0 = float(int(NextRandom(seed) % 50) - 15) / kTexH;
            uint32_t colour = i % 3 == 2 ? (NextRandom(seed) | 0x30000000u) : 0xFFFFFFFFu;
            quad(x, y, x + w, y + h, u0, v0, u0 + w / su / kTexW, v0 + h / sv / kTexH, colour);
        }
    }

    struct Case {
        D3DFORMAT format;
        bool blend;
        uint32_t srcBlend, destBlend, address;
    };

    std::vector<uint32_t> render(const Case& c, uint32_t threads, bool wide)
    {
        TearDown();
        create(kWidth, kHeight, D3DFMT_X8R8G8B8, threads);
        platform::testing::allowD3DWideSimd(wide);
        IDirect3DSurface9* target = c.format == D3DFMT_A8R8G8B8 ? bindTarget(kWidth, kHeight) : nullptr;
        IDirect3DTexture9* t = sprite();
        device->SetTexture(0, t);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend ? 1 : 0);
        device->SetRenderState(D3DRS_SRCBLEND, c.srcBlend);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x60203040u, 1.0f, 0);
        drawUpright();
        std::vector<uint32_t> image = readBack(target);
        t->Release();
        platform::testing::allowD3DWideSimd(true);
        return image;
    }
};

TEST_F(UprightSprites, TheSpriteRectanglesGiveTheRowPathsPixelsForEveryBlendTargetAndAddressMode)
{
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, false, D3DBLEND_ONE, D3DBLEND_ZERO, D3DTADDRESS_CLAMP},
        {D3DFMT_X8R8G8B8, false, D3DBLEND_ONE, D3DBLEND_ZERO, D3DTADDRESS_WRAP},
        {D3DFMT_A8R8G8B8, true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP},
        {D3DFMT_X8R8G8B8, true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DTADDRESS_MIRROR},
        {D3DFMT_A8R8G8B8, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTADDRESS_WRAP},
        {D3DFMT_X8R8G8B8, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTADDRESS_CLAMP},
        {D3DFMT_A8R8G8B8, true, D3DBLEND_ONE, D3DBLEND_ONE, D3DTADDRESS_MIRROR},
        {D3DFMT_X8R8G8B8, true, D3DBLEND_SRCALPHASAT, D3DBLEND_INVSRCCOLOR, D3DTADDRESS_WRAP},
        {D3DFMT_A8R8G8B8, true, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DTADDRESS_CLAMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " blend " << c.blend << " " << c.srcBlend << "/"
                                        << c.destBlend << " address " << c.address);
        const std::vector<uint32_t> reference = render(c, 1, false);
        ASSERT_GT(drawnPixels(reference, 0x203040), reference.size() / 2)
            << "the sprites must cover most of the target";
        for (uint32_t threads : {1u, 3u}) {
            expectSameFrame(render(c, threads, true), reference, kWidth, std::to_string(threads) + " threads");
        }
    }
}

} // namespace
} // namespace k3test
