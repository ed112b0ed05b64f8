// A frame rasterized in bands by several threads, in one batch at the end
// or in batches started while the frame is still recorded, gives the
// single thread's pixels, and whatever reads or changes a surface
// mid-frame sees every draw submitted before it.

#include "DeviceRig.h"

#include "platform/d3d/SoftDevice.h"
#include "platform/d3d/SoftWorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include <sched.h>

namespace k3test {
namespace {

std::vector<uint32_t> noise(uint32_t count, uint32_t seed)
{
    std::vector<uint32_t> out(count);
    for (uint32_t& p : out)
        p = NextRandom(seed) | (NextRandom(seed) << 24);
    return out;
}

class ParallelFrame : public DeviceRig {
protected:
    void SetUp() override {}

    float coordinate(uint32_t& seed, float span) { return float(NextRandom(seed) % 2000) / 1000.0f * span - span / 2; }

    // A mix of what the conformance suites draw one thing at a time: 1:1
    // and scaled sprites as rectangles, glyph-like quad lists, perspective
    // triangles, a masked second stage with mip levels, depth, lines and
    // points, clears and viewports changed mid-frame. Shapes run past the
    // target's edges and across every band.
    void drawScene(uint32_t width, uint32_t height)
    {
        uint32_t seed = 4242;
        IDirect3DTexture9* base = texture(64, 64, noise(64 * 64, 1));
        IDirect3DTexture9* mask = texture(32, 32, noise(32 * 32, 2), 0);
        IDirect3DSurface9* depth = nullptr;
        ASSERT_EQ(device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth,
                                                    nullptr),
                  D3D_OK);
        device->SetDepthStencilSurface(depth);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        device->SetTexture(0, base);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        for (int round = 0; round < 4; ++round) {
            device->SetRenderState(D3DRS_ZENABLE, round == 2);
            uint32_t filter = round % 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
            device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
            device->SetRenderState(D3DRS_SRCBLEND, round == 3 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, round == 1 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
            drawSprites(seed, width, height);
            drawTriangles(seed, width, height);
            if (round == 1) {
                device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
                device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                device->SetTexture(1, mask);
                device->SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
                device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
                drawTriangles(seed, width, height);
                device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                device->SetTexture(1, nullptr);
            }
            drawLinesAndPoints(seed, width, height);
            D3DRECT rect = {int32_t(width / 3), int32_t(height / 4), int32_t(width / 2), int32_t(height * 3 / 4)};
            device->Clear(1, &rect, D3DCLEAR_TARGET, 0x80FF0000u + uint32_t(round), 0.5f, 0);
            D3DVIEWPORT9 vp = {width / 8, height / 5 + uint32_t(round), width / 2, height / 2, 0.0f, 1.0f};
            device->SetViewport(&vp);
            drawSprites(seed, width, height);
            D3DVIEWPORT9 whole = {0, 0, width, height, 0.0f, 1.0f};
            device->SetViewport(&whole);
        }
        device->SetDepthStencilSurface(nullptr);
        depth->Release();
        mask->Release();
        base->Release();
    }

    void drawSprites(uint32_t& seed, uint32_t width, uint32_t height)
    {
        for (int i = 0; i < 12; ++i) {
            float x = coordinate(seed, float(width) * 2), y = coordinate(seed, float(height) * 2);
            float size = float(4 + NextRandom(seed) % 90);
            // Whole texels 1:1, or stretched with a fractional offset.
            bool unit = i % 2 == 0;
            float w = unit ? 64 : size, h = unit ? 64 : size * 0.7f;
            x = unit ? std::floor(x) - 0.5f : x;
            y = unit ? std::floor(y) - 0.5f : y;
            quad(x, y, x + w, y + h, 0, 0, 1, 1, 0xFF000000u | NextRandom(seed) | (NextRandom(seed) << 24));
        }
        // Glyph-like quads as a list of (a, b, c, c, b, d).
        std::vector<TVertex> list;
        for (int i = 0; i < 30; ++i) {
            float x = float(NextRandom(seed) % width) - 0.5f, y = float(NextRandom(seed) % height) - 0.5f;
            float u = float(NextRandom(seed) % 8) / 8.0f, v = float(NextRandom(seed) % 8) / 8.0f;
            uint32_t c = NextRandom(seed) | 0xC0000000u;
            TVertex a = {x, y, 0.3f, 1, c, u, v}, b = {x + 8, y, 0.3f, 1, c, u + 0.125f, v},
                    d = {x, y + 8, 0.3f, 1, c, u, v + 0.125f}, e = {x + 8, y + 8, 0.3f, 1, c, u + 0.125f, v + 0.125f};
            for (const TVertex& t : {a, b, d, d, b, e})
                list.push_back(t);
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(list.size() / 3), list.data(), sizeof(TVertex));
    }

