#pragma once

// A level screen with the real head-up display over a board of fake
// managers, in a widget manager that takes the test's mouse events: the
// bar is made by HudScreenHost as the game makes it, the frames step the
// board's clock by 10 ms each.

#include "game/board/board/Game.h"
#include "game/frontend/hud/HudScreenHost.h"
#include "game/frontend/hud/MainWidget.h"
#include "tests/support/BoardFakes.h"
#include "tests/game/frontend/hud/HudTestContent.h"
#include "tests/support/DrawnScreen.h"
#include "toolkit/events/GameEventIds.h"
#include "framework/app/VelaAppBase.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/properties/VelaPropertiesParser.h"

#include <filesystem>
#include "ui/widgets/WidgetManager.h"

#include <memory>

namespace k3test {

// The level manager as the display reads it: four bonus slots and the
// clock's own, the tasks, and the places the display gives them.
class HudLevelClock : public FakeLevelClock {
public:
    HudLevelClock() { slots.resize(4); }
    BonusSlot* GetClockSlot() override { return &clockSlot; }
    void SetBonusPanelPoint(size_t index, float x, float y) override
    {
        slots.at(index).panelX = x;
        slots.at(index).panelY = y;
    }
    void SetTaskPanelX(const std::string& tag, float x) override { taskX[tag] = x; }
    const std::vector<counted::ptr<LevelTask>>& GetTasks() const override { return tasks; }

    BonusSlot clockSlot;
    std::vector<counted::ptr<LevelTask>> tasks;
    std::map<std::string, float> taskX;
};

class TestScreenHost : public HudScreenHost {
public:
    TestScreenHost(LevelBoard::Clock clock, BoardHost* boardHost, BoardScene* boardScene)
        : clock(std::move(clock)), boardHost(boardHost), boardScene(boardScene)
    {
    }
    counted::ptr<LevelDescription> GetLevelDescription() override { return description; }
    LevelBoard* CreateBoard() override { return new LevelBoard(clock, boardHost, boardScene); }

    counted::ptr<LevelDescription> description;

private:
    LevelBoard::Clock clock;
    BoardHost* boardHost;
    BoardScene* boardScene;
};

// The media managers come first: the board's fixture and the screen use
// them. Without a back end pictures and faces are the fakes (a character
// is 10 pixels wide); with one, a window of that back end gives the
// engine's own, and the drawing context draws into it.
struct MediaHolder {
    static constexpr int kHeadless = -1;
    static constexpr int kWindowW = 1024;
    static constexpr int kWindowH = 160;

    explicit MediaHolder(int backEnd)
    {
        if (backEnd == kHeadless)
            return;
        // The glyph caches hold what the game's start-up puts in them.
        Vela::VelaAppBase::SetTextCharacters(u"");
        mainThread();
        windowOpen = screen.Open(backEnd, kWindowW, kWindowH);
    }
    ~MediaHolder() { screen.Close(); }

    // The window outlives the media host, whose managers hold pictures.
    DrawnScreen screen;
    TestHost media;
    bool windowOpen = false;
};

class HudScreenRig : protected MediaHolder, public BoardTest {
protected:
    static constexpr int kScreenW = 1024;
    static constexpr int kScreenH = 768;

    // Content and texts must be in place before the screen makes its bar.
    // With shippedFrom, the content and English texts of the game under
    // that folder; else the test's own (HudTestContent.h).
    explicit HudScreenRig(int backEnd = kHeadless, const char* shippedFrom = nullptr)
        : MediaHolder(backEnd), screenHost([this] { return now; }, &host, &scene)
    {
        board.reset(); // the screen makes its own
        if (shippedFrom)
            LoadShipped(shippedFrom);
        else
            LoadTestContent();
        ManagerMakerTable::Register(ManagerSlot::Level, [this] {
            levelClock = hudClock = new HudLevelClock();
            return counted::ptr<BaseManager>(levelClock);
        });
        game = std::make_unique<Game>(&screenHost);
        game->Resize(0, 0, kScreenW, kScreenH);
        manager.SetScreenRects(Vela::Rect(0, 0, kScreenW, kScreenH), Vela::Rect(0, 0, kScreenW, kScreenH));
        manager.AddWidget(game.get());
    }
    ~HudScreenRig() override
    {
        manager.RemoveWidget(game.get());
        game.reset();
        new Resources(); // the fixture releases one
    }

    void LoadTestContent()
    {
        WriteHudContent(content);
        EXPECT_TRUE(media.resources->ParseResourcesFile(L"resources.xml"));
        EXPECT_TRUE(media.resources->LoadResources(L"HUD"));
        SetHudTexts(media.strings);
    }
    // The game's files are named from its own folder; the test's folder is
    // the current one again once they are loaded.
    void LoadShipped(const char* root)
    {
        const std::filesystem::path kept = std::filesystem::current_path();
        std::filesystem::current_path(root);
        EXPECT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        EXPECT_TRUE(media.resources->LoadResources(L"INGAME_INTERFACE"));
        Vela::VelaPropertiesParser texts(&media.strings);
        EXPECT_TRUE(texts.ParsePropertiesFile(L"res/xml/string_eng.xml"));
        std::filesystem::current_path(kept);
    }

    // Starts a level of the given number on the screen (timed or relaxed).
    void Start(int level = 2, bool timed = true)
    {
        host.timed = timed;
        screenHost.description = MakeLevel();
        game->StartLevel(level);
    }
    MainWidget& Hud() { return *dynamic_cast<MainWidget*>(game->GetHud()); }
    // Frames of 10 ms on the board's clock.
    void Frames(int count)
    {
        for (int i = 0; i < count; i++) {
            now += 10;
            manager.UpdateFrame();
        }
    }
    // Through the intro and the click on the start layer: the level runs.
    void RunLevel()
    {
        Frames(101);
        EventsManager::Instance()->PostEvent(GameEventId::kClickWidgetClicked, nullptr, 0);
        Frames(2);
    }
    void Click(int x, int y)
    {
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, 1);
        manager.MouseUp(x, y, 1);
    }

    ContentFolder content;
    HudLevelClock* hudClock = nullptr;
    TestScreenHost screenHost;
    Vela::WidgetManager manager { nullptr };
    std::unique_ptr<Game> game;
};

} // namespace k3test
