/*
 * Runs the Direct3D 9 pictures and batches on a device without a window. D3D9Pictures creates the
 * device, hands it to TestHost and binds both to the picture and batch classes, whose device
 * binding is shared state that TearDown has to undo. TestHost answers the calls a window would
 * get, switching the projection when drawing moves to a target and back. Tests draw, then read the
 * back buffer as pixels, directly or through the Screen that shared() fills in.
 */
#include "tests/support/D3D9Rig.h"

#include "tests/support/PictureRig.h"
#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KTexelFormat.h"
#include "platform/d3d/D3DTesting.h"

namespace k3test {

using namespace platform::d3d;

void TestHost::project(int w, int h)
{
    D3DMATRIX identity = {};
    D3DMATRIX projection = {};
    for (int i = 0; i < 4; i++)
        identity.m[i][i] = 1.0f;
    // Positions are row vectors, so row 3 holds the shift. With w 256 and h 192, x 128 gives 0,
    // while y 0 gives 1 (top) and the stored y -192 gives -1 (bottom).
    projection.m[0][0] = 2.0f / float(w);
    projection.m[1][1] = 2.0f / float(h);
    projection.m[2][2] = 1.0f;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    projection.m[3][3] = 1.0f;
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void TestHost::beginTargetView(int w, int h, bool clear)
{
    project(w, h);
    if (clear)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
}

void TestHost::endTargetView()
{
    // Goes back to the whole screen, so a clip set through the viewport before the target view
    // does not survive it.
    const D3DVIEWPORT9 viewport { 0, 0, kScreenW, kScreenH, 0.0f, 1.0f };
    device->SetViewport(&viewport);
    project(kScreenW, kScreenH);
}

bool TestHost::readBackBuffer(std::vector<uint32_t>& pixels, int& w, int& h)
{
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    pixels = readSurface(device, back);
    // GetBackBuffer added a reference, which must be given back or the device would be kept alive.
    back->Release();
    w = kScreenW;
    h = kScreenH;
    return true;
}

void D3D9Pictures::SetUp()
{
    device = createTestDevice(&d3d, kScreenW, kScreenH);
    // A failure here leaves SetUp at once, but TearDown still runs, which is why it checks both
    // pointers.
    ASSERT_NE(device, nullptr);
    host.device = device;
    host.project(kScreenW, kScreenH);
    KDeviceD3D9 context;
    context.device = device;
    context.textureFormats = ~0u;
    context.renderTargetFormats = KTexelFormat::bit(KTexelFormat::kA8R8G8B8) | KTexelFormat::bit(KTexelFormat::kX8R8G8B8);
    context.nonSquareTextures = true;
    context.direct3D8 = kDirect3D8;
    KGraphicD3D9::bindPictureDevice(&host, context);
    KBatchD3D9::bindBatchDevice(device, context.logPrefix());
    device->BeginScene();
    clearScreen(0xFF000000u);
}

void D3D9Pictures::TearDown()
{
    // Pictures and batches let go of their device objects first, while the device exists. Then
    // they are unbound, and the device is released before the interface that made it.
    KGraphicD3D9::releasePictureDeviceObjects(true);
    KBatchD3D9::releaseBatchDeviceBuffers();
    KGraphicD3D9::bindPictureDevice(nullptr, KDeviceD3D9 {});
    KBatchD3D9::bindBatchDevice(nullptr);
    if (device)
        device->Release();
    if (d3d)
        d3d->Release();
    platform::testing::resetD3D();
}

void D3D9Pictures::clearScreen(uint32_t argb)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 1.0f, 0);
}

std::vector<uint32_t> D3D9Pictures::screen()
{
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    std::vector<uint32_t> pixels = readSurface(device, back);
    back->Release();
    return pixels;
}

std::unique_ptr<KGraphicD3D9> D3D9Pictures::picture(const std::vector<uint32_t>& pixels, int w, int h,
                                                    bool allowTiling, bool trueColor, bool alpha)
{
    auto p = std::make_unique<KGraphicD3D9>();
    // A failure is recorded but does not stop the test, and the picture is returned all the same.
    EXPECT_TRUE(p->makePictureFromArray(pixels.data(), w, h, trueColor, alpha, allowTiling, nullptr));
    return p;
}

Screen D3D9Pictures::shared()
{
    // Several of these functions capture the fixture, so the Screen must not be used after it is
    // gone.
    Screen s;
    s.width = kScreenW;
    s.height = kScreenH;
    s.pen = [] { return std::make_unique<KGraphicD3D9>(); };
    s.picture = [this](const std::vector<uint32_t>& pixels, int w, int h) { return picture(pixels, w, h); };
    s.clear = [this](uint32_t argb) { clearScreen(argb); };
    s.read = [this] {
        KBatchD3D9::rewindBatches();
        return screen();
    };
    s.clip = [this](bool enable, int x1, int y1, int x2, int y2) {
        // The right and bottom edges are exclusive: x1 10 and x2 50 give a width of 40.
        const D3DVIEWPORT9 viewport = enable ? D3DVIEWPORT9 { uint32_t(x1), uint32_t(y1), uint32_t(x2 - x1),
                                                              uint32_t(y2 - y1), 0.0f, 1.0f }
                                             : D3DVIEWPORT9 { 0, 0, kScreenW, kScreenH, 0.0f, 1.0f };
        device->SetViewport(&viewport);
    };
    s.readPicture = [](KGraphic& p, std::vector<uint32_t>& pixels) {
        // The cast relies on the picture coming from pen or picture above, which both make
        // KGraphicD3D9 objects.
        return static_cast<KGraphicD3D9&>(p).readPicture(pixels);
    };
    return s;
}

} // namespace k3test
