// Draws every authored level with its real scene and items into a 1024 x 714
// game window on the software Direct3D 9 device, the board ticked between
// frames as the game does (untimed), each frame presented. A short pass over
// all levels on the device's own thread count finds the worst one; that
// level is then drawn again at length with one, two and all device threads,
// and on OpenGL (SDL's offscreen driver), and each mean frame is printed as
// a share of the 16.7 ms budget (bar on the software device: 0.5; exit
// status 2 when all threads are above it). Frames are timed on the wall
// clock and in processor time of the whole process (every thread), which a
// busy machine disturbs less.
// Arguments: the content folder (the source tree), the frames of the long
// runs (300), a level-name filter for the survey (a substring).

#include "bench/support/LevelMedia.h"
#include "engine/image/KImage.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/media/VelaEnginePicture.h"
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
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 714;
constexpr int kSurveyFrames = 60;
constexpr int kWarmFrames = 10;
constexpr uint32_t kStepMs = 16;
constexpr double kBudgetMs = 16.7;
constexpr double kBar = 0.5;
constexpr int kDirect3D9 = 3;
constexpr int kOpenGL = 1;

struct FrameTimes {
    double wallMs = -1.0;
    double cpuMs = -1.0;
    bool drawn() const { return wallMs >= 0.0; }
};

double ProcessCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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

// The board drawn and presented `frames` times after a few untimed ones;
// its clock steps and the board ticks between frames, outside the timing.
FrameTimes DrawFrames(LevelBoard& board, KWindow& window, uint32_t& now, int frames)
{
    FrameTimes times;
    double wall = 0.0, cpu = 0.0;
    for (int i = 0; i < kWarmFrames + frames; i++) {
        now += kStepMs;
        board.Update();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        {
            Vela::Graphics g;
            board.Draw(&g);
        }
        Vela::Graphics::EndRenderTarget();
        window.flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        if (i < kWarmFrames)
            continue;
        wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        cpu += (ProcessCpuSeconds() - cpuStart) * 1000.0;
    }
    times.wallMs = wall / frames;
    times.cpuMs = cpu / frames;
    return times;
}

// One level on one back end (device threads: 0 = the device's own choice);
// nothing drawn when the level, its window or its pictures cannot be had.
FrameTimes MeasureLevel(int renderer, uint32_t threads, const std::string& levelName, int frames,
                        std::string* episode = nullptr)
{
    counted::ptr<LevelDescription> level(new LevelDescription());
    if (!level->LoadLevelFile(levelName))
        return {};
    if (episode)
        *episode = level->episodeSection;
    platform::testing::d3dConfig().rasterThreads = threads;
    std::unique_ptr<KWindow> window(createRenderWindow(renderer, false));
    if (!window || !window->openWindow(kWidth, kHeight, 32, true, "board draw bench", 0))
        return {};
    window->setMaxFrameRate(-1);
    k3bench::LevelMedia media;
    k3bench::WindowHost host(window.get(), kWidth, kHeight);
    Vela::Graphics::ForgetDeviceState();
    if (!media.LoadLevelGroups(*level)) {
        std::fprintf(stderr, "the resource groups of %s did not load\n", levelName.c_str());
        return {};
    }
    uint32_t now = 1000;
    LevelBoard board([&now] { return now; });
    board.AdoptScene(std::make_unique<LevelScene>(90));
    board.Resize(0, 0, kWidth, kHeight);
    board.InitLevel(k3bench::LevelNumber(levelName), level);
    EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
    const FrameTimes times = DrawFrames(board, *window, now, frames);
    // With K3_BENCH_SHOT set, the last frame is saved there as "<level>.png"
    // to look at.
    if (const char* folder = std::getenv("K3_BENCH_SHOT"); folder && renderer == kDirect3D9)
        window->saveBackBuffer((std::string(folder) + "/" + levelName + ".png").c_str(), K_IMAGE_PNG, kWidth, kHeight);
    board.ClearLevel();
    return times;
}

void PrintShare(const char* what, const FrameTimes& t, bool withBar)
{
    if (!t.drawn()) {
        std::printf("%-26s not drawn\n", what);
        return;
    }
    std::printf("%-26s %7.3f ms a frame = %.3f of the %.1f ms budget%s; processor %7.3f ms\n", what, t.wallMs,
                t.wallMs / kBudgetMs, kBudgetMs, withBar ? " (bar 0.5)" : "", t.cpuMs);
}

struct Survey {
    std::string worst;
    double worstCpuMs = -1.0;
};

// Each level briefly on the device's own thread count, the worst by
// processor time (steadier than the wall clock on a busy machine).
Survey SurveyLevels(const std::vector<std::string>& names)
{
    Survey survey;
    std::map<std::string, std::pair<std::string, double>> worstOfEpisode;
    for (const std::string& name : names) {
        std::string episode;
        const FrameTimes t = MeasureLevel(kDirect3D9, 0, name, kSurveyFrames, &episode);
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
            survey = {name, t.cpuMs};
    }
    for (const auto& [episode, worst] : worstOfEpisode)
        std::printf("worst of %-4s %s (processor %.3f ms a frame)\n", episode.c_str(), worst.first.c_str(),
                    worst.second);
    return survey;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::current_path(argc > 1 ? argv[1] : K3_SOURCE_ROOT);
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    const std::string filter = argc > 3 ? argv[3] : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Vela::InstallEngineMediaFactories();
    new EventsManager();
    new Resources();
    RegisterItemMakers();
    RegisterLogicManagers();
    LevelBoardWorld world;
    SetItemWorld(&world);

    const Survey survey = SurveyLevels(LevelNames(filter));
    if (survey.worst.empty()) {
        std::fprintf(stderr, "no level drawn from res/xml/levels\n");
        return 1;
    }
    const uint32_t all = platform::d3d::SoftDevice::usableCores();
    std::printf("worst level %s, %d frames of %d x %d, software device on 1, 2 and all (%u) threads:\n",
                survey.worst.c_str(), frames, kWidth, kHeight, all);
    const FrameTimes one = MeasureLevel(kDirect3D9, 1, survey.worst, frames);
    const FrameTimes two = MeasureLevel(kDirect3D9, 2, survey.worst, frames);
    const FrameTimes every = MeasureLevel(kDirect3D9, all, survey.worst, frames);
    const FrameTimes gl = MeasureLevel(kOpenGL, 0, survey.worst, frames);
    PrintShare("OpenGL:", gl, false);
    PrintShare("software, 1 thread:", one, true);
    PrintShare("software, 2 threads:", two, true);
    PrintShare("software, all threads:", every, true);
    SetItemWorld(nullptr);
    if (!every.drawn())
        return 1;
    return every.wallMs / kBudgetMs <= kBar ? 0 : 2;
}
