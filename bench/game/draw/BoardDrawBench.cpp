// Draws the largest authored level, with its real scene and items, for 600
// frames on each back end (the software Direct3D 9 device and OpenGL through
// SDL's offscreen driver) into a 1024 x 714 game window, each frame
// presented, and prints the mean frame time as a share of the 16.7 ms frame
// budget (bar on the software device: 0.5).

#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/resources/ResourceManager.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IUnitsRoster.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "toolkit/events/EventsManager.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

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

class BenchMedia : public Vela::MediaHost {
public:
    Vela::ResourceManager* GetResourceManager() override { return resources.get(); }
    Vela::ImageManager* GetImageManager() override { return images.get(); }
    Vela::FontManager* GetFontManager() override { return fonts.get(); }
    Vela::SoundManager* GetSoundManager() override { return sounds.get(); }
    Vela::MusicManager* GetMusicManager() override { return music.get(); }

    std::unique_ptr<Vela::MusicManager> music = std::make_unique<Vela::MusicManager>();
    std::unique_ptr<Vela::SoundManager> sounds = std::make_unique<Vela::SoundManager>();
    std::unique_ptr<Vela::ImageManager> images = std::make_unique<Vela::ImageManager>();
    std::unique_ptr<Vela::FontManager> fonts = std::make_unique<Vela::FontManager>();
    std::unique_ptr<Vela::ResourceManager> resources = std::make_unique<Vela::ResourceManager>();
};

class WindowHost : public Vela::GraphicsHost {
public:
    int GetWidth() override { return kWidth; }
    int GetHeight() override { return kHeight; }
    KWindow* GetEngineWindow() override { return window; }
    KWindow* window = nullptr;
};

class BenchUnits : public BaseManager, public IUnitsRoster {
public:
    NCell GetCastleCell() override { return {21, 6}; }
    size_t GetUnitsCount() override { return 3; }
    size_t GetFreeUnitsCount() override { return 1; }
    bool IsCellFree(int, int) override { return true; }
    void MakeUnitsHappy() override {}
};

// The authored level with the most items.
std::string LargestLevel()
{
    std::string best;
    size_t most = 0;
    for (const auto& entry : std::filesystem::directory_iterator("res/xml/levels")) {
        const std::string stem = entry.path().stem().string();
        if (stem.rfind("level", 0) != 0 || stem == "level_valley")
            continue;
        LevelDescription level;
        if (level.LoadLevelFile(stem) && level.items.size() > most) {
            most = level.items.size();
            best = stem;
        }
    }
    return best;
}

// Mean milliseconds per presented frame of the level on one back end; a
// negative value when the window cannot be opened.
double MeanFrameMs(int renderer, const std::string& levelName, size_t& itemCount)
{
    std::unique_ptr<KWindow> window(createRenderWindow(renderer, false));
    if (!window || !window->openWindow(kWidth, kHeight, 32, true, "board draw bench", 0))
        return -1.0;
    window->setMaxFrameRate(-1);
    BenchMedia media;
    Vela::SetMediaHost(&media);
    WindowHost host;
    host.window = window.get();
    Vela::SetGraphicsHost(&host);
    Vela::Graphics::ForgetDeviceState();
    media.resources->ParseResourcesFile(L"res/xml/resources.xml");
    for (const wchar_t* group : {L"LEVELS_SHARED", L"EP01", L"LEVELS_MEADOW", L"INGAME_INTERFACE"})
        media.resources->LoadResources(group);

    double meanMs = 0.0;
    {
        LevelBoard board;
        board.AdoptScene(std::make_unique<LevelScene>(90));
        board.Resize(0, 0, kWidth, kHeight);
        counted::ptr<LevelDescription> level(new LevelDescription());
        level->LoadLevelFile(levelName);
        board.InitLevel(3, level);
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
    Vela::SetGraphicsHost(nullptr);
    Vela::SetMediaHost(nullptr);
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
    for (size_t slot = 0; slot < kManagerSlotCount; slot++)
        ManagerMakerTable::Register(static_cast<ManagerSlot>(slot),
                                    [] { return counted::ptr<BaseManager>(new BaseManager()); });
    ManagerMakerTable::Register(ManagerSlot::Units, [] { return counted::ptr<BaseManager>(new BenchUnits()); });
    LevelBoardWorld world;
    SetItemWorld(&world);

    const std::string name = LargestLevel();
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
        std::printf("OpenGL:          no window\n");
    if (software < 0) {
        std::printf("software device: no window\n");
        return 1;
    }
    std::printf("software device: %.3f ms a frame = %.3f of the %.1f ms budget (bar 0.5)\n", software,
                software / kBudgetMs, kBudgetMs);
    SetItemWorld(nullptr);
    return software / kBudgetMs <= 0.5 ? 0 : 2;
}
