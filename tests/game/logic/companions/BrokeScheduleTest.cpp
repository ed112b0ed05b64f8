#include "game/logic/managers/InteractionManager.h"
#include "tests/game/logic/companions/CompanionsRig.h"

namespace k3test {
namespace {

// Level 5 of the fixture schedule: the hut once at 1000 ms, the mill at
// 3000 ms without a count, the fort twice at 2000 ms; a tag naming nothing
// and one naming a tree are dropped.
class BrokeScheduleTest : public CompanionsBoardTest {
protected:
    void SetUp() override
    {
        CompanionsBoardTest::SetUp();
        // The game's path, in the content folder.
        std::filesystem::create_directories("res/xml");
        std::filesystem::copy_file(FixturePath("broken.xml"), "res/xml/broken.xml");
        ManagerMakerTable::Register(ManagerSlot::Broke, [this] {
            broke = new BrokeManager();
            return counted::ptr<BaseManager>(broke);
        });
        ManagerMakerTable::Register(ManagerSlot::Interaction,
                                    [] { return counted::ptr<BaseManager>(new InteractionManager()); });
        AddItem(*level, "hut", 12, 8, "hut");
        AddItem(*level, "hut", 20, 8, "mill");
        AddItem(*level, "hut", 28, 8, "fort");
        AddItem(*level, "oak", 36, 8, "oak");
    }
    // The level runs from here; the schedule clock counts from 0 at the
    // first event 37 or 63 of a scheduled building.
    void Run(int ms)
    {
        for (int done = 0; done < ms; done += 10)
            Step();
    }
    // Ticks until the quake starts; the ms it took (-1: not within limit).
    int RunUntilQuake(int limit)
    {
        const int before = companionsScene.quakes;
        for (int ms = 10; ms <= limit; ms += 10) {
            Step();
            if (companionsScene.quakes > before)
                return ms;
        }
        return -1;
    }
    void QuakeEnds() { PostPlain(GameEventId::kEarthquakeEnded); }

