/*
 * Takes workers across a wall by ladder and by rope, from making the passage to crossing it. Each
 * passage ties a cell at row 11 to one at row 13; a worker's errand completes it and opens the
 * link, after which a click on the pile beyond sends a worker over. During a crossing the worker
 * is in transfer, and the two passages differ in who draws it and how fast it moves. Timings are
 * counted in steps of 10 ms.
 */
#include "tests/game/items/passage/PassageRig.h"

namespace k3test {
namespace {

using LadderRopeTest = PassageTest;

// The ladder stands in the wall at column 10: its foot (start) above the
// wall at row 11, its top below it at row 13. A pile lies beyond the wall.
TEST_F(LadderRopeTest, AWorkerBuildsALadderThenClimbsItBothWaysDrawnByTheLadderCelByCel)
{
    BuildWall();
    AddItem(*level, "ladder", 10, kWallRow);
    AddItem(*level, "pile", 10, 20);
    Begin();
    auto* ladder = Item<Ladder>(kWallRow, 10);
    ASSERT_NE(ladder, nullptr);
    // Unlike a rope's, a ladder's ends are link cells from the start; what keeps workers off is
    // linkOpen. Both ends also point back to the ladder through secondObject.
    for (const NCell end : {NCell{11, 10}, NCell{13, 10}}) {
        EXPECT_EQ(Cell(end.row, end.column)->kind, BoardCell::kLinkEnd);
        EXPECT_FALSE(Cell(end.row, end.column)->linkOpen) << "not usable before it is built";
        EXPECT_EQ(RawPtr(Cell(end.row, end.column)->secondObject), static_cast<BoardItem*>(ladder));
    }
    // The link is checked from both sides: the foot leads to the top, and the top names the foot's
    // row.
    EXPECT_EQ(RawPtr(Cell(11, 10)->linkedCell), RawPtr(Cell(13, 10)));
    EXPECT_EQ(Cell(13, 10)->linkedRow, 11);
    EXPECT_EQ(ladder->GetCenterCell(), (NCell{11, 10})) << "built from its foot";
    EXPECT_FALSE(Accessible(20, 10));

    // This click orders the building. Later clicks go to the pile, and the climb is part of the
    // way there.
    ASSERT_TRUE(Click(kWallRow, 10));
    RunErrand();
    EXPECT_TRUE(ladder->IsCompleted());
    EXPECT_TRUE(Cell(11, 10)->linkOpen && Cell(13, 10)->linkOpen);
    EXPECT_TRUE(Accessible(20, 10)) << "reachability was refreshed";
    EXPECT_EQ(ladder->GetTooltip(false).text, L"") << "a built, reachable ladder says nothing";

    // Down the rows: the climbing picture runs from its last cel to cel 0,
    // over 32 pixels at 0.32 px/ms times the ladder's 0.5.
    ASSERT_TRUE(Click(20, 10));
    // Stops at the moment of hand-over, with the worker still counted in the foot's cell.
    StepUntil([&] { return Worker().inTransfer; });
    EXPECT_EQ(Worker().GetCell(), (NCell{11, 10}));
    EXPECT_FALSE(Worker().drawn) << "the ladder draws its climber";
    EXPECT_EQ(Worker().transportAnim, 35);
    ASSERT_EQ(ladder->mover.GetRecords().size(), 1u);
    EXPECT_EQ(ladder->mover.GetRecords().front().startFrame, 5);
    EXPECT_EQ(ladder->mover.GetRecords().front().endFrame, 0);
    std::vector<int> down;
    int ticks = 0;
    // Draws before each step, so the first cel logged is the one at hand-over. The cap of 100 ends
    // the loop if the climb never finishes.
    while (Worker().inTransfer && ticks < 100) {
        CelLog drawn;
        ladder->Draw(&drawn);
        // The climber is drawn after the ladder, so its cel is the last in the log; the remainder
        // by 8 leaves the position that is compared with cels 0 to 5.
        down.push_back(drawn.cels.back() % 8);
        Step();
        ticks++;
    }
    // The hand-over tick already moved the climber one step.
    EXPECT_NEAR(ticks, 19, 1);
    EXPECT_GE(down.front(), 4);
    // Sorted when read backwards means never rising when read forwards; a cel may repeat over
    // several steps.
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend())) << "the cels only count down";
    EXPECT_LE(down.back(), 1);
    EXPECT_EQ(Worker().GetCell(), (NCell{13, 10}));
    EXPECT_TRUE(Worker().drawn);

