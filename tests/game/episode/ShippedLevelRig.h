#pragma once

#include "framework/app/GlobalValues.h"
#include "framework/util/MersenneTwister.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/levels/LevelTask.h"
#include "game/frontend/hud/MainWidget.h"
#include "game/items/LevelItem.h"
#include "game/logic/managers/LevelManager.h"
#include "tests/support/ShippedBoardBase.h"
#include "tests/support/AutoPlayer.h"
#include "tests/support/ShippedLevelFiles.h"
#include "tests/support/SprayRig.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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
    // The share of the whole clock left at the end.
    double leftShare = 0;
    // The score the level's result keeps, and what of it the time left
    // brought (ten points a second).
    int score = 0;
    int timeBonus = 0;
    bool expert = false;
    // Every task done, the clock standing: nothing can lose the level now,
    // though the workers are still on their way home.
    bool tasksDone = false;
    int clicks = 0;
    // The tutorial steps that opened, and the player's time spent reading
    // them while the level stood still.
    int steps = 0;
    uint32_t readMs = 0;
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

    // A level loaded before on this rig goes first; its pictures stay.
    void Load(const ShippedLevel& shipped)
    {
        if (board)
            ClearBoard();
        // The game's one generator starts over for every level: what a
        // level comes to does not hang on what was played before it.
        Vela::GetRandomGenerator().Seed(Vela::MersenneTwister::kDefaultSeed);
        counted::ptr<LevelDescription> level(new LevelDescription());
        ASSERT_TRUE(level->LoadLevelFile(shipped.file));
        level->LoadTutorials(shipped.index);
        // The shared groups the game loads at start, then the level's own.
        for (const std::string& group : { std::string("LEVELS_SHARED"), std::string("EP01"),
                                          std::string("INGAME_INTERFACE"), std::string("TUTORIAL"),
                                          level->resSection, level->episodeSection })
            ASSERT_TRUE(media.resources->LoadResources(Vela::ConvertToWString(group))) << group;
        ASSERT_TRUE(level->settings.count("leveltime_ms"));
        levelTimeMs = level->settings.at("leveltime_ms")->AsInt();
        boardHost.tutorials.clear();
        boardHost.working = {};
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
    // the bar then). A tutorial step holds the level as the game's popup
    // does, for as long as the pace reads.
    // With `until`, the play stops as soon as it holds. The seed draws the
    // player's stray clicks; 0 takes the level's number.
    PlayedLevel Play(const ShippedLevel& shipped, const Pace& pace = kFastPace,
                     const std::function<bool()>& until = {}, uint32_t seed = 0)
    {
        PlayedLevel played;
        played.file = shipped.file;
        played.clockMs = uint32_t(shipped.index == 1 ? levelTimeMs : Clock().GetTotalTime());
        AutoPlayer player(*board, pace, seed != 0 ? seed : uint32_t(shipped.index));
        uint32_t nextLook = 0;
        while (!board->IsWon() && played.usedMs < played.clockMs && !Clock().IsTimeOver() && !(until && until())) {
            if (ReadNewSteps(pace, played) && pace.readMs > 0)
                nextLook = played.usedMs + pace.lookEveryMs;
            if (played.usedMs >= nextLook) {
                player.Look(played.usedMs);
                nextLook = played.usedMs + pace.lookEveryMs;
            }
            Tick(kStepMs);
            played.usedMs += kStepMs;
        }
        played.clicks = player.Clicks();
        Summarise(shipped, played);
        return played;
    }

    // A player's click on the item, through the board's own mouse handling.
    void Click(const LevelItem& item)
    {
        board->MouseDown(item.centerX, item.centerY, 0, 1);
        board->MouseUp(item.centerX, item.centerY, 0, 1);
    }

    // The first item with this tag, or none.
    LevelItem* ItemTagged(const std::string& tag)
    {
        for (const LevelBoard::ItemPtr& item : board->GetItems())
            if (auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item)); levelItem && levelItem->GetTag() == tag)
                return levelItem;
        return nullptr;
    }

    // Whether a tutorial step with this text has opened, and how many have.
    bool StepOpened(const std::string& textKey) const
    {
        return std::find(boardHost.tutorials.begin(), boardHost.tutorials.end(), textKey) != boardHost.tutorials.end();
    }
    size_t StepsOpened() const { return boardHost.tutorials.size(); }
    // The board area the step's popup was asked to leave in sight; empty
    // when the step has not opened.
    Vela::Rect AreaKeptClearFor(const std::string& textKey) const
    {
        const auto found = std::find(boardHost.tutorials.begin(), boardHost.tutorials.end(), textKey);
        if (found == boardHost.tutorials.end())
            return {};
        return boardHost.keptClear.at(size_t(found - boardHost.tutorials.begin()));
    }
    // The text of the first step that opened, or nothing.
    std::string FirstStepOpened() const { return boardHost.tutorials.empty() ? "" : boardHost.tutorials.front(); }

    // The board as the level opens, drawn by its real scene.
    using ShippedBoardBase::Frame;
    using ShippedBoardBase::Tick;
    LevelBoard& Board() { return *board; }

    LevelManager& Clock() { return dynamic_cast<LevelManager&>(*board->GetLevelManager()); }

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

    // Whether tutorial steps opened since the last call.
    bool ReadNewSteps(const Pace& pace, PlayedLevel& played)
    {
        const int opened = int(boardHost.tutorials.size()) - played.steps;
        played.steps += opened;
        played.readMs += uint32_t(opened) * pace.readMs;
        return opened > 0;
    }

    // The result as the board recorded it, and the tasks left open.
    void Summarise(const ShippedLevel& shipped, PlayedLevel& played)
    {
        played.won = board->IsWon() && !Clock().IsTimeOver();
        played.tasksDone = Clock().AreTasksComplete() && !Clock().IsTimeOver();
        const int32_t remaining = std::max(0, Clock().GetRemainingTime());
        if (Clock().GetTotalTime() > 0)
            played.leftShare = remaining / double(Clock().GetTotalTime());
        played.score = played.won ? boardHost.working.score : Resources::Instance().score;
        // The first level's clock stands still and gives no bonus.
        played.timeBonus = played.won && shipped.index != 1 ? remaining / 1000 * 10 : 0;
        played.expert = played.won && board->IsExpertResult();
        for (const auto& task : Clock().GetTasks())
            if (!task->done)
                played.open += " " + task->tag + " (" + std::to_string(task->remaining) + " of "
                    + std::to_string(task->target) + ")";
    }

    Vela::GlobalValues globals;
    int levelTimeMs = 0;
    std::optional<SprayApp> application;
    uint32_t introMs = 0;
};


} // namespace k3test
