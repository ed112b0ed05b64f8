#pragma once

// A level played the way the running game plays it: the game screen made
// by the application's own screen host (its head-up display, its effects
// layer and their links to the board), the real board, scene, managers,
// items and item world, on the game's content. Only the clock (stepped by
// the test), the sounds (silent) and the front end behind the board (a
// recording host) stand in. Input goes through a widget manager.

#include "framework/app/GlobalValues.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/board/Game.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/app/AppGameScreenHost.h"
#include "game/items/LevelItem.h"
#include "game/logic/managers/LevelManager.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/OffscreenPixelTest.h"
#include "toolkit/events/CompleteEvent.h"
#include "toolkit/hud/ClickWidget.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// Every game event delivered, with the text of the complete events.
class EventLog : public EventListener {
public:
    struct Entry {
        int32_t id;
        int32_t value;
        std::string text;
    };
    void OnEvent(Event* event) override
    {
        const auto* complete = dynamic_cast<const CompleteEvent*>(event);
        entries.push_back({ event->GetId(), event->GetValue(), complete ? complete->GetText() : std::string() });
    }
    int Count(int32_t id, const std::string& text = {}) const
    {
        int count = 0;
        for (const Entry& entry : entries)
            count += entry.id == id && (text.empty() || entry.text == text) ? 1 : 0;
        return count;
    }
    bool HasValue(int32_t id, int32_t value) const
    {
        for (const Entry& entry : entries)
            if (entry.id == id && entry.value == value)
                return true;
        return false;
    }
    std::vector<Entry> entries;
};

// The application's host of the game screen; the level is the test's and
// the board ticks on the test's clock with a silent scene.
class LiveScreenHost : public AppGameScreenHost {
public:
    LiveScreenHost(GameApp& app, LevelBoard::Clock clock, BoardHost& boardHost, PictureSounds& sounds)
        : AppGameScreenHost(app), clock(std::move(clock)), boardHost(boardHost), sounds(sounds)
    {
    }
    counted::ptr<LevelDescription> GetLevelDescription() override { return level; }
    void ReloadProfile() override {}
    LevelBoard* CreateBoard() override
    {
        auto* board = new LevelBoard(clock, &boardHost);
        board->AdoptScene(std::make_unique<LevelScene>(app.globals->GetInteger("LAVA_ALPHA"), sounds));
        return board;
    }

    counted::ptr<LevelDescription> level;

private:
    LevelBoard::Clock clock;
    BoardHost& boardHost;
    PictureSounds& sounds;
};

class LiveLevelRig : public ::testing::Test {
protected:
    static constexpr int kScreenW = 1024;
    static constexpr int kScreenH = 768;
    static constexpr int kFrameMs = 10;
    // The patience of a wait for the game's own state, in frames of the
    // test clock: more than any worker's errand on these levels takes.
    static constexpr int kFrameLimit = 20000;

    void SetUp() override
    {
        ASSERT_TRUE(picture.Open());
        app.globals->Load("res/xml/globals.xml");
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        Vela::VelaPropertiesParser texts(&media.strings);
        ASSERT_TRUE(texts.ParsePropertiesFile(L"res/xml/string_eng.xml"));
        for (const wchar_t* group : { L"LEVELS_SHARED", L"EP01", L"INGAME_INTERFACE", L"TUTORIAL" })
            ASSERT_TRUE(media.resources->LoadResources(group));
        game = std::make_unique<Game>(&screenHost);
        game->Resize(0, 0, kScreenW, kScreenH);
        widgets.SetScreenRects(Vela::Rect(0, 0, kScreenW, kScreenH), Vela::Rect(0, 0, kScreenW, kScreenH));
        widgets.AddWidget(game.get());
    }
    void TearDown() override
    {
        EventsManager::Instance()->RemoveListener(&events);
        widgets.RemoveWidget(game.get());
        game.reset();
        // Queued events hold items: they go now, not after the engine's
        // statics at exit.
        testing::DropEventsManager();
        picture.Close();
    }

    // A shipped level by its file name ("level04").
    counted::ptr<LevelDescription> Shipped(const std::string& file)
    {
        counted::ptr<LevelDescription> level(new LevelDescription());
        EXPECT_TRUE(level->LoadLevelFile(file)) << file;
        return level;
    }
    // Level 1's settings, templates and tasks (nothing here completes
    // them, so the level keeps running) over open ground with the given
    // items; rows listed in walls are impassable from side to side, but
    // for the columns listed with them.
    struct Wall {
        int row;
        std::vector<int> gaps;
    };
    struct Placed {
        Placed(std::string item, int x, int y, std::string itemTag = {}, std::map<std::string, std::string> given = {})
            : name(std::move(item)), column(x), row(y), tag(std::move(itemTag)), values(std::move(given))
        {
        }
        std::string name;
        int column;
        int row;
        std::string tag;
        std::map<std::string, std::string> values;
    };
    counted::ptr<LevelDescription> Authored(const std::vector<Placed>& placed, const std::vector<Wall>& walls = {})
    {
        counted::ptr<LevelDescription> level = Shipped("level01");
        level->items.clear();
        level->passabilityRows.assign(LevelBoard::kRows, std::string(LevelBoard::kColumns, '1'));
        for (const Wall& wall : walls) {
            std::string& row = level->passabilityRows[size_t(wall.row)];
            row.assign(row.size(), '0');
            for (int gap : wall.gaps)
                row[size_t(gap)] = '1';
        }
        for (const Placed& item : placed) {
            counted::ptr<ItemTemplate> record(new ItemTemplate());
            record->name = item.name;
            record->attributes["x"] = std::to_string(item.column);
            record->attributes["y"] = std::to_string(item.row);
            if (!item.tag.empty())
                record->attributes["tag"] = item.tag;
            record->gameValues = item.values;
            level->items.push_back(record);
        }
        return level;
    }

