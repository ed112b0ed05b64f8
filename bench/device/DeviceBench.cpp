// The software device against pixman on the same workloads, in one run:
//  - 2000 sprites of 64x64 A8R8G8B8 composited OVER onto a 1024x768
//    A8R8G8B8 target, nearest (at whole pixels, the game's 1:1 blit) and
//    bilinear (at fractional positions, so every pixel is filtered);
//  - a typical frame on the device alone: a full-screen background, 300
//    sprites of mixed sizes with alpha and 2000 glyph quads.
// The sprites are drawn on one thread; the frame on one thread and on the
// device's own choice (K3_DEVICE_THREADS, else one per core).
// The peer runs before and after ours, and a run in which its speed changed
// is refused (exit status 3). The sprites' last frames are compared with
// pixman's, channel by channel: a run whose pictures differ by more than a
// stated tolerance (rounding of the blend and of the filter's weights) is
// refused as well, since a faster wrong picture is no gain. The last lines printed are the ratios the
// device is judged by; a ratio whose runs a benchmark filter left out is
// said to be unmeasured, and a run that printed none fails (exit status 4).

#include "bench/support/BenchArguments.h"
#include "bench/support/FastestReporter.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/Direct3D9.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cpuid.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::d3d;

constexpr int kWidth = 1024, kHeight = 768, kSprite = 64, kSprites = 2000;

struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

uint32_t nextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// A round sprite with soft edges, premultiplied (pixman's OVER and the
// device's ONE / INVSRCALPHA compute the same thing).
std::vector<uint32_t> spritePixels(int size, uint32_t tint)
{
    std::vector<uint32_t> out(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
            double d = std::sqrt(dx * dx + dy * dy) * 2.0;
            uint32_t a = d >= 1.0 ? 0 : uint32_t(255 * std::min(1.0, (1.0 - d) * 3.0));
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[size_t(y) * size + x] =
                (a << 24) | (pm((tint >> 16) & 255) << 16) | (pm((tint >> 8) & 255) << 8) | pm(tint & 255);
        }
    return out;
}

struct Placement {
    int x, y;
    float fx, fy;
};

std::vector<Placement> placements(bool fractional)
{
    std::vector<Placement> out;
    uint32_t seed = 12345;
    for (int i = 0; i < kSprites; ++i) {
        Placement p;
        p.x = int(nextRandom(seed) % (kWidth - kSprite));
        p.y = int(nextRandom(seed) % (kHeight - kSprite));
        p.fx = fractional ? float(nextRandom(seed) % 1000) / 1000.0f : 0.0f;
        p.fy = fractional ? float(nextRandom(seed) % 1000) / 1000.0f : 0.0f;
        out.push_back(p);
    }
    return out;
}

// The device with an A8R8G8B8 render target of the screen's size.
struct DeviceScene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* targetSurface = nullptr;

    // `threads` rasterize the frames; 0 leaves the choice to the device.
    explicit DeviceScene(bool offscreenTarget, uint32_t threads)
    {
        platform::testing::resetD3D();
        platform::testing::d3dConfig().rasterThreads = threads;
        d3d = Direct3DCreate9(D3D9_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = 1;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
        if (offscreenTarget) {
            device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                  nullptr);
            target->GetSurfaceLevel(0, &targetSurface);
            device->SetRenderTarget(0, targetSurface);
        }
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetFVF(kFvf);
        for (uint32_t s : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
            device->SetSamplerState(0, D3DSAMPLERSTATETYPE(s), D3DTADDRESS_CLAMP);
    }
    ~DeviceScene()
    {
        if (targetSurface)
            targetSurface->Release();
        if (target)
            target->Release();
        device->Release();
        d3d->Release();
    }
    IDirect3DTexture9* texture(int w, int h, const std::vector<uint32_t>& pixels)
    {
        IDirect3DTexture9* t = nullptr;
        device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
        D3DLOCKED_RECT lr;
        t->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, pixels.data() + size_t(y) * w,
                        size_t(w) * 4);
        t->UnlockRect(0);
        return t;
    }
    void quad(float x, float y, float w, float h, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1)
    {
        // The back ends' half-pixel shift.
        x -= 0.5f;
        y -= 0.5f;
        Vertex v[4] = {{x, y, 0, 1, colour, u0, v0},
                       {x + w, y, 0, 1, colour, u1, v0},
                       {x, y + h, 0, 1, colour, u0, v1},
                       {x + w, y + h, 0, 1, colour, u1, v1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    }
};

// Whether our drawing left the upper halves of the vector registers dirty,
// as the processor reports it (XGETBV 1, where it can): the cause of the
// slower peer, seen directly, also when other load hides it in the times.
bool gLeftUpperHalvesDirty = false;

bool canReadVectorState()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid_count(13, 1, &a, &b, &c, &d) && (a & (1u << 2)) && __builtin_cpu_supports("avx");
}

