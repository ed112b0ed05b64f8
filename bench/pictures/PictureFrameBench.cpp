// A typical frame drawn three times in one run: straight on the software
// device, and through the engine's pictures and text batch (KGraphicD3D9,
// KBatchD3D9) on the Direct3D 9 device and on the Direct3D 8 one (the
// Direct3D 8 window's pictures and batches, bound as that window binds
// them). The frame: a full-screen background, 300 sprites of mixed sizes
// with alpha, 2000 glyph quads. The raw frame sets the device as the
// engine does for the same quads (clamped, filtered sprites take the
// device's upright spans), so that engine/raw is the engine's own cost; a
// frame of each is read back after its runs, and a run whose frames differ
// is refused (exit status 3). The last lines printed are the engine frame's
// share of the 16.7 ms budget and its cost against the raw device; a ratio
// whose runs a filter left out is "not measured", and a run that measured
// no ratio fails (exit status 4).

#include "bench/support/BenchArguments.h"
#include "bench/support/FastestReporter.h"
#include "bench/support/FrameScene.h"
#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/window/KDirect3D8Bridge.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/Direct3D8.h"
#include "platform/d3d/Direct3D9.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "tests/support/PictureRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace k3bench;
using namespace platform::d3d;

// The window's part, as little as the pictures need: a pixel projection.
class BenchHost : public KPictureHostD3D9 {
public:
    // Borrowed from the Scene, which releases it; this host adds no reference and must not outlive
    // that Scene.
    IDirect3DDevice9* device = nullptr;
    bool isDeviceLost() override { return false; }
    void setDeviceLost() override {}
    void waitForDevice() override {}
    bool wantDepthBuffer() override { return false; }
    void beginTargetView(int, int, bool) override {}
    void endTargetView() override {}
    bool readBackBuffer(std::vector<uint32_t>&, int&, int&) override { return false; }
    void aspectMapping(bool& active, float& scale, float& x, float& y) override
    {
        // Inactive mapping with scale 1 and offset 0, so a picture's coordinates reach the
        // projection as plain pixels and land where the raw quads do.
        active = false;
        scale = 1.0f;
        x = y = 0.0f;
    }
};

// The last frame each benchmark drew, read back: the frames must agree.
std::map<std::string, std::vector<uint32_t>>& drawnFrames()
{
    // Keyed by benchmark name and kept for the whole run, because each Scene and its device are
    // gone by the time PrintRatio compares the frames.
    static std::map<std::string, std::vector<uint32_t>> frames;
    return frames;
}

// Copies the back buffer under the benchmark's name. A later repetition overwrites an earlier one.
// When the buffer can't be had nothing is stored, and PrintRatio then refuses the ratio if no
// earlier repetition left a frame. Call it after drawing and before Present, since the discard
// swap effect leaves the back buffer undefined afterwards.
void keepFrame(const char* name, IDirect3DDevice9* device)
{
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back)
        return;
    drawnFrames()[name] = k3test::readSurface(device, back);
    // GetBackBuffer added a reference, which would keep the device's surface alive past the Scene.
    back->Release();
}

// Owns one device with the fixed state both frames share, and opens its scene. Each benchmark
// declares it first, so that it is destroyed last, after what was made on its device.
struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

    explicit Scene(bool direct3D8 = false)
    {
        platform::testing::resetD3D();
        // The bridge presents the Direct3D 8 object as an IDirect3D9, so everything below is the
        // same for both devices.
        d3d = direct3D8 ? KDirect3D8Bridge::wrap(Direct3DCreate8(D3D8_SDK_VERSION)) : Direct3DCreate9(D3D9_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = 1;
        // Present must not wait for the vertical refresh, or the wait would be measured as frame
        // cost.
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        // Stage 0 takes the texture's alpha alone by default. Modulating brings in the vertex
        // alpha, without which the sprites' 0xE0 would have no effect.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        D3DMATRIX identity = {}, projection = {};
        for (int i = 0; i < 4; i++)
            identity.m[i][i] = 1.0f;
        // Maps pixels to clip space with y running downwards as negative values: x = kWidth gives
        // 2 - 1 = 1, and y = -kHeight gives -2 + 1 = -1. The raw quads are pre-transformed and
        // bypass these matrices.
        projection.m[0][0] = 2.0f / kWidth;
        projection.m[1][1] = 2.0f / kHeight;
        projection.m[2][2] = 1.0f;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        projection.m[3][3] = 1.0f;
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->BeginScene();
    }
    ~Scene()
    {
        device->Release();
        d3d->Release();
    }
};

// The raw peer: device textures, pre-transformed quads, one vertex buffer
// ring for the text.
struct RawVertex {
    // The field order is the one D3DFVF_XYZRHW, DIFFUSE and TEX1 prescribe: 16 bytes of position,
    // 4 of colour, 8 of texture coordinates, 28 in all. Reordering them breaks both the quads and
    // the text buffer.
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// Makes a one-level managed texture from w * h pixels stored row by row. The caller owns the
// result and releases it before the Scene goes.
IDirect3DTexture9* rawTexture(IDirect3DDevice9* device, int w, int h, const std::vector<uint32_t>& pixels)
{
    IDirect3DTexture9* t = nullptr;
    device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    // Rows are stepped by the lock's Pitch, not by w * 4, because a locked row may be padded; the
    // source pixels are packed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            KTexelFormat::writeTexel(KTexelFormat::kA8R8G8B8, static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch + x * 4,
                                     pixels[size_t(y) * w + x]);
    t->UnlockRect(0);
    return t;
}

