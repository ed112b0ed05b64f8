/*
 * Checks how a level's task list counts down, reopens and leads to the win, on a real board with
 * the real level manager. A test makes its tasks, hands them to StartLevel and keeps its own
 * counted pointers, so it can read the very objects the level works on. Progress then comes from
 * posted comet arrivals, stock changes or calls through LevelBoardWorld. Posted events take effect
 * when Run ticks the board, so a Run stands between posting and checking. The recorder shows which
 * of the two closing events came, how often and in which order.
 */
#include "tests/game/logic/managers/LogicRig.h"

namespace k3test {
namespace {

// Starts a task with its full count still open. The kind follows from the tag: rfind with position
// 0 matches at the very start, so "resource_wood" becomes a resource task and "township" an
// ordinary one.
counted::ptr<LevelTask> MakeTask(const std::string& tag, int target)
{
    counted::ptr<LevelTask> task(new LevelTask());
    task->tag = tag;
    task->target = task->remaining = target;
    task->isResourceTask = tag.rfind("resource_", 0) == 0;
    return task;
}

class LevelTasksTest : public LogicBoardTest {
protected:
    // A level with a castle whose picture centre is (120, 200), the tasks
    // given and `roadObjects` road blockades.
    void StartLevel(std::vector<counted::ptr<LevelTask>> tasks, int roadObjects = 0, int index = 2)
    {
        // Templates, items and tasks must be in the description before Init, which builds the
        // board from it. The castle's centre is set afterwards, because the item exists only then;
        // resource comets take off from that point.
        counted::ptr<LevelDescription> description = MakeLevel();
        AddTemplate(*description, "castle", "building", "castle", {{0, 0}});
        AddTemplate(*description, "logs", "obstacle", "wood", {{0, 0}}, {{"road_object", "true"}});
        AddItem(*description, "castle", 4, 4);
        for (int i = 0; i < roadObjects; i++)
            AddItem(*description, "logs", 10 + i, 10);
        // Moving the vector hands over the list, not copies of the tasks: the caller's counted
        // pointers still lead to the same objects.
        description->tasks = std::move(tasks);
        Init(description, index);
        ItemAt(4, 4).imageCenter = {120, 200};
        StartRunning();
    }
    // Delivers what is still queued, then filters the whole recording. Nothing is cleared, so a
    // second call in a test returns the earlier events again, followed by the new ones.
    std::vector<int32_t> TaskEvents()
    {
        Deliver();
        return events.Only({GameEventId::kTasksDone, GameEventId::kLevelWon});
    }