// The sprites' last frame of each side, as A8R8G8B8 words.
std::map<std::string, std::vector<uint32_t>> gFrames;

std::vector<uint32_t> readTarget(IDirect3DDevice9* device, IDirect3DSurface9* target)
{
    std::vector<uint32_t> pixels;
    IDirect3DTexture9* copy = nullptr;
    if (FAILED(device->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr)))
        return pixels;
    IDirect3DSurface9* level = nullptr;
    copy->GetSurfaceLevel(0, &level);
    D3DLOCKED_RECT lr;
    if (SUCCEEDED(device->GetRenderTargetData(target, level)) &&
        SUCCEEDED(copy->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) {
        pixels.resize(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(pixels.data() + size_t(y) * kWidth, static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                        size_t(kWidth) * 4);
        copy->UnlockRect(0);
    }
    level->Release();
    copy->Release();
    return pixels;
}

bool upperHalvesDirty()
{
    static const bool readable = canReadVectorState();
    if (!readable)
        return false;
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4u) != 0;
}

void deviceSprites(benchmark::State& state, bool bilinear)
{
    DeviceScene scene(true, 1);
    IDirect3DTexture9* sprite = scene.texture(kSprite, kSprite, spritePixels(kSprite, 0xFF80C040));
    std::vector<Placement> where = placements(bilinear);
    IDirect3DDevice9* d = scene.device;
    d->SetTexture(0, sprite);
    uint32_t filter = bilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (auto _ : state) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
        for (const Placement& p : where)
            scene.quad(float(p.x) + p.fx, float(p.y) + p.fy, kSprite, kSprite, 0xFFFFFFFF);
        gLeftUpperHalvesDirty = gLeftUpperHalvesDirty || upperHalvesDirty();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    gFrames[bilinear ? "device bilinear" : "device nearest"] = readTarget(d, scene.targetSurface);
    sprite->Release();
}

void pixmanSprites(benchmark::State& state, bool bilinear)
{
    std::vector<uint32_t> targetPixels(size_t(kWidth) * kHeight);
    std::vector<uint32_t> spriteData = spritePixels(kSprite, 0xFF80C040);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, targetPixels.data(), kWidth * 4);
    pixman_image_t* sprite =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spriteData.data(), kSprite * 4);
    pixman_image_set_filter(sprite, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Beyond its edge the sprite repeats its outermost texels, as the
    // device's clamped addressing does; both then draw the same pixels.
    pixman_image_set_repeat(sprite, PIXMAN_REPEAT_PAD);
    pixman_color_t grey = {0x2020, 0x2020, 0x2020, 0xFFFF};
    pixman_image_t* background = pixman_image_create_solid_fill(&grey);
    std::vector<Placement> where = placements(bilinear);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, target, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        for (const Placement& p : where) {
            if (bilinear) {
                pixman_transform_t t;
                pixman_transform_init_translate(&t, pixman_double_to_fixed(-p.fx), pixman_double_to_fixed(-p.fy));
                pixman_image_set_transform(sprite, &t);
            }
            pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, target, 0, 0, 0, 0, p.x, p.y, kSprite,
                                     kSprite);
        }
        benchmark::DoNotOptimize(targetPixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    gFrames[bilinear ? "pixman bilinear" : "pixman nearest"] = targetPixels;
    pixman_image_unref(background);
    pixman_image_unref(sprite);
    pixman_image_unref(target);
}

