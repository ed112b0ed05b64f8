// Twenty particle-library effects of 500 live particles each, updated and
// drawn each frame of 10 ms through NSprayEffect, our library and the
// application's particle device. The drawing is timed twice: into a context
// that takes the triangles and rasterizes nothing (the game's own cost: the
// library's quads, the device's batches, the context's checks) and onto the
// Direct3D 9 software device into a 1024 x 768 back buffer with the flip
// (the same plus the software rasterizer, which a hardware back end does not
// pay), in wall-clock time with the device's threads and in processor time
// of all threads. The same is timed for a burning zone of 555 cells of the
// shipped "FireZone" effect, one per 16-pixel cell. Prints the times per
// frame of each and, last, update plus the drawing on the software device
// as a share of the 16.7 ms frame budget (bar 0.5 for each; exit status 2
// above it). Arguments: the frames timed (default 300); "sparks" or "zone"
// to run that scene alone. It names the vector width the device drew with
// (K3_SIMD narrows it), and refuses arguments it does not know (status 1).

#include "bench/support/SoftwareScreen.h"
#include "bench/support/WorkFolder.h"
#include "engine/image/KImage.h"
#include "framework/app/VelaAppBase.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "platform/d3d/SoftSimdWidth.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/graphics/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kEffects = 20;
constexpr int kFireZoneCells = 555; // the largest zone shipped, 37 x 15 here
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
using k3bench::ThreadMilliseconds;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Timing {
    double update = 0;    // ms per frame
    double convert = 0;   // drawing up to the context
    double raster = 0;    // drawing on the software device, with the flip
    double medianRaster = 0; // the same, the median frame
    double processor = 0; // the same in processor time of all threads
    double recording = 0; // of which the thread that draws and flips
    long long triangles = 0;
    uint64_t digest = 0;
};

using Effects = std::vector<std::unique_ptr<NSprayEffect>>;

void Step(Effects& effects)
{
    for (auto& effect : effects)
        effect->Update(10);
}

void DrawAll(Effects& effects, Vela::Graphics& g)
{
    for (auto& effect : effects)
        effect->Draw(&g);
}

// Warms the effects up, then times their update and drawing over the frames
// and reads one more frame back for its digest.
Timing Measure(Effects& effects, KWindow& window, int frames, const std::filesystem::path& shot)
{
    for (int frame = 0; frame < kWarmUpFrames; frame++)
        Step(effects);
    Vela::Graphics g;
    CountingGraphics sink;
    Clock::duration updating {};
    Clock::duration converting {};
    Clock::duration rasterizing {};
    double rasterProcessor = 0, recordingProcessor = 0;
    std::vector<double> rasterFrames;
    for (int frame = 0; frame < frames; frame++) {
        const Clock::time_point start = Clock::now();
        Step(effects);
        const Clock::time_point updated = Clock::now();
        DrawAll(effects, sink);
        const Clock::time_point converted = Clock::now();
        const double processorBefore = ProcessMilliseconds(), threadBefore = ThreadMilliseconds();
        g.BeginFrame();
        DrawAll(effects, g);
        window.flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        rasterProcessor += ProcessMilliseconds() - processorBefore;
        recordingProcessor += ThreadMilliseconds() - threadBefore;
        const Clock::duration rasterFrame = Clock::now() - converted;
        rasterizing += rasterFrame;
        rasterFrames.push_back(Milliseconds(rasterFrame));
        converting += converted - updated;
        updating += updated - start;
    }
    Timing timing;
    timing.update = Milliseconds(updating) / frames;
    timing.convert = Milliseconds(converting) / frames;
    timing.raster = Milliseconds(rasterizing) / frames;
    std::nth_element(rasterFrames.begin(), rasterFrames.begin() + frames / 2, rasterFrames.end());
    timing.medianRaster = rasterFrames[size_t(frames / 2)];
    timing.processor = rasterProcessor / frames;
    timing.recording = recordingProcessor / frames;
    timing.triangles = sink.triangles / frames;
    // One more frame, read back: its digest is the same before and after a
    // change that must not change a pixel (same frame count given).
    Step(effects);
    g.BeginFrame();
    DrawAll(effects, g);
    if (window.saveBackBuffer(shot.string().c_str(), K_IMAGE_BMP, kWidth, kHeight))
        timing.digest = FileDigest(shot);
    Vela::Graphics::ForgetDeviceState();
    return timing;
}

// Prints one scene's times; returns its share of the frame budget.
double Report(const char* scene, const Timing& t, int frames, unsigned threads)
{
    const double share = (t.update + t.raster) / kBudgetMs;
    std::printf("%s: %lld triangles per frame, %d frames, %dx%d\n", scene, t.triangles, frames, kWidth, kHeight);
    std::printf("  update per frame: %.3f ms\n", t.update);
    std::printf("  draw per frame up to the context (library, device, batches): %.3f ms\n", t.convert);
    std::printf("  draw per frame on the software device, with the flip: %.3f ms, processor time of all threads "
                "%.3f ms\n",
                t.raster, t.processor);
    // Frames that other programs' threads held up lie above the median.
    std::printf("  median frame on the software device: %.3f ms\n", t.medianRaster);
    // On a busy machine the wall time is the load's; the busiest thread's
    // processor time is what the frame takes at the least on idle
    // processors (the other threads counted as sharing theirs evenly).
    const double others = t.processor - t.recording;
    std::printf("  of which the drawing thread %.3f ms, the device's other threads %.3f ms; idle-processor frame "
                "at the least %.3f ms (share %.3f)\n",
                t.recording, others, std::max(t.recording, threads > 1 ? others / (threads - 1) : 0.0),
                (t.update + std::max(t.recording, threads > 1 ? others / (threads - 1) : 0.0)) / kBudgetMs);
    if (t.digest)
        std::printf("  digest of the frame after the timed ones: %016llx\n", static_cast<unsigned long long>(t.digest));
    std::printf("  update+draw on the software device, share of the 16.7 ms budget: %.3f (bar %.1f)\n", share, kBar);
    return share;
}