    BrokeManager* broke = nullptr;
};

TEST_F(BrokeScheduleTest, ReadsTheLevelsEntriesOfBuildingsOnly)
{
    Begin(5);
    struct Row {
        std::string tag;
        int32_t due;
        int32_t count;
    };
    std::vector<Row> read;
    for (const auto& task : broke->GetTasks()) {
        read.push_back({task->buildingTag, task->dueTime, task->count});
        EXPECT_FALSE(task->enabled);
        EXPECT_EQ(RawPtr(task->building), &Tagged(task->buildingTag));
    }
    ASSERT_EQ(read.size(), 3u) << "ghost and the tree dropped, \"05\" never read";
    const Row expected[] = {{"hut", 1000, 1}, {"mill", 3000, BrokeManager::kDefaultCount}, {"fort", 2000, 2}};
    for (size_t i = 0; i < read.size(); i++) {
        EXPECT_EQ(read[i].tag, expected[i].tag);
        EXPECT_EQ(read[i].due, expected[i].due) << read[i].tag;
        EXPECT_EQ(read[i].count, expected[i].count) << read[i].tag;
    }
    EXPECT_EQ(broke->GetCurrentIndex(), -1);
}

TEST_F(BrokeScheduleTest, AMissingScheduleOrAnUnlistedLevelBreaksNothing)
{
    ManagerMakerTable::Register(ManagerSlot::Broke, [this] {
        broke = new BrokeManager("res/xml/no_such_file.xml");
        return counted::ptr<BaseManager>(broke);
    });
    Begin(5);
    EXPECT_TRUE(broke->GetTasks().empty());
    PostTagged(GameEventId::kBuildingFinished, "hut");
    Run(3000);
    EXPECT_EQ(companionsScene.quakes, 0);
    EXPECT_FALSE(broke->IsActive());
}

TEST_F(BrokeScheduleTest, ABuiltBuildingBreaksAfterItsTimeAndTheQuake)
{
    Begin(5);
    Building& hut = TaggedBuilding("hut");
    Run(5000);
    EXPECT_EQ(companionsScene.quakes, 0) << "nothing before the building was built";
    EXPECT_FALSE(broke->IsActive());

    PostTagged(GameEventId::kBuildingFinished, "hut");
    EXPECT_TRUE(broke->IsActive());
    EXPECT_EQ(broke->GetCurrentIndex(), 0);
    EXPECT_EQ(RunUntilQuake(2000), 1000);
    EXPECT_EQ(companionsScene.calls.back(), "quake 3.000000");
    EXPECT_FALSE(broke->IsActive());
    EXPECT_TRUE(hut.breakPending);
    EXPECT_FALSE(board->CanInteractWith(&hut)) << "no worker is sent while the board shakes";
    EXPECT_EQ(hut.GetBuildingStatus(), 3);

    events.lines.clear();
    QuakeEnds();
    Deliver();
    EXPECT_EQ(hut.GetBuildingStatus(), 1);
    EXPECT_FALSE(hut.breakPending);
    EXPECT_EQ(broke->GetTasks()[0]->count, 0);
    EXPECT_TRUE(events.Has("66:hut"));
    stock->Add(0, 10, 0, 0, 10);
    Deliver();
    EXPECT_TRUE(board->CanInteractWith(&hut)) << "broken, it can be clicked for repair";
    Run(3000);
    EXPECT_EQ(companionsScene.quakes, 1) << "its one break is spent";
}

// An upgrade (event 63) enables like a finished construction; a busy
// building is retried every 50 ms and breaks 5000 ms after it is free.
TEST_F(BrokeScheduleTest, ABusyBuildingGetsItsGraceOnceFree)
{
    Begin(5);
    Building& mill = TaggedBuilding("mill");
    PostCompleted(GameEventId::kBuildingUpgraded, "mill");
    mill.stateMachine.SetState(static_cast<int32_t>(BuildingState::Building), NStateMachine::kNoTimeLimit);
    ASSERT_FALSE(mill.IsBreakable());
    Run(3000);
    EXPECT_TRUE(broke->IsRetrying());
    Run(1000);
    EXPECT_EQ(companionsScene.quakes, 0);
    const int32_t due = broke->GetTasks()[1]->dueTime;
    EXPECT_GT(due, broke->GetScheduleClock()) << "tried again every 50 ms";
    EXPECT_LE(due, broke->GetScheduleClock() + BrokeManager::kRetryMs);

    mill.stateMachine.SetState(static_cast<int32_t>(BuildingState::Idle), NStateMachine::kNoTimeLimit);
    const int32_t freedAt = broke->GetScheduleClock();
    const int took = RunUntilQuake(6000);
    ASSERT_NE(took, -1);
    EXPECT_GE(took, BrokeManager::kGraceMs);
    EXPECT_LE(took, BrokeManager::kGraceMs + BrokeManager::kRetryMs + 10);
    EXPECT_FALSE(broke->IsRetrying());
    EXPECT_GE(broke->GetScheduleClock(), freedAt + BrokeManager::kGraceMs);
}

// With several tasks the next ready one is timed from 0 after a break; a
// repaired building is timed again from the event its repair posts.
TEST_F(BrokeScheduleTest, BreaksTakeTurnsAndARepairWaitsForTheNextBuild)
{
    Begin(5);
    PostTagged(GameEventId::kBuildingFinished, "fort");
    PostTagged(GameEventId::kBuildingFinished, "mill");
    EXPECT_EQ(broke->GetCurrentIndex(), 2) << "the first enabled task is timed first";
    EXPECT_EQ(RunUntilQuake(3000), 2000);
    QuakeEnds();
    EXPECT_EQ(TaggedBuilding("fort").GetBuildingStatus(), 1);
    EXPECT_EQ(broke->GetCurrentIndex(), 1) << "on to the mill, wrapping past the hut";
    EXPECT_TRUE(broke->IsActive());
    EXPECT_EQ(broke->GetScheduleClock(), 0);
    EXPECT_EQ(RunUntilQuake(4000), 3000);
    QuakeEnds();
    EXPECT_EQ(TaggedBuilding("mill").GetBuildingStatus(), 1);
    EXPECT_FALSE(broke->IsActive()) << "both broken: nothing left to time";

    // The repair's new template posts event 63: only that starts the
    // clock again.
    TaggedBuilding("fort").FinishWork();
    EXPECT_EQ(TaggedBuilding("fort").GetBuildingStatus(), 3);
    EXPECT_FALSE(broke->IsActive());
    // The first tick still finds the broken mill current: it restarts the
    // clock after counting that tick, then moves on to the fort.
    EXPECT_EQ(RunUntilQuake(3000), 2010);
    QuakeEnds();
    EXPECT_EQ(broke->GetTasks()[2]->count, 0);
}

TEST_F(BrokeScheduleTest, ASingleTaskStaysCurrent)
{
    Begin(7);
    ASSERT_EQ(broke->GetTasks().size(), 1u);
    PostTagged(GameEventId::kBuildingFinished, "fort");
    EXPECT_EQ(RunUntilQuake(2000), 1500);
    QuakeEnds();
    EXPECT_EQ(broke->GetCurrentIndex(), 0);
    TaggedBuilding("fort").FinishWork(); // the repair posts 63
    Deliver();
    EXPECT_TRUE(broke->IsActive());
    EXPECT_EQ(broke->GetCurrentIndex(), 0);
    EXPECT_EQ(RunUntilQuake(2000), 1500);
}

} // namespace
} // namespace k3test
