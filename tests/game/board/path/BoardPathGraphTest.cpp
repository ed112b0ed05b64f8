/*
 * Pins down the stepping rules of BoardPathGraph on small grids drawn as text: distance estimates,
 * the order and cost of neighbours, diagonal steps, walkability by cell kind, and links. Cells
 * exposes the ring around a cell, and ExpectEntries compares it with a hand-written list. The
 * tests change target, link or mode through the grid's setters and query again. Refused steps are
 * expected in the lists too, marked by their cost.
 */
#include "tests/game/board/path/PathGrid.h"

#include "framework/util/CountedPtr.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using k3test::PathGrid;

// Kinds, tests and rings as a walker sees them, read through the grid the
// board will be.
class Cells : public PathGrid {
public:
    using PathGrid::PathGrid;
    std::vector<StateCost> Ring(NCell cell)
    {
        std::vector<StateCost> list;
        ListNeighbours(Index(cell), list);
        return list;
    }
};

// Order counts, and costs are compared exactly. The size check returns from this helper only,
// before a shorter list could be indexed past its end; the calling test goes on.
void ExpectEntries(const std::vector<StateCost>& list, const std::vector<StateCost>& expected)
{
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].state, expected[i].state) << "entry " << i;
        EXPECT_EQ(list[i].cost, expected[i].cost) << "entry " << i;
    }
}

// A refused step stays in the list with this cost, so its state must not be taken for a cell to
// visit.
constexpr float kNo = NoStepCost;
constexpr float kDiagonal = 1.41f;

TEST(BoardPathGraph, EstimateIsTheFastSquareRootOfTheSquaredDistance)
{
    Cells grid(std::vector<std::string>(10, "........"));
    struct Case {
        NCell to;
        float estimate;
    } cases[] = {
        { { 0, 1 }, 1.0f },  { { 1, 1 }, 1.5f }, { { 2, 0 }, 2.0f },   { { 1, 2 }, 2.25f },
        { { 2, 2 }, 3.0f },  { { 0, 3 }, 3.125f }, { { 4, 3 }, 5.125f }, { { 9, 7 }, 12.0625f },
    };
    // The values can be reproduced by halving the float's bits and adding 0x1FC00000: for (1,1)
    // the squared distance 2 is 0x40000000, which gives 0x3FC00000, or 1.5. The result may exceed
    // the true distance, as 5.125 does for (4,3).
    for (const Case& test : cases) {
        EXPECT_EQ(grid.EstimateCost(0, grid.Index(test.to)), test.estimate) << test.to.row << "," << test.to.column;
        EXPECT_EQ(grid.EstimateCost(grid.Index(test.to), 0), test.estimate);
    }
    // A zero distance leaves the bare constant, about 8.1e-20, rather than zero.
    const float same = grid.EstimateCost(11, 11);
    EXPECT_EQ(std::bit_cast<uint32_t>(same), 0x1FC00000u);
    EXPECT_GT(same, 0.0f);
    EXPECT_LT(same, 1e-19f);
}

TEST(BoardPathGraph, EightStepsClockwiseFromEastWithRefusedOnesUnclamped)
{
    Cells grid({ "....", "....", "...." });
    // Cell (1,1) is index 5 in a grid four wide, so east is 6, south-east 5 + 4 + 1 = 10, and so
    // on round to north-east, 2.
    ExpectEntries(grid.Ring({ 1, 1 }), { { 6, 1 }, { 10, kDiagonal }, { 9, 1 }, { 8, kDiagonal },
                                         { 4, 1 }, { 0, kDiagonal }, { 1, 1 }, { 2, kDiagonal } });
    // Off the grid the index is listed as it comes out: wrapped, negative or past the end.
    ExpectEntries(grid.Ring({ 0, 0 }), { { 1, 1 }, { 5, kDiagonal }, { 4, 1 }, { 3, kNo },
                                         { -1, kNo }, { -5, kNo }, { -4, kNo }, { -3, kNo } });
    // From index 11 the north-east step comes out as 8, a real cell at the other edge; only its
    // cost tells that it is refused.
    ExpectEntries(grid.Ring({ 2, 3 }), { { 12, kNo }, { 16, kNo }, { 15, kNo }, { 14, kNo },
                                         { 10, 1 }, { 6, kDiagonal }, { 7, 1 }, { 8, kNo } });
}

TEST(BoardPathGraph, DiagonalNeedsOneFreeSideAndAWalkableTarget)
{
    // The step from (1,1) to (2,2); its side cells are (2,1) and (1,2).
    struct Case {
        std::vector<std::string> rows;
        char target;
        bool valid;
    } cases[] = {
        { { "...", "...", "..." }, 0, true },
        { { "...", "..0", "..." }, 0, true },   // one side blocked
        { { "...", "...", ".0." }, 0, true },   // the other side blocked
        { { "...", "..0", ".0." }, 0, false },  // both blocked
        { { "...", "..B", ".B." }, 0, false },  // items block like terrain
        { { "...", "..B", ".B." }, 'B', true }, // unless they are the search's target
        { { "...", "...", "..0" }, 0, false },  // target terrain
        { { "...", "...", "..B" }, 0, false },  // target item
        { { "...", "...", "..B" }, 'B', true },
        { { "...", "...", "..S" }, 0, true },   // station cell
    };
    for (const Case& test : cases) {
        Cells grid(test.rows);
        grid.SetTarget(test.target);
        EXPECT_EQ(grid.IsValidStep(1, 1, 1, 1, 2, 2), test.valid) << test.rows[1] << "/" << test.rows[2];
    }
    Cells grid({ "...", "...", "..." });
    // The column offset comes before the row offset: (1, 0) leads from (2,2) to (2,3), past the
    // last column, and (0, -1) leads from (0,0) to row -1.
    EXPECT_FALSE(grid.IsValidStep(2, 2, 1, 0, 2, 3));
    EXPECT_FALSE(grid.IsValidStep(0, 0, 0, -1, -1, 0));
}

