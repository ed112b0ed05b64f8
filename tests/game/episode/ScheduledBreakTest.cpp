// A building that breaks during a level (res/xml/broken.xml) is part of the
// level only if a player sees it happen: the earthquake has to come while a
// person who knows the level is still at work on it, with time left to see
// the building fall and to mend it, not in the last seconds before the win
// or after it.

#include "game/board/levels/LevelTask.h"
#include "game/board/stock/Resources.h"
#include "game/items/buildings/Building.h"
#include "game/logic/companions/BrokeManager.h"
#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <optional>
#include <set>

namespace k3test {
namespace {

// The levels the shipped schedule breaks buildings on.
std::set<int> ScheduledLevels()
{
    pugi::xml_document schedule;
    EXPECT_TRUE(schedule.load_file("res/xml/broken.xml"));
    std::set<int> levels;
    for (pugi::xml_node level : schedule.child("broken").children("level"))
        levels.insert(level.attribute("index").as_int());
    return levels;
}

// The share of the level clock spent when the first earthquake ended.
class QuakeWatch : public EventListener {
public:
    explicit QuakeWatch(ILevelClock& clock) : clock(clock) { EventsManager::Instance()->AddListener(this); }
    ~QuakeWatch() override { EventsManager::Leave(this); }

    void OnEvent(Event* event) override
    {
        if (event->GetId() == GameEventId::kEarthquakeEnded && !spentShare && clock.GetTotalTime() > 0)
            spentShare = 1.0 - clock.GetRemainingTime() / double(clock.GetTotalTime());
    }

    std::optional<double> spentShare;

private:
    ILevelClock& clock;
};

void UseBreakSchedule(bool on)
{
    ManagerMakerTable::Register(ManagerSlot::Broke, [on] {
        return on ? counted::ptr<BaseManager>(new BrokeManager()) : counted::ptr<BaseManager>(new BaseManager());
    });
}

// Each scheduled level is played at a person's pace twice: without breaks,
// as the automatic player's table has it, for the share of the clock the
// win takes; then with the real schedule, for when the earth shakes. The
// quake has to end within the first 85% of the win's time and with ten
// seconds or more of play still ahead: time to see the building fall and
// to read a tutorial step about it.
TEST(ScheduledBreak, ComesWhileAPersonIsStillAtWork)
{
    constexpr double kLatestShareOfWin = 0.85;
    constexpr double kLeastPlayAfterMs = 10000;
    AtSourceRoot root;
    const std::set<int> scheduled = ScheduledLevels();
    ASSERT_FALSE(scheduled.empty());
    LevelRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.SetUp());
    for (const ShippedLevel& shipped : ShippedLevels()) {
        if (!scheduled.count(shipped.index))
            continue;
        UseBreakSchedule(false);
        ASSERT_NO_FATAL_FAILURE(rig.Load(shipped));
        const PlayedLevel calm = rig.Play(shipped, kHumanPace);
        ASSERT_TRUE(calm.won) << shipped.file << " open:" << calm.open;

        UseBreakSchedule(true);
        ASSERT_NO_FATAL_FAILURE(rig.Load(shipped));
        QuakeWatch watch(dynamic_cast<ILevelClock&>(*rig.Board().GetLevelManager()));
        const PlayedLevel shaken = rig.Play(shipped, kHumanPace);
        const double winSpent = 1.0 - calm.leftShare;
        ASSERT_TRUE(watch.spentShare) << shipped.file << " never shook before its end";
        const double quakeSpent = *watch.spentShare;
        EXPECT_LE(quakeSpent, kLatestShareOfWin * winSpent)
            << shipped.file << ": the quake ends at " << quakeSpent << " of the clock, the win at " << winSpent;
        EXPECT_GE((winSpent - quakeSpent) * calm.clockMs, kLeastPlayAfterMs)
            << shipped.file << ": the quake ends at " << quakeSpent << " of the clock, the win at " << winSpent;
        EXPECT_TRUE(shaken.won) << shipped.file << " is lost with its break, open:" << shaken.open;
        std::printf("%s: the quake ends at %.1f%% of the clock, the win at %.1f%%\n", shipped.file.c_str(),
                    100 * quakeSpent, 100 * winSpent);
    }
}

// The building the quake broke; none before it has.
LevelItem* BrokenBuilding(LevelBoard& board)
{
    for (const LevelBoard::ItemPtr& item : board.GetItems())
        if (item->GetType() == "building" && item->GetBuildingStatus() == int32_t(BuildingStatus::Broken))
            return dynamic_cast<LevelItem*>(RawPtr(item));
    return nullptr;
}

// Clicked every few seconds while the play goes on, as a person does who
// waits for a worker to come free and for the wood to mend it (each stretch
// long enough for the player to notice a free worker and send it).
void SendWorkerToMend(LevelRig& rig, const ShippedLevel& shipped, LevelItem& broken)
{
    for (int tries = 0; tries < 20 && broken.GetBuildingStatus() == int32_t(BuildingStatus::Broken)
                        && !broken.IsWorkInProgress() && !rig.Board().IsWon();
         tries++) {
        rig.Click(broken);
        uint32_t played = 0;
        rig.Play(shipped, kHumanPace, [&] { return (played += kStepMs) > 2500; });
    }
}

// The quake's step tells the player to mend what broke. A person who does
// so at once, with the stock the level gave for its tasks, must still have
// enough left to win: the automatic player, which leaves a building alone
// once its task is done, never finds out.
TEST(ScheduledBreak, MendingWhatBrokeAsTheStepAsksStillWins)
{
    AtSourceRoot root;
    const std::set<int> scheduled = ScheduledLevels();
    LevelRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.SetUp());
    UseBreakSchedule(true);
    for (const ShippedLevel& shipped : ShippedLevels()) {
        if (!scheduled.count(shipped.index))
            continue;
        ASSERT_NO_FATAL_FAILURE(rig.Load(shipped));
        QuakeWatch watch(dynamic_cast<ILevelClock&>(*rig.Board().GetLevelManager()));
        rig.Play(shipped, kHumanPace, [&] { return watch.spentShare.has_value(); });
        LevelItem* broken = BrokenBuilding(rig.Board());
        ASSERT_NE(broken, nullptr) << shipped.file << " broke nothing";
        SendWorkerToMend(rig, shipped, *broken);
        ASSERT_TRUE(broken->IsWorkInProgress() || broken->GetBuildingStatus() != int32_t(BuildingStatus::Broken)
                    || rig.Board().IsWon())
            << shipped.file << ": no worker went to mend " << broken->GetTag() << " (wood " << Resources::Instance().wood
            << ", time left " << dynamic_cast<ILevelClock&>(*rig.Board().GetLevelManager()).GetRemainingTime() << " ms)";
        const PlayedLevel mended = rig.Play(shipped, kHumanPace);
        EXPECT_TRUE(mended.won) << shipped.file << " is lost once " << broken->GetTag() << " is mended again, open:"
                                << mended.open;
    }
}

