/*
 * Checks the cell search against three measures: routes worked out by hand, a plain search written
 * out in ReferenceSolve, and pinned checksums of larger maps. A PathGrid is both the map and the
 * graph, so the general solver and the board's own search can run on the same cells and be
 * compared state by state. Costs are mostly compared as exact floats, which holds only while both
 * sides add the same steps in the same order. The random tests use constant seeds and end by
 * checking that enough telling cases came up.
 */
#include "tests/game/board/path/PathGrid.h"
#include "tests/game/board/path/PathScenarios.h"

#include "framework/util/CountedPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using k3test::PathGrid;
using Path = std::vector<NCell>;

TEST(FindCellPath, EndsAndOutsideCells)
{
    PathGrid grid({ "...", "...", ".0." });
    EXPECT_TRUE(grid.FindCellPath(false, 1, 1, 1, 1, false).empty()) << "start is the goal";
    // The goal's row and column come before the start's in the arguments, while the path runs from
    // start to goal.
    EXPECT_EQ(grid.FindCellPath(false, 0, 1, 0, 0, false), (Path{ { 0, 0 }, { 0, 1 } }));
    EXPECT_EQ(grid.FindCellPath(false, 0, 0, 0, 1, false), (Path{ { 0, 1 }, { 0, 0 } }));
    EXPECT_TRUE(grid.FindCellPath(false, 2, 1, 0, 0, false).empty()) << "goal on impassable terrain";
    EXPECT_TRUE(grid.FindCellPath(false, 0, -1, 0, 0, false).empty());
    EXPECT_TRUE(grid.FindCellPath(false, 0, 0, -1, 2, false).empty());
    // Past the end the index is kept on the last cell.
    EXPECT_EQ(grid.FindCellPath(false, 7, 7, 1, 1, false), (Path{ { 1, 1 }, { 2, 2 } }));
}

struct Golden {
    const char* what;
    std::vector<std::string> rows;
    NCell start;
    NCell goal;
    // Empty when there is no route; the cost is then 0.
    Path path;
    float cost;
};

// Routes worked out by hand from the rules; each pins a choice a textbook
// search would make differently or a rule of the board's steps.
TEST(FindCellPath, GoldenRoutes)
{
    // A diagonal step is refused only when both cells beside it block. From (0, 0) to (1, 1) these
    // are (0, 1) and (1, 0): the first squeeze has one of them open, the second has none. The
    // diagonal wall can be crossed only between two such blocks, so it holds.
    const Golden cases[] = {
        // East-then-diagonal costs the same; the overestimate draws the search diagonally first.
        { "tie", { "...", "..." }, { 0, 0 }, { 1, 2 }, { { 0, 0 }, { 1, 1 }, { 1, 2 } }, 1.41f + 1.0f },
        { "squeeze with one free side", { "..", "0." }, { 0, 0 }, { 1, 1 }, { { 0, 0 }, { 1, 1 } }, 1.41f },
        { "squeeze between two blocks", { ".0", "0." }, { 0, 0 }, { 1, 1 }, {}, 0.0f },
        { "diagonal wall", { "..0.", ".0..", "0..." }, { 0, 0 }, { 2, 3 }, {}, 0.0f },
    };
    for (const Golden& test : cases) {
        PathGrid grid(test.rows);
        EXPECT_EQ(grid.FindCellPath(false, test.goal.row, test.goal.column, test.start.row, test.start.column, false),
                  test.path)
            << test.what;
        // FindCellPath returns no cost, so a solver of its own reads it from the same grid.
        PathSolver solver(&grid, 1);
        std::vector<int32_t> states;
        // Solve has to overwrite this even when there is no route, since those cases expect 0.
        float cost = -1;
        solver.Solve(grid.Index(test.start), grid.Index(test.goal), states, cost);
        EXPECT_EQ(cost, test.cost) << test.what;
    }
}

