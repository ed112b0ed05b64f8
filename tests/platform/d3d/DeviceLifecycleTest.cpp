// Creation, adapter answers, pools across Reset, device-loss hooks, vertex
// buffer locking, the library stand-in and the DirectDraw memory figure.

#include "DeviceRig.h"

#include "platform/d3d/D3DLibrary.h"
#include "platform/d3d/DirectDraw.h"

#include <cmath>
#include <cstring>
#include <string>

namespace k3test {
namespace {

using Lifecycle = DeviceRig;
using platform::testing::d3dConfig;
using platform::testing::d3dCounters;

// The table is read at the time of each call: changes made here show in the answers of an
// interface and a device that already exist.
TEST_F(Lifecycle, AdapterAnswersFromTheConfigurableTable)
{
    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STREQ(id.Description, d3dConfig().description.c_str());
    d3dConfig().description = std::string(600, 'x'); // longer than the record
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    // The text is cut to leave room for the terminating zero. Without that zero strlen would run
    // on past the field.
    EXPECT_EQ(std::strlen(id.Description), sizeof(id.Description) - 1);

    D3DCAPS9 caps;
    // The setting must both show in the caps and be enforced, so the 64 by 32 texture below is
    // refused.
    d3dConfig().squareOnly = true;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY);
    EXPECT_GE(caps.MaxTextureWidth, 1024u);
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(device->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);

    // The answer depends on usage and format together: a compressed format that can be sampled may
    // still be no render target.
    struct Case {
        uint32_t usage;
        D3DFORMAT format;
        int32_t expected;
    } cases[] = {{0, D3DFMT_A4R4G4B4, D3D_OK}, {0, D3DFMT_DXT5, D3D_OK}, {0, D3DFMT_R8G8B8, D3D_OK},
                 {D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3D_OK},
                 {D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
                 {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, D3D_OK}, {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D15S1, D3DERR_NOTAVAILABLE}};
    for (const Case& c : cases)
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, D3DRTYPE_TEXTURE, c.format),
                  c.expected)
            << c.format;
    // The table is keyed by usage and format. With this pair gone, the same DXT5 query that
    // succeeded in the loop above must fail.
    d3dConfig().formats.erase({0u, uint32_t(D3DFMT_DXT5)});
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24X8), D3D_OK);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
}

// Walks through a whole loss: lost for a set number of polls, ready for Reset, refused for a set
// number of tries, then working again.
TEST_F(Lifecycle, LossHooksDriveTestCooperativeLevelAndReset)
{
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // The count is used up by TestCooperativeLevel: two polls answer lost, and from the third on
    // the device reports that it can be reset.
    platform::testing::loseD3DDevice(2);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Present goes on answering lost even once the device is ready for Reset, so a caller learns
    // of that state from TestCooperativeLevel.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Draws while lost are accepted and do nothing.
    quad(-0.5f, -0.5f, 9.5f, 9.5f, 0, 0, 1, 1, 0xFFFFFFFF);

    // Two attempts fail as if the device were still lost and the third succeeds, which lets a
    // caller's retry path be tested.
    platform::testing::refuseD3DReset(2);
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // This pixel lies inside the white quad drawn while lost, yet it reads opaque black after the
    // Reset.
    EXPECT_EQ(at(readBack(), 64, 1, 1), 0xFF000000u);
}

TEST_F(Lifecycle, ResetRefusesWhileDefaultPoolObjectsLiveAndKeepsManagedOnes)
{
    IDirect3DTexture9* managed = texture(2, 2, {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC});
    IDirect3DTexture9* rt = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(280, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kTVertexFvf, D3DPOOL_DEFAULT,
                                         &vb, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // The surface is held here and also bound as the render target, so the test can tell a
    // caller's reference from the device's own binding.
    IDirect3DSurface9* level = nullptr;
    rt->GetSurfaceLevel(0, &level);
    device->SetRenderTarget(0, level);
    device->SetTexture(0, managed);

    // The objects are let go one at a time. Reset is tried before each release, so at the last try
    // the back buffer alone must be enough to refuse it.
    IUnknownLike* held[] = {level, rt, vb, back};
    for (IUnknownLike* object : held) {
        EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
        object->Release();
    }
    params.BackBufferWidth = 32;
    params.BackBufferHeight = 16;
    // The render target was never unbound by hand. Reset succeeds all the same, so the device's
    // own binding does not count as a live object.
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    // The viewport must follow the new back buffer size without being set.
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u);
    EXPECT_EQ(vp.Height, 16u);
    // Reset restores the default states and unbinds textures; the managed
    // texture kept its contents.
    uint32_t cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, uint32_t(D3DCULL_CCW));
    // Reset brought back culling and dropped the vertex format, so both are set before the blit;
    // otherwise the quad's winding could decide whether it is drawn.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(kTVertexFvf);
    blit(managed, 2, 2);
    std::vector<uint32_t> image = readBack();
    // The image is now 32 pixels wide, so the row width passed to at changes too. The two pixels
    // are the first and last texels of the 2x2 texture.
    EXPECT_EQ(at(image, 32, 0, 0), 0xFF112233u);
    EXPECT_EQ(at(image, 32, 1, 1), 0xFFAABBCCu);
    managed->Release();
}

