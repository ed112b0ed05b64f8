#pragma once

#include "framework/app/GlobalValues.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/levels/LevelTask.h"
#include "game/frontend/hud/MainWidget.h"
#include "game/items/LevelItem.h"
#include "game/logic/managers/LevelManager.h"
#include "tests/game/board/board/ShippedBoardBase.h"
#include "tests/support/AutoPlayer.h"
#include "tests/support/ShippedLevelFiles.h"
#include "tests/toolkit/particles/SprayTestSupport.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace k3test {

// A shipped level: its file and its number in the campaign.
struct ShippedLevel {
    std::string file;
    int index;
};

// Every level in res/xml/levels under the current folder (the source root).
inline std::vector<ShippedLevel> ShippedLevels()
{
    std::vector<ShippedLevel> levels;
    for (const std::string& file : ShippedLevelFiles("res/xml/levels"))
        levels.push_back({ file, ShippedLevelNumber(file) });
    return levels;
}

// What a level's play came to, for the table.
struct PlayedLevel {
    std::string file;
    bool won = false;
    uint32_t usedMs = 0;
    uint32_t clockMs = 0;
    int score = 0;
    bool expert = false;
    int clicks = 0;
    std::string open;
};

// The level's own scene, but a task's comet lands at once, as the effects
// layer's does at the end of its flight.
class QuietScene : public LevelScene {
public:
    explicit QuietScene(PictureSounds& sounds) : LevelScene(1, sounds) {}
    void LaunchTaskComet(const std::string& tag, float, float, float, float) override
    {
        EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, tag, 0);
    }
};

// A fogged cell whose every neighbour within two cells is fogged too: the
// fog's cover stands over it whichever way its particles sway.
inline bool DeepInFog(const std::vector<int32_t>& fog, int row, int column)
{
    for (int r = row - 2; r <= row + 2; r++)
        for (int c = column - 2; c <= column + 2; c++)
            if (r < 0 || c < 0 || r >= LevelBoard::kRows || c >= LevelBoard::kColumns
                || fog[size_t(r * LevelBoard::kColumns + c)] <= 0)
                return false;
    return true;
}

constexpr int kRigWidth = 1024;
constexpr int kRigHeight = 714;
constexpr uint32_t kStepMs = 20;
// How often the automatic player looks at the board and clicks.
constexpr uint32_t kLookEveryMs = 200;

// One shipped level on the real board, managers, units and items, with the
// game's globals so that its work scores; no drawing.
class LevelRig : protected ShippedBoardBase {
public:
    void SetUp()
    {
        OpenBoardWorld(kRigWidth, kRigHeight);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        globals.Load("res/xml/globals.xml");
        ManagerMakerTable::Register(ManagerSlot::Level,
                                    [this] { return counted::ptr<BaseManager>(new LevelManager(&globals)); });
        // Birds, fish, help, tutorials and breaks do not touch the tasks.
        for (size_t slot = 0; slot < kManagerSlotCount; slot++)
            if (!ManagerMakerTable::Has(static_cast<ManagerSlot>(slot)))
                ManagerMakerTable::Register(static_cast<ManagerSlot>(slot),
                                            [] { return counted::ptr<BaseManager>(new BaseManager()); });
    }
    ~LevelRig()
    {
        // As at the game's shut-down: the particle library goes while the
        // screen it drew on is still open.
        application.reset();
        CloseBoardWorld();
    }

    // Sets the rig up and loads the level as the game opens it: with the
    // application's particle library running, so that its effects draw (the
    // fire zones, a burning building), with the game's globals read into the
    // application as start-up reads them, and with the head-up display's
    // intro played over the started board before the player's click runs
    // the level.
    void OpenAsTheGame(const ShippedLevel& shipped)
    {
        SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        application.emplace();
        (*application)->globals->Load("res/xml/globals.xml");
        introMs = MainWidget::kIntroMs;
        Load(shipped);
    }

    void Load(const ShippedLevel& shipped)
    {
        counted::ptr<LevelDescription> level(new LevelDescription());
        ASSERT_TRUE(level->LoadLevelFile(shipped.file));
        // The shared groups the game loads at start, then the level's own.
        for (const std::string& group : { std::string("LEVELS_SHARED"), std::string("EP01"),
                                          std::string("INGAME_INTERFACE"), std::string("TUTORIAL"),
                                          level->resSection, level->episodeSection })
            ASSERT_TRUE(media.resources->LoadResources(Vela::ConvertToWString(group))) << group;
        ASSERT_TRUE(level->settings.count("leveltime_ms"));
        levelTimeMs = level->settings.at("leveltime_ms")->AsInt();
        StandBoard(std::make_unique<QuietScene>(silence), kRigWidth, kRigHeight);
        board->InitLevel(shipped.index, level);
        ApplyLevelSettings(*level);
        EventsManager::Instance()->PostEvent(GameEventId::kLevelStarted, nullptr, 0);
        Tick(10);
        for (uint32_t played = 0; played < introMs; played += kStepMs)
            Tick(kStepMs);
        EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
        Tick(10);
    }

    // Lets the automatic player play until the level is won or its clock
    // runs out (the first level's clock stands still: its own length is
    // the bar then).
    PlayedLevel Play(const ShippedLevel& shipped)
    {
        PlayedLevel played;
        played.file = shipped.file;
        played.clockMs = uint32_t(shipped.index == 1 ? levelTimeMs : Clock().GetTotalTime());
        AutoPlayer player(*board);
        while (!board->IsWon() && played.usedMs < played.clockMs && !Clock().IsTimeOver()) {
            if (played.usedMs % kLookEveryMs == 0)
                player.Look(played.usedMs);
            Tick(kStepMs);
            played.usedMs += kStepMs;
        }
        played.won = board->IsWon() && !Clock().IsTimeOver();
        played.score = Resources::Instance().score;
        played.expert = played.won && board->IsExpertResult();
        played.clicks = player.Clicks();
        for (const auto& task : Clock().GetTasks())
            if (!task->done)
                played.open += " " + task->tag + " (" + std::to_string(task->remaining) + " of "
                    + std::to_string(task->target) + ")";
        return played;
    }

    // The board as the level opens, drawn by its real scene.
    using ShippedBoardBase::Frame;
    LevelBoard& Board() { return *board; }

    size_t CountKind(const std::string& kindTag)
    {
        size_t count = 0;
        for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board->GetItems())) {
            auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
            count += levelItem && levelItem->GetKindTag() == kindTag ? 1 : 0;
        }
        return count;
    }

private:
    // What the game screen sets from the level file once the board stands:
    // the starting stock and the clock.
    void ApplyLevelSettings(const LevelDescription& level)
    {
        auto number = [&level](const char* key) {
            auto it = level.settings.find(key);
            return it == level.settings.end() ? 0 : it->second->AsInt();
        };
        Resources::Instance().Add(number("food"), number("wood"), number("stones"), number("gold"), number("water"));
        Clock().SetHourLength(number("hourtime_ms"));
        Clock().SetLevelTime(number("leveltime_ms"));
        Clock().SetDefaultBonusTime(number("bonustime_ms"));
    }

    LevelManager& Clock() { return dynamic_cast<LevelManager&>(*board->GetLevelManager()); }

    Vela::GlobalValues globals;
    int levelTimeMs = 0;
    std::optional<SprayApp> application;
    uint32_t introMs = 0;
};


} // namespace k3test