Effects Start(const char* name, int count, float (*x)(int), float (*y)(int))
{
    Effects effects;
    for (int i = 0; i < count; i++) {
        effects.push_back(std::make_unique<NSprayEffect>());
        effects.back()->SetEffect(name, x(i), y(i));
        effects.back()->Start();
    }
    return effects;
}

struct Arguments {
    int frames = kDefaultFrames;
    std::string only; // "sparks", "zone" or empty for both
};

// False, having said why, for anything but a frame count above zero and a
// scene's name; a mistyped one would otherwise measure something else.
bool Parse(int argc, char** argv, Arguments& arguments)
{
    if (argc > 3) {
        std::fprintf(stderr, "usage: k3_spray_bench [frames] [sparks|zone]\n");
        return false;
    }
    if (argc > 1) {
        const std::string_view text = argv[1];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), arguments.frames);
        if (error != std::errc() || end != text.data() + text.size() || arguments.frames < 1) {
            std::fprintf(stderr, "k3_spray_bench: the frame count must be a whole number above 0, not \"%s\"\n",
                         argv[1]);
            return false;
        }
    }
    if (argc > 2) {
        arguments.only = argv[2];
        if (arguments.only != "sparks" && arguments.only != "zone") {
            std::fprintf(stderr, "k3_spray_bench: unknown scene \"%s\" (sparks or zone)\n", argv[2]);
            return false;
        }
    }
    bool valid = true;
    platform::d3d::SoftSimdWidth::requested(&valid);
    if (!valid) {
        std::fprintf(stderr, "k3_spray_bench: K3_SIMD=%s is not a vector width (sse2, avx2 or avx512)\n",
                     std::getenv("K3_SIMD"));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!Parse(argc, argv, arguments))
        return 1;
    const int kFrames = arguments.frames;
    const std::filesystem::path folder = k3bench::ProcessWorkPath("k3_spray_bench");
    try {
        std::filesystem::create_directories(folder / "res/fx");
        std::ofstream(folder / "res/fx/BenchSparks.spray") << kEffectText;
        std::filesystem::copy_file(std::filesystem::path(K3_SOURCE_ROOT) / "res/fx/FireZone.spray",
                                   folder / "res/fx/FireZone.spray", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(folder);
    } catch (const std::filesystem::filesystem_error& error) {
        std::fprintf(stderr, "cannot prepare the effects in %s: %s\n", folder.string().c_str(), error.what());
        return 1;
    }

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    k3bench::SoftwareScreen screen(kWidth, kHeight, "spray bench");
    if (!screen.window)
        return 1;
    KWindow* window = screen.window.get();

    auto app = std::make_unique<Vela::VelaAppBase>();
    app->StartParticleLibrary();
    const unsigned threads = platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftAdapter::config());
    std::printf("device threads: %u (K3_DEVICE_THREADS, else one per core)\n", threads);
    std::printf("vector width: %s (K3_SIMD, else the processor's widest)\n",
                platform::d3d::SoftSimdWidth::name(platform::d3d::SoftSimdWidth::chosen()));
    // A second argument, "sparks" or "zone", runs that scene alone (for a
    // profiler); both are measured otherwise.
    const std::string& only = arguments.only;
    double share = 0, zoneShare = 0;
    Timing sparkTiming, zoneTiming;
    if (only != "zone") {
        Effects sparks = Start(
            "BenchSparks", kEffects, [](int i) { return float(100 + (i % 5) * 200); },
            [](int i) { return float(120 + (i / 5) * 170); });
        sparkTiming = Measure(sparks, *window, kFrames, folder / "frame.bmp");
    }
    if (only != "sparks") {
        // A lava level's burning zone: one effect per 16-pixel cell, as
        // many cells as the largest zone shipped.
        Effects zones = Start(
            "FireZone", kFireZoneCells, [](int i) { return float(200 + (i % 37) * 16 + 8); },
            [](int i) { return float(200 + (i / 37) * 16 + 8); });
        zoneTiming = Measure(zones, *window, kFrames, folder / "zones.bmp");
        zoneShare = Report("555 fire-zone cells", zoneTiming, kFrames, threads);
    }
    if (only != "zone")
        share = Report("20 effects of 500 particles", sparkTiming, kFrames, threads);
    app.reset();
    std::error_code leftOver;
    std::filesystem::current_path(k3bench::WorkFolder(), leftOver);
    std::filesystem::remove_all(folder, leftOver);
    return share <= kBar && zoneShare <= kBar ? 0 : 2;
}
