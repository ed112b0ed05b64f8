/*
 * Steps a board by hand and checks what one tick does: how elapsed time is limited, which managers
 * get it and in what order, and how events, pauses, exceptions and a won level change that. The
 * level set up for each test starts stopped; StartRunning posts the event that sets it going.
 * Results are read from the shared manager log, the fake tree's time totals and the recorded scene
 * and host calls, so the log is cleared before a tick whose lines are compared whole.
 */
#include "tests/support/BoardFakes.h"

#include "framework/resources/ResourceManagerException.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

namespace k3test {
namespace {

class BoardTickTest : public BoardTest {
protected:
    void SetUp() override
    {
        counted::ptr<LevelDescription> level = MakeLevel();
        AddTemplate(*level, "tree", "tree", "", {{0, 0}});
        AddItem(*level, "tree", 4, 4);
        Init(level);
        tree = &ItemAt(4, 4);
        Tick(5);
    }
    // An event takes effect only when a tick delivers it, hence the short Tick(1). The tree's
    // totals are not reset, so tests compare them with a value read beforehand.
    void StartRunning()
    {
        Post(GameEventId::kLevelRunning);
        Tick(1);
        ManagerLog().clear();
    }
    // The log lines of one manager.
    std::vector<std::string> LinesOf(const std::string& name) const
    {
        std::vector<std::string> lines;
        // rfind limited to position 0 is a test for the start of the line; the colon keeps a name
        // from matching a longer one.
        for (const std::string& line : ManagerLog())
            if (line.rfind(name + ":", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    FakeItem* tree = nullptr;
};

TEST_F(BoardTickTest, RunningTickUpdatesManagersInOrderWithTheCappedTime)
{
    StartRunning();
    const int before = tree->updateMs;
    // 350 ms is cut to the cap of 200, and the logged managers, the tree and the effects get that
    // same capped step.
    Tick(350);
    const std::vector<std::string> expected = {"fish:200",    "animals:200",   "interaction:200", "buildings:200",
                                               "units:200",   "level:200",     "resources:200",   "tutorials:200",
                                               "help:200",    "bonus:200",     "broke:200"};
    EXPECT_EQ(ManagerLog(), expected);
    EXPECT_EQ(tree->updateMs - before, 200);
    EXPECT_EQ(scene.calls.back(), "effects 200");
}

TEST_F(BoardTickTest, AClockThatStepsBackGivesTheCapNotANegativeStep)
{
    ManagerLog().clear();
    now -= 50;
    board->Update();
    EXPECT_EQ(ManagerLog(), (std::vector<std::string>{"fish:200", "animals:200"}));
}

TEST_F(BoardTickTest, StoppedLevelAnimatesButRunsNoLogic)
{
    ManagerLog().clear();
    const int visuals = tree->visualsMs;
    Tick(40);
    EXPECT_EQ(ManagerLog(), (std::vector<std::string>{"fish:40", "animals:40"}));
    // Compared with 0 and not with an earlier value: the tick in SetUp must not have reached the
    // item logic either.
    EXPECT_EQ(tree->updateMs, 0);
    EXPECT_EQ(tree->visualsMs - visuals, 40);
}

TEST_F(BoardTickTest, PausedBoardKeepsEventsQueuedUntilItResumes)
{
    board->SetPaused(true);
    Post(GameEventId::kLevelRunning);
    Tick(20);
    EXPECT_FALSE(board->IsRunning());
    EXPECT_EQ(EventsManager::Instance()->GetQueuedCount(), 1u);
    board->SetPaused(false);
    Tick(20);
    EXPECT_TRUE(board->IsRunning());
}

TEST_F(BoardTickTest, TimeOfATickCutShortReachesTheNextTick)
{
    StartRunning();
    tree->onUpdate = [](FakeItem& item) {
        item.onUpdate = nullptr; // once
        throw new counted::NullPointerException();
    };
    Tick(30); // cut short inside the item updates
    EXPECT_EQ(board->GetPendingRunningTime(), 30);
    ManagerLog().clear();
    const int before = tree->updateMs;
    Tick(20);
    // The 30 ms of the cut tick were kept as pending time and join the new 20, so the units
    // manager gets 50 in one step and the tree 50 in all.
    EXPECT_EQ(LinesOf("units"), (std::vector<std::string>{"units:50"}));
    EXPECT_EQ(tree->updateMs - before, 50);
    EXPECT_EQ(board->GetPendingRunningTime(), 0);
}

// Unlike a missing manager, a picture the content names and the resources
// lack is no state to play on: it leaves the tick for the frame to report.
TEST_F(BoardTickTest, AMissingPictureLeavesTheTick)
{
    StartRunning();
    tree->onUpdate = [](FakeItem& item) {
        item.onUpdate = nullptr;
        throw Vela::ResourceManagerException(L"Image resource not found: IMG_TREE_GONE");
    };
    EXPECT_THROW(Tick(30), Vela::ResourceManagerException);
    EXPECT_NO_THROW(Tick(20));
}

TEST_F(BoardTickTest, MissingManagerCutsTheTickWithoutEscaping)
{
    ManagerMakerTable::Register(ManagerSlot::Fish, nullptr);
    Init(MakeLevel());
    EXPECT_NO_THROW(Tick(20));
    EXPECT_TRUE(std::find(host.logLines.begin(), host.logLines.end(),
                          "LevelBoard: no maker registered for FishManager") != host.logLines.end());
}

TEST_F(BoardTickTest, WonLevelPostedOnceWhenUnitsAreHomeAtARedraw)
{
    StartRunning();
    // Not all units are free yet, so the finished tasks only start the wait.
    units->freeCount = 1;
    Post(GameEventId::kTasksDone);
    Tick(20);
    EXPECT_TRUE(board->IsWaitingForUnits());
    units->freeCount = units->count;
    Tick(5); // below the 15 ms redraw gate: no check
    EXPECT_TRUE(board->IsWaitingForUnits());
    // This tick ends the wait and queues the win; the next one delivers it, and the further ticks
    // show that the units are not made happy twice.
    Tick(20);
    EXPECT_FALSE(board->IsWaitingForUnits());
    EXPECT_EQ(units->happyCalls, 1);
    Tick(20); // delivers 86
    Tick(20);
    Tick(20);
    EXPECT_EQ(units->happyCalls, 1);
    EXPECT_TRUE(board->IsWon());
    EXPECT_FALSE(board->IsRunning());

    // Once won, only the units manager and the fireworks go on.
    ManagerLog().clear();
    Tick(30);
    EXPECT_EQ(ManagerLog(), (std::vector<std::string>{"fish:30", "animals:30", "units:30"}));
    EXPECT_TRUE(std::find(scene.calls.begin(), scene.calls.end(), "fireworks 30") != scene.calls.end());
}

TEST_F(BoardTickTest, PointerInputReachesTheInteractionManagerOnlyWhenItMay)
{
    board->MouseMove(5, 6); // not running
    EXPECT_TRUE(interaction->moves.empty());
    // A click gets through although the level is not running, unlike a move; a pause, tested
    // below, stops both. x 7, y 8 is recorded as {8, 7}, y first.
    board->MouseDown(7, 8, 1, 1);
    EXPECT_EQ(interaction->clicks.size(), 1u);
    EXPECT_EQ(interaction->clicks[0], (NCell{8, 7}));

    StartRunning();
    board->MouseMove(5, 6);
    EXPECT_EQ(interaction->moves.size(), 1u);

    board->SetPaused(true);
    board->MouseDown(7, 8, 1, 1);
    board->MouseMove(5, 6);
    EXPECT_EQ(interaction->clicks.size(), 1u);
    EXPECT_EQ(interaction->moves.size(), 1u);
}

TEST_F(BoardTickTest, BirdsFollowTheFrameFractionUnlessPaused)
{
    ManagerLog().clear();
    board->UpdateFraction(0.75f);
    board->SetPaused(true);
    // A paused board must pass nothing on, so the log keeps the single line of the first call.
    board->UpdateFraction(0.5f);
    EXPECT_EQ(ManagerLog(), (std::vector<std::string>{"birds:7"}));
}

} // namespace
} // namespace k3test