// Stepping onto a link end continues beside the far end, which the path skips.
TEST(FindCellPath, LinkJumpsToTheCellsAroundTheFarEnd)
{
    PathGrid grid({ "..0..", "..0.." });
    EXPECT_TRUE(grid.FindCellPath(false, 0, 4, 0, 0, false).empty());
    grid.Link({ 0, 1 }, { 0, 3 });
    EXPECT_EQ(grid.FindCellPath(false, 0, 4, 0, 0, false), (Path{ { 0, 0 }, { 0, 1 }, { 0, 4 } }));
    PathSolver solver(&grid, 1);
    std::vector<int32_t> states;
    float cost = 0;
    EXPECT_EQ(solver.Solve(0, 4, states, cost), PathSolved);
    // 1 for the step onto (0, 1), then 2 for the jump: the step from the far end (0, 3) to (0, 4)
    // counts double.
    EXPECT_EQ(cost, 3.0f);
    // Blocking one end is enough to close the only way across the wall.
    grid.SetLinkBlocked({ 0, 1 }, true);
    EXPECT_TRUE(grid.FindCellPath(false, 0, 4, 0, 0, false).empty());
}

TEST(FindCellPath, StopsOnTheFirstCellOfTheTargetUnlessKeptWhole)
{
    PathGrid grid({ ".....", ".TTT.", ".TTT." });
    EXPECT_TRUE(grid.FindCellPath(false, 2, 2, 0, 0, true).empty()) << "without a target its cells block";
    grid.SetTarget('T');
    // The last argument cuts the route at (1, 1), the first cell of kind 'T', though the goal is
    // (2, 2).
    EXPECT_EQ(grid.FindCellPath(false, 2, 2, 0, 0, true), (Path{ { 0, 0 }, { 1, 1 } }));
    EXPECT_EQ(grid.FindCellPath(false, 2, 2, 0, 0, false), (Path{ { 0, 0 }, { 1, 1 }, { 2, 2 } }));
    EXPECT_EQ(grid.GetLastPath().size(), 3u);
}

TEST(FindCellPath, PickUpsArePassedOnlyWhenTheQueryAsks)
{
    PathGrid grid({ ".R.B." });
    grid.SetPickUps("R");
    EXPECT_TRUE(grid.FindCellPath(false, 0, 2, 0, 0, false).empty());
    EXPECT_EQ(grid.FindCellPath(true, 0, 2, 0, 0, false), (Path{ { 0, 0 }, { 0, 1 }, { 0, 2 } }));
    EXPECT_TRUE(grid.FindCellPath(true, 0, 4, 0, 0, false).empty()) << "other items still block";
    // Index 1 is the 'R' cell that the query before last walked over.
    EXPECT_FALSE(grid.IsSpecialWalkable(1)) << "the flag lasts one query";
    EXPECT_TRUE(grid.FindCellPath(false, 0, 2, 0, 0, false).empty());
}

TEST(GetPathLength, PixelsAlongThePath)
{
    const Path bent = { { 0, 0 }, { 1, 1 }, { 1, 2 } };
    // No path gives -1, which tells it from a path of one cell with length 0.
    EXPECT_EQ(BoardPathGraph::GetPathLength({}), -1.0f);
    EXPECT_EQ(BoardPathGraph::GetPathLength({ { 3, 3 } }), 0.0f);
    // A straight step is 16 pixels and a diagonal one 16 * 1.41 = 22.56.
    EXPECT_EQ(BoardPathGraph::GetPathLength(bent), 22.56f + 16.0f);
    EXPECT_FLOAT_EQ(BoardPathGraph::GetPathLength(bent), 38.56f);
    // A cell repeated in the path still counts as a straight step, so this is 16 + 16.
    EXPECT_EQ(BoardPathGraph::GetPathLength({ { 2, 2 }, { 2, 2 }, { 3, 2 } }), 32.0f);
    // Measuring stops before the first cell of the item.
    auto onItem = [](const NCell& cell) { return cell.column == 2; };
    // The step from (1, 1) to (1, 2) is left out because (1, 2) lies on the item.
    EXPECT_EQ(BoardPathGraph::GetPathLength(bent, onItem), 22.56f);
    EXPECT_EQ(BoardPathGraph::GetPathLength({ { 0, 2 } }, onItem), 0.0f);
}