TEST_F(Lifecycle, TextureMemoryHookFailsCreationWithOutOfVideoMemory)
{
    // Amounts are compared with this starting figure, since the total depends on the
    // configuration.
    uint32_t before = device->GetAvailableTextureMem();
    IDirect3DTexture9* a = nullptr;
    IDirect3DTexture9* b = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a, nullptr), D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), before - 64 * 64 * 4);
    // The limit covers the textures already alive. The first takes 16384 of the 16484 bytes, and
    // the 100 left cannot hold a second one.
    platform::testing::failD3DTextureMemoryAfter(64 * 64 * 4 + 100);
    EXPECT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    // A failed creation must leave the pointer null, so that a caller does not release something
    // it never got.
    EXPECT_EQ(b, nullptr);
    // System memory is not video memory.
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &b, nullptr), D3D_OK);
    b->Release();
    a->Release();
    // Releasing the first texture gives its bytes back, so the same request now fits although the
    // limit still stands.
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b, nullptr), D3D_OK);
    b->Release();
    // The figure returns to its start: the releases are credited in full, and the limit itself
    // does not show in it.
    EXPECT_EQ(device->GetAvailableTextureMem(), before);
}

// Follows the usual pattern for a dynamic buffer: discard, fill, then append behind the data
// already written without disturbing it.
TEST_F(Lifecycle, VertexBufferDiscardGivesFreshMemoryAndNoOverwriteKeepsIt)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(TVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kTVertexFvf,
                                         D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    auto& counters = d3dCounters();
    void* p = nullptr;
    // An offset and size of 0 lock the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
    TVertex first[3] = {{-0.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0}, {3.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0},
                        {-0.5f, 3.5f, 0, 1, 0xFFFF0000, 0, 0}};
    std::memcpy(p, first, sizeof(first));
    vb->Unlock();
    ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_EQ(std::memcmp(p, first, sizeof(first)), 0);
    TVertex second[3] = {{10, 10, 0, 1, 0xFF00FF00, 0, 0}, {20, 10, 0, 1, 0xFF00FF00, 0, 0},
                         {10, 20, 0, 1, 0xFF00FF00, 0, 0}};
    // The second triangle goes in behind the first, at vertex 3, because a NOOVERWRITE lock
    // promises to leave vertices already written alone.
    std::memcpy(static_cast<TVertex*>(p) + 3, second, sizeof(second));
    vb->Unlock();
    device->SetStreamSource(0, vb, 0, sizeof(TVertex));
    // Two triangles use all six vertices, and the pixels read below show that both writes reached
    // the draw. The refused draw further down starts at vertex 3 and would need vertices up to 8.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    std::vector<uint32_t> image = readBack();
    EXPECT_EQ(at(image, 64, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(image, 64, 12, 12), 0xFF00FF00u);
    // Past the end of the buffer is refused.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
    // After a discard the old vertices must be gone, so code that wrongly counts on them is
    // caught.
    EXPECT_NE(std::memcmp(p, first, sizeof(first)), 0);
    vb->Unlock();
    // Each lock is counted under its flag: two discards, one append and none without a flag.
    EXPECT_EQ(counters.locksDiscard, 2u);
    EXPECT_EQ(counters.locksNoOverwrite, 1u);
    EXPECT_EQ(counters.locksPlain, 0u);
    vb->Release();
}

TEST_F(Lifecycle, StateCountersSeeEveryCall)
{
    auto& counters = d3dCounters();
    // Setup may already have set states, so the test compares differences and not totals.
    uint64_t before = counters.renderStateSets[D3DRS_ALPHABLENDENABLE];
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // The same value is set again on purpose: redundant calls count too, so the counters can show
    // whether a caller filters them.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    EXPECT_EQ(counters.renderStateSets[D3DRS_ALPHABLENDENABLE], before + 2);
    uint64_t samplers = counters.samplerStates, textures = counters.setTextures;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // Unbinding with null counts as a texture set like any other.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(counters.samplerStates, samplers + 1);
    EXPECT_EQ(counters.setTextures, textures + 1);
}

TEST_F(Lifecycle, QueriesAndPixelShadersAreAccepted)
{
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
    uint32_t data = 0;
    EXPECT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    // The event is reported as passed on the first request, so a caller that waits on the query in
    // a loop gets out at once.
    EXPECT_EQ(query->GetData(&data, 4, D3DGETDATA_FLUSH), S_OK);
    EXPECT_EQ(data, 1u);
    query->Release();

    const uint32_t code[] = {0xFFFF0101, 0x0000FFFF};
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(device->CreatePixelShader(code, &shader), D3D_OK);
    EXPECT_EQ(device->SetPixelShader(shader), D3D_OK);
    const float constant[4] = {1, 2, 3, 4};
    EXPECT_EQ(device->SetPixelShaderConstantF(0, constant, 1), D3D_OK);
    // Register 0 is accepted, but 224 lies just past the last constant register, 223.
    EXPECT_EQ(device->SetPixelShaderConstantF(224, constant, 1), D3DERR_INVALIDCALL);
    // The shader is unbound before the test gives up its own reference.
    EXPECT_EQ(device->SetPixelShader(nullptr), D3D_OK);
    shader->Release();
}

TEST(D3DLibrary, StandsInForTheThreeModulesAndCanBeMadeToFail)
{
    // The hooks and the configuration are shared by the whole process, so the test resets them
    // before it starts and again when it ends.
    platform::testing::resetD3D();
    // The upper-case name must work too, as module names on Windows ignore case.
    HMODULE module = D3DLibrary::load("D3D9.DLL");
    ASSERT_NE(module, nullptr);
    using Create9 = IDirect3D9* (*)(uint32_t);
    auto create = reinterpret_cast<Create9>(D3DLibrary::symbol(module, "Direct3DCreate9"));
    ASSERT_NE(create, nullptr);
    // A module gives out its own entry points only, so the version 8 function is not found in the
    // version 9 module.
    EXPECT_EQ(D3DLibrary::symbol(module, "Direct3DCreate8"), nullptr);
    EXPECT_EQ(create(31), nullptr); // another SDK version
    IDirect3D9* d3d = create(D3D9_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    d3d->Release();
    D3DLibrary::free(module);
    EXPECT_NE(D3DLibrary::load("d3d8.dll"), nullptr);
    // A name with a path in front is not matched, even when the file name itself is known.
    EXPECT_EQ(D3DLibrary::load("./d3d9.dll"), nullptr);
    EXPECT_EQ(D3DLibrary::load("opengl32.dll"), nullptr);
    // The failure applies to the named module alone; d3d8.dll still loads afterwards.
    platform::testing::failD3DLibrary("d3d9.dll");
    EXPECT_EQ(D3DLibrary::load("d3d9.dll"), nullptr);
    EXPECT_NE(D3DLibrary::load("d3d8.dll"), nullptr);
    platform::testing::resetD3D();
}

TEST(DirectDraw, ReportsTheConfiguredVideoMemory)
{
    platform::testing::resetD3D();
    // 96 shifted left by 20 is 96 MB in bytes, the unit in which the total is reported below.
    platform::testing::d3dConfig().videoMemoryTotal = 96u << 20;
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    auto* dd = static_cast<IDirectDraw7*>(object);
    DDSCAPS2 caps = {DDSCAPS_VIDEOMEMORY, 0, 0, 0};
    uint32_t total = 0, free = 0;
    ASSERT_EQ(dd->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    EXPECT_EQ(total, 96u << 20);
    // Free memory is only bounded by the total, so the test does not depend on how much is in use.
    EXPECT_LE(free, total);
    EXPECT_EQ(dd->GetAvailableVidMem(nullptr, &total, &free), DDERR_INVALIDPARAMS);
    dd->Release();
    GUID other = IID_IDirectDraw7;
    // One flipped bit makes the identifier unknown, and creation must then fail rather than return
    // an object of the wrong interface.
    other.Data1 ^= 1;
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, other, nullptr), DDERR_INVALIDPARAMS);
    platform::testing::resetD3D();
}

// Makes its own interface instead of using the rig, because the calls to CreateDevice are
// themselves under test.
TEST(DeviceCreation, FailsAsTheAdapterSays)
{
    platform::testing::resetD3D();
    IDirect3D9* d3d = Direct3DCreate9(D3D9_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = 1;
    IDirect3DDevice9* device = nullptr;
    // The count covers a single creation: the software device created further down succeeds
    // without the hook being cleared.
    platform::testing::failD3DCreateDevice(1);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
              D3DERR_NOTAVAILABLE);
    // No vertex processing caps: hardware processing is refused, software works.
    platform::testing::d3dConfig().vertexProcessingCaps = 0;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
              D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    D3DDEVICE_CREATION_PARAMETERS cp;
    device->GetCreationParameters(&cp);
    // The device reports the flags it was created with, so a caller can tell which kind of vertex
    // processing it ended up with.
    EXPECT_EQ(cp.BehaviorFlags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    device->Release();
    // The rest of the parameters are those that just worked, so the refusal can come from the
    // format alone. It is an invalid call, unlike the earlier failures, which report that the
    // adapter cannot do it.
    pp.BackBufferFormat = D3DFMT_A4R4G4B4; // not a back-buffer format
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
              D3DERR_INVALIDCALL);
    d3d->Release();
    platform::testing::resetD3D();
}

} // namespace
} // namespace k3test
