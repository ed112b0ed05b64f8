// 2000 glyphs of cached TrueType text per frame (20 lines of 100
// characters), drawn through KTrueText and, as the peer, as the same quads
// appended straight to the shared text batch. The peer's quads are the ones
// the face itself sent for the same text, taken down once, and it sends them
// on the face's own page pictures, so the two frames are the same work
// below the text layer: the same batches, page states and pixels. Both
// frames are read back and compared, and a run whose pixels differ is
// refused (exit status 3). The last lines printed are the text's share of
// the 16.7 ms frame budget and its cost against the bare batch.

#include "bench/support/BenchArguments.h"
#include "bench/support/FastestReporter.h"
#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/text/KTextRendering.h"
#include "engine/text/KTrueText.h"
#include "tests/support/D3D9Rig.h"
#include "tests/support/PictureRig.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform::d3d;

constexpr int kWidth = 1024, kHeight = 768, kLines = 20, kColumns = 100;

// One quad as a text face hands it to the shared batch, and the page
// picture the batch was begun on.
struct SentQuad {
    float sx1, sy1, sx2, sy2, dx, dy, scale, blend;
};
struct SentRun {
    KGraphic* page;
    std::vector<SentQuad> quads;
};

// The shared text batch, taking down what the faces send while asked to.
class RecordingBatch : public KBatchD3D9 {
public:
    static std::vector<SentRun>* record;

    void beginBatch(KGraphic* picture) override
    {
        if (record)
            record->push_back({ picture, {} });
        KBatchD3D9::beginBatch(picture);
    }
    void addRegionScaled(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float scale, float blend,
                         float centreX, float centreY) override
    {
        if (record && !record->empty())
            record->back().quads.push_back({ sx1, sy1, sx2, sy2, dx, dy, scale, blend });
        KBatchD3D9::addRegionScaled(sx1, sy1, sx2, sy2, dx, dy, scale, blend, centreX, centreY);
    }
};
std::vector<SentRun>* RecordingBatch::record = nullptr;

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
        setTextRenderMakers([]() -> KBatch* { return new RecordingBatch; },
                            []() -> KGraphic* { return new KGraphicD3D9; });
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
    // The pixels of one frame drawn on a cleared back buffer.
    std::vector<uint32_t> frameOf(const std::function<void()>& draw)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        draw();
        IDirect3DSurface9* back = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        std::vector<uint32_t> pixels = k3test::readSurface(device, back);
        back->Release();
        endFrame();
        return pixels;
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

void drawText(KTrueText& face, const std::vector<std::string>& text)
{
    for (int i = 0; i < kLines; ++i)
        face.drawStringInt(text[size_t(i)].c_str(), 4, 20 + i * 36, 0, K_ENC_DEFAULT);
}

// What the face sent for the text, sent again as it was.
void sendAgain(const std::vector<SentRun>& runs)
{
    KBatch* batch = getSharedTextBatch();
    for (const SentRun& run : runs) {
        batch->beginBatch(run.page);
        for (const SentQuad& q : run.quads)
            batch->addRegionScaled(q.sx1, q.sy1, q.sx2, q.sy2, q.dx, q.dy, q.scale, q.blend, 0, 0);
        batch->endBatch();
    }
}

// Set by the peer's benchmark: whether its frames were checked against the
// face's, and whether any differed.
bool gPeerChecked = false;
bool gPeerDiffered = false;
size_t gSentQuads = 0;

void BM_TrueTextFrame(benchmark::State& state)
{
    CachedText scene;
    const std::vector<std::string> text = lines();
    for (auto _ : state) {
        drawText(scene.face, text);
        scene.endFrame();
    }
}

// The same quads, taken down from the face once, sent to the shared batch.
void BM_BareBatchFrame(benchmark::State& state)
{
    CachedText scene;
    const std::vector<std::string> text = lines();
    std::vector<SentRun> runs;
    RecordingBatch::record = &runs;
    const std::vector<uint32_t> faceFrame = scene.frameOf([&] { drawText(scene.face, text); });
    RecordingBatch::record = nullptr;
    gSentQuads = 0;
    for (const SentRun& run : runs)
        gSentQuads += run.quads.size();
    gPeerDiffered = gPeerDiffered || scene.frameOf([&] { sendAgain(runs); }) != faceFrame;
    gPeerChecked = true;
    for (auto _ : state) {
        sendAgain(runs);
        scene.endFrame();
    }
}

// Processor time of every thread (the device's rasterizing threads too),
// each side's fastest repetition; the repetitions of the two take turns
// after a warm-up, so that neither pays alone for the process's first touches
// of memory or for a busier moment of the machine.
BENCHMARK(BM_BareBatchFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime()
    ->MinWarmUpTime(0.3);
BENCHMARK(BM_TrueTextFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime()
    ->MinWarmUpTime(0.3);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave); // a later argument still wins
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return k3bench::kBadArgument;
    k3bench::PrintSimdWidth(argv[0]);
    k3bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.fastestProcessor("BM_BareBatchFrame");
    const double text = reporter.fastestProcessor("BM_TrueTextFrame");
    if (gPeerDiffered) {
        std::printf("REFUSED: the bare batch's frame differs from the face's: the peer does other work\n");
        benchmark::Shutdown();
        return 3;
    }
    if (gPeerChecked)
        std::printf("the bare batch sends the face's %zu quads on its pages: the frames' pixels are the same\n",
                    gSentQuads);
    if (text > 0)
        std::printf("2000 TrueType glyphs, processor time of all threads: %.2f ms = %.2f of the 16.7 ms frame "
                    "budget\n", text * 1000.0, text / (1.0 / 60.0));
    if (text > 0 && bare > 0)
        std::printf("KTrueText / bare text batch: %.2f\n", text / bare);
    benchmark::Shutdown();
    return text > 0 && bare > 0 ? 0 : 4;
}