// The search as the rules word it, written out plainly for one search at a
// time: nodes in a map by state, the open list a vector walked from the front.
PathResult ReferenceSolve(pathgraph::Graph& graph, int32_t start, int32_t goal, std::vector<int32_t>& path, float& cost)
{
    // g is the cost from the start, h the estimate to the goal and f their total, by which the
    // open list is ordered. A parent of -1 ends the chain at the start.
    struct Node {
        float g = NoStepCost, h = NoStepCost, f = NoStepCost;
        int32_t parent = -1;
        bool open = false, closed = false;
    };
    std::map<int32_t, Node> nodes;
    std::vector<int32_t> open;
    // Writes costs and parent but leaves the open and closed flags, so a closed node that gets a
    // cheaper route stays closed.
    auto set = [&](int32_t state, float g, int32_t parent) {
        Node& node = nodes[state];
        node.g = g;
        node.h = graph.EstimateCost(state, goal);
        // If either part is NoStepCost the total is NoStepCost itself, not a sum built on it.
        node.f = g < NoStepCost && node.h < NoStepCost ? g + node.h : NoStepCost;
        node.parent = parent;
    };
    auto push = [&](int32_t state) {
        // Goes in before the first dearer entry, thus behind its equals: among ties the oldest is
        // taken first.
        auto place = std::find_if(open.begin(), open.end(), [&](int32_t o) { return nodes[o].f > nodes[state].f; });
        open.insert(place, state);
        nodes[state].open = true;
    };
    // Not a plain re-sort, and the difference decides ties. A node whose predecessor is dearer
    // goes to the very front, and from there back to just before the first entry that is not
    // cheaper. With totals 1, 2, 2, 2.5, 3, the last dropping to 2 ends up right behind the 1 and
    // ahead of both older 2s. Dropping to 2.5 instead, it stays where it is, because its
    // predecessor is not dearer.
    auto update = [&](int32_t state) {
        const float f = nodes[state].f;
        auto at = size_t(std::find(open.begin(), open.end(), state) - open.begin());
        if (at > 0 && nodes[open[at - 1]].f > f) {
            open.erase(open.begin() + at);
            open.insert(open.begin(), state);
            at = 0;
        }
        if (at + 1 < open.size() && f > nodes[open[at + 1]].f) {
            open.erase(open.begin() + at);
            // After the erase, position at holds the neighbour just found to be cheaper, so the
            // scan may start one further on.
            auto place = std::find_if(open.begin() + at + 1, open.end(), [&](int32_t o) { return nodes[o].f >= f; });
            open.insert(place, state);
        }
    };
    // Set before the early return, so the cost is 0 whenever no route is given; the path is left
    // untouched then.
    cost = 0;
    if (start == goal)
        return PathStartIsGoal;
    set(start, 0, -1);
    push(start);
    while (!open.empty()) {
        const int32_t state = open.front();
        open.erase(open.begin());
        nodes[state].open = false;
        // The goal is tested when it is taken from the list, not when first reached, so a cheaper
        // route found meanwhile can still win.
        if (state == goal) {
            std::vector<int32_t> chain;
            for (int32_t s = state; s != -1; s = nodes[s].parent)
                chain.insert(chain.begin(), s);
            chain.front() = start;
            path = chain.size() < 3 ? std::vector<int32_t>{ start, goal } : chain;
            // This is the goal's cost as last set. If a closed cell on the route got a cheaper
            // parent later, the chain runs through that parent but this figure is not lowered.
            cost = nodes[state].g;
            return PathSolved;
        }
        // Closed before its neighbours are listed, so a step back onto this state is not taken for
        // a new one.
        nodes[state].closed = true;
        std::vector<StateCost> list;
        graph.ListNeighbours(state, list);
        for (const StateCost& entry : list) {
            if (entry.cost == NoStepCost)
                continue;
            const float g = nodes[state].g + entry.cost;
            // A state not met before gets a node here with both flags false and so goes to the
            // push below.
            Node& child = nodes[entry.state];
            if (child.open || child.closed) {
                // Strictly cheaper: on equal cost the parent found first is kept.
                if (child.g > g) {
                    set(entry.state, g, state);
                    // A closed child is not pushed again; only one still in the list needs a new
                    // place.
                    if (child.open)
                        update(entry.state);
                }
            } else {
                set(entry.state, g, state);
                push(entry.state);
            }
        }
    }
    return PathNotFound;
}

// A random map with its own record of kinds and links, to judge steps
// without the code under test.
struct RandomMap {
    std::vector<std::string> rows;
    std::vector<std::pair<NCell, NCell>> links;
    std::map<std::pair<int, int>, bool> usable; // per link end
    bool terrainOnly = false;
    // 0 means that no kind is the target.
    char target = 0;

