#pragma once

#include "game/board/path/BoardPathGraph.h"

#include <string>
#include <utility>
#include <vector>

namespace k3test {

// A cell grid for the path rules, drawn as text, one string per row:
// '0' impassable terrain (kind 2), 'S' a station cell (kind 5), an upper-case
// letter a cell occupied by the item of that letter (kind 3), anything else
// free ground (kind 1). Links are added by hand.
class PathGrid : public BoardPathGraph {
public:
    explicit PathGrid(const std::vector<std::string>& rows, uint32_t nodesPerBlock = 1);

    // Makes both cells link ends (kind 6) leading to each other, both open.
    void Link(NCell a, NCell b);
    void SetLinkOpen(NCell cell, bool open);
    void SetLinkBlocked(NCell cell, bool blocked);
    // The item whose cells count as walkable; 0 for none.
    void SetTarget(char item) { target = item; }
    // Items a pass-pick-ups query may walk over (resources, bonuses, transport).
    void SetPickUps(const std::string& items) { pickUps = items; }

    int32_t Index(NCell cell) const { return cell.row * columns + cell.column; }
    char ItemAt(NCell cell) const;

protected:
    int32_t GetPathColumns() const override { return columns; }
    int32_t GetPathRows() const override { return rows; }
    int32_t GetPathCellKind(int32_t index) const override
    {
        if (index < 0 || size_t(index) >= kinds.size())
            RaiseMissingCell();
        return kinds[size_t(index)];
    }
    bool IsPathTargetOnCell(int32_t index) const override;
    bool IsPickUpOnCell(int32_t index) const override;
    PathCellLink GetPathCellLink(int32_t index) const override { return At(index).link; }

private:
    struct Cell {
        char item;
        PathCellLink link;
    };
    // Outside the grid, as an empty cell would.
    [[noreturn]] static void RaiseMissingCell();
    const Cell& At(int32_t index) const;
    Cell& At(NCell cell) { return const_cast<Cell&>(std::as_const(*this).At(Index(cell))); }

    // Kinds apart from the rest: they are read most.
    std::vector<int32_t> kinds;
    std::vector<Cell> cells;
    int32_t columns = 0;
    int32_t rows = 0;
    char target = 0;
    std::string pickUps;
};

} // namespace k3test
