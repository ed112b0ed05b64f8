// Twenty particle-library effects of 500 live particles each, updated and
// drawn each frame of 10 ms through NSprayEffect, our library and the
// application's particle device. The drawing is timed twice: into a context
// that takes the triangles and rasterizes nothing (the game's own cost: the
// library's quads, the device's batches, the context's checks) and onto the
// Direct3D 9 software device into a 1024 x 768 back buffer with the flip
// (the same plus the software rasterizer, which a hardware back end does not
// pay), in wall-clock time with the device's threads and in processor time
// of all threads. Prints the times per frame and, last, update plus the
// drawing on the software device as a share of the 16.7 ms frame budget
// (bar 0.5; exit status 2 above it). Argument: the frames timed (default
// 300).

#include "engine/image/KImage.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/app/VelaAppBase.h"
#include "framework/media/VelaEnginePicture.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kEffects = 20;
constexpr int kDefaultFrames = 300;
constexpr int kWarmUpFrames = 200; // two lives: the effects are full
constexpr double kBudgetMs = 16.7;
constexpr double kBar = 0.5;

// 500 particles a second living one second: 500 alive once warmed up.
constexpr const char* kEffectText = "spray 1\n"
                                    "texture glow 32 glow\n"
                                    "emitter sparks\n"
                                    "  texture glow\n"
                                    "  life 1 1\n"
                                    "  max 500\n"
                                    "  rate 500\n"
                                    "  speed 20 80\n"
                                    "  area 10\n"
                                    "  size 24 4\n"
                                    "  spin -90 90\n"
                                    "  blend add\n"
                                    "  colour FFC04080 FF400000\n"
                                    "end\n";

class BenchHost : public Vela::GraphicsHost {
public:
    int GetWidth() override { return kWidth; }
    int GetHeight() override { return kHeight; }
    KWindow* GetEngineWindow() override { return window; }
    KWindow* window = nullptr;
};

// Takes the particle device's triangles and draws nothing.
class CountingGraphics : public Vela::Graphics {
public:
    void DrawTexturedTriangles(Vela::VelaImage*, const Vela::VelaTriVertex*, int count) override
    {
        triangles += count;
    }
    long long triangles = 0;
};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

uint64_t FileDigest(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    uint64_t h = 1469598103934665603ull;
    for (char c; file.get(c);)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// Processor time of every thread of the process, rasterizing workers included.
double ProcessMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const int kFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultFrames;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "k3_spray_bench";
    std::filesystem::create_directories(folder / "res/fx");
    std::ofstream(folder / "res/fx/BenchSparks.spray") << kEffectText;
    std::filesystem::current_path(folder);

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    std::unique_ptr<KWindow> window(createRenderWindow(3, false));
    if (!window || !window->openWindow(kWidth, kHeight, 32, true, "spray bench", 0)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    window->setMaxFrameRate(-1);
    Vela::InstallEngineMediaFactories();
    BenchHost host;
    host.window = window.get();
    Vela::SetGraphicsHost(&host);

    auto app = std::make_unique<Vela::VelaAppBase>();
    app->StartParticleLibrary();
    std::vector<std::unique_ptr<NSprayEffect>> effects;
    for (int i = 0; i < kEffects; i++) {
        effects.push_back(std::make_unique<NSprayEffect>());
        effects.back()->SetEffect("BenchSparks", float(100 + (i % 5) * 200), float(120 + (i / 5) * 170));
        effects.back()->Start();
    }
    for (int frame = 0; frame < kWarmUpFrames; frame++)
        for (auto& effect : effects)
            effect->Update(10);

    Vela::Graphics g;
    CountingGraphics sink;
    Clock::duration updating {};
    Clock::duration converting {};
    Clock::duration rasterizing {};
    double rasterProcessor = 0;
    for (int frame = 0; frame < kFrames; frame++) {
        const Clock::time_point start = Clock::now();
        for (auto& effect : effects)
            effect->Update(10);
        const Clock::time_point updated = Clock::now();
        for (auto& effect : effects)
            effect->Draw(&sink);
        const Clock::time_point converted = Clock::now();
        const double processorBefore = ProcessMilliseconds();
        g.BeginFrame();
        for (auto& effect : effects)
            effect->Draw(&g);
        window->flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        rasterProcessor += ProcessMilliseconds() - processorBefore;
        rasterizing += Clock::now() - converted;
        converting += converted - updated;
        updating += updated - start;
    }
    const double update = Milliseconds(updating) / kFrames;
    const double convert = Milliseconds(converting) / kFrames;
    const double raster = Milliseconds(rasterizing) / kFrames;
    // One more frame, read back: its digest is the same before and after a
    // change that must not change a pixel (same frame count given).
    for (auto& effect : effects)
        effect->Update(10);
    g.BeginFrame();
    for (auto& effect : effects)
        effect->Draw(&g);
    const std::filesystem::path shot = folder / "frame.bmp";
    const bool saved = window->saveBackBuffer(shot.string().c_str(), K_IMAGE_BMP, kWidth, kHeight);
    Vela::Graphics::ForgetDeviceState();

    const double processor = rasterProcessor / kFrames;
    const double share = (update + raster) / kBudgetMs;
    std::printf("%d effects, %lld triangles per frame, %d frames, %dx%d\n", kEffects, sink.triangles / kFrames,
                kFrames, kWidth, kHeight);
    std::printf("device threads: %u (K3_DEVICE_THREADS, else one per core)\n",
                platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftAdapter::config()));
    std::printf("update per frame: %.3f ms\n", update);
    std::printf("draw per frame up to the context (library, device, batches): %.3f ms\n", convert);
    std::printf("draw per frame on the software device, with the flip: %.3f ms, processor time of all threads "
                "%.3f ms\n",
                raster, processor);
    if (saved)
        std::printf("digest of the frame after the timed ones: %016llx\n",
                    static_cast<unsigned long long>(FileDigest(shot)));
    std::printf("update+draw on the software device, share of the 16.7 ms budget: %.3f (bar %.1f)\n", share, kBar);
    effects.clear();
    app.reset();
    Vela::SetGraphicsHost(nullptr);
    return share <= kBar ? 0 : 2;
}
