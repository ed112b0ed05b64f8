/*
 * Sends the castle's one worker to items of many kinds and checks which state it works in, for how
 * many ticks, which events it reports and what the stock gains. Most tests place an item, call
 * Begin, click and tick until the worker is no longer busy, noting states on the way. Tests that
 * loop over cases call Restart after a case, since the next one reuses the same template name and
 * cell. Times are counted in 10 ms ticks, and a state shows one tick more than its time fills.
 */
#include "tests/support/UnitsRig.h"

#include "game/board/stock/Resources.h"

namespace k3test {
namespace {

// One kind of work: what the worker is sent to, the state it works in and
// for how many 10 ms ticks that state shows (its time / 10, plus the tick
// its end is noticed in), what it reports at the start and the end of the
// work, and the event of its homecoming.
struct WorkCase {
    std::string type, subtype;
    std::map<std::string, std::string> values;
    int workState;
    int workTicks;
    // The reports of the work, the homecoming and what follows it.
    std::vector<std::string> reports;
};

class WorkerActionsTest : public UnitsBoardTest {
protected:
    // Sends the worker to an item of the case at (6, 12) and runs the errand;
    // the ticks the worker showed each state, in order.
    std::vector<std::pair<int, int>> Run(const WorkCase& work)
    {
        AddTemplate(*level, "target", work.type, work.subtype, {{0, 0}}, work.values);
        AddItem(*level, "target", 12, 6, "target_tag");
        Begin();
        // A full stock keeps a price from being the reason for a refused click.
        stock->food = stock->wood = stock->stones = stock->gold = stock->water = 50;
        EXPECT_TRUE(Click(6, 12)) << work.type << "/" << work.subtype;
        std::vector<std::pair<int, int>> shown;
        // The empty check makes the loop run at least one tick. The limit of 3000 ticks, 30
        // seconds of game time, ends an errand that never finishes, and the callers' IsBusy checks
        // then fail.
        for (int tick = 0; tick < 3000 && (Worker().IsBusy() || shown.empty()); tick++) {
            Step();
            // A new entry begins whenever the state changes, so a state that is shown again later
            // gets a second entry instead of adding to its first.
            if (shown.empty() || shown.back().first != Worker().state)
                shown.push_back({Worker().state, 0});
            shown.back().second++;
        }
        return shown;
    }
    // Gives the length of the first stretch of the state only, and 0 if the worker never showed
    // it.
    static int TicksOf(const std::vector<std::pair<int, int>>& shown, int state)
    {
        for (const auto& [id, ticks] : shown)
            if (id == state)
                return ticks;
        return 0;
    }
};

TEST_F(WorkerActionsTest, EachKindOfWorkHasItsStateTimeReportsAndHomecoming)
{
    using V = std::map<std::string, std::string>;
    const V second = {{"time_for_action_ms", "1000"}};
    // The tick counts follow from the times: 600 ms gives 60 + 1 = 61 and 1000 ms gives 101.
    // Pick-ups without a time of their own show 11 ticks, so they last 100 ms. The tree has 1000 -
    // 700 = 300 ms left for cutting, hence 31.
    const WorkCase cases[] = {
        {"resource", "food", {{"gives_food", "2"}}, 41, 11, {"23", "2"}},
        {"resource", "floating", {{"gives_wood", "1"}, {"time_for_action_ms", "600"}}, 12, 61, {"23", "4"}},
        {"bonus", "boots", {}, 42, 11, {"24", "5"}},
        {"key", "", {}, 43, 11, {"25", "2"}},
        {"obstacle", "stones", {{"time_for_action_ms", "1000"}, {"gives_stones", "1"}}, 16, 101, {"26", "27", "2"}},
        {"obstacle", "ice", second, 16, 101, {"26", "27", "5"}},
        {"obstacle", "wood", {{"time_for_action_ms", "1000"}, {"gives_wood", "2"}}, 8, 101, {"26", "28", "4"}},
        {"obstacle", "swamp", second, 13, 101, {"26", "46", "5"}},
        {"obstacle", "fire", second, 14, 101, {"26", "29", "5"}},
        {"obstacle", "crater", second, 7, 101, {"26", "30", "5"}},
        {"bridge", "", second, 9, 101, {"32", "33", "5"}},
        // The units manager reports the artefact brought home (42).
        {"artefakt", "edelweiss", second, 11, 101, {"40", "41", "2", "42"}},
        {"artefakt", "infection", second, 15, 101, {"40", "31", "5"}},
        {"artefakt", "stone_tablet", second, 16, 101, {"40", "41", "2", "42"}},
        // The cutting ends 700 ms before the tree's own time.
        {"tree", "", {{"time_for_action_ms", "1000"}, {"gives_wood", "2"}}, 8, 31, {"4"}},
    };
    for (const WorkCase& work : cases) {
        SCOPED_TRACE(work.type + "/" + work.subtype);
        const auto shown = Run(work);
        EXPECT_EQ(TicksOf(shown, work.workState), work.workTicks);
        EXPECT_FALSE(Worker().IsBusy()) << "the errand ends";
        std::vector<std::string> reported;
        for (const std::string& line : events.lines) {
            const int id = std::stoi(line);
            // Keeps the reports of work (23 to 53) and of homecoming (2 to 5) and drops the rest,
            // such as the click, the stock changes and the freed worker. What follows the colon is
            // cut off, so only ids are compared; a line without a colon is kept whole.
            if ((id >= 23 && id <= 53) || (id >= 2 && id <= 5))
                reported.push_back(line.substr(0, line.find(':')));
        }
        EXPECT_EQ(reported, work.reports);
        Restart();
    }
}

// Content the work table does not foresee still gives work that ends: an
// obstacle of an unknown subtype is hacked for its time, and a time of -1
// (the state machines' "no limit") is no time at all.
TEST_F(WorkerActionsTest, UnforeseenObstaclesAndNegativeTimesStillEndTheErrand)
{
    // The lists of reports are left empty because this test compares only states and ticks. A time
    // of -1 shows the work state for a single tick, the one in which its end is noticed.
    const WorkCase cases[] = {
        {"obstacle", "mystery", {{"time_for_action_ms", "1000"}}, UserUnit::kStateHack, 101, {}},
        {"obstacle", "stones", {{"time_for_action_ms", "-1"}}, UserUnit::kStateHack, 1, {}},
        {"bridge", "", {{"time_for_action_ms", "-1"}}, UserUnit::kStateBridge, 1, {}},
    };
    for (const WorkCase& work : cases) {
        // Reads the first value of the case for the trace, so a case added here needs at least one
        // value.
        SCOPED_TRACE(work.type + "/" + work.subtype + " " + work.values.begin()->second);
        const auto shown = Run(work);
        EXPECT_EQ(TicksOf(shown, work.workState), work.workTicks);
        EXPECT_FALSE(Worker().IsBusy()) << "the errand ends";
        Restart();
    }
}

TEST_F(WorkerActionsTest, TheWorkerRestsAtHomeThenPostsEvent7AndIsIdle)
{
    // Set before Run, which starts the level. The rest then lasts 200 / 10 = 20 ticks and the one
    // in which its end is noticed, 21.
    SetSetting(*level, "min_time_worker_in_building", "200");
    const auto shown = Run({"resource", "food", {{"gives_food", "1"}}, 41, 11, {}});
    EXPECT_EQ(TicksOf(shown, BaseUnit::kStateRest), 21);
    Step();
    EXPECT_EQ(Worker().state, BaseUnit::kStateAtHome);
    EXPECT_EQ(events.Only({GameEventId::kWorkerHomeWithBag, GameEventId::kWorkerFree}),
              (std::vector<std::string>{"2", "7"}));
    EXPECT_EQ(Castle().GetHomeUnits().size(), 1u);
}

TEST_F(WorkerActionsTest, TreeCuttingStopsSevenTenthsOfASecondBeforeTheTreesOwnTime)
{
    struct Case {
        int timeMs;
        float workshop;
        // The workshop shortens the tree's time first and the 700 ms come off afterwards,
        // unscaled: 3000 ms at 1.0 becomes 1500, less 700 is 800. For the 500 ms tree the result
        // of -200 is raised to 0.
        int chopMs;
        int treeMs;
    };
    // A 500 ms tree would have a cutting time below 0: it is cut in no time.
    const Case cases[] = {{3000, 0.0f, 2300, 3000}, {3000, 1.0f, 800, 1500}, {500, 0.0f, 0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeMs);
        AddTemplate(*level, "tree", "tree", "", {{0, 0}}, {{"time_for_action_ms", std::to_string(c.timeMs)}});
        AddItem(*level, "tree", 6, 6);
        Begin();
        buildings->workshop = c.workshop;
        ASSERT_TRUE(Click(6, 6));
        // Waits on the state machine's own state and stops as soon as cutting begins, because the
        // duration checked below belongs to the current state. After 40 ticks it gives up and the
        // assertion reports it.
        for (int i = 0; i < 40 && Worker().GetMachineState()->id != UserUnit::kStateChop; i++)
            Step();
        ASSERT_EQ(Worker().GetMachineState()->id, UserUnit::kStateChop);
        EXPECT_EQ(Worker().GetMachineState()->duration, c.chopMs);
        EXPECT_EQ(Item(6, 6)->timeForAction, c.treeMs);
        Restart();
    }
}

TEST_F(WorkerActionsTest, BuildingWorkLastsTheBuildingsTimeAndReportsByKind)
{
    AddItem(*level, "house_place", 12, 6, "house_a");
    AddItem(*level, "fort_1", 12, 12, "fort");
    Begin();
    ASSERT_TRUE(Click(6, 12));
    int buildTicks = 0;
    while (Worker().IsBusy()) {
        Step();
        buildTicks += Worker().state == UserUnit::kStateBuild ? 1 : 0;
    }
    // 500 + 10 = 510 ms fill 51 ticks, and the tick in which the end is noticed makes 52.
    EXPECT_EQ(buildTicks, 52) << "the building's 500 ms and 10 ms more";
    EXPECT_EQ(Item<Building>(6, 12)->GetStatus(), BuildingStatus::Normal) << "the house was built";
    // The fort is clicked only after the first errand has ended, as the single worker could not
    // take a second one before.
    ASSERT_TRUE(Click(12, 12));
    RunErrand();
    Step();
    EXPECT_EQ(Item<Building>(12, 12)->GetLevel(), 2) << "the fortress was upgraded";
    EXPECT_EQ(events.Only({34, 35, 36, 37}),
              (std::vector<std::string>{"36", "37:3:house_a", "36", "37:5:fort"}))
        << "a house on its place reports 3, an upgrade 5";
}

TEST_F(WorkerActionsTest, ABurningHouseIsPutOutWithWaterAndABurningFenceMendedPlainly)
{
    AddItem(*level, "house_burning", 12, 6, "house_a");
    AddItem(*level, "fence_burning", 12, 12, "fence_a");
    Begin();
    stock->water = stock->wood = 20;
    std::vector<int> work;
    // Runs one errand and adds its work to the list shared by both. A failed ASSERT leaves only
    // this lambda, not the test, so the lines after the call still run.
    auto errand = [&](int row, int column, int walk) {
        ASSERT_TRUE(Click(row, column));
        // The walking state is looked at one tick after the click, while the worker is still on
        // the way.
        Step();
        EXPECT_EQ(Worker().state, walk);
        while (Worker().IsBusy()) {
            Step();
            // Only the two work states are recorded, and one equal to the last entry is skipped.
            // Walking leaves no entry, so two errands in a row with the same work would show as
            // one.
            if (work.empty() || work.back() != Worker().state)
                if (Worker().state == UserUnit::kStateExtinguish || Worker().state == UserUnit::kStateBuild)
                    work.push_back(Worker().state);
        }
    };
    errand(6, 12, BaseUnit::kStateWalkWater); // the pail shows on the way
    errand(12, 12, BaseUnit::kStateWalk);
    EXPECT_EQ(work, (std::vector<int>{UserUnit::kStateExtinguish, UserUnit::kStateBuild}));
    EXPECT_FALSE(Item<Building>(6, 12)->IsBrokenAtStart()) << "the fire is out";
    Step();
    EXPECT_EQ(events.Only({34, 35}), (std::vector<std::string>{"34", "35:house_a", "34", "35:fence_a"}));
}

TEST_F(WorkerActionsTest, ACaveOpensItsDialogOnceAsThePickUpBegins)
{
    AddTemplate(*level, "cave", "resource", "cave", {{0, 0}},
                {{"gives_gold", "1"}, {"dialog_image", "IMG_CAVE"}, {"dialog_text", "CAVE_TEXT"},
                 {"dialog_frame", "2"}});
    AddItem(*level, "cave", 12, 6);
    Begin();
    ASSERT_TRUE(Click(6, 12));
    RunErrand();
    std::vector<std::string> dialogs;
    // The search from position 0 matches calls that begin with the text. Keeping the sound and the
    // dialog in one list checks their order as well as their number.
    for (const std::string& call : unitsHost.calls)
        if (call.rfind("item info", 0) == 0 || call == "sound SND_CAVE")
            dialogs.push_back(call);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"sound SND_CAVE", "item info IMG_CAVE 2 CAVE_TEXT"}));
}

