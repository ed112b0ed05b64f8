#include "tests/support/UnitsRig.h"

#include <sstream>

namespace k3test {
namespace {

TEST(UnitFacing, CodesGoRoundFromDownThroughRightUpAndLeft)
{
    struct Case {
        int dr, dc, code;
    };
    const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 1, 2}, {-1, 1, 3}, {-1, 0, 4},
                          {-1, -1, 5}, {0, -1, 6}, {1, -1, 7}, {0, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(BaseUnit::GetDirection(5, 5, 5 + c.dr, 5 + c.dc), c.code) << c.dr << "," << c.dc;
        EXPECT_EQ(BaseUnit::GetDirectionSwapped(5, 5, 5 + c.dc, 5 + c.dr), c.code) << c.dr << "," << c.dc;
    }
}

class UnitWalkTest : public UnitsBoardTest {
protected:
    // x,y,facing of the worker after each tick until it stops.
    std::vector<std::string> Trace(int ticks)
    {
        std::vector<std::string> trace;
        for (int i = 0; i < ticks; i++) {
            Step();
            const UserUnit& w = Worker();
            trace.push_back(std::to_string(w.x) + "," + std::to_string(w.y) + "," + std::to_string(w.direction));
        }
        return trace;
    }
};

// A pile one row down and four columns right of the castle door: two
// straight steps (16 px: 5 ticks at 3.2 px a tick) then a diagonal one
// (22.56 px: 8 ticks), each tick's overshoot dropped; the worker stops
// beside the pile, facing it. Positions truncate towards the cell before.
TEST_F(UnitWalkTest, AWalkMovesInSixteenthStepsWithLongerDiagonals)
{
    AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
    AddItem(*level, "pile", 8, 7);
    Begin();
    ASSERT_TRUE(Click(7, 8));
    const std::vector<std::string> golden = {
        // (6,4) -> (6,5) -> (6,6): right, facing 2; at (6,6) it turns to 1
        "67,96,2", "70,96,2", "73,96,2", "76,96,2", "80,96,2",
        "83,96,2", "86,96,2", "89,96,2", "92,96,2", "96,96,1",
        // (6,6) -> (7,7): diagonal, facing 1
        "98,98,1", "100,100,1", "102,102,1", "105,105,1", "107,107,1", "109,109,1", "111,111,1",
        // arrived: faces the pile
        "112,112,2",
    };
    EXPECT_EQ(Trace(static_cast<int>(golden.size())), golden);
    Step();
    EXPECT_EQ(Worker().state, BaseUnit::kStatePickUp) << "arrived beside the pile: the pick-up runs";
    EXPECT_EQ(Worker().GetCell(), (NCell{7, 7}));
}

TEST_F(UnitWalkTest, HalfWayThroughAStepThePositionLiesBetweenTheCells)
{
    AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
    AddItem(*level, "pile", 9, 6);
    Begin();
    ASSERT_TRUE(Click(6, 9));
    // 25 ms at 0.32 px/ms is 8 of the 16 px to (6,5).
    Step(10);
    Step(15);
    EXPECT_EQ(Worker().x, 4 * 16 + 8);
    EXPECT_EQ(Worker().y, 6 * 16);
}

TEST_F(UnitWalkTest, ALongTickMovesOneCellOnly)
{
    AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
    AddItem(*level, "pile", 12, 6);
    Begin();
    ASSERT_TRUE(Click(6, 12));
    Step(200);
    EXPECT_EQ(Worker().GetCell(), (NCell{6, 5})) << "the 48 px overshoot is dropped";
    EXPECT_EQ(Worker().x, 5 * 16);
}

TEST_F(UnitWalkTest, ARefusedErrandLeavesTheRunningOneAlone)
{
    AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
    AddItem(*level, "pile", 12, 6, "first");
    AddItem(*level, "pile", 12, 20, "second");
    Begin();
    ASSERT_TRUE(Click(6, 12));
    Steps(3);
    const counted::ptr<LevelItem> first = Worker().GetTargetRef();
    const std::vector<NCell> path = Worker().path;
    EXPECT_FALSE(Worker().GoTo({{19, 12}, {20, 12}}, ItemRef(20, 12)));
    EXPECT_EQ(Worker().GetTargetRef(), first);
    EXPECT_EQ(Worker().path, path);
    EXPECT_EQ(RunErrand() > 0, true);
    EXPECT_EQ(first->IsCompleted(), true) << "the first errand ran to its end";
}

} // namespace
} // namespace k3test
