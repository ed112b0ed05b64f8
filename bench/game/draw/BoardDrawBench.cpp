// Draws every authored level with its real scene, items and effects (the
// particle library started as the application starts it, so fire zones and
// spray effects draw) on the software Direct3D 9 device, the board ticked
// between frames as the game does (untimed), each frame presented. The
// board sits under the head-up display's bar of a 1024 x 768 game, drawn
// 1:1 in a window and in full screen on a 1280 x 1024 desktop (scaled 1.25
// to 1280 x 960) and on a 1920 x 1080 one (scaled 1.41 to 1440 x 1080), as
// the game's 4:3 correction does. Every level is first played on for ten
// seconds of game time, so that its effects have built up; a short survey
// on the device's own thread count then finds the worst level, which is
// drawn again at length on each screen with one, two and all device
// threads (and 1:1 on OpenGL through SDL's offscreen driver). Each mean
// frame is printed as a share of the 16.7 ms budget, in wall-clock and in
// processor time of the whole process. The frame after the timed ones is
// read back: its digest is printed, and a run whose thread counts drew
// different pixels is refused (exit status 3). Bar: the worst level at most
// 0.5 of the budget on two threads, on every screen (exit status 2 above).
// Arguments: the content folder (the source tree), the frames of the long
// runs (300), a level-name filter for the survey (a substring).

#include "bench/support/BenchArguments.h"
#include "bench/support/LevelMedia.h"
#include "bench/support/SoftwareScreen.h"
#include "bench/support/WorkFolder.h"
#include "engine/image/KImage.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/app/VelaAppBase.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/logic/LogicMakers.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/SoftDevice.h"
#include "platform/win32/Win32Api.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "[content folder] [frames, 300] [level-name filter]";
constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;
constexpr int kHudBarHeight = 54;
constexpr uint32_t kStepMs = 16;
// Ten seconds of play before anything is drawn: effects that grow (fire
// zones, haze, smoke) reach the size a player sees.
constexpr int kBuildUpSteps = 10000 / int(kStepMs);
constexpr int kSurveyFrames = 60;
constexpr int kWarmFrames = 10;
constexpr double kBudgetMs = 16.7;
constexpr double kBar = 0.5;
constexpr int kDirect3D9 = 3;
constexpr int kOpenGL = 1;

// Where the game is shown: a window of its own size, or full screen on a
// desktop of that size (the back buffer is the desktop's).
struct Screen {
    const char* name;
    int desktopWidth = 0;
    int desktopHeight = 0;
    bool fullScreen() const { return desktopWidth != 0; }
    int backWidth() const { return fullScreen() ? desktopWidth : kGameWidth; }
    int backHeight() const { return fullScreen() ? desktopHeight : kGameHeight; }
};

const Screen kScreens[] = {
    { "1:1 window" },
    { "full screen 1280x1024", 1280, 1024 },
    { "full screen 1920x1080", 1920, 1080 },
};

struct FrameTimes {
    double wallMs = -1.0;
    double cpuMs = -1.0;
    uint64_t digest = 0;
    bool drawn() const { return wallMs >= 0.0; }
};

// Every authored level but the valley (no level to play), by name.
std::vector<std::string> LevelNames(const std::string& filter)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("res/xml/levels")) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".xml" && stem.rfind("level", 0) == 0 && stem != "level_valley" &&
            stem.find(filter) != std::string::npos)
            names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Where and under what clip the game's screen draws the board: moved under
// the bar and clipped to itself, as its container draws every child (a
// board drawn at the top, clipped to the whole screen, takes other paths).
void DrawOne(LevelBoard& board)
{
    {
        Vela::Graphics g;
        g.Translate(board.x, board.y);
        g.IntersectClip(0, 0, board.width, board.height);
        board.Draw(&g);
    }
    Vela::Graphics::EndRenderTarget();
}

// The board drawn and presented `frames` times after a few untimed ones;
// its clock steps and the board ticks between frames, outside the timing.
// One more frame is drawn and read back for its digest.
FrameTimes DrawFrames(LevelBoard& board, KWindow& window, const Screen& screen, uint32_t& now, int frames)
{
    FrameTimes times;
    double wall = 0.0, cpu = 0.0;
    for (int i = 0; i < kWarmFrames + frames; i++) {
        now += kStepMs;
        board.Update();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = k3bench::ProcessMilliseconds();
        DrawOne(board);
        window.flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        if (i < kWarmFrames)
            continue;
        wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        cpu += k3bench::ProcessMilliseconds() - cpuStart;
    }
    times.wallMs = wall / frames;
    times.cpuMs = cpu / frames;
    now += kStepMs;
    board.Update();
    DrawOne(board);
    const std::filesystem::path shot = k3bench::ProcessWorkPath("k3_board_draw_bench", ".bmp");
    if (window.saveBackBuffer(shot.string().c_str(), K_IMAGE_BMP, screen.backWidth(), screen.backHeight()))
        times.digest = k3bench::FileDigest(shot);
    std::error_code leftOver;
    std::filesystem::remove(shot, leftOver);
    Vela::Graphics::ForgetDeviceState();
    return times;
}