// The tags of the tasks ticked done whose building now stands broken.
std::string TickedButBroken(LevelRig& rig)
{
    std::string tags;
    for (const counted::ptr<LevelTask>& task : rig.Clock().GetTasks())
        for (const LevelBoard::ItemPtr& item : rig.Board().GetItems())
            if (item->GetTag() == task->tag && task->done && item->GetType() == "building"
                && item->GetBuildingStatus() == int32_t(BuildingStatus::Broken))
                tags += " " + task->tag;
    return tags;
}

// The tags of the tasks ticked done now.
std::set<std::string> TickedTasks(LevelRig& rig)
{
    std::set<std::string> tags;
    for (const counted::ptr<LevelTask>& task : rig.Clock().GetTasks())
        if (task->done)
            tags.insert(task->tag);
    return tags;
}

// Loads a shipped level with its break schedule and plays it at a person's
// pace until the earth shakes; `tickedBefore` gets the tasks ticked as the
// quake began to end.
void PlayUntilTheQuake(LevelRig& rig, const ShippedLevel& level, std::set<std::string>* tickedBefore = nullptr)
{
    ASSERT_NO_FATAL_FAILURE(rig.SetUp());
    UseBreakSchedule(true);
    ASSERT_NO_FATAL_FAILURE(rig.Load(level));
    QuakeWatch watch(dynamic_cast<ILevelClock&>(*rig.Board().GetLevelManager()));
    rig.Play(level, kHumanPace, [&] {
        if (watch.spentShare)
            return true;
        if (tickedBefore)
            *tickedBefore = TickedTasks(rig);
        return false;
    });
    ASSERT_TRUE(watch.spentShare) << level.file << " never shook";
}

// Levels 2 and 14 break their farm soon after it is mended. The task line
// must not report done what the quake has just broken: each farm is mended
// for the food task, not for a task of its own, so the player sees the farm
// fall and mends it again for food. Level 2 teaches the quake with a step.
TEST(ScheduledBreak, AFarmsQuakeUndoesNoTickedTask)
{
    struct Case {
        ShippedLevel level;
        const char* step;
    };
    for (const Case& c : { Case { { "level02", 2 }, "TUT_L02_QUAKE" }, Case { { "level14", 14 }, nullptr } }) {
        AtSourceRoot root;
        LevelRig rig;
        std::set<std::string> tickedBefore;
        ASSERT_NO_FATAL_FAILURE(PlayUntilTheQuake(rig, c.level, &tickedBefore));
        LevelItem* farm = rig.ItemTagged("farm");
        ASSERT_NE(farm, nullptr) << c.level.file;
        EXPECT_EQ(farm->GetBuildingStatus(), int32_t(BuildingStatus::Broken)) << c.level.file << ": the quake struck something else";
        EXPECT_EQ(TickedButBroken(rig), "") << c.level.file << ": ticked tasks whose building the quake broke";
        EXPECT_EQ(TickedTasks(rig), tickedBefore) << c.level.file << ": the quake unticked a task";
        const PlayedLevel played = rig.Play(c.level, kHumanPace);
        EXPECT_TRUE(played.won) << c.level.file << " open:" << played.open;
        if (c.step) {
            EXPECT_TRUE(rig.StepOpened(c.step)) << c.level.file;
        }
        EXPECT_NE(farm->GetBuildingStatus(), int32_t(BuildingStatus::Broken))
            << c.level.file << ": won with the farm never mended again";
    }
}

