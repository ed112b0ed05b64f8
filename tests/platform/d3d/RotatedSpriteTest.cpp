// Turned, scaled sprites of one colour each, as particles are drawn: they
// take the rasterizer's per-pixel path with every filter, mip filter and
// address mode. The pixels are pinned by a digest so that a faster path
// must give exactly what the per-pixel path gave.

#include "DeviceFixture.h"

#include <cmath>

namespace k3test {
namespace {

uint32_t spriteRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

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

class RotatedSprite : public DeviceFixture {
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
                        spriteRandom(seed) | (spriteRandom(seed) << 24);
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
            float cx = float(spriteRandom(seed) % (kWidth + 40)) - 20.0f + float(spriteRandom(seed) % 100) / 100.0f;
            float cy = float(spriteRandom(seed) % (kHeight + 40)) - 20.0f + float(spriteRandom(seed) % 100) / 100.0f;
            float half = (1.0f + float(spriteRandom(seed) % 600) / 10.0f) / 2.0f;
            float angle = float(spriteRandom(seed) % 6283) / 1000.0f;
            float u0 = float(int(spriteRandom(seed) % 300) - 150) / 100.0f, v0 = float(int(spriteRandom(seed) % 300) - 150) / 100.0f;
            float span = 0.25f + float(spriteRandom(seed) % 200) / 100.0f;
            uint32_t colour = spriteRandom(seed) | (spriteRandom(seed) << 24);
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

} // namespace
} // namespace k3test
