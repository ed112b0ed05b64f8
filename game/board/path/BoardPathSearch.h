#pragma once

#include "game/board/path/BoardOpenEntries.h"
#include "game/board/path/OpenList.h"
#include "game/board/path/PathSolver.h"

#include <cstdint>
#include <vector>

class BoardPathGraph;

// The board's own A*: the same order, ties, costs, estimate and no-reopen
// rule as PathSolver over the board's graph, so it finds the same routes, but
// it steps from a cell to the cells around it in place, with a 16-byte record
// per cell in a flat table and its open cells in the general solver's open
// list on cell indexes (OpenList<BoardOpenEntries>). A cell's facts
// (kind, walkable, enterable) are asked of the board once per search: the
// board's cells change between searches.
class BoardPathSearch {
public:
    BoardPathSearch() = default;
    BoardPathSearch(const BoardPathSearch&) = delete;
    BoardPathSearch& operator=(const BoardPathSearch&) = delete;

    // As PathSolver::Solve on the board's graph; states are cell indexes.
    PathResult Solve(BoardPathGraph& graph, int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut,
                     float& costOut);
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
    float Estimate(int32_t row, int32_t column) const;
    uint32_t StepsOf(BoardPathGraph& graph, int32_t row, int32_t column);
    uint32_t RingSteps(BoardPathGraph& graph, int32_t row, int32_t column);
    uint32_t InsideSteps(BoardPathGraph& graph, int32_t origin);
    void FollowSteps(int32_t cell, int32_t row, int32_t column, uint32_t steps);
    uint32_t CheaperSteps(int32_t cell, float cost, uint32_t steps) const;
    void ExpandListed(BoardPathGraph& graph, int32_t cell);
    // `fromCost` is the cost to `from`, read once for all its steps.
    void Relax(int32_t from, float fromCost, int32_t cell, int32_t row, int32_t column, float stepCost);
    void BuildPath(int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut) const;

    // A cell's record (BoardOpenEntries::Record): `mark` holds the search's
    // number above the two flags, so that an older search's record reads as
    // untouched.
    using CellRecord = BoardOpenEntries::Record;
    static constexpr uint32_t kOpen = 1;
    static constexpr uint32_t kClosed = 2;
    bool Touched(const CellRecord& record) const { return (record.mark >> 2) == search; }

    std::vector<uint32_t> facts;
    // The index step to each of the eight cells around, for this grid.
    int32_t offsets[8] = {};
    OpenList<BoardOpenEntries> open;
    std::vector<StateCost> listed;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t goalRow = 0;
    int32_t goalColumn = 0;
    uint32_t search = 0;
    uint32_t factFrame = 0;
    uint32_t expanded = 0;
};
