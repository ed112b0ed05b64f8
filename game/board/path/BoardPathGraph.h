#pragma once

#include "game/board/path/BoardPathSearch.h"
#include "game/board/path/Graph.h"
#include "toolkit/flood/NCell.h"
#include "game/board/path/PathSolver.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The transport link of one cell as the path rules read it.
struct PathCellLink {
    // The other end; -10000 for both when the cell has no linked cell.
    int32_t linkedRow = NoLink;
    int32_t linkedColumn = NoLink;
    bool open = false;
    bool blocked = false;

    static constexpr int32_t NoLink = -10000;
    bool HasLinkedCell() const { return linkedRow != NoLink && linkedColumn != NoLink; }
};

// The board as the path solver's graph: a state is a cell index
// (row x columns + column), a step goes to one of the eight cells around, and
// a usable transport link lets a walker go on from the cells around its far
// end. The board derives from this class and answers the few cell facts
// below; the walking rules, the path queries and the solver live here.
class BoardPathGraph : public pathgraph::Graph {
public:
    struct PathStep {
        int32_t rowOffset;
        int32_t columnOffset;
        float cost;
    };
    // Clockwise from east; the order decides which of two equal routes is taken.
    static constexpr PathStep kPathSteps[8] = {
        { 0, +1, 1.0f }, { +1, +1, 1.41f }, { +1, 0, 1.0f }, { +1, -1, 1.41f },
        { 0, -1, 1.0f }, { -1, -1, 1.41f }, { -1, 0, 1.0f }, { -1, +1, 1.41f },
    };

    // The board's grid rebuild must call ResetPaths: cell indexes change meaning.
    explicit BoardPathGraph(uint32_t nodesPerBlock);

    // Approximate straight-line distance in cells. It overestimates a little,
    // and routes depend on exactly these values.
    float EstimateCost(int32_t fromState, int32_t toState) override;
    // The same estimate from the rows and columns between the cells: the
    // square root by halving the float's exponent and mantissa together,
    // exact for even powers of two, a little high in between.
    static float DistanceEstimate(int64_t rowDelta, int64_t columnDelta)
    {
        const float squared = float(rowDelta * rowDelta + columnDelta * columnDelta);
        return std::bit_cast<float>(((std::bit_cast<int32_t>(squared) - 0x3F800000) >> 1) + 0x3F800000);
    }
    // Eight entries around the cell, or sixteen when its link is usable; a
    // step that cannot be taken is listed with NoStepCost.
    void ListNeighbours(int32_t state, std::vector<StateCost>& list) override;
    void DescribeState(int32_t) override {}
    bool IsValidStep(int32_t originRow, int32_t originColumn, int32_t columnOffset, int32_t rowOffset,
                     int32_t targetRow, int32_t targetColumn);

    // Kinds 1, 5 and 6, and any cell of the current path-search target.
    // Inline: every expansion asks about eight cells.
    bool IsCellWalkable(int32_t index) const { return IsWalkableOfKind(index, GetPathCellKind(index)); }
    // The same answers for a cell whose kind has just been asked: the board
    // is not asked it again.
    bool IsWalkableOfKind(int32_t index, int32_t kind) const
    {
        if (kind == kFreeGround || kind == kStationCell || kind == kLinkEnd)
            return true;
        return IsPathTargetOnCell(index);
    }
    bool IsSpecialWalkableOfKind(int32_t index, int32_t kind) const
    {
        return (terrainOnly && kind != kImpassable) || (passPickUps && IsPickUpOnCell(index));
    }
    bool IsCellBlocked(int32_t index) const { return !IsCellWalkable(index); }
    // Cells a query may enter besides the walkable ones (terrain-only and
    // pass-pick-ups queries).
    bool IsSpecialWalkable(int32_t index) const
    {
        return IsTerrainWalkable(index) || (passPickUps && IsPickUpOnCell(index));
    }
    bool IsTerrainWalkable(int32_t index) const { return terrainOnly && GetPathCellKind(index) != kImpassable; }
    // Both ends are link cells with open links and this end is not blocked.
    bool IsCellLinkUsable(int32_t index) const;

    // The reachability flood's view of the same cells; (row, column) inside the grid.
    bool IsCellPassable(int32_t row, int32_t column) const;
    bool IsCellNotPassable(int32_t row, int32_t column) const { return !IsCellPassable(row, column); }
    bool IsLinkUsable(int32_t row, int32_t column) const;
    // The far end of the cell's link when both ends are open link cells;
    // (-10000, -10000) otherwise.
    NCell GetLinkedCell(int32_t row, int32_t column) const;

    // The route from the start cell to the goal cell; empty when there is
    // none, when both are the same cell or when either lies before the grid.
    // With stopAtTarget the route ends on the first cell of the path-search
    // target it reaches. The list stays valid until the next query.
    const std::vector<NCell>& FindCellPath(bool passPickUps, int32_t goalRow, int32_t goalColumn, int32_t startRow,
                                           int32_t startColumn, bool stopAtTarget);
    // Pixels along the path (16 a straight step, 22.56 a diagonal one),
    // stopping before the first cell for which stopAt says so; -1 when empty.
    static float GetPathLength(const std::vector<NCell>& path, const std::function<bool(const NCell&)>& stopAt = {});

    // While set, every cell whose kind is not 2 may be entered.
    void SetTerrainOnlyPaths(bool on) { terrainOnly = on; }
    void ResetPaths()
    {
        solver.Reset();
        search.Reset();
    }
    // The board's own search, which the queries use.
    BoardPathSearch& GetPathSearch() { return search; }
    // The same search over the general graph interface, kept as the
    // reference the board's own search is held to.
    PathSolver& GetPathSolver() { return solver; }
    const PathSolver& GetPathSolver() const { return solver; }
    const std::vector<NCell>& GetLastPath() const { return lastPath; }

protected:
    friend class BoardPathSearch;
    // A query that keeps only part of its route says which.
    void SetLastPath(std::vector<NCell> path) { lastPath = std::move(path); }

    // The facts of the cell grid the board answers. Indexes lie inside the
    // grid; a missing cell raises counted::NullPointerException.
    virtual int32_t GetPathColumns() const = 0;
    virtual int32_t GetPathRows() const = 0;
    virtual int32_t GetPathCellKind(int32_t index) const = 0;
    // The board has a path-search target and it occupies the cell.
    virtual bool IsPathTargetOnCell(int32_t index) const = 0;
    // The cell's occupant is a resource, a bonus or a transport item.
    virtual bool IsPickUpOnCell(int32_t index) const = 0;
    virtual PathCellLink GetPathCellLink(int32_t index) const = 0;

private:
    static constexpr int32_t kFreeGround = 1;
    static constexpr int32_t kImpassable = 2;
    static constexpr int32_t kStationCell = 5;
    static constexpr int32_t kLinkEnd = 6;

    struct GridSize {
        int32_t columns;
        int32_t rows;
    };
    void ListRing(GridSize grid, int32_t originRow, int32_t originColumn, float costFactor, bool clampRefused,
                  std::vector<StateCost>& list);
    bool IsOpenLinkEnd(int32_t index) const;
    int32_t ClampedIndex(int32_t row, int32_t column) const;

    PathSolver solver;
    BoardPathSearch search;
    std::vector<int32_t> states;
    std::vector<NCell> lastPath;
    bool passPickUps = false;
    bool terrainOnly = false;
    struct {
        int32_t state = -1;
        int32_t columns = 0;
        int32_t row = 0;
        int32_t column = 0;
    } estimateGoal;
};
