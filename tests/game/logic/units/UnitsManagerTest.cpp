/*
 * Checks how the units manager keeps its roster, answers clicks, picks the home a worker leaves
 * from and lines the workers up. A test describes its level first, calls Begin, then sets stock or
 * flags and clicks; the result is read from the click's return value, the stock, the idle lists of
 * the homes and the recorded events and host calls. Posted events take effect only in the next
 * Step, which is why a Step stands between a post and the check of its result.
 */
#include "tests/support/UnitsRig.h"

#include "game/board/stock/Resources.h"

namespace k3test {
namespace {

class UnitsManagerTest : public UnitsBoardTest {
protected:
    // The template is made only for the first pile of a name, so the values given with a later
    // pile of that name are ignored. Items are placed by column, then row, while Click and Item
    // take row, then column: a pile added at 10, 6 is clicked as (6, 10).
    void AddPile(const std::string& name, const std::string& kind, std::map<std::string, std::string> values,
                 int column, int row, const std::string& tag = "")
    {
        if (!level->templates.count(name))
            AddTemplate(*level, name, "resource", kind, {{0, 0}}, std::move(values));
        AddItem(*level, name, column, row, tag);
    }
};

TEST_F(UnitsManagerTest, TheLevelStartsWithOneIdleWorkerAtTheCastleAndEvent62AddsMore)
{
    Begin();
    ASSERT_EQ(unitsManager->GetUnitsCount(), 1u);
    EXPECT_EQ(unitsManager->GetCastleCell(), kCastleDoor);
    EXPECT_EQ(Castle().GetHomeUnits().size(), 1u);
    // The number is the total wanted, not how many to add: with one worker present, 3 makes two
    // more.
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, 3);
    Step();
    EXPECT_EQ(unitsManager->GetUnitsCount(), 3u);
    EXPECT_EQ(unitsManager->GetFreeUnitsCount(), 3u);
    EXPECT_EQ(board->GetDrawOrder().GetUnits().size(), 3u) << "workers are drawn in the board's order";
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, 2);
    Step();
    EXPECT_EQ(unitsManager->GetUnitsCount(), 3u) << "workers are never taken away";
}

// A castle's "units" of two thousand million would make them all in one
// tick; the roster stops at its bound.
TEST_F(UnitsManagerTest, ACastleAskingForCountlessWorkersGetsTheBoundedNumber)
{
    Begin();
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, 2000000000);
    Step();
    EXPECT_EQ(unitsManager->GetUnitsCount(), 1000u);
}

TEST_F(UnitsManagerTest, AClickPaysTheCostPostsEvent21AndSendsTheWorker)
{
    AddPile("berries", "food", {{"need_wood", "2"}, {"road_object", "true"}}, 10, 6, "berry_tag");
    Begin();
    // The price of 2 wood leaves 5 - 2 = 3, the figure that event 11 carries below.
    stock->wood = 5;
    ASSERT_TRUE(Click(6, 10));
    EXPECT_EQ(stock->wood, 3);
    EXPECT_TRUE(Worker().IsBusy());
    EXPECT_TRUE(Castle().GetHomeUnits().empty()) << "a busy worker leaves the idle list";
    EXPECT_FALSE(Item(6, 10)->IsActive()) << "the check mark shows";
    EXPECT_TRUE(Played("SND_WORKER_OUT"));
    Step();
    // The wood is reported before the click, and the click is reported twice: once with the item's
    // tag and once as road_object, because the template sets that value.
    EXPECT_EQ(events.Only({GameEventId::kFirstClick, GameEventId::kWoodChanged}),
              (std::vector<std::string>{"11:3", "21:berry_tag", "21:road_object"}));
}

TEST_F(UnitsManagerTest, ShortStockPaysNothingSendsNobodyAndBlinksTheNearestSource)
{
    AddPile("berries", "food", {{"need_wood", "2"}}, 10, 6);
    AddPile("logs", "wood", {{"gives_wood", "3"}}, 14, 10);
    Begin();
    stock->wood = 1;
    // A value other than 0 is put in first, so that the 0 checked below can only come from the
    // blink being started anew.
    Item(10, 14)->blinkPeriodsDone = 2;
    EXPECT_FALSE(Click(6, 10));
    EXPECT_EQ(stock->wood, 1);
    EXPECT_FALSE(Worker().IsBusy());
    EXPECT_TRUE(Item(6, 10)->IsActive());
    EXPECT_EQ(Item(10, 14)->blinkPeriodsDone, 0) << "the wood source blinks";
}