void BM_DeviceSpritesNearest(benchmark::State& s) { deviceSprites(s, false); }
void BM_PixmanSpritesNearest(benchmark::State& s) { pixmanSprites(s, false); }
void BM_DeviceSpritesBilinear(benchmark::State& s) { deviceSprites(s, true); }
void BM_PixmanSpritesBilinear(benchmark::State& s) { pixmanSprites(s, true); }

// One frame as the game draws it into the back buffer.
void typicalFrame(benchmark::State& state, uint32_t threads)
{
    DeviceScene scene(false, threads);
    IDirect3DDevice9* d = scene.device;
    uint32_t seed = 99;
    std::vector<uint32_t> backgroundPixels(size_t(kWidth) * kHeight);
    for (uint32_t& p : backgroundPixels)
        p = 0xFF000000u | nextRandom(seed);
    IDirect3DTexture9* background = scene.texture(kWidth, kHeight, backgroundPixels);
    IDirect3DTexture9* sprites[3] = {scene.texture(32, 32, spritePixels(32, 0xFFFF8040)),
                                     scene.texture(64, 64, spritePixels(64, 0xFF40FF80)),
                                     scene.texture(128, 128, spritePixels(128, 0xFF4080FF))};
    // A glyph page: 16 x 16 cells of 16 x 16 with alpha-only shapes.
    std::vector<uint32_t> page(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            page[size_t(y) * 256 + x] = ((x % 16) > 2 && (x % 16) < 10 && (y % 16) > 1 && (y % 16) < 13)
                                            ? 0xFFFFFFFF
                                            : 0x00FFFFFF;
    IDirect3DTexture9* glyphs = scene.texture(256, 256, page);
    IDirect3DVertexBuffer9* text = nullptr;
    const uint32_t batchQuads = 200;
    d->CreateVertexBuffer(batchQuads * 6 * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT,
                          &text, nullptr);
    struct Sprite {
        int kind;
        float x, y, scale;
    };
    std::vector<Sprite> spriteList;
    for (int i = 0; i < 300; ++i)
        spriteList.push_back({int(nextRandom(seed) % 3), float(nextRandom(seed) % (kWidth - 128)),
                              float(nextRandom(seed) % (kHeight - 128)), (i % 5 == 0) ? 1.5f : 1.0f});
    for (auto _ : state) {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetTexture(0, background);
        scene.quad(0, 0, kWidth, kHeight, 0xFFFFFFFF);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        for (const Sprite& s : spriteList) {
            float size = float(32 << s.kind) * s.scale;
            d->SetTexture(0, sprites[s.kind]);
            scene.quad(s.x, s.y, size, size, 0xE0FFFFFF);
        }
        // Text through a ring of 200-quad batches, as the text batch sends it.
        d->SetTexture(0, glyphs);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetStreamSource(0, text, 0, sizeof(Vertex));
        uint32_t glyphSeed = 7;
        for (uint32_t done = 0; done < 2000; done += batchQuads) {
            void* memory = nullptr;
            text->Lock(0, 0, &memory, D3DLOCK_DISCARD);
            auto* v = static_cast<Vertex*>(memory);
            for (uint32_t q = 0; q < batchQuads; ++q) {
                uint32_t i = done + q;
                float x = float((i % 100) * 10) - 0.5f, y = float(20 + (i / 100) * 36) - 0.5f;
                uint32_t cell = nextRandom(glyphSeed) % 256;
                float u0 = float(cell % 16) / 16.0f, v0 = float(cell / 16) / 16.0f, du = 1.0f / 16.0f;
                Vertex a = {x, y, 0, 1, 0xFFFFE080, u0, v0}, b = {x + 16, y, 0, 1, 0xFFFFE080, u0 + du, v0},
                       c = {x, y + 16, 0, 1, 0xFFFFE080, u0, v0 + du},
                       e = {x + 16, y + 16, 0, 1, 0xFFFFE080, u0 + du, v0 + du};
                Vertex quadVerts[6] = {a, b, c, c, b, e};
                std::memcpy(v + q * 6, quadVerts, sizeof(quadVerts));
            }
            text->Unlock();
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, batchQuads * 2);
        }
        d->Present(nullptr, nullptr, nullptr, nullptr);
    }
    text->Release();
    glyphs->Release();
    for (IDirect3DTexture9* t : sprites)
        t->Release();
    background->Release();
}

