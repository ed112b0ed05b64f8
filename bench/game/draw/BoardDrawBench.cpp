// Draws the largest authored level, with its real scene and items, for 600
// frames on each back end (the software Direct3D 9 device and OpenGL through
// SDL's offscreen driver) into a 1024 x 714 game window, each frame
// presented, and prints the mean frame time as a share of the 16.7 ms frame
// budget (bar on the software device: 0.5).

#include "bench/support/LevelMedia.h"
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
#include "toolkit/events/EventsManager.h"
#include "ui/graphics/Graphics.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 714;
constexpr int kFrames = 600;
constexpr double kBudgetMs = 16.7;
constexpr int kDirect3D9 = 3;
constexpr int kOpenGL = 1;

// Mean milliseconds per presented frame of the level on one back end; a
// negative value when the level, its window or its pictures cannot be had.
double MeanFrameMs(int renderer, const std::string& levelName, size_t& itemCount)
{
    counted::ptr<LevelDescription> level(new LevelDescription());
    if (!level->LoadLevelFile(levelName))
        return -1.0;
    std::unique_ptr<KWindow> window(createRenderWindow(renderer, false));
    if (!window || !window->openWindow(kWidth, kHeight, 32, true, "board draw bench", 0))
        return -1.0;
    window->setMaxFrameRate(-1);
    k3bench::LevelMedia media;
    k3bench::WindowHost host(window.get(), kWidth, kHeight);
    Vela::Graphics::ForgetDeviceState();
    if (!media.LoadLevelGroups(*level)) {
        std::fprintf(stderr, "the resource groups of %s did not load\n", levelName.c_str());
        return -1.0;
    }

    double meanMs = 0.0;
    {
        LevelBoard board;
        board.AdoptScene(std::make_unique<LevelScene>(90));
        board.Resize(0, 0, kWidth, kHeight);
        board.InitLevel(k3bench::LevelNumber(levelName), level);
        itemCount = board.GetItems().size();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; i++) {
            {
                Vela::Graphics g;
                board.Draw(&g);
            }
            Vela::Graphics::EndRenderTarget();
            window->flipBackBuffer(false);
            Vela::Graphics::ForgetDeviceState();
        }
        meanMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
        board.ClearLevel();
    }
    return meanMs;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::current_path(argc > 1 ? argv[1] : K3_SOURCE_ROOT);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Vela::InstallEngineMediaFactories();
    new EventsManager();
    new Resources();
    RegisterItemMakers();
    RegisterLogicManagers();
    LevelBoardWorld world;
    SetItemWorld(&world);

    const std::string name = k3bench::LargestLevel();
    if (name.empty()) {
        std::fprintf(stderr, "no level found under res/xml/levels\n");
        return 1;
    }
    size_t items = 0;
    const double software = MeanFrameMs(kDirect3D9, name, items);
    const double gl = MeanFrameMs(kOpenGL, name, items);
    std::printf("level %s: %zu items, %d frames of %d x %d\n", name.c_str(), items, kFrames, kWidth, kHeight);
    if (gl >= 0)
        std::printf("OpenGL:          %.3f ms a frame = %.3f of the %.1f ms budget\n", gl, gl / kBudgetMs, kBudgetMs);
    else
        std::printf("OpenGL:          not drawn\n");
    if (software < 0) {
        std::printf("software device: not drawn\n");
        return 1;
    }
    std::printf("software device: %.3f ms a frame = %.3f of the %.1f ms budget (bar 0.5)\n", software,
                software / kBudgetMs, kBudgetMs);
    SetItemWorld(nullptr);
    return software / kBudgetMs <= 0.5 ? 0 : 2;
}
