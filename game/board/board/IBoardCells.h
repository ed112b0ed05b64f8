#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/board/BoardCell.h"

#include <cstdint>

class BoardItem;

// What stands on the board's cells, for callers that walk or look at the
// grid (workers, transport links, the items' world). Cells are addressed by
// (row, column) from the top left unless a name says otherwise. The records
// are the board's own: a caller may change a cell's fields (links, kinds),
// and the board re-reads them at its next reachability run.
class IBoardCells {
public:
    virtual ~IBoardCells() = default;

    virtual int32_t GetColumns() const = 0;
    virtual int32_t GetRows() const = 0;
    // Row and column are checked apart: a column past the edge is not a cell
    // of the next row.
    virtual bool IsInsideGrid(int32_t row, int32_t column) const = 0;
    // Column first; empty outside the grid.
    virtual counted::ptr<BoardCell> GetCell(int32_t column, int32_t row) const = 0;
    // Row first; empty outside the grid.
    virtual counted::ptr<BoardCell> GetCellByRowCol(int32_t row, int32_t column) const = 0;
    // row x columns + column, clamped to the first and the last cell.
    virtual int32_t CellIndex(int32_t row, int32_t column) const = 0;
    // The cell's kind now (BoardCell::kFree ...); false for a negative row or
    // column, larger ones are clamped as CellIndex does.
    virtual bool IsCellOfKind(int32_t row, int32_t column, int32_t kind) const = 0;
    // The item is the cell's occupant; false for an empty item or a negative
    // row or column, larger ones clamped.
    virtual bool IsItemOnCell(int32_t row, int32_t column, const counted::ptr<BoardItem>& item) const = 0;
    // The occupant (empty when none); a cell outside the grid raises
    // counted::NullPointerException.
    virtual counted::ptr<BoardItem> GetItemAt(int32_t row, int32_t column) const = 0;
    // The cell's second object (a link's far end, a notify flag's item);
    // raises as GetItemAt does.
    virtual counted::ptr<BoardItem> GetCellObjectAt(int32_t row, int32_t column) const = 0;
    // No worker stands on the cell; raises counted::NullPointerException
    // without a units manager.
    virtual bool IsCellFreeOfUnits(int32_t row, int32_t column) = 0;
    // Under the level's fog; false without one or once it is cleared.
    virtual bool IsCellFogged(int32_t row, int32_t column) = 0;
};