    // The way home climbs up: from cel 0 towards the last.
    StepUntil([&] { return Worker().inTransfer; });
    EXPECT_EQ(Worker().GetCell(), (NCell{13, 10}));
    // One record again: the finished climb down has been removed from the mover.
    ASSERT_EQ(ladder->mover.GetRecords().size(), 1u);
    EXPECT_EQ(ladder->mover.GetRecords().front().startFrame, 0);
    EXPECT_EQ(ladder->mover.GetRecords().front().endFrame, 5);
    CelLog first;
    ladder->Draw(&first);
    EXPECT_LE(first.cels.back() % 8, 1);
    RunErrand();
    EXPECT_FALSE(Worker().IsBusy()) << "home again over the ladder";
}

TEST_F(LadderRopeTest, ALaddersSubtypeSetsTheClimbingFacingAndOnlyItsEndsCarry)
{
    BuildWall();
    AddItem(*level, "ladder", 10, kWallRow);
    AddItem(*level, "ladder_left", 20, kWallRow);
    AddItem(*level, "ladder_right", 30, kWallRow);
    Begin();
    const struct {
        int column;
        int facing;
        int shift;
    } cases[] = {{10, 4, 0}, {20, 5, 9}, {30, 3, 0}};
    for (const auto& c : cases) {
        auto* ladder = Item<Ladder>(kWallRow, c.column);
        NotedUnit unit;
        ladder->TransferUnit(&unit, Cell(5, 5));
        // Also makes the count of 1 below mean something, as that record can then come only from
        // the second call.
        EXPECT_TRUE(ladder->mover.IsEmpty()) << "a cell that is neither end carries nothing";
        ladder->TransferUnit(&unit, Cell(13, c.column));
        ASSERT_EQ(ladder->mover.GetRecords().size(), 1u);
        EXPECT_FALSE(unit.drawn);
        ladder->Update(10);
        EXPECT_EQ(unit.facing, c.facing) << c.column;
        // Up two cells: 1.6 of 32 pixels after 10 ms at 0.16 px/ms.
        EXPECT_EQ(unit.x, c.column * 16 - c.shift) << c.column;
        // Row 13 begins at 13 times 16, or 208; less 1.6 is 206.4, held as 206. The left ladder's
        // shift of 9 applies to both axes, giving 311 and 197 at column 20.
        EXPECT_EQ(unit.y, 206 - c.shift) << c.column;
    }
}

// Broken content: a ladder whose top is its foot has a climb of no length.
TEST_F(LadderRopeTest, AClimbOfNoLengthShowsItsEndCelAndEndsOnTheNextUpdate)
{
    AddItem(*level, "ladder_flat", 10, kWallRow);
    Begin();
    auto* ladder = Item<Ladder>(kWallRow, 10);
    NotedUnit unit;
    // The foot is also the top here, so the distance is 0 and progress cannot be worked out by
    // dividing by it.
    ladder->TransferUnit(&unit, Cell(11, 10));
    CelLog drawn;
    // Drawn before any update, while the climb is still under way, so that the cel for a zero
    // length is really asked for.
    ladder->Draw(&drawn);
    EXPECT_EQ(unit.cels, (std::vector<int32_t>{0}));
    ladder->Update(10);
    // One update is enough to end it, and the unit is handed back in full: out of transfer, drawn
    // again and placed in the end cell.
    EXPECT_FALSE(unit.inTransfer);
    EXPECT_TRUE(unit.drawn);
    EXPECT_EQ(unit.cell, (NCell{11, 10}));
}