void BM_DeviceTypicalFrameOneThread(benchmark::State& s) { typicalFrame(s, 1); }
void BM_DeviceTypicalFrame(benchmark::State& s) { typicalFrame(s, 0); }

// The peer runs first and again after ours: code of ours that left the
// processor in a slower state (dirty upper vector registers slow every later
// SSE instruction 2-3x) shows as a peer that got slower, and that run is
// refused rather than flattering us. Repeated, and the ratios taken from
// each side's fastest repetition in processor time (of every thread of the
// process), so that other work on the machine weighs on neither peer.
void BM_PixmanSpritesNearestAfter(benchmark::State& s) { pixmanSprites(s, false); }
void BM_PixmanSpritesBilinearAfter(benchmark::State& s) { pixmanSprites(s, true); }

// The first runs of the process also pay for its first touches of memory.
BENCHMARK(BM_PixmanSpritesNearest)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->MeasureProcessCPUTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_PixmanSpritesBilinear)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->MeasureProcessCPUTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_DeviceSpritesNearest)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DeviceSpritesBilinear)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DeviceTypicalFrameOneThread)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DeviceTypicalFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PixmanSpritesNearestAfter)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_PixmanSpritesBilinearAfter)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();

// The peer's fastest time after ours over its time before: more than noise
// on a busy machine explains, and well below the 2-3x of the fault. A slower
// peer afterwards may be what our code left behind; a faster one means the
// machine was busier during the first run, and so most likely during ours
// in between: either way the run says nothing and is refused.
constexpr double kPeerDriftBar = 1.25;

bool peerDrifted(double drift)
{
    return drift > kPeerDriftBar || drift < 1.0 / kPeerDriftBar;
}

// One throughput ratio: the device's sprites against pixman's runs before
// and after them. It is judged only when all three ran: a benchmark filter
// may leave any of them out.
struct SpriteRatio {
    const char* label;
    std::string pixman;
    std::string device;

    bool measured(const k3bench::FastestReporter& reporter) const
    {
        return reporter.ran(pixman) && reporter.ran(pixman + "After") && reporter.ran(device);
    }
    double drift(const k3bench::FastestReporter& reporter) const
    {
        return reporter.fastestProcessor(pixman + "After") / reporter.fastestProcessor(pixman);
    }
    // Each side's fastest run; the peer's of both of its runs.
    double ratio(const k3bench::FastestReporter& reporter) const
    {
        const double pixmanSeconds =
            std::min(reporter.fastestProcessor(pixman), reporter.fastestProcessor(pixman + "After"));
        return pixmanSeconds / reporter.fastestProcessor(device);
    }
};

// How far the device's sprites may lie from pixman's, in levels of one
// channel. Nearest: the blend's rounding alone (pixman divides by 255
// exactly, the device by shifts). Bilinear: also the precision of the
// filter's weights (pixman's are 7 bits), and on the sprites' outermost
// pixels, where the two sample grids meet the alpha ramp at its steepest,
// more: a few pixels in a thousand may go past the tolerance, none past the
// limit.
struct PictureCheck {
    const char* label;
    const char* device;
    const char* pixman;
    int tolerance;
    double shareOver; // of the pixels, past the tolerance
    int limit;
};
constexpr PictureCheck kPictureChecks[] = {
    { "sprites nearest", "device nearest", "pixman nearest", 1, 0.0, 1 },
    { "sprites bilinear", "device bilinear", "pixman bilinear", 3, 0.002, 12 },
};

// The largest difference of one channel between two A8R8G8B8 words.
int channelDifference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