// A worker coming home is credited with the item's gives plus the carry
// bonus, and scored by the kind of item.
TEST_F(WorkerActionsTest, DeliveriesCreditTheLoadWithTheCarryBonusAndScoreByKind)
{
    struct Case {
        std::string type, subtype;
        std::map<std::string, std::string> gives;
        int32_t carry;
        // Amounts are listed as food, wood, stones, gold, water, but the numbers in the gains run
        // differently: 2 is gold and 3 is stones. In the mixed case the two stones therefore stand
        // third here and appear as "gain 3 2".
        ResourceAmounts credited;
        // The score counts once for a kind of resource and not by amount: two stones give 4, not
        // 8. A tree or a bush scores by its own entry in place of the plain one, so the wood of a
        // tree gives 7 and not 2.
        int32_t score;
        std::vector<std::string> gains;
        std::vector<std::string> stockEvents;
    };
    const Case cases[] = {
        {"tree", "", {{"gives_wood", "2"}}, 1, {0, 3, 0, 0, 0}, 7, {"gain 1 3"}, {"11:53"}},
        {"resource", "bush", {{"gives_food", "2"}}, 0, {2, 0, 0, 0, 0}, 5, {"gain 0 2"}, {"9:52"}},
        {"resource", "mixed", {{"gives_food", "1"}, {"gives_gold", "1"}, {"gives_stones", "2"}, {"gives_water", "1"}},
         0, {1, 0, 2, 1, 1}, 1 + 3 + 4 + 6, {"gain 0 1", "gain 2 1", "gain 3 2", "gain 4 1"},
         {"9:51", "10:51", "12:52", "13:51"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + "/" + c.subtype);
        SetScores({{"S_food", 1}, {"S_food_bush", 5}, {"S_wood", 2}, {"S_wood_tree", 7},
                   {"S_gold", 3}, {"S_stones", 4}, {"S_water", 6}});
        std::map<std::string, std::string> values = c.gives;
        // 800 ms is longer than the 700 ms taken off a tree's time, which leaves the tree case 100
        // ms of cutting.
        values["time_for_action_ms"] = "800";
        AddTemplate(*level, "source", c.type, c.subtype, {{0, 0}}, values);
        AddItem(*level, "source", 12, 6);
        Begin();
        // With a bonus of 1, the tree's 2 wood are credited as 3, so the stock goes from 50 to 53
        // and event 11 carries the new total.
        buildings->store = c.carry;
        stock->food = stock->wood = stock->stones = stock->gold = stock->water = 50;
        ASSERT_TRUE(Click(6, 12));
        // Drops what was recorded up to the click, so that the lines compared below come from the
        // errand itself.
        events.lines.clear();
        RunErrand();
        EXPECT_EQ(stock->GetAmounts(), (ResourceAmounts{50 + c.credited.food, 50 + c.credited.wood,
                                                        50 + c.credited.stones, 50 + c.credited.gold,
                                                        50 + c.credited.water}));
        EXPECT_EQ(stock->score, c.score);
        // The number of gains depends on how many resources were credited, not on their amounts:
        // four in the mixed case, where five units come home.
        EXPECT_EQ(Castle().floatingGains.GetCount(), c.gains.size()) << "a floating gain a resource over the home";
        // The stock is already credited when the errand ends, but its change events are read only
        // after one more tick has handed them out.
        Step();
        EXPECT_EQ(events.Only({9, 10, 11, 12, 13}), c.stockEvents);
        EXPECT_TRUE(Played("SND_WORKER_IN"));
        Restart();
    }
}

} // namespace
} // namespace k3test
