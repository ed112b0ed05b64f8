#pragma once

// What the game benchmarks share to run a shipped level as the game does:
// real media managers loading the resource groups the game holds while that
// level runs, and a game window for the pictures.

#include "engine/window/KWindow.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "game/frontend/GameApp.h"
#include "ui/graphics/GraphicsHost.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace k3bench {

class LevelMedia : public Vela::MediaHost {
public:
    LevelMedia() { Vela::SetMediaHost(this); }
    ~LevelMedia() override { Vela::SetMediaHost(nullptr); }
    LevelMedia(const LevelMedia&) = delete;
    LevelMedia& operator=(const LevelMedia&) = delete;

    // The groups the game's loading thread loads at start, then the level's
    // own scenery and episode, as the level-loading screen names them: a
    // level moved to other pictures takes them along.
    bool LoadLevelGroups(const LevelDescription& level)
    {
        if (!resources->ParseResourcesFile(L"res/xml/resources.xml"))
            return false;
        for (const std::wstring& group : GameApp::kBackgroundGroups)
            if (!resources->LoadResources(group))
                return false;
        for (const std::string& section : { level.resSection, level.episodeSection })
            if (!resources->LoadResources(Vela::ConvertToWString(section)))
                return false;
        return true;
    }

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

// The drawing context's view of the game window.
class WindowHost : public Vela::GraphicsHost {
public:
    WindowHost(KWindow* window, int width, int height) : window(window), width(width), height(height)
    {
        Vela::SetGraphicsHost(this);
    }
    ~WindowHost() override { Vela::SetGraphicsHost(nullptr); }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    KWindow* GetEngineWindow() override { return window; }

private:
    KWindow* window;
    int width;
    int height;
};

// The number a level's file name carries ("level40" is 40): the board's
// episode rules (fire zones, acid haze) go by it.
inline int LevelNumber(const std::string& name)
{
    return std::atoi(name.c_str() + std::string("level").size());
}

// The authored level with the most items (the valley is no level to play).
inline std::string LargestLevel()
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

} // namespace k3bench