// Draws one strip in the order top left, top right, bottom left, bottom right. Direct3D 9 puts
// pixel centres on whole coordinates, so the half pixel taken off lines texels up with pixels: a
// 32-wide quad at x = 10 spans 9.5 to 41.5, covers pixels 10 to 41, and samples the first at u =
// 0.5 / 32.
void rawQuad(IDirect3DDevice9* device, float x, float y, float w, float h, float u1, float v1, float u2, float v2,
             uint32_t colour)
{
    const RawVertex v[4] = { { x - 0.5f, y - 0.5f, 0, 1, colour, u1, v1 },
                             { x + w - 0.5f, y - 0.5f, 0, 1, colour, u2, v1 },
                             { x - 0.5f, y + h - 0.5f, 0, 1, colour, u1, v2 },
                             { x + w - 0.5f, y + h - 0.5f, 0, 1, colour, u2, v2 } };
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RawVertex));
}

void BM_RawDeviceFrame(benchmark::State& state)
{
    Scene scene;
    IDirect3DDevice9* d = scene.device;
    // Textures, buffer and lists are made ahead of the loop over state, so their cost stays out of
    // the measured time.
    IDirect3DTexture9* background = rawTexture(d, kWidth, kHeight, backgroundPixels());
    IDirect3DTexture9* spriteTextures[3] = { rawTexture(d, 32, 32, spritePixels(32, 0x4080FF)),
                                             rawTexture(d, 64, 64, spritePixels(64, 0x80FF40)),
                                             rawTexture(d, 128, 128, spritePixels(128, 0xFF8040)) };
    IDirect3DTexture9* page = rawTexture(d, 256, 256, glyphPage());
    IDirect3DVertexBuffer9* text = nullptr;
    // The batch loop fills whole batches without checking the end of the list, so the glyph count
    // must be a multiple of this: 2000 glyphs make 10 draws of 200.
    constexpr uint32_t kBatchQuads = 200;
    d->CreateVertexBuffer(kBatchQuads * 6 * sizeof(RawVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                          D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_DEFAULT, &text, nullptr);
    const std::vector<Sprite> spriteList = sprites();
    const std::vector<Glyph> glyphList = glyphs();
    auto drawFrame = [&] {
        // The state is set anew each frame because the glyph pass leaves blending on and its own
        // texture bound, while the background needs blending off.
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        // Clamped as the engine's pictures are: only then may the device
        // take its upright spans for the scaled sprites.
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        d->SetTexture(0, background);
        rawQuad(d, 0, 0, kWidth, kHeight, 0, 0, 1, 1, 0xFFFFFFFF);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        for (const Sprite& s : spriteList) {
            // The kind picks both the texture and its size: 0, 1 and 2 give 32, 64 and 128 pixels,
            // so it must stay within the three textures.
            const float size = float(32 << s.kind);
            d->SetTexture(0, spriteTextures[s.kind]);
            rawQuad(d, s.x, s.y, size * s.scale, size * s.scale, 0, 0, 1, 1, 0xE0FFFFFF);
        }
        d->SetTexture(0, page);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        // DrawPrimitiveUP clears stream 0, so the text buffer has to be bound after the last
        // sprite, in every frame.
        d->SetStreamSource(0, text, 0, sizeof(RawVertex));
        for (size_t done = 0; done < glyphList.size(); done += kBatchQuads) {
            void* memory = nullptr;
            // Size 0 locks the whole buffer, and the discard hands out fresh contents, so
            // refilling it does not disturb batches already submitted.
            text->Lock(0, 0, &memory, D3DLOCK_DISCARD);
            auto* v = static_cast<RawVertex*>(memory);
            for (uint32_t q = 0; q < kBatchQuads; ++q) {
                const Glyph& g = glyphList[done + q];
                // Glyph cells are 16 texels wide on a 256-texel page: g.u = 32 gives u = 0.125 and
                // a right edge at 0.1875. The half pixel comes off as in rawQuad.
                const float x = g.x - 0.5f, y = g.y - 0.5f, u = g.u / 256, vv = g.v / 256, du = 16.0f / 256;
                const RawVertex a { x, y, 0, 1, 0xFFFFE080, u, vv }, b { x + 16, y, 0, 1, 0xFFFFE080, u + du, vv },
                    c { x, y + 16, 0, 1, 0xFFFFE080, u, vv + du }, e { x + 16, y + 16, 0, 1, 0xFFFFE080, u + du, vv + du };
                // Two triangles sharing the edge from b to c, with e the bottom right corner.
                // There is no index buffer, so b and c are written twice.
                const RawVertex six[6] = { a, b, c, b, e, c };
                std::memcpy(v + q * 6, six, sizeof(six));
            }
            text->Unlock();
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kBatchQuads * 2);
        }
    };
    for (auto _ : state) {
        drawFrame();
        d->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Drawn once more outside the timed loop, because the last Present gave up the back buffer
    // that keepFrame is to read.
    drawFrame();
    keepFrame("BM_RawDeviceFrame", d);
    text->Release();
    page->Release();
    for (IDirect3DTexture9* t : spriteTextures)
        t->Release();
    background->Release();
}

// Draws the same scene through the engine's classes, which take their device from a static
// binding. The order matters: bind, make the frame's pictures, draw, destroy them, unbind, and
// then let the Scene release the device.
void engineFrame(benchmark::State& state, bool direct3D8)
{
    Scene scene(direct3D8);
    BenchHost host;
    host.device = scene.device;
    KDeviceD3D9 context;
    context.device = scene.device;
    // Sets every format bit, so no texture format counts as unsupported in this context.
    context.textureFormats = ~0u;
    context.renderTargetFormats = KTexelFormat::bit(KTexelFormat::kA8R8G8B8);
    context.nonSquareTextures = true;
    context.direct3D8 = direct3D8;
    KGraphicD3D9::bindPictureDevice(&host, context);
    KBatchD3D9::bindBatchDevice(scene.device, context.logPrefix());
    {
        // The inner block ends the frame's life while the device is still bound; its pictures and
        // batch must not be destroyed after the unbinding below.
        EngineFrame<KGraphicD3D9, KBatchD3D9> frame;
        for (auto _ : state) {
            frame.draw();
            KGraphicD3D9::closeOpenRenderTargets();
            KBatchD3D9::rewindBatches();
            scene.device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        frame.draw();
        KGraphicD3D9::closeOpenRenderTargets();
        KBatchD3D9::rewindBatches();
        // These names must equal the registered functions' names, since PrintRatio looks up both
        // the time and the pixels by them.
        keepFrame(direct3D8 ? "BM_EngineFrameD3D8" : "BM_EngineFrame", scene.device);
    }
    // The bindings outlast this function, but the host and the Scene are locals, so the pointers
    // to them are cleared before they go.
    KGraphicD3D9::bindPictureDevice(nullptr, KDeviceD3D9 {});
    KBatchD3D9::bindBatchDevice(nullptr);
}

void BM_EngineFrame(benchmark::State& state) { engineFrame(state, false); }
void BM_EngineFrameD3D8(benchmark::State& state) { engineFrame(state, true); }

BENCHMARK(BM_RawDeviceFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_EngineFrameD3D8)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The engine frame against the raw one: its ratio, or "not measured" when a
// filter left either run out; false when the frames drew different pixels.
bool PrintRatio(const k3bench::FastestReporter& reporter, const char* name, const char* label, int& measured)
{
    // Times are in seconds: 0.00835 prints as 8.35 ms and, divided by 1/60, as 0.50 of the budget.
    const double raw = reporter.fastest("BM_RawDeviceFrame");
    const double engine = reporter.fastest(name);
    if (reporter.ran(name))
        std::printf("%s: %.2f ms = %.2f of the 16.7 ms budget\n", label, engine * 1000.0, engine / (1.0 / 60.0));
    // A run left out is no disagreement, hence true; measured stays as it was, which lets main
    // tell that no ratio came out.
    if (!reporter.ran(name) || !reporter.ran("BM_RawDeviceFrame")) {
        std::printf("%s / raw device frame: not measured\n", label);
        return true;
    }
    const auto& frames = drawnFrames();
    const auto rawFrame = frames.find("BM_RawDeviceFrame"), engineFrame = frames.find(name);
    // A missing frame or a different size is refused like differing pixels. The count covers just
    // the length both frames have, so it can print 0 in those cases.
    if (rawFrame == frames.end() || engineFrame == frames.end() || rawFrame->second != engineFrame->second) {
        size_t differ = 0;
        if (rawFrame != frames.end() && engineFrame != frames.end())
            for (size_t i = 0; i < std::min(rawFrame->second.size(), engineFrame->second.size()); i++)
                differ += rawFrame->second[i] != engineFrame->second[i];
        std::printf("%s / raw device frame: refused, the frames differ (%zu pixels)\n", label, differ);
        return false;
    }
    std::printf("%s / raw device frame: %.2f (bar 1.3; same pixels)\n", label, engine / raw);
    measured++;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so whatever remains is reported as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return k3bench::kBadArgument;
    k3bench::PrintSimdWidth(argv[0]);
    k3bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("device threads: %u (K3_DEVICE_THREADS, else one per core)\n",
                platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftAdapter::config()));
    int measured = 0;
    bool same = PrintRatio(reporter, "BM_EngineFrame", "engine frame", measured);
    // PrintRatio stands left of && so that the second ratio is printed even when the first was
    // refused.
    same = PrintRatio(reporter, "BM_EngineFrameD3D8", "Direct3D 8 engine frame", measured) && same;
    benchmark::Shutdown();
    // Differing frames outrank a missing ratio: 3 is returned even if the other ratio was
    // measured.
    if (!same)
        return 3;
    return measured > 0 ? 0 : 4;
}
