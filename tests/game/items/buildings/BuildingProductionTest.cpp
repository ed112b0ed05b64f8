/*
 * Checks when a building makes its product, where it lands and what holds production back. A
 * producer waits out its start latency, runs a cycle and puts the new item into the board's queue;
 * the item reaches its cell when the queue is flushed. Tests that step a building directly call
 * FlushNewItems themselves, while the one driven by Tick leaves that to the board. A product still
 * standing on the start cell blocks the next cycle.
 */
#include "game/items/Bonus.h"
#include "game/items/ResourceItem.h"
#include "toolkit/events/GameEventIds.h"
#include "tests/game/items/buildings/BuildingRig.h"

namespace k3test {
namespace {

using BuildingProductionTest = BuildingTest;

// The mill at (10, 10) makes grain on (10, 13) after its 1500 ms start
// latency and a 3000 ms cycle.
TEST_F(BuildingProductionTest, AProducerPutsItsProductOnTheStartCellAndWaitsUntilItIsTaken)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    Building& mill = At(10, 10);
    EXPECT_EQ(mill.GetStartCell(), (NCell { 10, 13 }));
    Step(mill, 1490);
    EXPECT_EQ(mill.GetWorkState(), BuildingState::Idle) << "still waiting for its start";
    mill.Update(10);
    EXPECT_TRUE(mill.IsGenerating()) << "tried on the update at which 1500 ms have passed";
    EXPECT_EQ(mill.progressBar.kind, LevelItem::kRingAction);

    Step(mill, 3000);
    // The full 3000 ms have passed, but delivery comes on the update after them.
    EXPECT_TRUE(board->GetNewItemQueue().empty());
    mill.Update(10);
    EXPECT_EQ(world.Calls(), (std::vector<std::string> { "sound SND_B_RES_GENERATED" }));
    ASSERT_EQ(board->GetNewItemQueue().size(), 1u);
    EXPECT_TRUE(mill.productReady);
    EXPECT_EQ(mill.progressBar.kind, LevelItem::kRingNone);
    board->FlushNewItems();
    LevelBoard::ItemPtr placed = board->GetItemAt(10, 13);
    auto* grain = counted::PtrDynamicCast<ResourceItem>(placed);
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->gives, (ResourceAmounts { 3, 1, 0, 0, 0 })) << "the building's own gives";
    EXPECT_TRUE(grain->effectStarted) << "it arrives with the resource-in script";
    EXPECT_TRUE(mill.HasProductWaiting());
    // Pins the lower edge of the spot: at the same x, y = 177 still hits and 178 does not.
    EXPECT_TRUE(mill.HitTestSpot(160 + 40, 160 + 8 + 9));
    EXPECT_FALSE(mill.HitTestSpot(160 + 40, 160 + 8 + 10));

    Step(mill, 5000);
    EXPECT_FALSE(mill.IsGenerating()) << "the product still stands on the start cell";
    board->RemoveItem(placed);
    // A single update starts the next cycle, so the 1500 ms latency applies only once.
    mill.Update(10);
    EXPECT_TRUE(mill.IsGenerating());
    EXPECT_FALSE(mill.productReady);
}

TEST_F(BuildingProductionTest, TheBoardsTickDrivesProductionAndPlacesTheProduct)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    Post(GameEventId::kLevelRunning);
    Tick(10);
    ASSERT_TRUE(board->IsRunning());
    // Counting from 10 includes the tick above, so 4400 ms have passed after the loop, 100 short
    // of 1500 + 3000. The second loop goes on to 4600.
    for (int ms = 10; ms < 4400; ms += 10)
        Tick(10);
    EXPECT_FALSE(board->GetItemAt(10, 13).IsValid()) << "1500 ms latency and a 3000 ms cycle";
    for (int ms = 4400; ms < 4600; ms += 10)
        Tick(10);
    EXPECT_NE(counted::PtrDynamicCast<ResourceItem>(board->GetItemAt(10, 13)), nullptr);
}

TEST_F(BuildingProductionTest, AProducerOfBonusesPutsABonusOnItsStartCell)
{
    AddItem(*level, "hut", 20, 20);
    Start();
    Building& hut = At(20, 20);
    Step(hut, 1020);
    board->FlushNewItems();
    EXPECT_NE(counted::PtrDynamicCast<Bonus>(board->GetItemAt(21, 20)), nullptr);
    EXPECT_EQ(world.Calls(), (std::vector<std::string> { "sound SND_B_RES_GENERATED" }));
    EXPECT_TRUE(hut.IsProductOfType("bonus"));
}

TEST_F(BuildingProductionTest, ABuildingWithoutAStartCellProducesNothing)
{
    AddItem(*level, "shed", 0, 0);
    Start();
    Building& shed = At(0, 0);
    EXPECT_EQ(shed.GetStartCell(), (NCell { LevelItem::kNoCell, LevelItem::kNoCell }));
    Step(shed, 5000);
    EXPECT_FALSE(shed.IsGenerating());
    // Even a direct call leaves the queue empty and sets no product flag when there is no start
    // cell.
    shed.Produce();
    EXPECT_TRUE(board->GetNewItemQueue().empty());
    EXPECT_FALSE(shed.HasProductWaiting());
    EXPECT_FALSE(shed.productReady);
}

TEST_F(BuildingProductionTest, ABrokenOrUnbuiltBuildingDoesNotProduce)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    Building& mill = At(10, 10);
    mill.Break();
    // A whole mill would have delivered after about 4500 ms, so 6000 ms are enough to show that
    // nothing comes.
    Step(mill, 6000);
    EXPECT_FALSE(mill.IsGenerating());
    EXPECT_TRUE(board->GetNewItemQueue().empty());
}

TEST_F(BuildingProductionTest, AnUnknownProductTemplateIsTheTicksEmptyPointerError)
{
    counted::ptr<ItemTemplate> entry = AddItem(*level, "hut", 20, 20);
    entry->gameValues["resources"] = "nothing";
    Start();
    Building& hut = At(20, 20);
    EXPECT_TRUE(RaisesNullPointer([&] { hut.IsProductOfType("bonus"); }));
    // The same 1020 ms in which the hut above delivers its bonus, so the error comes from
    // production itself.
    EXPECT_TRUE(RaisesNullPointer([&] { Step(hut, 1020); }));
}

} // namespace
} // namespace k3test