std::unique_ptr<KWindow> OpenWindow(int renderer, const Screen& screen)
{
    platform::win32::testing::setDesktopSize(screen.fullScreen() ? screen.desktopWidth : -1,
                                             screen.fullScreen() ? screen.desktopHeight : -1);
    std::unique_ptr<KWindow> window(createRenderWindow(renderer, false));
    if (!window)
        return nullptr;
    window->setAspectCorrection(true);
    if (!window->openWindow(kGameWidth, kGameHeight, 32, !screen.fullScreen(), "board draw bench", 0))
        return nullptr;
    window->setMaxFrameRate(-1);
    return window;
}

// One level on one back end and screen (device threads: 0 = the device's
// own choice), played on for kBuildUpSteps first; nothing drawn when the
// level, its window or its pictures cannot be had.
FrameTimes MeasureLevel(Vela::VelaAppBase& app, int renderer, const Screen& screen, uint32_t threads,
                        const std::string& levelName, int frames, std::string* episode = nullptr)
{
    counted::ptr<LevelDescription> level(new LevelDescription());
    if (!level->LoadLevelFile(levelName))
        return {};
    if (episode)
        *episode = level->episodeSection;
    platform::testing::d3dConfig().rasterThreads = threads;
    std::unique_ptr<KWindow> window = OpenWindow(renderer, screen);
    if (!window)
        return {};
    k3bench::LevelMedia media;
    k3bench::WindowHost host(window.get(), kGameWidth, kGameHeight);
    Vela::Graphics::ForgetDeviceState();
    if (!media.LoadLevelGroups(*level)) {
        std::fprintf(stderr, "the resource groups of %s did not load\n", levelName.c_str());
        return {};
    }
    // Every measurement starts from the same random numbers and a fresh
    // library (whose effects take their seeds in the order they are made):
    // the same level draws the same frames.
    Vela::GetRandomGenerator().Seed(0);
    app.StartParticleLibrary();
    FrameTimes times;
    {
        uint32_t now = 1000;
        LevelBoard board([&now] { return now; });
        board.AdoptScene(std::make_unique<LevelScene>(90));
        board.Resize(0, kHudBarHeight, kGameWidth, kGameHeight - kHudBarHeight);
        board.InitLevel(k3bench::LevelNumber(levelName), level);
        EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
        for (int step = 0; step < kBuildUpSteps; step++) {
            now += kStepMs;
            board.Update();
        }
        times = DrawFrames(board, *window, screen, now, frames);
        // With K3_BENCH_SHOT set, the last frame is saved there as
        // "<level>_<width>x<height>.png" (one for each screen) to look at.
        if (const char* folder = std::getenv("K3_BENCH_SHOT"); folder && renderer == kDirect3D9) {
            const std::string size = std::to_string(screen.backWidth()) + "x" + std::to_string(screen.backHeight());
            window->saveBackBuffer((std::string(folder) + "/" + levelName + "_" + size + ".png").c_str(), K_IMAGE_PNG,
                                   screen.backWidth(), screen.backHeight());
        }
        board.ClearLevel();
    }
    // Before the window: the library's textures are its pictures.
    app.ReleaseParticleLibrary();
    return times;
}

void PrintShare(const std::string& what, const FrameTimes& t, bool withBar)
{
    if (!t.drawn()) {
        std::printf("%-44s not drawn\n", what.c_str());
        return;
    }
    std::printf("%-44s %7.3f ms a frame = %.3f of the %.1f ms budget%s; processor %7.3f ms; digest %016llx\n",
                what.c_str(), t.wallMs, t.wallMs / kBudgetMs, kBudgetMs, withBar ? " (bar 0.5 on 2 threads)" : "",
                t.cpuMs, static_cast<unsigned long long>(t.digest));
}

struct Survey {
    std::string worst;
    double worstCpuMs = -1.0;
};