    EventRecorder events;
};

TEST_F(LevelTasksTest, RoadBlockadesGetATaskOfTheirOwnBeforeLevel41)
{
    struct Case {
        int index;
        size_t tasks;
    };
    // Levels 2 and 40 get the extra task and 41 does not, which pins both sides of the limit. The
    // level's own "township" task is there in each case.
    for (const Case& c : {Case{2, 2}, Case{40, 2}, Case{41, 1}}) {
        StartLevel({MakeTask("township", 2)}, 3, c.index);
        ASSERT_EQ(level->GetTasks().size(), c.tasks) << c.index;
        if (c.tasks == 2) {
            // The added task stands in front of the level's own, and its target is the number of
            // blockades on the board, here 3.
            EXPECT_EQ(level->GetTasks()[0]->tag, "road_object");
            EXPECT_EQ(level->GetTasks()[0]->target, 3);
        }
    }
}

TEST_F(LevelTasksTest, SetupResetsEveryTask)
{
    counted::ptr<LevelTask> task = MakeTask("fence", 3);
    // Leaves the task as a finished earlier run would, so the values checked below can come only
    // from the setup: remaining goes from 0 back to the target of 3.
    task->done = true;
    task->remaining = 0;
    task->claimed = true;
    StartLevel({task});
    EXPECT_FALSE(task->done);
    EXPECT_EQ(task->remaining, 3);
    EXPECT_FALSE(task->claimed);
}

TEST_F(LevelTasksTest, TheLastTaskDonePosts85OnceAndTheBoardWinsOnce)
{
    counted::ptr<LevelTask> township = MakeTask("township", 2);
    StartLevel({township});
    // With as many free units as there are units, the board has nobody to wait for and the win can
    // follow the last task.
    units->count = units->freeCount = 3;
    // Two arrivals against a target of 2: remaining goes 2, 1, 0, and the second one completes the
    // task.
    for (int i = 0; i < 2; i++)
        EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "township", 0);
    Run(50);
    EXPECT_TRUE(township->done);
    EXPECT_TRUE(level->AreTasksComplete());
    stock->AddFood(5); // every stock change checks the list again
    Run(50);
    // A direct check on the finished list, after the one the stock change caused. Neither may post
    // the closing events again.
    level->CheckTaskList();
    Run(50);
    EXPECT_EQ(TaskEvents(), (std::vector<int32_t>{GameEventId::kTasksDone, GameEventId::kLevelWon}));
}

TEST_F(LevelTasksTest, AResourceTaskFliesToThePanelOnlyWhenTheOrdinaryTasksAreDone)
{
    counted::ptr<LevelTask> fence = MakeTask("fence", 1);
    counted::ptr<LevelTask> wood = MakeTask("resource_wood", 10);
    StartLevel({fence, wood});
    level->SetTaskPanelX("resource_wood", 640.0f);
    // 12 wood against a target of 10 leaves remaining at 0, not at -2.
    stock->AddWood(12);
    Run(30);
    EXPECT_EQ(wood->remaining, 0);
    EXPECT_TRUE(logicScene.With("comet").empty()) << "the fence is still open";

    // Closing the last ordinary task is what releases the waiting wood comet; the stock does not
    // change in between.
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "fence", 0);
    Run(30);
    // The comet flies from the castle's picture centre to the panel x set above, 640.
    EXPECT_EQ(logicScene.With("comet"), std::vector<std::string>{"comet resource_wood 120,200 -> 640,10"});
    stock->AddWood(1);
    Run(30);
    EXPECT_EQ(logicScene.With("comet").size(), 1u) << "one comet per task";

    // A covered resource task has remaining 0 but is not done yet. It becomes done when its comet
    // lands.
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "resource_wood", 0);
    Run(30);
    EXPECT_TRUE(wood->done);
    EXPECT_EQ(TaskEvents(), std::vector<int32_t>{GameEventId::kTasksDone});
}

TEST_F(LevelTasksTest, AnUncoveredResourceTaskWaits)
{
    counted::ptr<LevelTask> gold = MakeTask("resource_gold", 10);
    StartLevel({gold});
    // 9 of 10 gold leaves 1 open, so even without ordinary tasks in the way no comet starts.
    stock->AddGold(9);
    Run(30);
    EXPECT_EQ(gold->remaining, 1);
    EXPECT_TRUE(logicScene.With("comet").empty());
    EXPECT_TRUE(TaskEvents().empty());
}

TEST_F(LevelTasksTest, CheckTasksAdvancesEveryTaskOnce)
{
    counted::ptr<LevelTask> one = MakeTask("bridge", 1);
    counted::ptr<LevelTask> two = MakeTask("township", 2);
    StartLevel({one, two});
    // One call takes one off both tasks: "bridge" goes from 1 to 0 and is done, "township" from 2
    // to 1 and keeps the list open.
    level->CheckTasks();
    EXPECT_TRUE(one->done);
    EXPECT_EQ(two->remaining, 1);
    EXPECT_FALSE(level->AreTasksComplete());
}

TEST_F(LevelTasksTest, OpenTasksNeedProgressByTheirCount)
{
    counted::ptr<LevelTask> single = MakeTask("altar", 1);
    counted::ptr<LevelTask> first = MakeTask("house", 2);
    counted::ptr<LevelTask> second = MakeTask("house", 2);
    // Two tasks share the tag "house", so the lookups below show which of them is picked: the
    // first in list order that is neither used up nor done.
    StartLevel({single, first, second});
    EXPECT_TRUE(level->HasOpenTask("altar"));
    single->claimed = true; // an item shows its progress already
    EXPECT_FALSE(level->HasOpenTask("altar"));
    EXPECT_EQ(RawPtr(level->FindTask("house")), RawPtr(first));
    first->remaining = 0;
    EXPECT_EQ(RawPtr(level->FindTask("house")), RawPtr(second));
    // The second task still has remaining 2; the done flag alone takes it out of the search, and
    // the result is an invalid pointer.
    second->done = true;
    EXPECT_FALSE(level->FindTask("house").IsValid());
    EXPECT_FALSE(level->HasOpenTask("nothing"));
}