TEST_F(LadderRopeTest, AThrownRopeTurnsItsEndsIntoALinkAndWorkersSlideDrawnInTheRopePicture)
{
    BuildWall();
    AddItem(*level, "rope", 20, kWallRow);
    AddItem(*level, "pile", 20, 20);
    Begin();
    auto* rope = Item<Rope>(kWallRow, 20);
    ASSERT_NE(rope, nullptr);
    // Until the rope is thrown its ends are ordinary free cells that can be walked on. The link
    // kind waits in savedKind and becomes the cell's kind on completion, as checked further down.
    for (const NCell end : {NCell{11, 20}, NCell{13, 20}}) {
        EXPECT_EQ(Cell(end.row, end.column)->kind, BoardCell::kFree);
        EXPECT_EQ(Cell(end.row, end.column)->savedKind, BoardCell::kLinkEnd);
        EXPECT_FALSE(Cell(end.row, end.column)->linkOpen);
    }
    // The wall cuts off row 13, so the worker has to stand at row 11, and the entry is the
    // opposite end.
    EXPECT_EQ(rope->GetCenterCell(), (NCell{11, 20})) << "the top is not reached: thrown from the start";
    EXPECT_EQ(rope->GetEntryCell(), (NCell{13, 20}));

    ASSERT_TRUE(Click(kWallRow, 20));
    // The thrower's facing can be read only during the throw, so the errand is stopped in that
    // state and finished afterwards.
    StepUntil([&] { return Worker().GetUnitState() == UserUnit::kStateThrowRope; });
    const NCell thrower = Worker().GetCell();
    // The expected row is worked out from where the worker really stands, so the check does not
    // depend on which cell it threw from.
    EXPECT_EQ(Worker().frameRow, BaseUnit::GetDirection(thrower.row, thrower.column, 13, 20))
        << "the thrower faces the rope's entry";
    RunErrand();
    EXPECT_TRUE(rope->IsCompleted());
    EXPECT_EQ(rope->frame, 1) << "the thrown rope's picture";
    for (const NCell end : {NCell{11, 20}, NCell{13, 20}}) {
        EXPECT_EQ(Cell(end.row, end.column)->kind, BoardCell::kLinkEnd);
        EXPECT_TRUE(Cell(end.row, end.column)->linkOpen);
    }
    EXPECT_TRUE(Accessible(20, 20));
    EXPECT_FALSE(rope->HitTest(rope->centerX, rope->centerY)) << "a thrown rope is not clicked";

    // 32 pixels at 0.32 px/ms times the rope's 0.25.
    ASSERT_TRUE(Click(20, 20));
    StepUntil([&] { return Worker().inTransfer; });
    EXPECT_EQ(Worker().GetCell(), (NCell{11, 20}));
    // A ladder hides its climber and draws it itself; here the worker stays drawn and is only
    // moved to the rope's place in the order through overItem.
    EXPECT_TRUE(Worker().drawn) << "the board draws a sliding worker";
    EXPECT_EQ(Worker().transportAnim, 30);
    EXPECT_TRUE(Worker().overItem) << "drawn like the rope";
    const int ticks = StepUntil([&] { return !Worker().inTransfer; });
    // The speed is 0.32 times 0.25, or 0.08 px/ms, so 32 pixels take 400 ms, which is 40 steps and
    // twice as long as on the ladder.
    EXPECT_NEAR(ticks, 40, 1);
    EXPECT_EQ(Worker().GetCell(), (NCell{13, 20}));
    // Both marks of the slide must be gone at the far end, or the worker would walk on in its
    // sliding picture and drawing order.
    EXPECT_FALSE(Worker().overItem);
    EXPECT_EQ(Worker().transportAnim, -1);
}

// No wall is built here, so the top at row 13 can be reached on foot. The two ends then swap parts
// compared with the walled board: the worker goes to row 13 and row 11 becomes the entry.
TEST_F(LadderRopeTest, ARopeWhoseTopIsReachedIsThrownFromTheTopWithItsCheckMarkThere)
{
    AddItem(*level, "rope", 20, kWallRow);
    Begin();
    auto* rope = Item<Rope>(kWallRow, 20);
    EXPECT_EQ(rope->GetCenterCell(), (NCell{13, 20}));
    EXPECT_EQ(rope->GetEntryCell(), (NCell{11, 20}));
}

} // namespace
} // namespace k3test
