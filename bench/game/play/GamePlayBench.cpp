// The game as a player runs it: the application object, its main loop,
// screens and head-up display on the content built beside the program,
// started straight into a level (through the developer's way in that the
// game's own tests take: the level's loading screen opened from the main
// menu) in a window or in full screen on a desktop of a given size. Under
// SDL's offscreen driver (the default) the desktop size is set here; under
// an X server (SDL_VIDEODRIVER=x11, DISPLAY) it is the server's screen.
// Once the level has run two seconds, every present is timed for the
// seconds asked. Prints frames a second (from the presents), frame-time
// percentiles, the processor share of the whole process in cores, the
// vector width of the software device, and the bar: 60 frames a second at
// most 1.5 cores (exit status 2 when missed). With --click-every the level
// is played, a click at a time, the way the tests' automatic player does;
// with --resident-every the resident memory is printed as it goes.

#include "bench/game/play/BenchGameApp.h"
#include "bench/support/BenchArguments.h"
#include "engine/system/KMiscTools.h"
#include "engine/window/KWindow.h"
#include "framework/app/AppWindow.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "[--level N (40)] [--seconds S (20)] [--window | --desktop WxH (1920x1080)] [--opengl] [--click-every S] "
    "[--resident-every S] [--content FOLDER (the built game's)]";
constexpr double kFpsBar = 59.0; // 60 a second, less what a timer's rounding takes
constexpr double kCoresBar = 1.5;

struct Options {
    BenchGameApp::Plan plan;
    bool windowed = false;
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    bool opengl = false;
    std::string content = K3_PROGRAM_FOLDER;
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    auto value = [&](int& i) -> const char* {
        if (i + 1 >= argc)
            k3bench::RefuseArgument(argv[0], std::string(argv[i]) + " needs a value", kUsage);
        return argv[++i];
    };
    for (int i = 1; i < argc; i++) {
        const std::string name = argv[i];
        if (name == "--level")
            options.plan.level = k3bench::CountArgument(argv[0], value(i), 1, "the level", kUsage);
        else if (name == "--seconds")
            options.plan.seconds = k3bench::CountArgument(argv[0], value(i), 1, "the seconds", kUsage);
        else if (name == "--window")
            options.windowed = true;
        else if (name == "--desktop") {
            const char* size = value(i);
            if (std::sscanf(size, "%dx%d", &options.desktopWidth, &options.desktopHeight) != 2 ||
                options.desktopWidth < 640 || options.desktopHeight < 480)
                k3bench::RefuseArgument(argv[0], std::string("--desktop wants WIDTHxHEIGHT, not \"") + size + "\"",
                                        kUsage);
        } else if (name == "--opengl")
            options.opengl = true;
        else if (name == "--click-every")
            options.plan.clickEverySeconds = k3bench::CountArgument(argv[0], value(i), 1, "--click-every", kUsage);
        else if (name == "--resident-every")
            options.plan.residentEverySeconds =
                k3bench::CountArgument(argv[0], value(i), 1, "--resident-every", kUsage);
        else if (name == "--content")
            options.content = value(i);
        else
            k3bench::RefuseArgument(argv[0], "unknown argument \"" + name + "\"", kUsage);
    }
    if (!std::filesystem::is_regular_file(std::filesystem::path(options.content) / "res/xml/resources.xml") &&
        !std::filesystem::exists(std::filesystem::path(options.content) / "game.rfa"))
        k3bench::RefuseArgument(argv[0], "no game content in \"" + options.content + "\"", kUsage);
    return options;
}

// A new player's data folder, but for the window setting and a name.
void WriteSettings(const std::string& dataHome, bool windowed)
{
    std::filesystem::create_directories(dataHome + "/Kelvaro3");
    std::ofstream(dataHome + "/Kelvaro3/settings.xml")
        << "<Properties>\n\t<Boolean id=\"IsWindowed\">" << (windowed ? "true" : "false")
        << "</Boolean>\n\t<String id=\"UserName\">BENCH</String>\n</Properties>\n";
}

double Percentile(std::vector<double> sorted, double share)
{
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}

// The figures of a run that reached its level; whether they meet the bar.
bool Report(const BenchGameApp& app)
{
    const auto& presents = app.Presents();
    if (presents.size() < 2) {
        std::printf("fewer than two presents in %.1f s\n", app.WallSeconds());
        return false;
    }
    std::vector<double> frameMs;
    for (size_t i = 1; i < presents.size(); i++)
        frameMs.push_back(std::chrono::duration<double, std::milli>(presents[i] - presents[i - 1]).count());
    const double span = std::chrono::duration<double>(presents.back() - presents.front()).count();
    const double fps = double(frameMs.size()) / span;
    const double cores = app.ProcessorSeconds() / app.WallSeconds();
    std::printf("frames a second: %.1f (%zu presents in %.1f s)\n", fps, presents.size(), app.WallSeconds());
    std::printf("frame time: median %.2f ms, 90%% %.2f ms, 99%% %.2f ms, most %.2f ms\n", Percentile(frameMs, 0.5),
                Percentile(frameMs, 0.9), Percentile(frameMs, 0.99), Percentile(frameMs, 1.0));
    std::printf("processor: %.2f cores (%.1f s in %.1f s, every thread of the process)\n", cores,
                app.ProcessorSeconds(), app.WallSeconds());
    if (app.Clicks() > 0)
        std::printf("clicks: %d, replays after the time ran out: %d\n", app.Clicks(), app.Replays());
    if (app.MostScreensOver() > 0)
        std::printf("note: a popup stood over the level while timed (its clock stops under it)\n");
    const bool met = fps >= kFpsBar && cores <= kCoresBar;
    std::printf("bar: 60 frames a second at most %.1f cores: %s\n", kCoresBar, met ? "met" : "not met");
    return met;
}

void PrintSetting(const Options& options)
{
    KWindow* window = getGameWindow();
    std::printf("level %d, %s, %s", options.plan.level, options.opengl ? "OpenGL" : "software device",
                options.windowed ? "window" : "full screen");
    if (window)
        std::printf(" (desktop %dx%d, game shown at %dx%d)", window->getDesktopWidth(), window->getDesktopHeight(),
                    window->getActualWindowWidth(), window->getActualWindowHeight());
    if (!options.opengl)
        std::printf(", %u device threads",
                    platform::d3d::SoftDevice::rasterThreads(platform::d3d::SoftAdapter::config()));
    std::printf(", %.0f s timed; video driver %s\n", options.plan.seconds,
                std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "(SDL's choice)");
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    k3bench::PrintSimdWidth(argv[0]);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool offscreen = std::strcmp(std::getenv("SDL_VIDEODRIVER"), "offscreen") == 0;
    if (offscreen && !options.windowed)
        platform::win32::testing::setDesktopSize(options.desktopWidth, options.desktopHeight);
    k3test::TempDir dataHome, runtime;
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    WriteSettings(dataHome.path(), options.windowed);

    BenchGameApp app(options.plan);
    app.programFolder = std::filesystem::absolute(options.content).string();
    app.ParseCommandLine(options.opengl ? "-opengl" : "");
    if (!app.Init()) {
        std::fprintf(stderr, "the game did not start; its log is in %s/Kelvaro3/log.txt\n", dataHome.path().c_str());
        return 1;
    }
    PrintSetting(options);
    std::fflush(stdout);
    app.Start();
    if (!app.Measured()) {
        std::fprintf(stderr, "the level was not reached (stopped at the %s)\n", app.PhaseName());
        return 1;
    }
    return Report(app) ? 0 : 2;
}