    // The order of the draws is part of the map: moving one changes this map and those built after
    // it from the same generator.
    explicit RandomMap(std::mt19937& random)
    {
        const int height = 6 + int(random() % 10), width = 6 + int(random() % 12);
        for (int r = 0; r < height; ++r) {
            std::string row;
            for (int c = 0; c < width; ++c) {
                const unsigned roll = random() % 100;
                // Out of 100 rolls, 28 give '0', 5 'B', 3 'T', 2 'S' and the other 62 '.'.
                row += roll < 28 ? '0' : roll < 33 ? 'B' : roll < 36 ? 'T' : roll < 38 ? 'S' : '.';
            }
            rows.push_back(row);
        }
        for (unsigned i = random() % 4; i > 0; --i) {
            // Values in braces are evaluated from left to right, so the row is always drawn before
            // the column.
            NCell a{ int(random() % height), int(random() % width) };
            NCell b{ int(random() % height), int(random() % width) };
            // A cell belongs to one link at most, which gives FarEnd a single answer. A rejected
            // pair is not drawn again, so a map may get fewer links.
            if (a == b || IsLinkEnd(a) || IsLinkEnd(b))
                continue;
            links.push_back({ a, b });
        }
        terrainOnly = random() % 4 == 0;
        target = random() % 2 ? 'T' : 0;
    }
    bool IsLinkEnd(NCell cell) const
    {
        return std::any_of(links.begin(), links.end(), [&](auto& l) { return l.first == cell || l.second == cell; });
    }
    bool Inside(NCell c) const { return c.row >= 0 && c.column >= 0 && c.row < int(rows.size()) && c.column < int(rows[0].size()); }
    char At(NCell c) const { return rows[size_t(c.row)][size_t(c.column)]; }
    bool Walkable(NCell c) const
    {
        // A link end can be entered whatever kind lies under it, even '0'.
        if (IsLinkEnd(c))
            return true;
        const char k = At(c);
        return k == '.' || k == 'S' || (target && k == target) || (terrainOnly && k != '0');
    }
    // Used for the cells beside a diagonal. Unlike Walkable it takes no account of terrainOnly:
    // under that rule a 'B' can be stepped on, yet two of them still close the diagonal between
    // them.
    bool Blocked(NCell c) const { return !(IsLinkEnd(c) || At(c) == '.' || At(c) == 'S' || (target && At(c) == target)); }
    // Only the cell stepped onto has to be walkable; from is not tested, because a random start
    // may lie on a blocked cell.
    bool Step(NCell from, NCell to) const
    {
        const int dr = to.row - from.row, dc = to.column - from.column;
        // Inside has to come before Walkable, which reads the rows without a bounds check.
        if (std::abs(dr) > 1 || std::abs(dc) > 1 || (dr == 0 && dc == 0) || !Inside(to) || !Walkable(to))
            return false;
        // The two side cells share a row or column with from and to, so they are inside the map
        // when those are.
        return dr == 0 || dc == 0 || !Blocked({ from.row + dr, from.column }) || !Blocked({ from.row, from.column + dc });
    }
    NCell FarEnd(NCell cell) const
    {
        for (auto& l : links) {
            if (l.first == cell)
                return l.second;
            if (l.second == cell)
                return l.first;
        }
        // Callers ask IsLinkEnd first, so this is not used as a real cell.
        return { -1, -1 };
    }
    void Configure(PathGrid& grid) const
    {
        for (auto& l : links)
            grid.Link(l.first, l.second);
        grid.SetTarget(target);
        grid.SetTerrainOnlyPaths(terrainOnly);
    }
};