// Prints how far each pair of frames that both ran lie apart; false when
// one is past what its check allows.
bool picturesAgree()
{
    bool agree = true;
    for (const PictureCheck& check : kPictureChecks) {
        const auto device = gFrames.find(check.device), pixman = gFrames.find(check.pixman);
        if (device == gFrames.end() || pixman == gFrames.end())
            continue;
        if (device->second.size() != pixman->second.size()) {
            std::printf("%s: the device's frame could not be read back\n", check.label);
            agree = false;
            continue;
        }
        int largest = 0;
        size_t over = 0;
        for (size_t i = 0; i < device->second.size(); i++) {
            const int difference = channelDifference(device->second[i], pixman->second[i]);
            largest = std::max(largest, difference);
            over += difference > check.tolerance;
        }
        const double share = double(over) / double(device->second.size());
        std::printf("%s: against pixman's, %.4f%% of the pixels over %d levels of a channel (allowed %.2f%%), "
                    "largest difference %d (limit %d)\n",
                    check.label, share * 100.0, check.tolerance, check.shareOver * 100.0, largest, check.limit);
        agree = agree && share <= check.shareOver && largest <= check.limit;
    }
    return agree;
}

// Exit statuses: a refused run, and a run whose filter left no ratio to
// print: a benchmark that prints no figure must not pass as one that met
// its bar.
constexpr int kRefused = 3;
constexpr int kNothingMeasured = 4;

// The frame's figures, when its runs were not filtered out.
void printFrame(const k3bench::FastestReporter& reporter)
{
    const uint32_t threads = platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftAdapter::config());
    const double one = reporter.fastest("BM_DeviceTypicalFrameOneThread");
    const double frame = reporter.fastest("BM_DeviceTypicalFrame");
    std::printf("threads: %u (K3_DEVICE_THREADS, else one per core; %u cores)\n", threads,
                std::thread::hardware_concurrency());
    if (one > 0)
        std::printf("typical frame, 1 thread: %.2f ms = %.2f of the 16.7 ms budget\n", one * 1000.0,
                    one / (1.0 / 60.0));
    if (one > 0 && frame > 0)
        std::printf("typical frame, speed-up from 1 to %u threads: %.2f\n", threads, one / frame);
    if (frame > 0)
        std::printf("typical frame, %u threads: %.2f ms = %.2f of the 16.7 ms budget (bar 0.2 on 8 cores)\n", threads,
                    frame * 1000.0, frame / (1.0 / 60.0));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return k3bench::kBadArgument;
    k3bench::PrintSimdWidth(argv[0]);
    k3bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!picturesAgree()) {
        std::printf("REFUSED: the device's sprites differ from pixman's beyond the tolerance; no ratios are printed\n");
        benchmark::Shutdown();
        return kRefused;
    }
    const SpriteRatio sprites[] = {
        { "sprites nearest", "BM_PixmanSpritesNearest", "BM_DeviceSpritesNearest" },
        { "sprites bilinear", "BM_PixmanSpritesBilinear", "BM_DeviceSpritesBilinear" },
    };
    if (gLeftUpperHalvesDirty) {
        std::printf("REFUSED: our drawing left the upper halves of the vector registers dirty, which slows every "
                    "later SSE instruction; no ratios are printed\n");
        benchmark::Shutdown();
        return kRefused;
    }
    bool drifted = false;
    for (const SpriteRatio& ratio : sprites) {
        if (!ratio.measured(reporter))
            continue;
        std::printf("%s: pixman after / before ours (fastest processor times) %.2f (refused outside %.2f-%.2f)\n",
                    ratio.label, ratio.drift(reporter), 1.0 / kPeerDriftBar, kPeerDriftBar);
        drifted = drifted || peerDrifted(ratio.drift(reporter));
    }
    if (drifted) {
        std::printf("REFUSED: the peer's runs before and after ours differ (our code may have slowed what follows, "
                    "or the machine's load changed: run again); no ratios are printed\n");
        benchmark::Shutdown();
        return kRefused;
    }
    printFrame(reporter);
    int printed = 0;
    for (const SpriteRatio& ratio : sprites) {
        if (ratio.measured(reporter)) {
            std::printf("%s, 1 thread, throughput device/pixman: %.2f (bar 1.0, aim 1.5)\n", ratio.label,
                        ratio.ratio(reporter));
            printed++;
        } else {
            std::printf("%s: not measured (the filter left out %s, %sAfter or %s)\n", ratio.label,
                        ratio.pixman.c_str(), ratio.pixman.c_str(), ratio.device.c_str());
        }
    }
    benchmark::Shutdown();
    if (printed == 0) {
        std::printf("NO RATIO: the filter left out every ratio's runs\n");
        return kNothingMeasured;
    }
    return 0;
}