TEST_F(LevelTasksTest, ItemsReachTheTaskListThroughTheirWorld)
{
    counted::ptr<LevelTask> altar = MakeTask("altar", 1);
    StartLevel({altar});
    level->SetTaskPanelX("altar", 512.0f);
    LevelBoardWorld world;
    EXPECT_TRUE(world.HasOpenTask(board.get(), "altar"));
    EXPECT_EQ(world.GetTaskPanelX(board.get(), "altar"), 512);
    // Marking claims the task when the comet starts, before it lands, so another item with the
    // same tag does not send a second one.
    world.MarkTaskComet(board.get(), "altar");
    EXPECT_TRUE(altar->claimed);
    EXPECT_FALSE(world.HasOpenTask(board.get(), "altar")) << "one comet for a single-count task";
}

// A quake broke a building that counted toward its task: the task needs it
// again, and with it the win and the clock wait for its mending.
TEST_F(LevelTasksTest, AWithdrawnCountReopensTheTaskTheClockAndTheWin)
{
    counted::ptr<LevelTask> township = MakeTask("township", 1);
    counted::ptr<LevelTask> wood = MakeTask("resource_wood", 5);
    StartLevel({township, wood});
    level->SetLevelTime(100000);
    stock->AddWood(5);
    units->count = 3;
    units->freeCount = 2; // a worker is still out when the last task is done
    LevelBoardWorld world;
    world.MarkTaskComet(board.get(), "township");
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "township", 0);
    // The 5 wood added above already cover this task; its arrival makes it done, and with
    // "township" the whole list is complete.
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "resource_wood", 0);
    Run(50);
    ASSERT_TRUE(level->AreTasksComplete());
    ASSERT_TRUE(board->IsWaitingForUnits());

    // Taking the count back must undo the whole chain: the done flag, the remaining count, the
    // claim, the completed list and the board's wait for its units.
    world.WithdrawTaskCount(board.get(), "township");
    EXPECT_FALSE(township->done);
    EXPECT_EQ(township->remaining, 1);
    EXPECT_TRUE(world.HasOpenTask(board.get(), "township")) << "its mending must be able to count again";
    EXPECT_FALSE(level->AreTasksComplete());
    EXPECT_FALSE(board->IsWaitingForUnits());
    const int32_t before = level->GetRemainingTime();
    // The missing worker is home now, so a win left pending from before would come within this
    // run. The list must hold it back while "township" is open.
    units->freeCount = 3;
    Run(200);
    EXPECT_LT(level->GetRemainingTime(), before) << "the clock stood over an open task";
    EXPECT_EQ(TaskEvents(), std::vector<int32_t>{GameEventId::kTasksDone}) << "won over the broken building";

    // The mending counts like the first time. The wood task stayed done, so this one arrival
    // completes the list again, and a second kTasksDone comes before the win.
    world.MarkTaskComet(board.get(), "township");
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "township", 0);
    Run(50);
    EXPECT_TRUE(township->done);
    EXPECT_EQ(TaskEvents(),
              (std::vector<int32_t>{GameEventId::kTasksDone, GameEventId::kTasksDone, GameEventId::kLevelWon}));
}

// The building broke while its flight was still on the way: that flight
// lands without counting, and only the flight of its mending counts.
TEST_F(LevelTasksTest, AFlightWhoseBuildingBrokeLandsWithoutCounting)
{
    counted::ptr<LevelTask> houses = MakeTask("restore_township", 2);
    StartLevel({houses});
    LevelBoardWorld world;
    // Nothing has counted yet, so remaining stays at the target of 2 instead of rising to 3. The
    // withdrawal is remembered and uses up the next arrival.
    world.WithdrawTaskCount(board.get(), "restore_township");
    EXPECT_EQ(houses->remaining, 2);
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "restore_township", 0);
    Run(30);
    EXPECT_EQ(houses->remaining, 2);
    // The withdrawal is spent on the first landing, so this one counts: 2 becomes 1.
    EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, "restore_township", 0);
    Run(30);
    EXPECT_EQ(houses->remaining, 1);
}

} // namespace
} // namespace k3test