// Random maps: the solver agrees with the plain reading above on every path
// and cost, with one store kept across all searches; every step of a path
// is a step the rules allow, and no cell comes twice.
TEST(FindCellPath, RandomMapsAgreeWithThePlainSearch)
{
    constexpr int kRandomMaps = 300;
    std::mt19937 random(2024);
    int solved = 0, viaLinks = 0, cheaperThanReported = 0;
    for (int map = 0; map < kRandomMaps; ++map) {
        const RandomMap layout(random);
        PathGrid grid(layout.rows, 1);
        layout.Configure(grid);
        // Stays for all 25 queries of the map, so nodes left by one search would show up in the
        // next. Its block size differs from the grid's on purpose of no effect on the routes.
        PathSolver costs(&grid, 3);
        const int height = int(layout.rows.size()), width = int(layout.rows[0].size());
        for (int query = 0; query < 25; ++query) {
            const NCell start{ int(random() % height), int(random() % width) };
            const NCell goal{ int(random() % height), int(random() % width) };
            // Filled beforehand, so that a search which appends to the path instead of replacing
            // it is noticed.
            std::vector<int32_t> expected{ -1 };
            float expectedCost = 0;
            const PathResult result = ReferenceSolve(grid, grid.Index(start), grid.Index(goal), expected, expectedCost);
            const Path& path = grid.FindCellPath(false, goal.row, goal.column, start.row, start.column, false);
            std::vector<int32_t> states{ -1 };
            float cost = -1;
            ASSERT_EQ(costs.Solve(grid.Index(start), grid.Index(goal), states, cost), result);
            // Compared before the unsolved cases leave, so their cost of 0 is checked as well.
            ASSERT_EQ(cost, expectedCost);
            if (result != PathSolved) {
                ASSERT_TRUE(path.empty());
                continue;
            }
            ++solved;
            ASSERT_EQ(states, expected) << "map " << map << " query " << query;
            ASSERT_EQ(path.size(), states.size());
            ASSERT_EQ(path.front(), start);
            ASSERT_EQ(path.back(), goal);
            float sum = 0;
            for (size_t i = 1; i < path.size(); ++i) {
                const NCell from = path[i - 1], to = path[i];
                ASSERT_EQ(grid.Index(to), states[i]);
                // A plain step is preferred when both readings fit, as it costs half the jump.
                const bool plain = layout.Step(from, to);
                const bool jump = layout.IsLinkEnd(from) && layout.Step(layout.FarEnd(from), to);
                ASSERT_TRUE(plain || jump) << "map " << map << " step " << i;
                viaLinks += plain ? 0 : 1;
                const NCell origin = plain ? from : layout.FarEnd(from);
                const float step = origin.row != to.row && origin.column != to.column ? 1.41f : 1.0f;
                // A jump pays double for the step off the far end, so a diagonal one costs 2 *
                // 1.41 = 2.82.
                sum += plain ? step : 2 * step;
                ASSERT_EQ(std::count(path.begin(), path.end(), to), 1);
            }
            // Equal unless a closed cell on the route was reached more cheaply later.
            ASSERT_LE(sum, cost + 1e-4f);
            cheaperThanReported += sum < cost - 1e-4f ? 1 : 0;
        }
    }
    // Out of 300 * 25 = 7500 searches; too few solved ones or jumps would mean the maps no longer
    // exercise the rules.
    EXPECT_GT(solved, 700);
    EXPECT_GT(viaLinks, 10);
    EXPECT_GT(cheaperThanReported, 0) << "no closed cell was improved: the maps test too little";
}

// The benchmark's maps pin the routes at scale: any change to the order in
// which the search takes nodes changes a checksum. Searching again on the
// kept store, or with another block size, must find the same routes.
TEST(FindCellPath, BenchmarkRoutesAreUnchanged)
{
    const std::map<std::string, uint64_t> expected = {
        { "open field 64x44", 0xb0b755c7493fa627ull },       { "maze 64x44", 0x0f1360bbd5c03266ull },
        { "unreachable goal 64x44", 0x89cd31291d2aefa4ull }, { "links 64x44", 0xe5f7e1c9c5c006c7ull },
        { "random obstacles 256x256", 0x0aa5e6841f94dbb5ull },
    };
    for (const k3test::PathScenario& scenario : k3test::MakePathScenarios()) {
        // One node per block makes the store grow all the time, while 4096 serves the small maps
        // from few blocks.
        for (uint32_t nodesPerBlock : { 1u, 4096u }) {
            auto grid = scenario.BuildGrid(nodesPerBlock);
            for (int pass = 0; pass < 2; ++pass) {
                // Restarts for each pass but runs on over all searches of the map, so their order
                // counts too.
                uint64_t checksum = k3test::kPathChecksumStart;
                for (const auto& [start, goal] : scenario.searches) {
                    std::vector<int32_t> states;
                    float cost = 0;
                    const PathResult result =
                        grid->GetPathSolver().Solve(grid->Index(start), grid->Index(goal), states, cost);
                    EXPECT_EQ(result, scenario.name.starts_with("unreachable") ? PathNotFound : PathSolved);
                    checksum = k3test::AddToPathChecksum(checksum, result, states);
                }
                EXPECT_EQ(checksum, expected.at(scenario.name))
                    << scenario.name << ", " << nodesPerBlock << " per block, pass " << pass;
            }
        }
        // The board's own search.
        auto grid = scenario.BuildGrid(1);
        uint64_t checksum = k3test::kPathChecksumStart;
        for (const auto& [start, goal] : scenario.searches) {
            std::vector<int32_t> states;
            float cost = 0;
            const PathResult result =
                grid->GetPathSearch().Solve(*grid, grid->Index(start), grid->Index(goal), states, cost);
            checksum = k3test::AddToPathChecksum(checksum, result, states);
        }
        EXPECT_EQ(checksum, expected.at(scenario.name)) << scenario.name << ", the board's search";
    }
}

