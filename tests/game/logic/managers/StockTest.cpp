/*
 * Checks the shared stock: its cap of 999, its saturating sums, its shortage answers and the
 * events that announce changes. Tests set counters directly to prepare a case, which announces
 * nothing, and go through Add, AddFood or Spend for the behaviour under test. The last test turns
 * to the makers of the logic managers.
 */
#include "game/logic/LogicMakers.h"
#include "tests/game/logic/managers/LogicRig.h"

namespace k3test {
namespace {

class StockTest : public LogicBoardTest {
protected:
    // Every delivered stock event as "id:value".
    std::vector<std::string> StockEvents()
    {
        // Delivers first, since changes only queue their events, then keeps the ids from food, 9,
        // to water, 13. The recording is cleared at the end, so each call covers just the changes
        // since the one before.
        Deliver();
        std::vector<std::string> out;
        for (size_t i = 0; i < events.ids.size(); i++)
            if (events.ids[i] >= GameEventId::kFoodChanged && events.ids[i] <= GameEventId::kWaterChanged)
                out.push_back(std::to_string(events.ids[i]) + ":" + std::to_string(events.values[i]));
        events.Clear();
        return out;
    }

    EventRecorder events;
};

TEST_F(StockTest, CountersStopAt999AndEveryChangeIsAnnounced)
{
    stock->food = 995;
    stock->Add(10, 0, 0, 0, 0);
    EXPECT_EQ(stock->food, 999);
    EXPECT_EQ(StockEvents(), std::vector<std::string>{"9:999"});
    stock->AddFood(1);
    EXPECT_EQ(StockEvents(), std::vector<std::string>{"9:999"}) << "a change at the cap is still announced";
    stock->food = 1200; // the level's opening values are not capped
    // 1200 - 100 = 1100 is still over the cap, so even spending brings the counter down to 999.
    stock->AddFood(-100);
    EXPECT_EQ(stock->food, 999);
    stock->food = 3;
    stock->Add(-5, 0, 0, 0, 0);
    EXPECT_EQ(stock->food, -2) << "spending is not refused here";
    EXPECT_EQ(StockEvents(), (std::vector<std::string>{"9:999", "9:-2"}));
    // An amount of 0 is no change and posts nothing.
    stock->Add(0, 0, 0, 0, 0);
    EXPECT_TRUE(StockEvents().empty());
}

// Opening stocks, gifts and needs come from content at any size: sums past
// the int range saturate instead of wrapping to the other sign.
TEST_F(StockTest, ExtremeStocksGiftsAndNeedsSaturate)
{
    struct Case {
        int32_t stock, gift, after;
    };
    // The upper cases end at the cap of 999, not at INT32_MAX. Below there is no such cap, so
    // those sums stop at INT32_MIN.
    for (const Case& c : {Case{INT32_MAX, 1, 999}, Case{999, INT32_MAX, 999}, Case{INT32_MIN, -1, INT32_MIN},
                          Case{-5, INT32_MIN, INT32_MIN}}) {
        stock->food = c.stock;
        stock->AddFood(c.gift);
        EXPECT_EQ(stock->food, c.after) << c.stock << " + " << c.gift;
    }
    stock->ZeroAll();
    stock->food = INT32_MIN;
    // The true shortage, INT32_MAX - INT32_MIN, does not fit 32 bits and stops at INT32_MAX.
    EXPECT_EQ(stock->GetShortage(INT32_MAX, 0, 0, 0, 0).food, INT32_MAX);
    FakeItem item;
    item.needs = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    EXPECT_FALSE(stock->CanAfford(item)) << "the summed shortage must not wrap to affordable";
    item.needs = {INT32_MIN, 0, 0, 0, 0};
    EXPECT_TRUE(stock->CanAfford(item));
    // Paying a need of INT32_MIN gives, capped, instead of negating past the range.
    stock->food = 5;
    // 5 - INT32_MIN is a huge gain, which the cap cuts to 999. The next payment takes INT32_MAX
    // from that, and the result still fits the range.
    stock->Spend(item.needs);
    EXPECT_EQ(stock->food, 999);
    stock->Spend({INT32_MAX, 0, 0, 0, 0});
    EXPECT_EQ(stock->food, 999 - INT32_MAX);
}

TEST_F(StockTest, AFullAddAnnouncesFoodWoodGoldStonesWater)
{
    stock->ZeroAll();
    stock->Add(1, 1, 1, 1, 1);
    // Wood comes before gold although its id, 11, is the higher one: the order is that of the
    // amounts, not of the ids.
    EXPECT_EQ(StockEvents(), (std::vector<std::string>{"9:1", "11:1", "10:1", "12:1", "13:1"}));
}

TEST_F(StockTest, ShortageAndAffordability)
{
    stock->ZeroAll();
    stock->food = 2;
    EXPECT_EQ(stock->GetShortage(5, 0, 0, 0, 0), (ResourceAmounts{3, 0, 0, 0, 0}));
    FakeItem item;
    item.needs = {5, 0, 0, 0, 0};
    EXPECT_FALSE(stock->CanAfford(item));
    stock->food = 5;
    EXPECT_TRUE(stock->CanAfford(item));
    EXPECT_TRUE(stock->HasEnough(5, 0, 0, 0, 0));
    // Equal amounts count as covered, and a need of nothing is covered by any of these stocks.
    EXPECT_TRUE((ResourceAmounts{1, 2, 3, 4, 5}).IsCoveredBy({1, 2, 3, 4, 5}));
    EXPECT_TRUE(ResourceAmounts{}.IsCoveredBy({0, 7, 0, 1, 0}));
}

TEST_F(StockTest, NoStockRaisesTheEmptyPointerError)
{
    // With the instance released, asking for it must raise the error instead of creating a new
    // stock.
    Resources::ReleaseInstance();
    EXPECT_TRUE(RaisesNullPointer([] { Resources::Instance(); }));
    stock = new Resources(); // the fixture releases it
}

TEST_F(StockTest, EveryLogicManagerIsRegisteredAndNamedManager)
{
    RegisterLogicManagers();
    for (ManagerSlot slot : {ManagerSlot::Interaction, ManagerSlot::Buildings, ManagerSlot::Units, ManagerSlot::Level,
                             ManagerSlot::Resources, ManagerSlot::Bonus}) {
        counted::ptr<BaseManager> manager = ManagerMakerTable::Make(slot);
        ASSERT_TRUE(manager.IsValid()) << ManagerMakerTable::SlotName(slot);
        if (slot != ManagerSlot::Units) {
            EXPECT_EQ(manager->GetName(), "Manager") << ManagerMakerTable::SlotName(slot);
        }
    }
}

} // namespace
} // namespace k3test
