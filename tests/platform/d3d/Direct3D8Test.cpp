// The Direct3D 8 facade: the calls that differ from Direct3D 9, over the
// same device.

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/Direct3D8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace k3test {
namespace {

using namespace platform::d3d;

// The field order has to match the vertex format set in SetUp: position with rhw, diffuse colour,
// one pair of texture coordinates. Its size is also the stride given to the draw calls and the
// stream.
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// Gives each test a fresh 64 x 64 device with a lockable 16-bit back buffer, culling off and the
// vertex format already chosen. Tests that draw into something else bind their own target over it.
class Direct3D8 : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::resetD3D();
        d3d = Direct3DCreate8(D3D8_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS8 pp = {};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_R5G6B5;
        pp.BackBufferCount = 1;
        // A copy swap leaves the back buffer's contents intact after Present, which lets a test
        // lock it afterwards and still find the frame.
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = 0;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Direct3D 8 has no SetFVF: the same call takes either a shader handle or, as here, a
        // vertex format code.
        device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    }
    void TearDown() override
    {
        // The device stays null when its creation failed in SetUp. It is released before the
        // interface that created it.
        if (device)
            device->Release();
        d3d->Release();
        platform::testing::resetD3D();
    }
    // Corners are in pixels, and texture coordinates run from 0 to 1 across the quad. The ASSERT
    // leaves only this helper, so the calling test goes on after a failed draw.
    void quad(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        Vertex v[4] = {{x0, y0, 0, 1, colour, 0, 0}, {x1, y0, 0, 1, colour, 1, 0}, {x0, y1, 0, 1, colour, 0, 1},
                       {x1, y1, 0, 1, colour, 1, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

TEST_F(Direct3D8, LockableBackBufferReadsWhatWasDrawnThroughASubRectangle)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Pixel centres lie on whole coordinates, so edges at -0.5 and 31.5 cover pixels 0 to 31 in
    // both directions.
    quad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    RECT r = {16, 16, 48, 48};
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, &r, D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE), D3D_OK);
    // The locked pointer starts at the rectangle's corner (16, 16), so x and y count from there,
    // while the pitch is still that of the whole surface. Each R5G6B5 pixel takes two bytes.
    auto pixel = [&](int x, int y) {
        uint16_t p;
        std::memcpy(&p, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 2, 2);
        return p;
    };
    EXPECT_EQ(pixel(0, 0), 0xFFFF);   // (16, 16)
    EXPECT_EQ(pixel(15, 15), 0xFFFF); // (31, 31)
    EXPECT_EQ(pixel(16, 16), 0x0000); // (32, 32)
    back->UnlockRect();
    back->Release();
}

TEST_F(Direct3D8, FilterStatesAndCopyRectsReadBackARenderTarget)
{
    // A render target with a 2-texel gradient, read back with CopyRects.
    IDirect3DTexture8* picture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture), D3D_OK);
    D3DLOCKED_RECT lr;
    picture->LockRect(0, &lr, nullptr, 0);
    static_cast<uint32_t*>(lr.pBits)[0] = 0xFF000000;
    static_cast<uint32_t*>(lr.pBits)[1] = 0xFF0000FF;
    picture->UnlockRect(0);
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt), D3D_OK);
    IDirect3DSurface8* target = nullptr;
    rt->GetSurfaceLevel(0, &target);
    ASSERT_EQ(device->SetRenderTarget(target, nullptr), D3D_OK);
    device->SetTexture(0, picture);
    // Without clamping, linear filtering at the outer pixels would wrap round and mix in the texel
    // from the opposite edge.
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    std::vector<uint32_t> results[2];
    // D3DTEXF_POINT is 1 and D3DTEXF_LINEAR is 2, so filter - 1 picks the slot in `results`. Each
    // pass covers the whole target again, so nothing of the previous pass remains.
    for (uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
        uint32_t readBack = 0;
        device->GetTextureStageState(0, D3DTSS_MAGFILTER, &readBack);
        EXPECT_EQ(readBack, filter);
        quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF);
        IDirect3DTexture8* copy = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
        IDirect3DSurface8* level = nullptr;
        copy->GetSurfaceLevel(0, &level);
        ASSERT_EQ(device->CopyRects(target, nullptr, 0, level, nullptr), D3D_OK);
        copy->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
        // Eight 4-byte pixels fill a 32-byte row, so index 8 + x lies in the second row when rows
        // are packed. Only blue is kept, the one channel in which the two texels differ.
        for (int x = 0; x < 8; ++x)
            results[filter - 1].push_back(static_cast<uint32_t*>(lr.pBits)[8 + x] & 0xFF);
        copy->UnlockRect(0);
        level->Release();
        copy->Release();
    }
    // Pixel x samples at u = (x + 0.5) / 8. Pixel 3 gets 0.4375 and falls in the black texel,
    // pixel 4 gets 0.5625 and falls in the blue one.
    EXPECT_EQ(results[0], (std::vector<uint32_t>{0, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_EQ(results[1].front(), 0u);
    EXPECT_EQ(results[1].back(), 255u);
    // In texel units the linear position is 2u - 0.5: 0.375 for pixel 3 and 0.625 for pixel 4, so
    // both are mixtures. Pixels 0 and 7 land at -0.375 and 1.375, beyond the texel centres, and
    // clamp to the pure colours.
    EXPECT_GT(results[1][3], 0u);
    EXPECT_LT(results[1][4], 255u);
    target->Release();
    rt->Release();
    picture->Release();
}

TEST_F(Direct3D8, NoCompressedFormatsAndShaderHandles)
{
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE);
    IDirect3DTexture8* t = nullptr;
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    const uint32_t code[] = {0xFFFF0101, 0x0000FFFF};
    uint32_t handle = 0;
    ASSERT_EQ(device->CreatePixelShader(code, &handle), D3D_OK);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(device->SetPixelShader(handle), D3D_OK);
    // Handle 0 unbinds the shader, so that it is no longer in use when it is deleted. After that
    // the old handle must be refused.
    EXPECT_EQ(device->SetPixelShader(0), D3D_OK);
    EXPECT_EQ(device->DeletePixelShader(handle), D3D_OK);
    EXPECT_EQ(device->SetPixelShader(handle), D3DERR_INVALIDCALL);
    D3DADAPTER_IDENTIFIER8 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STREQ(id.Description, platform::testing::d3dConfig().description.c_str());
    // A version number other than the one SetUp passes yields no interface at all.
    EXPECT_EQ(Direct3DCreate8(32), nullptr);
}

TEST_F(Direct3D8, VertexBuffersAndResetWithTheSameRules)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(3 * sizeof(Vertex), D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE |
                                                                                      D3DFVF_TEX1,
                                         D3DPOOL_DEFAULT, &vb),
              D3D_OK);
    uint8_t* p = nullptr;
    // Offset 0 with size 0 locks the entire buffer.
    ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
    Vertex v[3] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0}, {8, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                   {-0.5f, 8, 0, 1, 0xFFFFFFFF, 0, 0}};
    std::memcpy(p, v, sizeof(v));
    vb->Unlock();
    device->SetStreamSource(0, vb, sizeof(Vertex));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    D3DPRESENT_PARAMETERS8 pp = {};
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = 1;
    // The device is made to look lost while the vertex buffer is still alive and bound, so that
    // the first Reset meets a resource that blocks it.
    platform::testing::loseD3DDevice();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Resources in D3DPOOL_DEFAULT must be gone before a Reset, so this one fails and the device
    // stays in need of one.
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    // The stream holds its own reference to the buffer. It has to be unbound as well as released
    // before the same parameters are accepted.
    device->SetStreamSource(0, nullptr, 0);
    vb->Release();
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

} // namespace
} // namespace k3test