// A board whose cells change between searches, as the board's do: links
// opened, closed and blocked, the target and the terrain-only rule switched.
// The board's search takes the same nodes in the same order as the general
// solver (same routes, costs and count of expanded nodes) on every search.
TEST(BoardPathSearch, AgreesWithTheGeneralSolverAsTheBoardChanges)
{
    std::mt19937 random(51);
    int solved = 0, differentExpansions = 0;
    for (int board = 0; board < 40; ++board) {
        const int height = 8 + int(random() % 37), width = 8 + int(random() % 57);
        // Between 10 and 44 percent of the cells are walls, from nearly open boards to ones cut
        // into pieces.
        const unsigned walls = 10 + random() % 35;
        std::vector<std::string> rows;
        for (int r = 0; r < height; ++r) {
            std::string row;
            for (int c = 0; c < width; ++c) {
                const unsigned roll = random() % 100;
                row += roll < walls ? '0' : roll < walls + 4 ? 'B' : roll < walls + 7 ? 'T' : roll < walls + 9 ? 'S' : '.';
            }
            rows.push_back(row);
        }
        PathGrid grid(rows, 1);
        std::vector<NCell> linkEnds;
        for (int i = 0; i < 3; ++i) {
            const NCell a{ int(random() % height), int(random() % width) }, b{ int(random() % height), int(random() % width) };
            // As in RandomMap, a cell may be an end of one link only.
            if (a == b || std::count(linkEnds.begin(), linkEnds.end(), a) || std::count(linkEnds.begin(), linkEnds.end(), b))
                continue;
            grid.Link(a, b);
            linkEnds.insert(linkEnds.end(), { a, b });
        }
        for (int query = 0; query < 60; ++query) {
            // Two of the six rolls change nothing, so searches on an unchanged board are covered
            // too.
            switch (random() % 6) {
            case 0: grid.SetTarget(random() % 2 ? 'T' : 0); break;
            case 1: grid.SetTerrainOnlyPaths(random() % 3 == 0); break;
            case 2:
                if (!linkEnds.empty())
                    grid.SetLinkOpen(linkEnds[random() % linkEnds.size()], random() % 2 == 0);
                break;
            case 3:
                if (!linkEnds.empty())
                    grid.SetLinkBlocked(linkEnds[random() % linkEnds.size()], random() % 2 == 0);
                break;
            default: break;
            }
            const int32_t start = int32_t(random() % uint32_t(width * height));
            const int32_t goal = int32_t(random() % uint32_t(width * height));
            std::vector<int32_t> expected{ -1 }, states{ -1 };
            // The two start out different, so a search that fails to write its cost cannot pass by
            // chance.
            float expectedCost = -1, cost = -2;
            const PathResult expectedResult = grid.GetPathSolver().Solve(start, goal, expected, expectedCost);
            const PathResult result = grid.GetPathSearch().Solve(grid, start, goal, states, cost);
            ASSERT_EQ(result, expectedResult) << "board " << board << " query " << query;
            ASSERT_EQ(states, expected) << "board " << board << " query " << query;
            ASSERT_EQ(cost, expectedCost) << "board " << board << " query " << query;
            // Nothing is expanded when the start is the goal, so the counts are compared only
            // after this.
            if (result == PathStartIsGoal)
                continue;
            // Equal routes could still hide extra work or another order; equal counts of expanded
            // nodes narrow that down.
            ASSERT_EQ(grid.GetPathSearch().ExpandedCount(), grid.GetPathSolver().ExpandedCount())
                << "board " << board << " query " << query;
            solved += result == PathSolved ? 1 : 0;
            // Counts the searches that expanded more than 50 nodes, not searches whose counts
            // differ.
            differentExpansions += grid.GetPathSearch().ExpandedCount() > 50 ? 1 : 0;
        }
    }
    EXPECT_GT(solved, 600);
    EXPECT_GT(differentExpansions, 300) << "the searches were too short to tell";
}

