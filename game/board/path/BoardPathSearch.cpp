#include "game/board/path/BoardPathSearch.h"

#include "game/board/path/BoardPathGraph.h"

#include <algorithm>
#include <bit>
#include <cstddef>

PathResult BoardPathSearch::Solve(BoardPathGraph& graph, int32_t startState, int32_t goalState,
                                  std::vector<int32_t>& pathOut, float& costOut)
{
    costOut = 0;
    if (startState == goalState)
        return PathStartIsGoal;
    Prepare(graph);
    const int32_t cells = columns * rows;
    // States off the grid are no cells: the general search knows what they mean.
    if (startState < 0 || goalState < 0 || startState >= cells || goalState >= cells)
        return graph.GetPathSolver().Solve(startState, goalState, pathOut, costOut);
    // Cells left open must leave the list before the next search, also
    // when the board raises.
    struct ClearAfterSearch {
        OpenList<BoardOpenEntries>& open;
        ~ClearAfterSearch() { open.Clear(); }
    } clearOpen{ open };
    expanded = 0;
    goalRow = goalState / columns;
    goalColumn = goalState % columns;
    CellRecord& first = open.RecordOf(startState);
    first.costFromStart = 0;
    first.parent = -1;
    first.mark = (search << 2) | kOpen;
    open.Push(startState, 0 + Estimate(startState / columns, startState % columns));
    while (!open.Empty()) {
        const int32_t state = open.Pop();
        CellRecord& record = open.RecordOf(state);
        if (state == goalState) {
            record.mark &= ~kOpen;
            BuildPath(startState, goalState, pathOut);
            costOut = record.costFromStart;
            return PathSolved;
        }
        record.mark = (record.mark & ~kOpen) | kClosed;
        ++expanded;
        const int32_t row = state / columns, column = state % columns;
        if ((Facts(graph, state) & kLinkEnd) && graph.IsCellLinkUsable(state))
            ExpandListed(graph, state);
        else
            FollowSteps(state, row, column, StepsOf(graph, row, column));
    }
    return PathNotFound;
}

// As PathSolver::BuildPath: the start, the cells between, the goal. One
// walk up the parents, a maze's route being long.
void BoardPathSearch::BuildPath(int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut) const
{
    pathOut.clear();
    pathOut.push_back(goalState);
    for (int32_t cell = open.RecordOf(goalState).parent; cell >= 0 && open.RecordOf(cell).parent >= 0;
         cell = open.RecordOf(cell).parent)
        pathOut.push_back(cell);
    pathOut.push_back(startState);
    std::reverse(pathOut.begin(), pathOut.end());
}

void BoardPathSearch::Reset()
{
    columns = rows = 0;
    facts.clear();
}

// A new grid size starts afresh; every search gets a new frame for its
// nodes and for the cells' facts.
void BoardPathSearch::Prepare(BoardPathGraph& graph)
{
    const int32_t newColumns = graph.GetPathColumns(), newRows = graph.GetPathRows();
    if (newColumns != columns || newRows != rows || facts.empty()) {
        columns = newColumns;
        rows = newRows;
        const size_t cells = size_t(std::max(columns * rows, 0));
        open.Reserve(int32_t(cells));
        open.ResetRecords(CellRecord{ 0, -1, 0 });
        facts.assign(cells, 0);
        search = 0;
        factFrame = 0;
        for (int k = 0; k < 8; ++k)
            offsets[k] = BoardPathGraph::kPathSteps[k].rowOffset * columns + BoardPathGraph::kPathSteps[k].columnOffset;
    }
    // The search number lives in 30 bits above the flags.
    if (++search == (uint32_t(1) << 30)) {
        open.ResetRecords(CellRecord{ 0, -1, 0 });
        search = 1;
    }
    // The search number lives in 24 bits beside the facts.
    if (++factFrame == (uint32_t(1) << 24)) {
        std::fill(facts.begin(), facts.end(), 0);
        factFrame = 1;
    }
}

// The questions the board's graph asks of a cell, in its order, so that a
// missing cell raises where it would there; the kind only once.
uint32_t BoardPathSearch::Learn(BoardPathGraph& graph, int32_t index)
{
    const int32_t kind = graph.GetPathCellKind(index);
    const bool walkable = graph.IsWalkableOfKind(index, kind);
    const bool enterable = walkable || graph.IsSpecialWalkableOfKind(index, kind);
    const uint32_t known = (factFrame << 8) | (walkable ? kWalkable : 0u) | (enterable ? kEnterable : 0u) |
                           (kind == BoardPathGraph::kLinkEnd ? kLinkEnd : 0u);
    facts[size_t(index)] = known;
    return known;
}

float BoardPathSearch::Estimate(int32_t row, int32_t column) const
{
    return BoardPathGraph::DistanceEstimate(row - goalRow, column - goalColumn);
}

// The open steps around a cell as bits (bit k for kPathSteps[k]): inside
// the grid's edges or along them.
uint32_t BoardPathSearch::StepsOf(BoardPathGraph& graph, int32_t row, int32_t column)
{
    if (row > 0 && column > 0 && row + 1 < rows && column + 1 < columns)
        return InsideSteps(graph, row * columns + column);
    return RingSteps(graph, row, column);
}