TEST_F(UnitsManagerTest, RefusedClicksChangeNothing)
{
    AddPile("berries", "food", {{"need_wood", "1"}}, 10, 6);
    AddPile("walled", "food", {}, 30, 20);
    AddItem(*level, "house_1", 20, 6);
    // A ring of rocks round (20, 30).
    for (int row = 19; row <= 21; row++)
        for (int column = 29; column <= 31; column++)
            if (row != 20 || column != 30)
                level->passabilityRows[row][column] = '0';
    Begin();
    // There is wood enough for the price of 1, so none of the refusals below is due to a short
    // stock.
    stock->wood = 10;
    EXPECT_FALSE(Click(20, 30)) << "no path";
    EXPECT_FALSE(Click(6, 20)) << "a building without a next step";
    EXPECT_FALSE(Played("SND_B_BUILD_BTN"));
    // Break pending and inactive are set one at a time and taken back again, so each refusal has a
    // single cause. The same click is accepted further down, once both are cleared.
    Item(6, 10)->breakPending = true;
    EXPECT_FALSE(Click(6, 10)) << "break pending";
    Item(6, 10)->breakPending = false;
    Item(6, 10)->SetActive(false);
    EXPECT_FALSE(Click(6, 10)) << "inactive";
    Item(6, 10)->SetActive(true);
    EXPECT_EQ(stock->wood, 10);
    EXPECT_FALSE(Worker().IsBusy());
    ASSERT_TRUE(Click(6, 10));
    EXPECT_FALSE(Click(6, 10)) << "the only worker is busy";
    // Only the one accepted click has paid: 10 - 1 = 9. The second click on the same pile costs
    // nothing.
    EXPECT_EQ(stock->wood, 9);
}

TEST_F(UnitsManagerTest, NobodyLeavesWhileTheBoardWaitsForTheWorkers)
{
    AddPile("berries", "food", {}, 10, 6);
    AddPile("berries", "food", {}, 16, 6);
    Begin();
    // With two workers, one is still idle when the second click comes, so that click is refused
    // because of the waiting board and not for want of a worker.
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, 2);
    Step();
    ASSERT_TRUE(Click(6, 10));
    Post(GameEventId::kTasksDone);
    Step();
    ASSERT_TRUE(board->IsWaitingForUnits());
    EXPECT_FALSE(Click(6, 16));
    EXPECT_FALSE(Worker(1).IsBusy());
}

TEST_F(UnitsManagerTest, ABuildingWithWorkTakesTheClickWithTheBuildSound)
{
    AddItem(*level, "house_place", 12, 6);
    Begin();
    EXPECT_TRUE(Click(6, 12));
    EXPECT_TRUE(Played("SND_B_BUILD_BTN"));
}

TEST_F(UnitsManagerTest, KindsWithoutWorkTakeTheClickAndSendNobody)
{
    AddTemplate(*level, "wreck", "wreck", "big", {{0, 0}});
    AddItem(*level, "wreck", 12, 6);
    Begin();
    // The return value says that the click was taken, not that a worker left: here it is true
    // while the worker stays idle.
    EXPECT_TRUE(Click(6, 12));
    EXPECT_FALSE(Worker().IsBusy());
}

TEST_F(UnitsManagerTest, IsCellFreeIsFalseExactlyWhereWorkersStand)
{
    AddPile("berries", "food", {}, 10, 6);
    Begin();
    EXPECT_FALSE(unitsManager->IsCellFree(0, 0)) << "an idle worker stands at its hidden home place";
    ASSERT_TRUE(Click(6, 10));
    Steps(6);
    const NCell at = Worker().GetCell();
    EXPECT_FALSE(unitsManager->IsCellFree(at.row, at.column));
    EXPECT_TRUE(unitsManager->IsCellFree(at.row + 1, at.column));
}

// Homes: the storehouses holding idle workers, then the castle; the fewest
// steps win and ties go to the earlier; a home without a path is passed
// over even when it comes first.
class NearestHomeTest : public UnitsManagerTest {
protected:
    void SetUp() override
    {
        UnitsManagerTest::SetUp();
    }
    // Moves worker i from the castle into the storehouse.
    void Lodge(size_t i, Building& store)
    {
        // Lodging moves the worker from one idle list to the other, so that the castle no longer
        // offers it. Worker(i) keeps its index, as that counts in the manager's roster and not in
        // a home.
        Castle().RemoveUnit(&Worker(i));
        store.AddUnit(&Worker(i));
    }
};

TEST_F(NearestHomeTest, EqualPathsGoToTheFirstStorehouseAndTheCastleLosesTies)
{
    AddItem(*level, "store", 20, 4);  // door (5, 20)
    AddItem(*level, "store", 20, 8);  // door (9, 20)
    AddPile("berries", "food", {}, 24, 7);
    Begin();
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, 3);
    Step();
    Lodge(1, *Item<Building>(4, 20));
    Lodge(2, *Item<Building>(8, 20));
    // The berries lie in row 7, and the doors in rows 5 and 9 of the same column are both two rows
    // away, so the paths are equally long. The storehouse that was added first wins the tie.
    const HomeChoice home = unitsManager->FindNearestHome({7, 24}, ItemRef(7, 24));
    EXPECT_EQ(home.building, Item<Building>(4, 20));
    EXPECT_EQ(home.cell, (NCell{5, 20}));
    ASSERT_TRUE(Click(7, 24));
    // Worker 1 lodges in the storehouse that won, so it is the one sent, although worker 0 comes
    // earlier in the roster.
    EXPECT_TRUE(Worker(1).IsBusy());
    EXPECT_FALSE(Worker(0).IsBusy());
}

