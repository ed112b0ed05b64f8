#include "game/board/path/BoardPathGraph.h"

#include <algorithm>
#include <bit>

BoardPathGraph::BoardPathGraph(uint32_t nodesPerBlock) : solver(this, nodesPerBlock) {}

float BoardPathGraph::EstimateCost(int32_t fromState, int32_t toState)
{
    const int32_t columns = GetPathColumns();
    // A search asks for one goal over and over.
    if (toState != estimateGoal.state || columns != estimateGoal.columns)
        estimateGoal = { toState, columns, toState / columns, toState % columns };
    return DistanceEstimate(fromState / columns - estimateGoal.row, fromState % columns - estimateGoal.column);
}

void BoardPathGraph::ListNeighbours(int32_t state, std::vector<StateCost>& list)
{
    const GridSize grid{ GetPathColumns(), GetPathRows() };
    const int32_t row = state / grid.columns;
    const int32_t column = state % grid.columns;
    if (!IsCellLinkUsable(state)) {
        ListRing(grid, row, column, 1.0f, false, list);
        return;
    }
    // A walker stepping onto a link cell goes on from the cells around the
    // far end, at twice the cost; the far end itself is not a step.
    const PathCellLink link = GetPathCellLink(state);
    ListRing(grid, row, column, 1.0f, false, list);
    ListRing(grid, link.linkedRow, link.linkedColumn, 2.0f, true, list);
}

// Refused steps stay in the list so that every ring has eight entries; only
// those of a far-end ring are kept inside the grid.
void BoardPathGraph::ListRing(GridSize grid, int32_t originRow, int32_t originColumn, float costFactor,
                              bool clampRefused, std::vector<StateCost>& list)
{
    const int32_t lastCell = grid.columns * grid.rows - 1;
    const bool originInside =
        originRow >= 0 && originRow < grid.rows && originColumn >= 0 && originColumn < grid.columns;
    const size_t first = list.size();
    list.resize(first + 8);
    StateCost* out = list.data() + first;
    if (!originInside) {
        for (int k = 0; k < 8; ++k) {
            const PathStep& step = kPathSteps[k];
            const int32_t row = originRow + step.rowOffset;
            const int32_t column = originColumn + step.columnOffset;
            const int32_t index = row * grid.columns + column;
            const bool valid = IsValidStep(originRow, originColumn, step.columnOffset, step.rowOffset, row, column);
            out[k] = valid ? StateCost{ std::min(index, lastCell), step.cost * costFactor }
                           : StateCost{ clampRefused ? std::min(index, lastCell) : index, NoStepCost };
        }
        return;
    }
    // Around a cell of the grid the straight neighbours are also the side
    // cells of the diagonal steps: each is tested once, and a diagonal
    // between two blocked sides is refused without looking at its cell.
    const int32_t origin = originRow * grid.columns + originColumn;
    const bool inside[8] = {
        originColumn + 1 < grid.columns,
        originRow + 1 < grid.rows && originColumn + 1 < grid.columns,
        originRow + 1 < grid.rows,
        originRow + 1 < grid.rows && originColumn > 0,
        originColumn > 0,
        originRow > 0 && originColumn > 0,
        originRow > 0,
        originRow > 0 && originColumn + 1 < grid.columns,
    };
    int32_t index[8];
    for (int k = 0; k < 8; ++k)
        index[k] = origin + kPathSteps[k].rowOffset * grid.columns + kPathSteps[k].columnOffset;
    bool sideBlocked[8] = {};
    bool valid[8] = {};
    for (int k = 0; k < 8; k += 2) {
        if (!inside[k])
            continue;
        const bool walkable = IsCellWalkable(index[k]);
        sideBlocked[k] = !walkable;
        valid[k] = walkable || IsSpecialWalkable(index[k]);
    }
    // The side cells of diagonal k are the straight steps k - 1 and k + 1.
    for (int k = 1; k < 8; k += 2)
        valid[k] = inside[k] && !(sideBlocked[k - 1] && sideBlocked[(k + 1) % 8]) &&
                   (IsCellWalkable(index[k]) || IsSpecialWalkable(index[k]));
    for (int k = 0; k < 8; ++k) {
        const int32_t clamped = std::min(index[k], lastCell);
        out[k] = valid[k] ? StateCost{ clamped, kPathSteps[k].cost * costFactor }
                          : StateCost{ clampRefused ? clamped : index[k], NoStepCost };
    }
}