    void drawTriangles(uint32_t& seed, uint32_t width, uint32_t height)
    {
        std::vector<TVertex> list;
        for (int i = 0; i < 20 * 3; ++i) {
            float rhw = 0.25f + float(NextRandom(seed) % 100) / 50.0f;
            list.push_back({coordinate(seed, float(width) * 1.5f) + float(width) / 2,
                            coordinate(seed, float(height) * 1.5f) + float(height) / 2,
                            float(NextRandom(seed) % 1000) / 1000.0f, rhw, NextRandom(seed) | (NextRandom(seed) << 24),
                            coordinate(seed, 3), coordinate(seed, 3)});
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 20, list.data(), sizeof(TVertex));
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 10, list.data(), sizeof(TVertex));
    }

    void drawLinesAndPoints(uint32_t& seed, uint32_t width, uint32_t height)
    {
        std::vector<TVertex> list;
        for (int i = 0; i < 40; ++i)
            list.push_back({float(NextRandom(seed) % (width + 20)) - 10.3f, float(NextRandom(seed) % (height + 20)) - 10.7f,
                            0.2f, 1, NextRandom(seed) | 0xFF000000u, 0.5f, 0.5f});
        device->DrawPrimitiveUP(D3DPT_LINESTRIP, 39, list.data(), sizeof(TVertex));
        device->DrawPrimitiveUP(D3DPT_POINTLIST, 40, list.data(), sizeof(TVertex));
    }

