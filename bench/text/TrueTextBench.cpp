// 2000 glyphs of cached TrueType text per frame (20 lines of 100
// characters), drawn through KTrueText and, as the peer, as the same quads
// appended straight to a text batch. The last lines printed are the text's
// share of the 16.7 ms frame budget and its cost against the bare batch.

#include "bench/support/FastestReporter.h"
#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/text/KTextRendering.h"
#include "engine/text/KTrueText.h"
#include "tests/engine/graphics/D3D9Fixture.h"
#include "tests/engine/graphics/PictureFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace platform::d3d;

constexpr int kWidth = 1024, kHeight = 768, kLines = 20, kColumns = 100;

// A software device bound to the engine's pictures and batches, in a scene.
struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    k3test::TestHost host;

    Scene()
    {
        device = k3test::createTestDevice(&d3d, kWidth, kHeight);
        host.device = device;
        host.project(kWidth, kHeight);
        KDeviceD3D9 context;
        context.device = device;
        context.textureFormats = ~0u;
        context.renderTargetFormats = KTexelFormat::bit(KTexelFormat::kA8R8G8B8);
        context.nonSquareTextures = true;
        KGraphicD3D9::bindPictureDevice(&host, context);
        KBatchD3D9::bindBatchDevice(device);
        setTextRenderMakers([]() -> KBatch* { return new KBatchD3D9; }, []() -> KGraphic* { return new KGraphicD3D9; });
        device->BeginScene();
    }
    ~Scene()
    {
        freeSharedTextBatch();
        setTextRenderMakers(nullptr, nullptr);
        KGraphicD3D9::releasePictureDeviceObjects(true);
        KBatchD3D9::releaseBatchDeviceBuffers();
        KGraphicD3D9::bindPictureDevice(nullptr, KDeviceD3D9 {});
        KBatchD3D9::bindBatchDevice(nullptr);
        device->Release();
        d3d->Release();
    }
    void endFrame()
    {
        KBatchD3D9::rewindBatches();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

std::vector<std::string> lines()
{
    const std::string text = "The quick brown fox jumps over the lazy dog; 0123456789 PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS! ";
    std::vector<std::string> out;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        for (int c = 0; c < kColumns; ++c)
            line.push_back(text[size_t(i * 7 + c) % text.size()]);
        out.push_back(line);
    }
    return out;
}

// The scene and a face at 10 points over printable ASCII, its cache built.
struct CachedText : Scene {
    KTrueText face { (std::string(kSystemFontsFolder) + "arial.ttf").c_str() };

    CachedText()
    {
        face.setHeight(10);
        face.getHeight();
    }
};

// Printable ASCII is the set in force before the faces are made.
const bool asciiSet = [] {
    const void* none[] = { nullptr };
    return setTextCharacterSet(0, none, K_ENC_UTF8);
}();

void BM_TrueTextFrame(benchmark::State& state)
{
    CachedText scene;
    const std::vector<std::string> text = lines();
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i)
            scene.face.drawStringInt(text[size_t(i)].c_str(), 4, 20 + i * 36, 0, K_ENC_DEFAULT);
        scene.endFrame();
    }
}

// The same quads, worked out once, appended to a bare batch.
void BM_BareBatchFrame(benchmark::State& state)
{
    CachedText scene;
    KTrueText& face = scene.face;
    std::map<int32_t, KTrueTextGlyph> glyphs;
    for (const KTrueTextGlyph& g : face.getGlyphs())
        glyphs[g.code] = g;
    KGraphicD3D9 page;
    page.makePictureFromArray(face.getPagePixels(0).data(), face.getPageSide(), face.getPageSide(), true, true, false,
                              nullptr);
    page.setSmoothFiltering(true);
    struct Quad {
        float sx1, sy1, sx2, sy2, dx, dy;
    };
    std::vector<Quad> quads;
    const std::vector<std::string> text = lines();
    for (int i = 0; i < kLines; ++i) {
        float pen = 4;
        for (char c : text[size_t(i)]) {
            const KTrueTextGlyph& g = glyphs[c];
            quads.push_back({ g.x1, g.y1, g.x2 + 1, g.y2 + 1, pen + g.left, float(20 + i * 36) + g.top });
            pen += g.advance;
        }
    }
    KBatchD3D9 batch;
    batch.allocateBuffer(200);
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            batch.beginBatch(&page);
            for (int c = 0; c < kColumns; ++c) {
                const Quad& q = quads[size_t(i * kColumns + c)];
                batch.addRegionScaled(q.sx1, q.sy1, q.sx2, q.sy2, q.dx, q.dy, 1, 1, 0, 0);
            }
            batch.endBatch();
        }
        scene.endFrame();
    }
    batch.freeBuffer();
}

BENCHMARK(BM_BareBatchFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TrueTextFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    k3bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.fastest("BM_BareBatchFrame");
    const double text = reporter.fastest("BM_TrueTextFrame");
    std::printf("2000 TrueType glyphs: %.2f ms = %.2f of the 16.7 ms frame budget\n", text * 1000.0,
                text / (1.0 / 60.0));
    std::printf("KTrueText / bare text batch: %.2f\n", bare > 0 ? text / bare : 0.0);
    benchmark::Shutdown();
    return 0;
}
