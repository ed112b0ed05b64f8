/*
 * Follows buildings through construction, upgrade, damage, fire and repair. A test adds entries to
 * the level, calls Start, fetches the building with At, and drives it with StartBuild, StartRepair
 * or Break. RunWork then lets the work time pass: a build completes by itself on the update after
 * that, while a repair stays open until FinishWork is called. The results are read from the
 * template name, the status, the button and two logs, LifeEvents and world.Calls, which give only
 * what was added since they were last read.
 */
#include "tests/game/items/buildings/BuildingRig.h"

#include <set>

namespace k3test {
namespace {

// The events of a building's life, in posting order.
class BuildingLifeTest : public BuildingTest {
protected:
    std::vector<std::string> LifeEvents()
    {
        static const std::set<std::string> kept { "38", "39", "62", "64", "69" };
        std::vector<std::string> out;
        for (const std::string& event : Events()) {
            // An event reads either "64" or "70:mill". Without a colon find returns npos and
            // substr keeps the whole text, so both forms yield the bare id. In these tests 63, 66,
            // 68 and 70 carry the item's name.
            std::string id = event.substr(0, event.find(':'));
            if (kept.count(id) || id == "63" || id == "66" || id == "68" || id == "70")
                out.push_back(event);
        }
        return out;
    }
    // Runs the work state to its last tick: it ends on the next update.
    void RunWork(Building& building, int ms)
    {
        Step(building, ms);
        EXPECT_TRUE(building.GetWorkState() == BuildingState::Building
                    || building.GetWorkState() == BuildingState::Repairing)
            << "the work ends only on the update after its time ran out";
        // For a build this swaps the template. After a repair the building is still broken here
        // and waits for FinishWork.
        building.Update(10);
    }
    using Strings = std::vector<std::string>;
};

TEST_F(BuildingLifeTest, APlaceIsBuiltThenUpgradedToTheEndOfItsChain)
{
    AddItem(*level, "mill_place", 10, 10, "mill");
    Start();
    Building& mill = At(10, 10);
    EXPECT_EQ(mill.GetStatus(), BuildingStatus::Place);
    EXPECT_EQ(mill.buttonBar.state, Vela::ProgressButtonBar::kButton);
    EXPECT_EQ(mill.buttonBar.frameRow, Building::kButtonBuild);

    mill.StartBuild();
    EXPECT_EQ(LifeEvents(), (Strings { "70:mill", "64" }));
    EXPECT_EQ(world.Calls(), (Strings { "sound SND_UPGRADE_BEGIN" }));
    EXPECT_EQ(mill.frame, 1) << "the scaffolding cel";
    EXPECT_TRUE(mill.IsWorkInProgress());
    EXPECT_FALSE(mill.IsActive());
    EXPECT_EQ(mill.buttonBar.state, Vela::ProgressButtonBar::kProgress);

    RunWork(mill, 5000);
    // The first build reports 38 and 68 besides 62 and 63. The upgrade further down posts only the
    // last two when it ends.
    EXPECT_EQ(LifeEvents(), (Strings { "38", "68:mill", "62", "63:mill" }));
    EXPECT_EQ(world.Calls(), (Strings { "board effect BuildingEnd at 176,168", "sound SND_UPGRADE_COMPLETE" }));
    EXPECT_EQ(mill.GetTemplateName(), "mill_1");
    EXPECT_EQ(mill.GetStatus(), BuildingStatus::Normal);
    EXPECT_EQ(mill.GetLevel(), 1);
    EXPECT_EQ(mill.frame, 1);
    EXPECT_TRUE(mill.active);
    EXPECT_TRUE(board->IsItemOnCell(10, 11, board->FindItemRef(&mill))) << "its cells are taken again";
    // One update is enough because the 5000 ms of building are longer than the mill's 1500 ms
    // start latency.
    mill.Update(10);
    EXPECT_TRUE(mill.IsGenerating()) << "the start latency is the chain's, already spent while building";
    EXPECT_EQ(mill.buttonBar.state, Vela::ProgressButtonBar::kButton);
    EXPECT_EQ(mill.buttonBar.frameRow, Building::kButtonUpgrade);

    mill.StartBuild();
    // Counted from the finished first level, which shows cel 1: 1 + 2 = 3.
    EXPECT_EQ(mill.frame, 3) << "an upgrade moves two cels on";
    RunWork(mill, 4000);
    EXPECT_EQ(LifeEvents(), (Strings { "70:mill", "64", "62", "63:mill" })) << "no 38 and no second task report";
    EXPECT_EQ(mill.GetTemplateName(), "mill_2");
    EXPECT_FALSE(mill.HasPendingWork());
    mill.Update(10);
    EXPECT_EQ(mill.buttonBar.state, Vela::ProgressButtonBar::kNothing);
    EXPECT_FALSE(mill.IsActive());
}

TEST_F(BuildingLifeTest, WorkLastsTheBuildTimeDividedByTheActionSpeed)
{
    struct Case {
        float blacksmithBoost;
        int32_t ms;
    };
    // The speed is 1 plus the boost: 5000 / 1 = 5000, 5000 / 2 = 2500, and 5000 / 1.5 = 3333 with
    // the fraction dropped.
    const Case cases[] = { { 0.0f, 5000 }, { 1.0f, 2500 }, { 0.5f, 3333 } };
    for (int i = 0; i < 3; i++)
        AddItem(*level, "mill_place", 10, 10 + 3 * i);
    Start();
    for (int i = 0; i < 3; i++) {
        Building& mill = At(10 + 3 * i, 10);
        buildings->blacksmith = cases[i].blacksmithBoost;
        EXPECT_EQ(mill.GetWorkTime(), cases[i].ms);
        mill.StartBuild();
        buildings->blacksmith = 0.0f; // the time is fixed when the work starts
        // The boost is back at 0 by now. If the time were worked out again it would be 5000 ms,
        // and the two faster cases would not be finished here.
        RunWork(mill, cases[i].ms);
        EXPECT_EQ(mill.GetTemplateName(), "mill_1") << cases[i].ms;
    }
}

TEST_F(BuildingLifeTest, TheBreakScheduleBreaksAWorkingBuildingAndAWorkerRepairsIt)
{
    AddItem(*level, "mill_1", 10, 10, "m1");
    AddItem(*level, "mill_place", 20, 10);
    Start();
    Building& mill = At(10, 10);
    Building& site = At(10, 20);
    site.StartBuild();
    site.Break();
    EXPECT_EQ(site.GetTemplateName(), "mill_place") << "a building site under work is left alone";

    ASSERT_TRUE(mill.IsBreakable());
    mill.Break();
    // The 64 and the first sound below come from the StartBuild of the other site, which has no
    // name and so posts no 70. The mill's own part is 66 and SND_B_BREAK.
    EXPECT_EQ(LifeEvents(), (Strings { "64", "66:m1" }));
    EXPECT_EQ(mill.GetTemplateName(), "mill_broken_1");
    EXPECT_EQ(mill.GetStatus(), BuildingStatus::Broken);
    EXPECT_EQ(world.Calls(), (Strings { "sound SND_UPGRADE_BEGIN", "sound SND_B_BREAK" }));
    for (const char* name : { "BrockenFlash", "BrockenSmoke" }) {
        bool started = false;
        // Both buildings made effects with the same names, so the search asks for one that is
        // emitting instead of relying on an index.
        for (FakeParticle* particle : world.made)
            if (particle->name == name && particle->emitting)
                started = true;
        EXPECT_TRUE(started) << name;
    }
    EXPECT_EQ(mill.needs, (ResourceAmounts { 0, 1, 0, 0, 0 })) << "a building that does not burn needs no water";
    EXPECT_EQ(mill.buttonBar.frameRow, Building::kButtonRepair);

    mill.StartRepair();
    EXPECT_EQ(mill.GetWorkTime(), 2000);
    RunWork(mill, 2000);
    EXPECT_EQ(mill.GetTemplateName(), "mill_broken_1") << "the worker's end swaps the template";
    mill.FinishWork();
    EXPECT_EQ(LifeEvents(), (Strings { "64", "70:m1", "39", "68:m1", "62", "63:m1", "69" }));
    EXPECT_EQ(mill.GetTemplateName(), "mill_1");
    EXPECT_EQ(mill.GetStatus(), BuildingStatus::Normal);
    EXPECT_TRUE(mill.HasPendingWork());
}

TEST_F(BuildingLifeTest, ABuildingBrokenAtStartBurnsUntilPutOutAndStaysBrokenUntilRepaired)
{
    counted::ptr<ItemTemplate> entry = AddItem(*level, "mill_1", 10, 10, "m1");
    entry->gameValues["broken_at_start"] = "true";
    Start();
    Building& mill = At(10, 10);
    EXPECT_EQ(mill.GetTemplateName(), "mill_broken_1");
    EXPECT_TRUE(mill.IsBrokenAtStart());
    // A single building stands on this board, so fixed indexes into its effects work: 1 is the
    // fire and 3 the smoke.
    FakeParticle* fire = world.made[1];
    ASSERT_EQ(fire->name, "FireBuilding");
    EXPECT_TRUE(fire->emitting);
    EXPECT_EQ(mill.buttonBar.frameRow, Building::kButtonFireFighting);
    EXPECT_EQ(mill.needs, (ResourceAmounts { 0, 0, 0, 0, 2 })) << "water puts the fire out";

    // While the building burns, StartRepair begins the fire fighting. It runs through the same
    // work state and the same 2000 ms as a repair.
    mill.StartRepair();
    RunWork(mill, 2000);
    EXPECT_EQ(LifeEvents(), (Strings { "64", "70:m1" })) << "no 39 while it burns";
    EXPECT_EQ(world.Calls(), Strings {}) << "no work sound while it burns";
    // Ends the fire only. The template stays the broken one, the needs change from water to the
    // repair's cost, and 69 is the only event.
    mill.FinishWork();
    EXPECT_FALSE(mill.IsBrokenAtStart());
    EXPECT_FALSE(fire->emitting);
    EXPECT_EQ(mill.GetTemplateName(), "mill_broken_1");
    EXPECT_EQ(mill.GetStatus(), BuildingStatus::Broken);
    EXPECT_TRUE(world.made[3]->emitting) << "smoke rises from the put-out building";
    EXPECT_EQ(mill.needs, (ResourceAmounts { 0, 1, 0, 0, 0 }));
    EXPECT_EQ(mill.buttonBar.frameRow, Building::kButtonRepair);
    EXPECT_EQ(LifeEvents(), (Strings { "69" }));

    // The second round is the repair proper, and now 39, 68, 62 and 63 are posted as for a
    // building that never burned.
    mill.StartRepair();
    RunWork(mill, 2000);
    mill.FinishWork();
    EXPECT_EQ(mill.GetTemplateName(), "mill_1");
    EXPECT_EQ(LifeEvents(), (Strings { "64", "70:m1", "39", "68:m1", "62", "63:m1", "69" }));
}

// One picture serves whole and broken: the smoke is what shows it broken.
TEST_F(BuildingLifeTest, ABuildingPlacedBrokenSmokesUntilItsRepairStarts)
{
    AddItem(*level, "mill_broken_1", 10, 10, "m1");
    Start();
    Building& mill = At(10, 10);
    // Made in the building's order: build progress, fire, flash, smoke.
    ASSERT_EQ(world.made.size(), 4u);
    FakeParticle* smoke = world.made[3];
    ASSERT_EQ(smoke->name, "BrockenSmoke");
    EXPECT_TRUE(smoke->emitting);
    EXPECT_FALSE(world.made[1]->started) << "broken, not burning";
    EXPECT_FALSE(world.made[2]->started) << "no flash: it did not break now";
    mill.StartRepair();
    RunWork(mill, 2000);
    EXPECT_FALSE(smoke->emitting) << "the repair ended the smoke";
    mill.FinishWork();
    EXPECT_EQ(mill.GetTemplateName(), "mill_1");
    EXPECT_FALSE(smoke->emitting);
}

TEST_F(BuildingLifeTest, TheLastLevelShowsNoButtonEvenWhenItNamesANextOne)
{
    counted::ptr<ItemTemplate> entry = AddItem(*level, "mill_2", 10, 10);
    // The next level is named on purpose: the last level has to win over it, both for the button
    // and for GetNextTemplate.
    entry->gameValues["next_level"] = "mill_1";
    entry = AddItem(*level, "mill_1", 20, 10);
    // A max_level of 0 means no limit. Taken as a number, it would put this level 1 mill past its
    // end and block the upgrade.
    entry->gameValues["max_level"] = "0";
    Start();
    Building& top = At(10, 10);
    EXPECT_FALSE(top.HasPendingWork());
    EXPECT_FALSE(top.IsActive());
    EXPECT_EQ(top.buttonBar.state, Vela::ProgressButtonBar::kNothing);
    EXPECT_FALSE(top.GetNextTemplate().IsValid());

    Building& open = At(10, 20);
    EXPECT_TRUE(open.HasPendingWork()) << "without a last level a next template is enough";
    open.StartBuild();
    RunWork(open, 4000);
    EXPECT_EQ(open.GetTemplateName(), "mill_2");
}

TEST_F(BuildingLifeTest, WorkersAtHomeAreListedAndTheFirstIdleOneIsFound)
{
    AddItem(*level, "castle", 30, 30);
    Start();
    Building& castle = At(30, 30);
    FakeHomeUnit a, b, c;
    for (FakeHomeUnit* unit : { &a, &b, &c })
        castle.AddUnit(unit);
    EXPECT_EQ(b.home, &castle);
    a.busy = true;
    // The search goes in the order of adding and skips the busy first unit. Once b is removed, c
    // is next.
    EXPECT_EQ(castle.FindFreeRecord(), &b);
    castle.RemoveUnit(&b);
    EXPECT_EQ(castle.FindFreeRecord(), &c);
    castle.RemoveUnit(&b); // not listed: nothing happens
    EXPECT_EQ(castle.GetHomeUnits().size(), 2u);
}

using BuildingContentDeathTest = BuildingLifeTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// gets a second name.
TEST_F(BuildingContentDeathTest, AChainNamingAMissingTemplateIsFatalWhenTheWorkEnds)
{
    // In this style the child process runs the test again from its start up to the EXPECT_DEATH
    // statement, so the setup has to be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    counted::ptr<ItemTemplate> entry = AddItem(*level, "mill_place", 10, 10);
    entry->gameValues["next_level"] = "mill_nowhere";
    Start();
    Building& site = At(10, 10);
    // The missing template goes unnoticed at first: the work counts as pending and can be started.
    // Only the swap at its end looks the name up and stops the program.
    EXPECT_TRUE(site.HasPendingWork());
    site.StartBuild();
    EXPECT_DEATH(RunWork(site, 5000), "Template 'mill_nowhere' does not exist!");
}

} // namespace
} // namespace k3test