// Each level briefly on the device's own thread count, 1:1, the worst by
// processor time (steadier than the wall clock on a busy machine).
Survey SurveyLevels(Vela::VelaAppBase& app, const std::vector<std::string>& names)
{
    Survey survey;
    std::map<std::string, std::pair<std::string, double>> worstOfEpisode;
    for (const std::string& name : names) {
        std::string episode;
        const FrameTimes t = MeasureLevel(app, kDirect3D9, kScreens[0], 0, name, kSurveyFrames, &episode);
        if (!t.drawn()) {
            std::printf("%-8s not drawn\n", name.c_str());
            continue;
        }
        std::printf("%-8s %-4s %7.3f ms a frame (%.3f of the budget), processor %7.3f ms\n", name.c_str(),
                    episode.c_str(), t.wallMs, t.wallMs / kBudgetMs, t.cpuMs);
        std::fflush(stdout);
        auto& [level, cpu] = worstOfEpisode[episode];
        if (t.cpuMs > cpu) {
            level = name;
            cpu = t.cpuMs;
        }
        if (t.cpuMs > survey.worstCpuMs)
            survey = { name, t.cpuMs };
    }
    for (const auto& [episode, worst] : worstOfEpisode)
        std::printf("worst of %-4s %s (processor %.3f ms a frame)\n", episode.c_str(), worst.first.c_str(),
                    worst.second);
    return survey;
}

enum class Verdict { Within, OverBar, DigestsDiffer, NotDrawn };

// The worst level on one screen with one, two and all device threads.
Verdict MeasureScreen(Vela::VelaAppBase& app, const Screen& screen, const std::string& level, int frames)
{
    // All threads are two on two usable cores: that run is not repeated.
    std::vector<uint32_t> counts { 1u, 2u };
    if (const uint32_t all = platform::d3d::SoftDevice::usableCores(); all > 2)
        counts.push_back(all);
    std::vector<std::pair<std::string, FrameTimes>> runs;
    for (uint32_t threads : counts)
        runs.emplace_back(std::string(screen.name) + ", software, " + std::to_string(threads) + " thread" +
                              (threads == 1 ? ":" : "s:"),
                          MeasureLevel(app, kDirect3D9, screen, threads, level, frames));
    Verdict verdict = Verdict::Within;
    for (const auto& [what, times] : runs) {
        PrintShare(what, times, true);
        if (!times.drawn() || !times.digest)
            verdict = Verdict::NotDrawn;
        else if (times.digest != runs.front().second.digest && verdict != Verdict::NotDrawn)
            verdict = Verdict::DigestsDiffer;
    }
    if (verdict == Verdict::DigestsDiffer)
        std::printf("%s: the thread counts drew different frames (digests differ): refused\n", screen.name);
    if (verdict == Verdict::Within && runs[1].second.wallMs / kBudgetMs > kBar)
        verdict = Verdict::OverBar;
    std::fflush(stdout);
    return verdict;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 4)
        k3bench::RefuseArgument(argv[0], "too many arguments", kUsage);
    k3bench::EnterFolderArgument(argv[0], argc > 1 ? argv[1] : K3_SOURCE_ROOT, "the content folder", kUsage);
    const int frames = argc > 2 ? k3bench::CountArgument(argv[0], argv[2], 1, "the frame count", kUsage) : 300;
    const std::string filter = argc > 3 ? argv[3] : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    k3bench::PrintSimdWidth(argv[0]);
    Vela::InstallEngineMediaFactories();
    // The application object only for the particle device and library the
    // game starts with it; each measurement starts and ends them.
    auto app = std::make_unique<Vela::VelaAppBase>();
    new EventsManager();
    new Resources();
    RegisterItemMakers();
    RegisterLogicManagers();
    LevelBoardWorld world;
    SetItemWorld(&world);

    const std::vector<std::string> names = LevelNames(filter);
    if (names.empty())
        k3bench::RefuseArgument(argv[0], "no level in res/xml/levels matches \"" + filter + "\"", kUsage);
    const Survey survey = SurveyLevels(*app, names);
    if (survey.worst.empty()) {
        std::fprintf(stderr, "no level drawn from res/xml/levels\n");
        return 1;
    }
    std::printf("worst level %s, %d frames after %d s of play, software device on 1, 2 and all (%u) threads:\n",
                survey.worst.c_str(), frames, kBuildUpSteps * int(kStepMs) / 1000,
                platform::d3d::SoftDevice::usableCores());
    PrintShare("1:1 window, OpenGL:", MeasureLevel(*app, kOpenGL, kScreens[0], 0, survey.worst, frames), false);
    Verdict worst = Verdict::Within;
    for (const Screen& screen : kScreens)
        worst = std::max(worst, MeasureScreen(*app, screen, survey.worst, frames));
    platform::win32::testing::setDesktopSize(-1, -1);
    SetItemWorld(nullptr);
    switch (worst) {
    case Verdict::Within:
        return 0;
    case Verdict::OverBar:
        return 2;
    case Verdict::DigestsDiffer:
        return 3;
    case Verdict::NotDrawn:
        break;
    }
    return 1;
}