// The eight steps around a cell of the grid as the board's graph lists them:
// a straight neighbour is also a side of two diagonal steps, and a diagonal
// between two blocked sides is refused without looking at its cell.
uint32_t BoardPathSearch::RingSteps(BoardPathGraph& graph, int32_t row, int32_t column)
{
    const bool inside[8] = {
        column + 1 < columns, row + 1 < rows && column + 1 < columns,
        row + 1 < rows,       row + 1 < rows && column > 0,
        column > 0,           row > 0 && column > 0,
        row > 0,              row > 0 && column + 1 < columns,
    };
    const int32_t origin = row * columns + column;
    bool sideBlocked[8] = {};
    uint32_t open = 0;
    for (int k = 0; k < 8; k += 2) {
        if (!inside[k])
            continue;
        const uint32_t cell = Facts(graph, origin + offsets[k]);
        sideBlocked[k] = !(cell & kWalkable);
        open |= (cell & kEnterable) ? uint32_t(1) << k : 0u;
    }
    for (int k = 1; k < 8; k += 2)
        if (inside[k] && !(sideBlocked[k - 1] && sideBlocked[(k + 1) % 8]) &&
            (Facts(graph, origin + offsets[k]) & kEnterable))
            open |= uint32_t(1) << k;
    return open;
}

// RingSteps for a cell off the grid's edges, where every cell around exists.
uint32_t BoardPathSearch::InsideSteps(BoardPathGraph& graph, int32_t origin)
{
    const uint32_t east = Facts(graph, origin + offsets[0]), south = Facts(graph, origin + offsets[2]);
    const uint32_t west = Facts(graph, origin + offsets[4]), north = Facts(graph, origin + offsets[6]);
    auto bit = [](uint32_t facts, int k) { return (facts & kEnterable) ? uint32_t(1) << k : 0u; };
    uint32_t open = bit(east, 0) | bit(south, 2) | bit(west, 4) | bit(north, 6);
    // A diagonal is open when either side is walkable and its cell may be entered.
    auto diagonal = [&](int k, uint32_t sides) {
        return (sides & kWalkable) ? bit(Facts(graph, origin + offsets[k]), k) : 0u;
    };
    open |= diagonal(1, east | south);
    open |= diagonal(3, south | west);
    open |= diagonal(5, west | north);
    open |= diagonal(7, north | east);
    return open;
}

namespace {

// std::popcount is a library call on the baseline processor; eight bits
// take a few steps.
uint32_t OpenCount(uint32_t steps)
{
    steps = steps - ((steps >> 1) & 0x55u);
    steps = (steps & 0x33u) + ((steps >> 2) & 0x33u);
    return (steps + (steps >> 4)) & 0x0Fu;
}

} // namespace

// The open steps followed in the ring's order. In a field most steps of a
// flood lead to a cell already reached as cheaply, and which ones do follows
// no pattern a processor learns: there they are weighed for all eight at
// once, without a branch, and only the rest are taken. In a maze's few
// steps the plain test is cheaper.
void BoardPathSearch::FollowSteps(int32_t cell, int32_t row, int32_t column, uint32_t steps)
{
    const float cost = open.RecordOf(cell).costFromStart;
    if (OpenCount(steps) > 4)
        steps &= CheaperSteps(cell, cost, steps);
    while (steps) {
        const int k = std::countr_zero(steps);
        steps &= steps - 1;
        const BoardPathGraph::PathStep& step = BoardPathGraph::kPathSteps[k];
        Relax(cell, cost, cell + offsets[k], row + step.rowOffset, column + step.columnOffset, step.cost);
    }
}

// The steps whose cell this search has not reached, or reached at a higher
// cost; flags and masks as numbers, which the compiler keeps off branches.
// A step that is not open reads the cell's own record, which is never
// cheaper.
uint32_t BoardPathSearch::CheaperSteps(int32_t cell, float cost, uint32_t steps) const
{
    uint32_t cheaper = 0;
    for (int k = 0; k < 8; ++k) {
        const CellRecord& record = open.RecordOf(cell + (offsets[k] & -int32_t((steps >> k) & 1)));
        const uint32_t unreached = uint32_t((record.mark >> 2) != search);
        const uint32_t dearer = uint32_t(record.costFromStart > cost + BoardPathGraph::kPathSteps[k].cost);
        cheaper |= (unreached | dearer) << k;
    }
    return cheaper;
}

// A usable link cell, rare on a board, takes the graph's own listing.
void BoardPathSearch::ExpandListed(BoardPathGraph& graph, int32_t cell)
{
    listed.clear();
    graph.BoardPathGraph::ListNeighbours(cell, listed);
    for (const StateCost& entry : listed)
        if (entry.cost != NoStepCost)
            Relax(cell, open.RecordOf(cell).costFromStart, entry.state, entry.state / columns, entry.state % columns,
                  entry.cost);
}

// A closed cell reached more cheaply takes the new route but is not
// expanded again.
void BoardPathSearch::Relax(int32_t from, float fromCost, int32_t cell, int32_t row, int32_t column, float stepCost)
{
    CellRecord& child = open.RecordOf(cell);
    const float newCost = fromCost + stepCost;
    const bool known = Touched(child);
    if (known && !(child.costFromStart > newCost))
        return;
    child.parent = from;
    child.costFromStart = newCost;
    // As PathNode::SumCosts: both parts are finite here. A closed cell's
    // total is not kept: only the list reads totals, of its open cells.
    const float total = newCost + Estimate(row, column);
    if (!known) {
        child.mark = (search << 2) | kOpen;
        open.Push(cell, total);
    } else if (child.mark & kOpen) {
        open.Update(cell, total);
    }
}