    // Starts the level on the game screen as the front end does, then
    // clicks the start layer away: the level runs. The stock is filled so
    // that no click waits for resources.
    void Play(const counted::ptr<LevelDescription>& level, int index = 2)
    {
        screenHost.level = level;
        for (const std::wstring& group : { Vela::ConvertToWString(level->resSection),
                                          Vela::ConvertToWString(level->episodeSection) })
            ASSERT_TRUE(media.resources->LoadResources(group));
        game->StartLevel(index);
        EventsManager::Instance()->AddListener(&events);
        ASSERT_TRUE(FramesUntil([&] {
            ClickWidget* start = Scene().GetClickWidget();
            return start && Board().HasWidget(start);
        })) << "the start layer never showed";
        Click(kScreenW / 2, kScreenH / 2);
        ASSERT_TRUE(FramesUntil([&] { return Board().IsRunning(); })) << "the start layer took no click";
        Resources::Instance().Add(50, 50, 50, 50, 50);
    }

    LevelBoard& Board() { return *game->GetBoard(); }
    LevelScene& Scene() { return dynamic_cast<LevelScene&>(Board().GetScene()); }
    LevelManager& Clock() { return dynamic_cast<LevelManager&>(*Board().GetLevelManager()); }

    void Frames(int count)
    {
        for (int i = 0; i < count; i++) {
            now += kFrameMs;
            widgets.UpdateFrame();
        }
    }
    // Frames until the state holds; false when it never did.
    bool FramesUntil(const std::function<bool()>& state, int limit = kFrameLimit)
    {
        for (int i = 0; i < limit; i++) {
            if (state())
                return true;
            Frames(1);
        }
        return state();
    }
    void Click(int x, int y)
    {
        widgets.MouseMove(x, y);
        widgets.MouseDown(x, y, 1);
        widgets.MouseUp(x, y, 1);
    }
    // A click in the middle of the item, in screen pixels.
    void ClickItem(const LevelItem& item) { Click(Board().x + item.centerX, Board().y + item.centerY); }

    // The first item made from the template (or tagged so); null when none.
    LevelItem* Find(const std::string& name)
    {
        for (const LevelBoard::ItemPtr& item : Board().GetItems()) {
            auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
            if (levelItem && (levelItem->GetTemplateName() == name || levelItem->GetTag() == name))
                return levelItem;
        }
        return nullptr;
    }
    bool OnBoard(const LevelItem* item)
    {
        return Board().FindItemRef(item).IsValid();
    }
    // Clicks the item until a worker takes it up (a click waits while every
    // worker is out); false when none ever did.
    bool Send(LevelItem& item, const std::function<bool()>& taken)
    {
        return FramesUntil([&] {
            if (!taken() && Board().CanInteractWith(&item))
                ClickItem(item);
            return taken();
        });
    }

    // The item drawn alone into a fresh picture of the screen's size.
    std::vector<uint32_t> DrawAlone(LevelItem& item, const std::string& name)
    {
        Vela::Graphics::EndRenderTarget();
        picture.target = std::make_unique<Vela::VelaImage>(false, true);
        picture.target->Resize(kScreenW, kScreenH);
        Vela::Graphics graphics(picture.target.get(), false, true);
        item.Draw(&graphics);
        return picture.ReadBack(name);
    }
    // The share of the item's drawn pixels whose every channel is the
    // untinted one (drawn where the world answers white) scaled by
    // grey / 255; -1 when almost nothing was drawn.
    double ShadedShare(LevelItem& item, int32_t grey)
    {
        Board().SetHighlightedItem(LevelBoard::ItemPtr()); // no hover light over either picture
        const std::vector<uint32_t> tinted = DrawAlone(item, "tinted.png");
        ItemWorld& installed = GetItemWorld();
        ItemWorld plain;
        SetItemWorld(&plain);
        const std::vector<uint32_t> bare = DrawAlone(item, "untinted.png");
        SetItemWorld(&installed);
        int compared = 0;
        int matching = 0;
        for (size_t i = 0; i < bare.size() && i < tinted.size(); i++) {
            if ((bare[i] & 0xFFFFFF) == 0)
                continue;
            compared++;
            bool near = true;
            for (int shift : { 0, 8, 16 }) {
                const int expected = int((bare[i] >> shift) & 0xFF) * grey / 255;
                near = near && std::abs(int((tinted[i] >> shift) & 0xFF) - expected) <= 3;
            }
            matching += near ? 1 : 0;
        }
        return compared < 200 ? -1.0 : double(matching) / compared;
    }

    AtSourceRoot root;
    // The application first: it installs its globals, item world, makers
    // and event queue; the media host after it takes over from its own.
    GameApp app;
    OffscreenPicture<kScreenW, kScreenH> picture;
    TestHost media;
    RecordingHost boardHost;
    struct : PictureSounds {
        void Play(const std::string&) override {}
    } silence;
    uint32_t now = 1000;
    LiveScreenHost screenHost { app, [this] { return now; }, boardHost, silence };
    Vela::WidgetManager widgets { nullptr };
    std::unique_ptr<Game> game;
    EventLog events;
};

} // namespace k3test