// The tags of the tasks that read more of their buildings done than stand
// whole now.
std::string CountedPastWhole(LevelRig& rig)
{
    std::string tags;
    for (const counted::ptr<LevelTask>& task : rig.Clock().GetTasks()) {
        int whole = 0;
        int buildings = 0;
        for (const LevelBoard::ItemPtr& item : rig.Board().GetItems())
            if (item->GetTag() == task->tag && item->GetType() == "building") {
                buildings++;
                whole += item->GetBuildingStatus() != int32_t(BuildingStatus::Broken);
            }
        if (buildings > 0 && task->target - task->remaining > whole)
            tags += " " + task->tag;
    }
    return tags;
}

// Level 33 breaks the first of its two houses soon after one is mended.
// Mended again, that house still stands for one house of the task: from
// then on the task never reads more houses done than stand whole, so not
// done while the other house is still broken.
TEST(ScheduledBreak, AHouseMendedAgainCountsOnce)
{
    AtSourceRoot root;
    LevelRig rig;
    const ShippedLevel level33 { "level33", 33 };
    ASSERT_NO_FATAL_FAILURE(PlayUntilTheQuake(rig, level33));
    LevelItem* broken = BrokenBuilding(rig.Board());
    ASSERT_NE(broken, nullptr) << "level 33 broke nothing";
    ASSERT_EQ(broken->GetTag(), "restore_township");
    SendWorkerToMend(rig, level33, *broken);
    rig.Play(level33, kHumanPace, [&] {
        return broken->GetBuildingStatus() != int32_t(BuildingStatus::Broken) && !broken->IsWorkInProgress();
    });
    ASSERT_FALSE(rig.Board().IsWon()) << "won before the house was mended again";
    std::string overCounted = CountedPastWhole(rig);
    const PlayedLevel played = rig.Play(level33, kHumanPace, [&] {
        if (overCounted.empty())
            overCounted = CountedPastWhole(rig) + TickedButBroken(rig);
        return false;
    });
    EXPECT_EQ(overCounted, "") << "tasks read done past their whole buildings";
    EXPECT_TRUE(played.won) << "open:" << played.open;
}

// What a task read at one moment.
struct TaskReading {
    int32_t remaining = 0;
    bool done = false;
};

TaskReading ReadTask(LevelRig& rig, const std::string& tag)
{
    for (const counted::ptr<LevelTask>& task : rig.Clock().GetTasks())
        if (task->tag == tag)
            return { task->remaining, task->done };
    ADD_FAILURE() << "no task " << tag;
    return {};
}

// Level 33's quake breaks a house the houses task has counted. The task
// takes it back: one more house to mend, its box open again, the level not
// won over the broken house; mended again, the house counts again.
TEST(ScheduledBreak, AQuakeTakesBackWhatItsHouseCounted)
{
    AtSourceRoot root;
    LevelRig rig;
    const ShippedLevel level33 { "level33", 33 };
    ASSERT_NO_FATAL_FAILURE(rig.SetUp());
    UseBreakSchedule(true);
    ASSERT_NO_FATAL_FAILURE(rig.Load(level33));
    // The quake breaks the first house of the tag once it stands whole.
    LevelItem* house = rig.ItemTagged("restore_township");
    ASSERT_NE(house, nullptr);
    bool stoodWhole = false;
    TaskReading before;
    rig.Play(level33, kHumanPace, [&] {
        const bool whole = house->GetBuildingStatus() == int32_t(BuildingStatus::Normal);
        if (stoodWhole && !whole)
            return true;
        stoodWhole = whole;
        before = ReadTask(rig, "restore_township");
        return false;
    });
    ASSERT_EQ(house->GetBuildingStatus(), int32_t(BuildingStatus::Broken)) << "level 33 never broke its house";
    const TaskReading after = ReadTask(rig, "restore_township");
    EXPECT_EQ(after.remaining, before.remaining + 1);
    EXPECT_FALSE(after.done);
    SendWorkerToMend(rig, level33, *house);
    // Its mending's flight lands a moment after the house stands again.
    bool wonOverBrokenHouse = false;
    rig.Play(level33, kHumanPace, [&] {
        const bool broken = house->GetBuildingStatus() == int32_t(BuildingStatus::Broken);
        wonOverBrokenHouse = wonOverBrokenHouse || (broken && rig.Board().IsWon());
        return !broken && ReadTask(rig, "restore_township").remaining == before.remaining;
    });
    EXPECT_FALSE(wonOverBrokenHouse);
    EXPECT_NE(house->GetBuildingStatus(), int32_t(BuildingStatus::Broken)) << "the house was never mended again";
    const TaskReading mended = ReadTask(rig, "restore_township");
    EXPECT_EQ(mended.remaining, before.remaining) << "the mended house did not count again";
    EXPECT_EQ(mended.done, before.done);
}

} // namespace
} // namespace k3test
