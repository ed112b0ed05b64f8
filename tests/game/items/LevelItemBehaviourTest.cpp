/*
 * Checks what LevelItem does over time: running an action, posting events, blinking and taking
 * cells. Most tests make the rubble item, drive it by hand with StartAction, Update and
 * CompleteAction, and then read its fields. The rig's world records the calls it receives and
 * Events() gives the posted events as text, so both the content and the order of side effects are
 * compared.
 */
#include "game/items/Bridge.h"
#include "game/items/Key.h"
#include "tests/support/ItemRig.h"
#include "ui/graphics/Graphics.h"

namespace k3test {
namespace {

class LevelItemBehaviourTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // The pattern "11" makes rubble two cells wide, and the 500 ms and 5 wood are the limits
        // the tests below run into.
        AddTemplates(R"(<template name="rubble" type="key" image="IMG_PILE" has_check="true">
                          <tiles><tile sx="0" sy="0" pattern="11"/></tiles>
                          <gamevalues time_for_action_ms="500" need_wood="5" over_tag="cave_1"
                                      firespot_tag="smoke_1" road_object="true"/></template>)");
    }
};

TEST_F(LevelItemBehaviourTest, AnActionCyclePostsStartCompletionAndTaskReportsInOrder)
{
    world.openTasks["road_object"] = 300;
    counted::ptr<LevelItem> item = Make(R"(<item name="rubble" x="2" y="3" tag="gate"/>)");
    item->SetActive(false);
    item->StartAction();
    EXPECT_TRUE(item->actionRunning);
    EXPECT_EQ(item->progressBar.kind, LevelItem::kRingAction);
    item->Update(200);
    EXPECT_EQ(item->actionElapsed, 200);
    // 200 + 900 would be 1100 ms, but the elapsed time stops at 500.
    item->Update(900);
    EXPECT_EQ(item->actionElapsed, 500) << "capped at the time for action";
    item->CompleteAction();
    item->NotifyActionComplete();
    // A second notification must add nothing: the lists below hold one set of completion events
    // and one comet.
    item->NotifyActionComplete();
    EXPECT_TRUE(item->completed);
    EXPECT_EQ(item->progressBar.kind, LevelItem::kRingNone);
    EXPECT_EQ(Events(), (std::vector<std::string> { "70:gate", "70:road_object", "69", "68:gate", "68:road_object" }));
    // The comet starts in the middle of the item's 16 pixel cell: 2 * 16 + 8 = 40 and 3 * 16 + 8 =
    // 56. Its target x of 300 is the value stored in openTasks.
    EXPECT_EQ(world.calls, (std::vector<std::string> {
                               "sound SND_CHECK",
                               "hide afterfire smoke_1 500",
                               "remove over-image cave_1",
                               "task comet road_object 40,56 -> 300,10",
                               "comet flag road_object",
                           }));
}

TEST_F(LevelItemBehaviourTest, ReachabilityBlinksTheOverImageAndAnnouncesOnlyReachableTaggedItems)
{
    counted::ptr<LevelItem> item = Make(R"(<item name="rubble" x="0" y="0" tag="gate"/>)");
    item->SetAccessible(false);
    EXPECT_TRUE(Events().empty());
    item->SetAccessible(true);
    // The event carries the item's tag and is posted for the change to reachable, not for the
    // earlier call with false.
    EXPECT_EQ(Events(), (std::vector<std::string> { "22:gate" }));
    EXPECT_EQ(world.calls, (std::vector<std::string> { "blink over-image cave_1", "blink over-image cave_1" }));
}

TEST_F(LevelItemBehaviourTest, ABrokenBridgeStaysUncompletedWithoutEventsAndKeepsItsOverImage)
{
    AddTemplates(R"(<template name="bridge" type="bridge" image="IMG_BRIDGE" frame="0">
                      <gamevalues broken_at_start="true" over_tag="ov"/></template>)");
    counted::ptr<Bridge> bridge = Make<Bridge>(R"(<item name="bridge" x="0" y="0"/>)");
    bridge->StartAction();
    // The qualified call runs LevelItem's own version without virtual dispatch, so the rule for
    // broken bridges is tested in the base class.
    bridge->LevelItem::CompleteAction();
    EXPECT_FALSE(bridge->completed);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(world.calls.empty());
}

TEST_F(LevelItemBehaviourTest, AnActionOfNoTimeStaysAtZeroAndItsRingShowsFull)
{
    // The entry's 0 replaces the template's 500 ms, so the elapsed time is capped at 0. The ring's
    // fraction is read after DrawOverlay, with no time to divide by.
    counted::ptr<LevelItem> item = Make(R"(<item name="rubble" x="1" y="1"><gamevalues time_for_action_ms="0"/></item>)");
    item->StartAction();
    item->Update(100);
    EXPECT_EQ(item->actionElapsed, 0);
    Vela::Graphics graphics;
    item->DrawOverlay(&graphics);
    EXPECT_EQ(item->progressBar.fraction, 1.0f) << "never 0 / 0";
}

TEST_F(LevelItemBehaviourTest, AnAffordableIdleItemBlinksAgainEveryTenSeconds)
{
    counted::ptr<LevelItem> item = Make(R"(<item name="rubble" x="0" y="0"><gamevalues blink_on_access="true"/></item>)");
    item->SetAccessible(true);
    item->RestartBlink();
    // One pulse lasts 2 / 4.5 s, about 444 ms. After these 2000 ms the item has been idle for
    // about 1111 ms; 8000 more make 9111, still under ten seconds, and another 1000 make 10111,
    // which starts the blink again.
    for (int i = 0; i < 200; i++)
        item->Update(10);
    EXPECT_EQ(item->blinkPeriodsDone, 2) << "two pulses of 4.5 pi rad/s take 889 ms";
    item->Update(8000);
    EXPECT_EQ(item->blinkPeriodsDone, 2) << "about 9.1 s idle so far";
    item->Update(1000);
    EXPECT_EQ(item->blinkPeriodsDone, 0) << "the reminder restarted the blink";

    // Rubble needs 5 wood. The restarted blink still plays its two pulses, but the 20 seconds that
    // follow bring no new one.
    world.stock.wood = 0;
    for (int i = 0; i < 200; i++)
        item->Update(10);
    item->Update(20000);
    EXPECT_EQ(item->blinkPeriodsDone, 2) << "an item the stock cannot pay for is not recalled";
}

TEST_F(LevelItemBehaviourTest, CellsInsideTheGridAreTakenUnlessTheItemIsCompleted)
{
    world.columns = 4;
    // With 4 columns the item's second tile would fall in column 4, outside the grid, so only
    // column 3 is taken. The keys of occupied are x then y, the reverse of NCell.
    counted::ptr<LevelItem> item = Make(R"(<item name="rubble" x="3" y="1"/>)");
    item->OccupyCells(item);
    EXPECT_EQ(world.occupied.size(), 1u);
    EXPECT_EQ(world.occupied.count({ 3, 1 }), 1u);
    world.occupied.clear();
    counted::ptr<LevelItem> done = Make(R"(<item name="rubble" x="0" y="1"><gamevalues action_complete="true"/></item>)");
    done->OccupyCells(done);
    EXPECT_TRUE(world.occupied.empty());
}

} // namespace
} // namespace k3test