    // The scene's pixels on a render target of `format` with `threads`,
    // the span loops held to SSE2 unless `wide`, batches started from
    // `launchVertices` recorded vertices on (0: all at the flush).
    std::vector<uint32_t> render(uint32_t threads, bool wide, D3DFORMAT format, uint32_t width, uint32_t height,
                                 uint32_t launchVertices = 0)
    {
        create(width, height, D3DFMT_X8R8G8B8, threads, launchVertices);
        platform::testing::allowD3DWideSimd(wide);
        EXPECT_EQ(softDeviceOf(device)->rasterThreads(), threads);
        IDirect3DSurface9* target = format == D3DFMT_X8R8G8B8 ? nullptr : bindTarget(width, height, format);
        drawScene(width, height);
        std::vector<uint32_t> image = readBack(target);
        TearDown();
        return image;
    }
};

TEST_F(ParallelFrame, EveryThreadCountAndVectorWidthDrawsTheSingleThreadsPixels)
{
    struct Case {
        D3DFORMAT format;
        uint32_t width, height;
    };
    // Odd sizes so that the last band is a short one.
    for (const Case& c : {Case{D3DFMT_X8R8G8B8, 97, 101}, Case{D3DFMT_A8R8G8B8, 128, 67},
                          Case{D3DFMT_R5G6B5, 45, 150}}) {
        SCOPED_TRACE(c.format);
        std::vector<uint32_t> reference = render(1, false, c.format, c.width, c.height);
        size_t background = 0;
        for (uint32_t p : reference)
            background += (p & 0xFFFFFF) == 0x102030;
        ASSERT_LT(background, reference.size() / 2) << "the scene must cover most of the target";
        // Batches of every draw, or of a few draws, while the workers are
        // still at the one before.
        for (uint32_t threads : {1u, 2u, 3u, 8u})
            for (uint32_t launchVertices : {0u, 1u, 200u}) {
                bool wide = threads != 3;
                SCOPED_TRACE(testing::Message() << threads << (wide ? " threads, widest" : " threads, SSE2")
                                                << ", batches from " << launchVertices << " vertices");
                std::vector<uint32_t> image = render(threads, wide, c.format, c.width, c.height, launchVertices);
                ASSERT_EQ(image.size(), reference.size());
                for (size_t i = 0; i < image.size(); ++i)
                    ASSERT_EQ(image[i], reference[i]) << "pixel " << i % c.width << "," << i / c.width;
            }
    }
}

// Runs of draws with one state are recorded with that state once; the
// state changed between two draws reaches the second on every thread
// count, whether both draws are in one batch or each in its own.
TEST_F(ParallelFrame, AStateChangedBetweenTwoDrawsReachesTheSecond)
{
    struct Change {
        const char* name;
        void (*apply)(IDirect3DDevice9* device, IDirect3DTexture9* other);
    };
    const Change changes[] = {
        {"texture", [](IDirect3DDevice9* d, IDirect3DTexture9* other) { d->SetTexture(0, other); }},
        {"blend", [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE); }},
        {"filter",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR); }},
        {"stage",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2); }},
        {"viewport",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) {
             D3DVIEWPORT9 vp = {0, 13, 64, 70, 0.0f, 1.0f};
             d->SetViewport(&vp);
         }},
    };
    constexpr uint32_t kWidth = 64, kHeight = 96;
    // Four stretched quads over every band on the left, the state changed
    // (or not), four more on the right half.
    auto frame = [&](uint32_t threads, uint32_t launchVertices, const Change* change) {
        create(kWidth, kHeight, D3DFMT_X8R8G8B8, threads, launchVertices);
        IDirect3DTexture9* base = texture(16, 16, noise(16 * 16, 3));
        IDirect3DTexture9* other = texture(16, 16, noise(16 * 16, 4));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
        device->SetTexture(0, base);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (int i = 0; i < 8; ++i) {
            if (i == 4 && change)
                change->apply(device, other);
            const float x = i < 4 ? 2.5f + float(i) : 34.5f + float(i);
            quad(x, -3.5f + float(i), x + 22, 99.5f, 0.1f, 0.05f, 0.9f, 0.8f, 0xC0FFFFFFu - uint32_t(i) * 0x10203);
        }
        std::vector<uint32_t> image = readBack();
        other->Release();
        base->Release();
        TearDown();
        return image;
    };
    const std::vector<uint32_t> unchanged = frame(1, 0, nullptr);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::vector<uint32_t> reference = frame(1, 0, &change);
        size_t changed = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = kWidth / 2; x < kWidth; ++x)
                changed += at(reference, kWidth, x, y) != at(unchanged, kWidth, x, y);
        EXPECT_GT(changed, size_t(kWidth * kHeight / 16)) << "the change must show in the draws after it";
        for (uint32_t threads : {2u, 3u})
            for (uint32_t launchVertices : {0u, 1u})
                expectSameFrame(frame(threads, launchVertices, &change), reference, kWidth,
                                std::to_string(threads) + " threads, batches from " + std::to_string(launchVertices));
    }
}

class MidFrame : public ParallelFrame, public testing::WithParamInterface<std::tuple<uint32_t, D3DFORMAT>> {};

// Every draw is handed to the workers at once (1) or all wait for the
// flush (0); a target texture of another format than A8R8G8B8 is read
// through a converted copy made as the draw that samples it is recorded.
INSTANTIATE_TEST_SUITE_P(Batches, MidFrame,
                         testing::Combine(testing::Values(0u, 1u), testing::Values(D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8)));

