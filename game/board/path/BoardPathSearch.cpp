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
    // Nodes left open must leave the list before the next search, also when
    // the board raises.
    struct ClearAfterSearch {
        PathOpenList& open;
        ~ClearAfterSearch() { open.Clear(); }
    } clearOpen{ open };
    expanded = 0;
    goalRow = goalState / columns;
    goalColumn = goalState % columns;
    PathNode* start = NodeOf(startState);
    start->Reinit(frame, uint32_t(startState), 0, Estimate(startState / columns, startState % columns), nullptr);
    open.Push(start);
    while (PathNode* node = open.Pop()) {
        node->inOpen = false;
        const int32_t state = int32_t(node->state);
        if (state == goalState) {
            PathSolver::BuildPath(node, startState, goalState, pathOut);
            costOut = node->costFromStart;
            return PathSolved;
        }
        node->inClosed = true;
        ++expanded;
        const int32_t row = state / columns, column = state % columns;
        if ((Facts(graph, state) & kLinkEnd) && graph.IsCellLinkUsable(state))
            ExpandListed(graph, node);
        else if (row > 0 && column > 0 && row + 1 < rows && column + 1 < columns)
            ExpandInside(graph, node, row, column);
        else
            ExpandRing(graph, node, row, column);
    }
    return PathNotFound;
}

void BoardPathSearch::Freeze(BoardPathGraph& graph)
{
    Prepare(graph);
    for (int32_t index = 0; index < columns * rows; ++index)
        Learn(graph, index);
    frozen = true;
}

void BoardPathSearch::Reset()
{
    columns = rows = 0;
    nodes.clear();
    facts.clear();
    frozen = false;
}

// A new grid size starts afresh; every search gets a new frame for its
// nodes and, unless frozen, for the cells' facts.
void BoardPathSearch::Prepare(BoardPathGraph& graph)
{
    const int32_t newColumns = graph.GetPathColumns(), newRows = graph.GetPathRows();
    if (newColumns != columns || newRows != rows || nodes.empty()) {
        columns = newColumns;
        rows = newRows;
        const size_t cells = size_t(std::max(columns * rows, 0));
        nodes.assign(cells, PathNode{});
        facts.assign(cells, 0);
        frame = 0;
        factFrame = 0;
        frozen = false;
        for (int k = 0; k < 8; ++k)
            offsets[k] = BoardPathGraph::kPathSteps[k].rowOffset * columns + BoardPathGraph::kPathSteps[k].columnOffset;
    }
    ++frame;
    if (frozen)
        return;
    // The search number lives in 24 bits beside the facts.
    if (++factFrame == (uint32_t(1) << 24)) {
        std::fill(facts.begin(), facts.end(), 0);
        factFrame = 1;
    }
}

// The questions the board's graph asks of a cell, in its order, so that a
// missing cell raises where it would there.
uint32_t BoardPathSearch::Learn(BoardPathGraph& graph, int32_t index)
{
    const int32_t kind = graph.GetPathCellKind(index);
    const bool walkable = graph.IsCellWalkable(index);
    const bool enterable = walkable || graph.IsSpecialWalkable(index);
    const uint32_t known = (factFrame << 8) | (walkable ? kWalkable : 0u) | (enterable ? kEnterable : 0u) |
                           (kind == BoardPathGraph::kLinkEnd ? kLinkEnd : 0u);
    facts[size_t(index)] = known;
    return known;
}

PathNode* BoardPathSearch::NodeOf(int32_t state)
{
    PathNode* node = &nodes[size_t(state)];
    if (node->frame != frame)
        node->Reinit(frame, uint32_t(state), NoStepCost, NoStepCost, nullptr);
    return node;
}

float BoardPathSearch::Estimate(int32_t row, int32_t column) const
{
    return BoardPathGraph::DistanceEstimate(row - goalRow, column - goalColumn);
}

// The eight steps around a cell of the grid as the board's graph lists them:
// a straight neighbour is also a side of two diagonal steps, and a diagonal
// between two blocked sides is refused without looking at its cell.
void BoardPathSearch::ExpandRing(BoardPathGraph& graph, PathNode* node, int32_t row, int32_t column)
{
    const bool inside[8] = {
        column + 1 < columns, row + 1 < rows && column + 1 < columns,
        row + 1 < rows,       row + 1 < rows && column > 0,
        column > 0,           row > 0 && column > 0,
        row > 0,              row > 0 && column + 1 < columns,
    };
    const int32_t origin = row * columns + column;
    int32_t index[8];
    for (int k = 0; k < 8; ++k)
        index[k] = origin + offsets[k];
    bool sideBlocked[8] = {};
    bool valid[8] = {};
    for (int k = 0; k < 8; k += 2) {
        if (!inside[k])
            continue;
        const uint32_t cell = Facts(graph, index[k]);
        sideBlocked[k] = !(cell & kWalkable);
        valid[k] = (cell & kEnterable) != 0;
    }
    for (int k = 1; k < 8; k += 2)
        valid[k] = inside[k] && !(sideBlocked[k - 1] && sideBlocked[(k + 1) % 8]) &&
                   (Facts(graph, index[k]) & kEnterable);
    for (int k = 0; k < 8; ++k) {
        const BoardPathGraph::PathStep& step = BoardPathGraph::kPathSteps[k];
        if (valid[k])
            Relax(node, index[k], row + step.rowOffset, column + step.columnOffset, step.cost);
    }
}

// ExpandRing for a cell off the grid's edges, where every cell around exists:
// the open steps gathered as bits first, then followed in the ring's order.
void BoardPathSearch::ExpandInside(BoardPathGraph& graph, PathNode* node, int32_t row, int32_t column)
{
    const int32_t origin = row * columns + column;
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
    while (open) {
        const int k = std::countr_zero(open);
        open &= open - 1;
        const BoardPathGraph::PathStep& step = BoardPathGraph::kPathSteps[k];
        Relax(node, origin + offsets[k], row + step.rowOffset, column + step.columnOffset, step.cost);
    }
}

// A usable link cell, rare on a board, takes the graph's own listing.
void BoardPathSearch::ExpandListed(BoardPathGraph& graph, PathNode* node)
{
    listed.clear();
    graph.BoardPathGraph::ListNeighbours(int32_t(node->state), listed);
    for (const StateCost& entry : listed)
        if (entry.cost != NoStepCost)
            Relax(node, entry.state, entry.state / columns, entry.state % columns, entry.cost);
}

// A closed cell reached more cheaply takes the new route but is not
// expanded again.
void BoardPathSearch::Relax(PathNode* node, int32_t state, int32_t row, int32_t column, float stepCost)
{
    PathNode* child = NodeOf(state);
    const float newCost = node->costFromStart + stepCost;
    const bool known = child->inOpen || child->inClosed;
    if (known && !(child->costFromStart > newCost))
        return;
    child->parent = node;
    child->costFromStart = newCost;
    child->estimateToGoal = Estimate(row, column);
    child->totalCost = PathNode::SumCosts(child->costFromStart, child->estimateToGoal);
    if (!known)
        open.Push(child);
    else if (child->inOpen)
        open.Update(child);
}