TEST(BoardPathGraph, WalkableKindsTargetAndSpecialCells)
{
    // Kinds 6 (link end), 2, 5, 3, 3, 3 and 6.
    Cells grid({ ".0SBTR." });
    // Linking turns both end cells from kind 1 into kind 6, which the flood's checks below depend
    // on.
    grid.Link({ 0, 0 }, { 0, 6 });
    const bool walkable[] = { true, false, true, false, false, false, true };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(grid.IsCellWalkable(i), walkable[i]) << i;
        EXPECT_EQ(grid.IsCellBlocked(i), !walkable[i]) << i;
        EXPECT_FALSE(grid.IsSpecialWalkable(i)) << i;
    }
    grid.SetTarget('T');
    EXPECT_TRUE(grid.IsCellWalkable(4));
    EXPECT_FALSE(grid.IsCellBlocked(4));
    EXPECT_FALSE(grid.IsCellWalkable(3)) << "another item's cell stays blocked";

    grid.SetTerrainOnlyPaths(true);
    // Both queries must hold for every cell but the '0' at index 1: with terrain-only paths, items
    // no longer stand in the way.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(grid.IsSpecialWalkable(i) && grid.IsTerrainWalkable(i), i != 1) << i;
    grid.SetTerrainOnlyPaths(false);
    EXPECT_FALSE(grid.IsTerrainWalkable(3));

    // The flood's view: free ground and station cells only, never a link end.
    const bool passable[] = { false, false, true, false, false, false, false };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(grid.IsCellPassable(0, i), passable[i]) << i;
    // The same cell without a link is passable, so it is the link that shuts the flood out above.
    EXPECT_TRUE(Cells({ ".0SBTR." }).IsCellPassable(0, 0));
    EXPECT_FALSE(grid.IsCellPassable(-1, 0));
}

TEST(BoardPathGraph, UsableLinkAddsTheRingAroundItsFarEndAtDoubleCost)
{
    const std::vector<std::string> rows(5, ".....");
    // The ring around cell 24 with its costs doubled. Indices past the end (25, 30, 29, 28) are
    // expected as 24, the last cell, unlike in the near ring; the wrapped 20 stays as it is.
    const std::vector<StateCost> farRing = { { 24, kNo },      { 24, kNo }, { 24, kNo },      { 24, kNo },
                                             { 23, 2.0f },     { 18, 2.82f }, { 19, 2.0f },   { 20, kNo } };
    Cells grid(rows);
    grid.Link({ 0, 0 }, { 4, 4 });
    std::vector<StateCost> ring = grid.Ring({ 0, 0 });
    ASSERT_EQ(ring.size(), 16u);
    ExpectEntries({ ring.begin(), ring.begin() + 8 }, Cells(rows).Ring({ 0, 0 }));
    ExpectEntries({ ring.begin() + 8, ring.end() }, farRing);
    // Doubling a float is exact, so the literal 2.82f in the far ring can be compared without a
    // tolerance.
    EXPECT_EQ(2 * kDiagonal, 2.82f);
    EXPECT_TRUE(grid.IsLinkUsable(0, 0));
    EXPECT_EQ(grid.GetLinkedCell(0, 0), (NCell{ 4, 4 }));

    // Either end closed, or this end blocked: the eight plain steps only.
    struct Change {
        NCell cell;
        bool close;
        bool block;
        bool farEndStillUsable;
    } changes[] = { { { 0, 0 }, true, false, false }, { { 4, 4 }, true, false, false },
                    { { 0, 0 }, false, true, true } };
    for (const Change& change : changes) {
        // A fresh grid for each case keeps one change from carrying over into the next.
        Cells changed(rows);
        changed.Link({ 0, 0 }, { 4, 4 });
        if (change.close)
            changed.SetLinkOpen(change.cell, false);
        if (change.block)
            changed.SetLinkBlocked(change.cell, true);
        EXPECT_EQ(changed.Ring({ 0, 0 }).size(), 8u);
        EXPECT_FALSE(changed.IsLinkUsable(0, 0));
        // Closing one end stops both directions, while a block on (0,0) leaves the way from (4,4)
        // usable.
        EXPECT_EQ(changed.IsLinkUsable(4, 4), change.farEndStillUsable);
        // The flood is led across as long as both ends are open.
        EXPECT_EQ(changed.GetLinkedCell(0, 0), (change.close ? NCell{ -10000, -10000 } : NCell{ 4, 4 }));
    }
    EXPECT_EQ(Cells(rows).GetLinkedCell(1, 1), (NCell{ -10000, -10000 }));
}

TEST(BoardPathGraph, MissingCellRaises)
{
    Cells grid({ "..", ".." });
    std::vector<StateCost> list;
    try {
        grid.ListNeighbours(9, list);
        ADD_FAILURE() << "no cell 9";
    } catch (counted::NullPointerException* exception) {
        // The exception is thrown as a pointer from new, so the catcher has to free it.
        delete exception;
    }
}

} // namespace