TEST_F(NearestHomeTest, AStorehouseWithoutAPathNeverWinsOverTheCastle)
{
    AddItem(*level, "store", 40, 30); // door (31, 40), walled in below
    // Blocks the cells round the door, sparing the storehouse's own cell (30, 40). The loop also
    // blocks the door at (31, 40), which is opened again afterwards: the door itself can be walked
    // on, but nothing leads away from it.
    for (int row = 30; row <= 32; row++)
        for (int column = 39; column <= 41; column++)
            if (row != 30 || column != 40)
                level->passabilityRows[row][column] = '0';
    level->passabilityRows[31][40] = '1';
    AddPile("berries", "food", {}, 10, 6);
    Begin();
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, 2);
    Step();
    Lodge(1, *Item<Building>(30, 40));
    const HomeChoice home = unitsManager->FindNearestHome({6, 10}, ItemRef(6, 10));
    EXPECT_EQ(home.building, &Castle());
    EXPECT_TRUE(Click(6, 10));
    EXPECT_TRUE(Worker(0).IsBusy());
}

TEST_F(UnitsManagerTest, TheLineUpCentresUpToFiveWorkersAndPutsMoreBehind)
{
    using Places = std::vector<UnitsManager::Offset>;
    // Places are row and column offsets from the castle's cell, and entry n - 1 belongs to n
    // workers. Up to five they run from left to right, so a newcomer can shift the others: the
    // fourth place added is {5, -1}, at the front of the list. From the sixth on, places in row 7
    // are appended and the first five stay as they are.
    const Places expected[] = {
        {{6, 3}},
        {{6, 1}, {6, 3}},
        {{6, 1}, {6, 3}, {6, 5}},
        {{5, -1}, {6, 1}, {6, 3}, {6, 5}},
        {{5, -1}, {6, 1}, {6, 3}, {6, 5}, {5, 7}},
        {{5, -1}, {6, 1}, {6, 3}, {6, 5}, {5, 7}, {7, -1}},
        {{5, -1}, {6, 1}, {6, 3}, {6, 5}, {5, 7}, {7, -1}, {7, 1}},
    };
    Begin();
    // The count has to rise from pass to pass, because a request for fewer workers than there are
    // leaves the roster unchanged.
    for (int n = 1; n <= 7; n++) {
        EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, n);
        Step();
        EXPECT_EQ(unitsManager->GetLineUpCells(), expected[n - 1]) << n << " workers";
    }
}

TEST_F(UnitsManagerTest, MakeUnitsHappyLinesEveryWorkerUpIdleAndHappy)
{
    AddPile("berries", "food", {}, 10, 6);
    Begin();
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, 6);
    Step();
    ASSERT_TRUE(Click(6, 10));
    // Three ticks put the clicked worker on its way, so the line-up has to end a running errand as
    // well as place the idle workers.
    Steps(3);
    unitsManager->MakeUnitsHappy();
    Step();
    EXPECT_TRUE(Played("SND_HAPPY"));
    EXPECT_EQ(unitsManager->GetFreeUnitsCount(), 6u);
    EXPECT_EQ(Castle().GetHomeUnits().size(), 6u);
    const NCell castle = Castle().GetCell();
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(Worker(i).state, BaseUnit::kStateHappy);
        const UnitsManager::Offset place = unitsManager->GetLineUpCells()[i];
        // Worker i takes place i of the list, counted from the castle's own cell and not from its
        // door.
        EXPECT_EQ(Worker(i).GetCell(), (NCell{castle.row + place.first, castle.column + place.second}));
        EXPECT_EQ(Worker(i).x, Worker(i).GetCell().column * 16);
    }
}

TEST_F(UnitsManagerTest, TheCursorIsBusyWhileNoWorkerIsIdle)
{
    AddPile("berries", "food", {}, 6, 6);
    Begin();
    ASSERT_TRUE(Click(6, 6));
    Post(GameEventId::kTeleportClicked);
    Step();
    // Only the newest host call is looked at, so the check has to follow directly on the tick that
    // handles the event.
    EXPECT_EQ(unitsHost.calls.back(), "cursor busy");
    RunErrand();
    Step();
    EXPECT_EQ(unitsHost.calls.back(), "cursor free") << "event 7 frees the cursor";
}

} // namespace
} // namespace k3test
