#pragma once

#include "game/board/path/PathNode.h"
#include "game/board/path/PathOpenList.h"
#include "game/board/path/PathSolver.h"

#include <cstdint>
#include <vector>

class BoardPathGraph;

// The board's own A*: the same order, ties, costs, estimate and no-reopen
// rule as PathSolver over the board's graph, so it finds the same routes, but
// it steps from a cell to the cells around it in place, with one node per
// cell in a flat table. A cell's facts (kind, walkable, enterable) are asked
// of the board once per search, or once for good after Freeze.
class BoardPathSearch {
public:
    BoardPathSearch() = default;
    BoardPathSearch(const BoardPathSearch&) = delete;
    BoardPathSearch& operator=(const BoardPathSearch&) = delete;

    // As PathSolver::Solve on the board's graph; states are cell indexes.
    PathResult Solve(BoardPathGraph& graph, int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut,
                     float& costOut);
    // Asks the board about every cell now and never again until Reset: for
    // a grid whose cells will not change (and a search without a target).
    void Freeze(BoardPathGraph& graph);
    // Forgets every node and cell fact; needed whenever states change meaning.
    void Reset();
    // Nodes taken off the open list by the last search.
    uint32_t ExpandedCount() const { return expanded; }

private:
    // What a search reads of a cell, in the bits of one byte.
    static constexpr uint32_t kWalkable = 1;
    static constexpr uint32_t kEnterable = 2;
    static constexpr uint32_t kLinkEnd = 4;

    // A cell's facts with the search that learnt them above the low byte.
    uint32_t Facts(BoardPathGraph& graph, int32_t index)
    {
        const uint32_t known = facts[size_t(index)];
        return (known >> 8) == factFrame ? known : Learn(graph, index);
    }
    uint32_t Learn(BoardPathGraph& graph, int32_t index);
    void Prepare(BoardPathGraph& graph);
    PathNode* NodeOf(int32_t state);
    float Estimate(int32_t row, int32_t column) const;
    void ExpandRing(BoardPathGraph& graph, PathNode* node, int32_t row, int32_t column);
    void ExpandInside(BoardPathGraph& graph, PathNode* node, int32_t row, int32_t column);
    void ExpandListed(BoardPathGraph& graph, PathNode* node);
    void Relax(PathNode* node, int32_t state, int32_t row, int32_t column, float stepCost);

    std::vector<PathNode> nodes;
    std::vector<uint32_t> facts;
    // The index step to each of the eight cells around, for this grid.
    int32_t offsets[8] = {};
    PathOpenList open;
    std::vector<StateCost> listed;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t goalRow = 0;
    int32_t goalColumn = 0;
    int32_t frame = 0;
    uint32_t factFrame = 0;
    bool frozen = false;
    uint32_t expanded = 0;
};