// Corridors seven cells wide winding across the map, with scattered rocks:
// routes cost many times the estimate, so that totals run hundreds of steps
// past the first one, beyond the open list's buckets, while a wide frontier
// keeps the list long. The board's search still takes the plain reading's
// routes at its costs.
TEST(BoardPathSearch, TotalsFarAboveTheFirstKeepTheOrder)
{
    std::vector<std::string> rows(47, std::string(64, '.'));
    std::mt19937 random(5);
    for (int r = 0; r < 47; ++r)
        for (char& cell : rows[size_t(r)])
            cell = random() % 12 == 0 ? '0' : '.';
    // Walls in rows 7, 15, 23, 31 and 39 leave gaps three cells wide, by turns at the right and
    // left edge. Going from (0, 0) to (46, 0) thus crosses the map six times, though the ends are
    // only 46 rows apart. Drawn after the rocks, the gaps are free of them.
    for (int wall = 7, turn = 0; wall < 47; wall += 8, ++turn)
        for (int c = 0; c < 64; ++c)
            rows[size_t(wall)][size_t(c)] = (turn % 2 == 0 ? c >= 61 : c <= 2) ? '.' : '0';
    PathGrid grid(rows, 1);
    const std::pair<NCell, NCell> searches[] = { { { 0, 0 }, { 46, 0 } }, { { 2, 40 }, { 44, 10 } }, { { 46, 63 }, { 1, 1 } } };
    for (const auto& [start, goal] : searches) {
        std::vector<int32_t> expected;
        float expectedCost = 0;
        ASSERT_EQ(ReferenceSolve(grid, grid.Index(start), grid.Index(goal), expected, expectedCost), PathSolved);
        // Keeps the test honest if the map is changed: a short route would not reach the totals it
        // is about.
        ASSERT_GT(expectedCost, 300.0f) << "the map winds too little to leave the buckets";
        std::vector<int32_t> states;
        float cost = 0;
        ASSERT_EQ(grid.GetPathSearch().Solve(grid, grid.Index(start), grid.Index(goal), states, cost), PathSolved);
        EXPECT_EQ(states, expected);
        EXPECT_EQ(cost, expectedCost);
    }
}

TEST(BoardPathSearch, MissingCellRaisesAndTheNextSearchIsSound)
{
    class Holey : public PathGrid {
    public:
        using PathGrid::PathGrid;
        // -1 matches no cell, so the grid behaves like a plain PathGrid until this is set.
        int32_t missing = -1;

    protected:
        int32_t GetPathCellKind(int32_t index) const override
        {
            if (index == missing)
                throw new counted::NullPointerException();
            return PathGrid::GetPathCellKind(index);
        }
    } grid({ "....", "....", "...." });
    // Index 6 is row 1, column 2 of the four-wide map, in the middle between cell 0 and cell 11.
    grid.missing = 6;
    std::vector<int32_t> states;
    float cost = 0;
    try {
        grid.GetPathSearch().Solve(grid, 0, 11, states, cost);
        ADD_FAILURE() << "cell 6 is missing";
    } catch (counted::NullPointerException* exception) {
        // Thrown as a pointer made with new, so the catcher has to free it.
        delete exception;
    }
    // The same grid and search object go on, so flags or list entries left by the interrupted
    // search would spoil the next result. The general solver supplies the route to expect.
    grid.missing = -1;
    std::vector<int32_t> expected;
    float expectedCost = 0;
    ASSERT_EQ(grid.GetPathSolver().Solve(0, 11, expected, expectedCost), PathSolved);
    EXPECT_EQ(grid.GetPathSearch().Solve(grid, 0, 11, states, cost), PathSolved);
    EXPECT_EQ(states, expected);
    EXPECT_EQ(cost, expectedCost);
}

} // namespace