TEST_P(MidFrame, ReadsAndChangesSeeEveryEarlierDraw)
{
    create(64, 64, D3DFMT_X8R8G8B8, 4, std::get<0>(GetParam()));
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);

    // Drawn into a target, then sampled from it while that draw is queued.
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, std::get<1>(GetParam()), D3DPOOL_DEFAULT, &rt,
                                    nullptr),
              D3D_OK);
    IDirect3DSurface9* rtSurface = nullptr;
    rt->GetSurfaceLevel(0, &rtSurface);
    device->SetRenderTarget(0, rtSurface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    device->SetTexture(0, nullptr);
    quad(-0.5f, 31.5f, 63.5f, 63.5f, 0, 0, 1, 1, 0xFF0000FF);
    device->SetRenderTarget(0, backBuffer);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    blit(rt, 64, 32); // the top half of the target onto the top half

    // A texture drawn, changed through LockRect, drawn again.
    IDirect3DTexture9* t = texture(1, 1, {0xFFFF0000});
    device->SetTexture(0, t);
    quad(-0.5f, 31.5f, 31.5f, 63.5f, 0, 0, 1, 1);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    *static_cast<uint32_t*>(lr.pBits) = 0xFFFFFFFF;
    t->UnlockRect(0);
    quad(31.5f, 31.5f, 63.5f, 63.5f, 0, 0, 1, 1);

    std::vector<uint32_t> image = readBack(backBuffer);
    EXPECT_EQ(at(image, 64, 10, 10), 0xFF00FF00u);  // the target's cleared half
    EXPECT_EQ(at(image, 64, 10, 40), 0xFFFF0000u);  // the texture before the lock
    EXPECT_EQ(at(image, 64, 40, 40), 0xFFFFFFFFu);  // and after
    std::vector<uint32_t> target = readBack(rtSurface);
    EXPECT_EQ(at(target, 64, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(at(target, 64, 5, 50), 0xFF0000FFu);

    // Drawing into a target the queue still samples waits for that read.
    device->SetTexture(0, rt);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, 0, 0, 1, 1);
    device->SetRenderTarget(0, rtSurface);
    device->SetTexture(0, nullptr);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, 0, 0, 1, 1, 0xFFFFFF00);
    device->SetRenderTarget(0, backBuffer);
    image = readBack(backBuffer);
    EXPECT_EQ(at(image, 64, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(at(image, 64, 5, 50), 0xFF0000FFu);

    t->Release();
    rtSurface->Release();
    rt->Release();
    backBuffer->Release();
}

TEST(RasterThreads, TakenFromTheTableThenTheEnvironmentThenTheCores)
{
    const char* saved = std::getenv("K3_DEVICE_THREADS");
    std::string keep = saved ? saved : "";
    // The cores of the process's processor set (what taskset gave it).
    uint32_t cores = platform::d3d::SoftDevice::usableCores();
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, std::max(1u, std::thread::hardware_concurrency()));
    struct Case {
        uint32_t table;
        const char* environment;
        uint32_t expected;
    };
    for (const Case& c : {Case{3, "5", 3}, Case{0, "5", 5}, Case{0, "1", 1}, Case{0, nullptr, cores},
                          Case{0, "0", cores}, Case{0, "-2", cores}, Case{0, "4x", cores}, Case{0, "", cores},
                          Case{0, "99999999999", cores}, Case{500, nullptr, 64}, Case{0, "500", 64}}) {
        SCOPED_TRACE(c.environment ? c.environment : "(unset)");
        if (c.environment)
            setenv("K3_DEVICE_THREADS", c.environment, 1);
        else
            unsetenv("K3_DEVICE_THREADS");
        platform::d3d::SoftDeviceConfig config;
        config.rasterThreads = c.table;
        EXPECT_EQ(platform::d3d::SoftDevice::rasterThreads(config), std::min(c.expected, 64u));
    }
    if (saved)
        setenv("K3_DEVICE_THREADS", keep.c_str(), 1);
    else
        unsetenv("K3_DEVICE_THREADS");
}

TEST(RasterThreads, OnePerCoreOfTheProcessorSetTheProcessWasGiven)
{
    const char* saved = std::getenv("K3_DEVICE_THREADS");
    std::string keep = saved ? saved : "";
    unsetenv("K3_DEVICE_THREADS");
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const uint32_t onOne = platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftDeviceConfig {});
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(onOne, 1u);
    EXPECT_EQ(platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftDeviceConfig {}),
              std::min(uint32_t(CPU_COUNT(&all)), 64u));
    if (saved)
        setenv("K3_DEVICE_THREADS", keep.c_str(), 1);
}

