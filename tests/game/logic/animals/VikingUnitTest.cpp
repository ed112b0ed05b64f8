/*
 * Checks a VikingUnit on a real board: its registration, its wait, the fading walk to a ruin, its
 * removal and its angry sequences. SetUp registers the maker, initializes the board and finds the
 * viking among its items. The tests then call the viking's Update themselves in steps of 10 ms
 * instead of ticking the board, so a finished viking stays in the removal queue until the test
 * flushes it.
 */
#include "game/logic/LogicMakers.h"
#include "game/logic/units/VikingUnit.h"
#include "tests/support/AnimalsRig.h"

#include <set>

namespace k3test {
namespace {

const char* kVikingTemplates = R"(
<template name="viking" type="unit" subtype="viking" image="IMG_VIKING_STAND" image2="IMG_VIKING_WALK">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="ruin" type="wreck" subtype="small">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
)";

// A viking at column 10 of row 10 and the ruin it walks to at column 16:
// five straight steps (80 pixels) to the ruin's first cell.
class VikingUnitTest : public AnimalsBoardTest {
protected:
    void SetUp() override
    {
        // The maker must be in the table before Init, which makes the items from the level.
        ItemMakerTable::Register("VikingUnit", [] { return counted::ptr<BoardItem>(new VikingUnit()); });
        level = MakeLevel();
        AddTemplates(*level, kVikingTemplates);
        AddItem(*level, "viking", 10, 10);
        AddItem(*level, "ruin", 16, 10);
        Init(level);
        for (const LevelBoard::ItemPtr& item : board->GetItems())
            if (auto* found = dynamic_cast<VikingUnit*>(RawPtr(item)))
                viking = found;
        ASSERT_NE(viking, nullptr);
    }
    // Updates until the state changes from `from`; the time it took.
    int RunWhile(int32_t from, int limitMs = 10000)
    {
        // Returns 0 if the viking is not in the given state, and at the limit it returns the
        // limit, so the caller has to check the state it ended in.
        int ms = 0;
        while (viking->GetStateId() == from && ms < limitMs) {
            viking->Update(10);
            ms += 10;
        }
        return ms;
    }

    counted::ptr<LevelDescription> level;
    VikingUnit* viking = nullptr;
};

TEST_F(VikingUnitTest, RegisteredByTheLogicItIsMadeFromItsTemplate)
{
    // Drops the maker that SetUp registered, so the entry found below can only come from the
    // logic's own registration.
    ItemMakerTable::Clear();
    RegisterItemMakers();
    RegisterLogicManagers();
    EXPECT_EQ(ItemMakerTable::ClassFor("unit", "viking"), "VikingUnit");
    EXPECT_NE(ItemMakerTable::Find("VikingUnit"), nullptr);
}

TEST_F(VikingUnitTest, ItWaitsThenFadesOverItsWalkAndLeavesTheBoardAsItArrives)
{
    EXPECT_EQ(viking->GetTarget()->GetType(), "wreck");
    EXPECT_EQ(viking->GetFacing(), 2) << "it faces its target on the right";
    EXPECT_TRUE(board->GetCell(10, 10)->kind == BoardCell::kFree) << "a viking takes no cell";
    viking->Update(10);
    EXPECT_EQ(viking->GetStateId(), VikingUnit::kWaiting);
    const int waited = RunWhile(VikingUnit::kWaiting);
    // The length of the wait varies, so the test accepts a range.
    EXPECT_GE(waited, 3000);
    EXPECT_LE(waited, 7030);
    ASSERT_EQ(viking->GetStateId(), VikingUnit::kWalking);
    EXPECT_FLOAT_EQ(viking->GetAlpha(), 255.0f);

    // 0.2 pixels a millisecond: 80 ms a straight step, 400 ms for 80 pixels.
    for (int i = 0; i < 20; i++)
        viking->Update(10);
    // Half of the 400 ms is over: 255 * (1 - 200 / 400) = 127.5, and 200 ms * 0.2 = 40 pixels from
    // the start at 10 * 16 = 160.
    EXPECT_NEAR(viking->GetAlpha(), 127.5f, 0.01f);
    EXPECT_NEAR(viking->GetPixelX(), 160.0f + 40.0f, 0.01f) << "two and a half steps";
    for (int i = 0; i < 20; i++)
        viking->Update(10);
    EXPECT_FLOAT_EQ(viking->GetAlpha(), 0.0f);
    EXPECT_TRUE(board->GetRemovalQueue().empty()) << "removed on the tick its time is spent";
    viking->Update(10);
    ASSERT_EQ(board->GetRemovalQueue().size(), 1u);
    // After the flush the viking may be destroyed, so the loop below compares only its address.
    board->FlushRemovedItems();
    for (const LevelBoard::ItemPtr& item : board->GetItems())
        EXPECT_NE(RawPtr(item), static_cast<BoardItem*>(viking));
}

TEST_F(VikingUnitTest, EachHitAngrySequenceShowsTheAngryPictureOnceOrTwice)
{
    std::set<int32_t> counts;
    // Many rebuilds give both counts time to turn up, and the exact comparison with the set rules
    // out any third count.
    for (int i = 0; i < 40; i++) {
        viking->BuildAnimator(false);
        counts.insert(viking->GetAngryCount());
    }
    EXPECT_EQ(counts, (std::set<int32_t>{ 1, 2 }));
    // A waiting viking plays sequence after sequence.
    viking->Update(10);
    // In all 2010 ms, less than the shortest wait of 3000 ms, so the viking is still waiting and
    // its animator must not have run out.
    for (int i = 0; i < 200; i++)
        viking->Update(10);
    EXPECT_TRUE(viking->animator.IsRunning());
}

} // namespace
} // namespace k3test
