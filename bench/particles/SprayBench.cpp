// Twenty particle-library effects of 500 live particles each, updated and
// drawn for 1000 frames of 10 ms through NSprayEffect, our library and the
// application's particle device. The drawing is timed twice: into a context
// that takes the triangles and rasterizes nothing (the game's own cost: the
// library's quads, the device's batches, the context's checks) and onto the
// Direct3D 9 software device with the flip (the same plus the software
// rasterizer, which a hardware back end does not pay). Prints the times per
// frame and, last, update plus the game's drawing as a share of the 16.7 ms
// frame budget (bar: below 1).

#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/app/VelaAppBase.h"
#include "framework/media/VelaEnginePicture.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <SDL.h>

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
constexpr int kFrames = 1000;
constexpr int kWarmUpFrames = 200; // two lives: the effects are full
constexpr double kBudgetMs = 16.7;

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

} // namespace

int main()
{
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
    for (int frame = 0; frame < kFrames; frame++) {
        const Clock::time_point start = Clock::now();
        for (auto& effect : effects)
            effect->Update(10);
        const Clock::time_point updated = Clock::now();
        for (auto& effect : effects)
            effect->Draw(&sink);
        const Clock::time_point converted = Clock::now();
        g.BeginFrame();
        for (auto& effect : effects)
            effect->Draw(&g);
        window->flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        rasterizing += Clock::now() - converted;
        converting += converted - updated;
        updating += updated - start;
    }
    const double update = Milliseconds(updating) / kFrames;
    const double convert = Milliseconds(converting) / kFrames;
    const double raster = Milliseconds(rasterizing) / kFrames;
    std::printf("%d effects, %lld triangles per frame, %d frames\n", kEffects, sink.triangles / kFrames, kFrames);
    std::printf("update per frame: %.3f ms\n", update);
    std::printf("draw per frame up to the context (library, device, batches): %.3f ms\n", convert);
    std::printf("draw per frame on the software device, with the flip: %.3f ms (share of the budget %.3f)\n", raster,
                raster / kBudgetMs);
    std::printf("update+draw share of the 16.7 ms budget: %.3f\n", (update + convert) / kBudgetMs);

    effects.clear();
    app.reset();
    Vela::SetGraphicsHost(nullptr);
    return 0;
}