TEST(SoftWorkerPool, DrawsEachBandOfEveryBatchOnceInTheBatchesOrder)
{
    for (uint32_t threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        constexpr uint32_t kBands = 5;
        // Per band the batches drawn, in the order drawn; a band's list is
        // only written while that band is drawn, which must be by one
        // thread at a time.
        std::vector<uint64_t> drawn[kBands + 2];
        std::atomic<int> inBand[kBands + 2] = {};
        std::atomic<bool> overlap {false}, badWorker {false};
        platform::d3d::SoftWorkerPool pool(threads, [&](uint64_t batch, uint32_t band, uint32_t worker) {
            if (inBand[band]++ != 0)
                overlap = true;
            drawn[band].push_back(batch);
            if (worker >= threads)
                badWorker = true;
            --inBand[band];
        });
        EXPECT_EQ(pool.threads(), threads);
        // A batch of no bands, and one of other bands than those still
        // drawn, in the middle.
        const uint32_t bands[] = {kBands, kBands, 0, kBands, kBands + 2, kBands, kBands};
        const std::vector<uint64_t> work = {3, 0, 1, 4, 1, 5, 9};
        for (uint64_t i = 0; i < std::size(bands); ++i)
            EXPECT_EQ(pool.start(bands[i], work.data()), i);
        pool.wait();
        EXPECT_EQ(pool.finished(), std::size(bands));
        for (uint32_t band = 0; band < kBands + 2; ++band) {
            std::vector<uint64_t> expected;
            for (uint64_t i = 0; i < std::size(bands); ++i)
                if (band < bands[i])
                    expected.push_back(i);
            EXPECT_EQ(drawn[band], expected) << "band " << band;
        }
        EXPECT_FALSE(overlap);
        EXPECT_FALSE(badWorker);
    }
}

// The first band of the first batch is drawn only once the second band
// has drawn the next batch too: a band that waited for the whole batch
// before it would never get there.
TEST(SoftWorkerPool, ABandGoesOnToTheNextBatchWhileAnotherIsStillDrawn)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool secondAhead = false, gaveUp = false;
    platform::d3d::SoftWorkerPool pool(2, [&](uint64_t batch, uint32_t band, uint32_t) {
        std::unique_lock<std::mutex> lock(mutex);
        if (batch == 1 && band == 1) {
            secondAhead = true;
            changed.notify_all();
        }
        // Bounded only so that a fault fails instead of hanging the run.
        if (batch == 0 && band == 0 && !changed.wait_for(lock, std::chrono::seconds(60), [&] { return secondAhead; }))
            gaveUp = true;
    });
    const uint64_t work[] = {1, 1};
    pool.start(2, work);
    pool.start(2, work);
    pool.wait();
    EXPECT_TRUE(secondAhead);
    EXPECT_FALSE(gaveUp);
}

// The band with the most work left in all batches goes first, since its
// batches must be drawn one after the other: on one thread, the middle
// band's two batches before any other band's.
TEST(SoftWorkerPool, TakesTheBandWithTheMostWorkLeftFirst)
{
    std::vector<std::pair<uint64_t, uint32_t>> order;
    platform::d3d::SoftWorkerPool pool(1, [&](uint64_t batch, uint32_t band, uint32_t) { order.push_back({batch, band}); });
    const uint64_t first[] = {2, 5, 1}, second[] = {1, 5, 2};
    pool.start(3, first);
    pool.start(3, second);
    pool.wait();
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], std::make_pair(uint64_t(0), 1u));
    EXPECT_EQ(order[1], std::make_pair(uint64_t(1), 1u));
}

} // namespace
} // namespace k3test