bool BoardPathGraph::IsValidStep(int32_t originRow, int32_t originColumn, int32_t columnOffset, int32_t rowOffset,
                                 int32_t targetRow, int32_t targetColumn)
{
    const int32_t columns = GetPathColumns();
    if (targetColumn < 0 || targetColumn >= columns || targetRow < 0 || targetRow >= GetPathRows())
        return false;
    // A corner may be cut when one of the two cells beside it is free.
    if (rowOffset != 0 && columnOffset != 0 &&
        IsCellBlocked((originRow + rowOffset) * columns + originColumn) &&
        IsCellBlocked(originRow * columns + originColumn + columnOffset))
        return false;
    const int32_t target = ClampedIndex(targetRow, targetColumn);
    return IsCellWalkable(target) || IsSpecialWalkable(target);
}

bool BoardPathGraph::IsCellLinkUsable(int32_t index) const
{
    if (GetPathCellKind(index) != kLinkEnd)
        return false;
    const PathCellLink link = GetPathCellLink(index);
    if (!link.HasLinkedCell() || !link.open || link.blocked)
        return false;
    return IsOpenLinkEnd(ClampedIndex(link.linkedRow, link.linkedColumn));
}

bool BoardPathGraph::IsOpenLinkEnd(int32_t index) const
{
    return index >= 0 && GetPathCellKind(index) == kLinkEnd && GetPathCellLink(index).open;
}

bool BoardPathGraph::IsCellPassable(int32_t row, int32_t column) const
{
    if (row < 0 || column < 0)
        return false;
    const int32_t kind = GetPathCellKind(ClampedIndex(row, column));
    return kind == kFreeGround || kind == kStationCell;
}

bool BoardPathGraph::IsLinkUsable(int32_t row, int32_t column) const
{
    return row >= 0 && column >= 0 && IsCellLinkUsable(ClampedIndex(row, column));
}

// Unlike IsLinkUsable this looks from the far end: it must be an open link
// cell whose own other end is an open link cell too.
NCell BoardPathGraph::GetLinkedCell(int32_t row, int32_t column) const
{
    const NCell none{ PathCellLink::NoLink, PathCellLink::NoLink };
    if (row < 0 || column < 0)
        return none;
    const PathCellLink link = GetPathCellLink(ClampedIndex(row, column));
    if (!link.HasLinkedCell())
        return none;
    const int32_t far = ClampedIndex(link.linkedRow, link.linkedColumn);
    if (!IsOpenLinkEnd(far))
        return none;
    const PathCellLink back = GetPathCellLink(far);
    if (!back.HasLinkedCell() || !IsOpenLinkEnd(ClampedIndex(back.linkedRow, back.linkedColumn)))
        return none;
    return { link.linkedRow, link.linkedColumn };
}

const std::vector<NCell>& BoardPathGraph::FindCellPath(bool passPickUpsFlag, int32_t goalRow, int32_t goalColumn,
                                                       int32_t startRow, int32_t startColumn, bool stopAtTarget)
{
    lastPath.clear();
    states.clear();
    if (goalRow < 0 || goalColumn < 0 || startRow < 0 || startColumn < 0)
        return lastPath;
    // The flag is for this query only, also when a missing cell cuts it short.
    struct ClearAfterQuery {
        bool& flag;
        ~ClearAfterQuery() { flag = false; }
    } clearFlag{ passPickUps };
    passPickUps = passPickUpsFlag;
    float cost = 0;
    const PathResult result =
        search.Solve(*this, ClampedIndex(startRow, startColumn), ClampedIndex(goalRow, goalColumn), states, cost);
    if (result != PathSolved)
        return lastPath;
    const int32_t columns = GetPathColumns();
    for (int32_t state : states) {
        lastPath.push_back({ state / columns, state % columns });
        if (stopAtTarget && IsPathTargetOnCell(state))
            break;
    }
    return lastPath;
}

float BoardPathGraph::GetPathLength(const std::vector<NCell>& path, const std::function<bool(const NCell&)>& stopAt)
{
    if (path.empty())
        return -1.0f;
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        if (stopAt && stopAt(path[i]))
            break;
        const bool diagonal = path[i].row != path[i - 1].row && path[i].column != path[i - 1].column;
        length += diagonal ? 22.56f : 16.0f;
    }
    return length;
}

int32_t BoardPathGraph::ClampedIndex(int32_t row, int32_t column) const
{
    const int32_t columns = GetPathColumns();
    return std::min(row * columns + column, columns * GetPathRows() - 1);
}
