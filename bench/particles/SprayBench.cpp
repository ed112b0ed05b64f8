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

#include "bench/support/SoftwareScreen.h"
#include "engine/image/KImage.h"
#include "framework/app/VelaAppBase.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/graphics/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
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

// Takes the particle device's triangles and draws nothing.
class CountingGraphics : public Vela::Graphics {
public:
    void DrawTexturedTriangles(Vela::VelaImage*, const Vela::VelaTriVertex*, int count) override
    {
        triangles += count;
    }
    long long triangles = 0;
};

using k3bench::FileDigest;
using k3bench::ProcessMilliseconds;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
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
    k3bench::SoftwareScreen screen(kWidth, kHeight, "spray bench");
    if (!screen.window)
        return 1;
    KWindow* window = screen.window.get();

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
    return share <= kBar ? 0 : 2;
}
