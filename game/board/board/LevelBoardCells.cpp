/*
 * Builds the level's cells, fills in passability and fog from the level description, and answers
 * questions about single cells. The cells lie row by row in one list, at row * columns + column,
 * and must exist before passabilities are written into them. GetCell returns an empty pointer
 * outside the grid, while CellIndex clamps and CellAt throws on a bad index. IsCutOffByRide runs a
 * flood of its own through a probe that forwards to the board, with ridesIgnored set so that
 * GetPathCellLink reports no link as blocked.
 */
#include "game/board/board/LevelBoard.h"

#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IUnitsRoster.h"

#include <algorithm>
#include <cstdio>

namespace {

// Pads to two digits, so row 7 reads "07"; the loaders pass a zero-based index, so the first line
// is "00".
std::string RowNumber(size_t row)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(row));
    return text;
}

} // namespace

// Needs columns to be nonzero already, since it turns each index into a row and a column: with 64
// columns, index 130 becomes row 2, column 2.
void LevelBoard::BuildCellGrid(int32_t count)
{
    // GetCell hands out counted pointers, so a cell may outlive this list; clearing the list alone
    // would leave such a cell with its old contents.
    for (const CellPtr& cell : cells)
        cell->Reset();
    cells.clear();
    cellCount = count;
    cells.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++)
        cells.emplace_back(new BoardCell(i / columns, i % columns));
    drawOrder.Reset(rows, this);
    ResetPaths();
}

void LevelBoard::LoadPassabilities(const counted::ptr<LevelDescription>& levelDescription)
{
    const LevelDescription& level = *levelDescription;
    const std::vector<std::string>& passRows = level.passabilityRows;
    columns = level.passabilityColumnCount;
    rows = level.passabilityRowCount;
    if (static_cast<int32_t>(passRows.size()) != rows)
        ContentFatal("wrong passabilities rows count");
    // The flood and the fog grid cover 64 x 44 cells only: a level of
    // another size would have them address the wrong cells.
    if (columns != kColumns || rows != kRows)
        ContentFatal("the grid must be 64 columns by 44 rows");
    for (size_t r = 0; r < passRows.size(); r++) {
        const std::string& line = passRows[r];
        if (static_cast<int32_t>(line.size()) != columns)
            ContentFatal("wrong passabilities columns count in line '" + RowNumber(r) + "'");
        // Only '0' blocks a cell; every other character makes it free.
        for (int32_t c = 0; c < columns; c++)
            cells[static_cast<size_t>(static_cast<int32_t>(r) * columns + c)]->kind =
                line[static_cast<size_t>(c)] == '0' ? BoardCell::kImpassable : BoardCell::kFree;
    }
}

void LevelBoard::LoadFog(const counted::ptr<LevelDescription>& levelDescription)
{
    fogGrid.clear();
    const std::vector<std::string>& fogRows = levelDescription->fogRows;
    // The grid gets its full size of zeroes before the rows are looked at, so a level without fog
    // rows still has a valid grid.
    fogGrid.assign(static_cast<size_t>(kCellCount), 0);
    if (fogRows.empty())
        return;
    if (fogRows.size() != static_cast<size_t>(kRows))
        ContentFatal("wrong fog rows count");
    for (size_t r = 0; r < fogRows.size(); r++) {
        const std::string& line = fogRows[r];
        if (line.size() != static_cast<size_t>(kColumns))
            ContentFatal("wrong fog columns count in line '" + RowNumber(r) + "'");
        // Characters other than '1' and '2' count as 0. The value for row 1, column 2 goes to
        // index 66.
        for (size_t c = 0; c < line.size(); c++)
            fogGrid[r * kColumns + c] = line[c] == '2' ? 2 : line[c] == '1' ? 1 : 0;
    }
}

bool LevelBoard::IsInsideGrid(int32_t row, int32_t column) const
{
    // The size test also covers a cell list that is still empty or shorter than rows * columns.
    return row >= 0 && column >= 0 && row < rows && column < columns &&
           static_cast<size_t>(row * columns + column) < cells.size();
}

LevelBoard::CellPtr LevelBoard::GetCell(int32_t column, int32_t row) const
{
    // Rows and columns are checked apart: a column past the edge is not a
    // cell of the next row.
    if (!IsInsideGrid(row, column))
        return CellPtr();
    return cells[static_cast<size_t>(row * columns + column)];
}

// Clamps the index to the list: with 64 by 44 cells, row 50, column 0 gives 3200 and comes back as
// 2815. The 64-bit product cannot overflow before the clamp. With no cells, index 0 or above
// yields -1, which CellAt rejects.
int32_t LevelBoard::CellIndex(int32_t row, int32_t column) const
{
    const int64_t index = static_cast<int64_t>(row) * columns + column;
    if (index >= cellCount)
        return cellCount - 1;
    return index < 0 ? 0 : static_cast<int32_t>(index);
}

const BoardCell& LevelBoard::CellAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= cells.size())
        throw new counted::NullPointerException();
    return *cells[static_cast<size_t>(index)];
}

bool LevelBoard::IsCellOfKind(int32_t row, int32_t column, int32_t kind) const
{
    // Negative values must stop here, because CellIndex would turn row -1 into cell 0 and the
    // answer would be about that cell.
    if (row < 0 || column < 0)
        return false;
    return CellAt(CellIndex(row, column)).kind == kind;
}

bool LevelBoard::IsItemOnCell(int32_t row, int32_t column, const ItemPtr& item) const
{
    if (row < 0 || column < 0 || !item.IsValid())
        return false;
    const BoardCell& cell = CellAt(CellIndex(row, column));
    // Compares identity, not equality, and looks at the occupant only; an item standing as the
    // second object is not found.
    return cell.occupant.IsValid() && RawPtr(cell.occupant) == RawPtr(item);
}

bool LevelBoard::IsCellFreeOfUnits(int32_t row, int32_t column)
{
    return Units().IsCellFree(row, column);
}

int32_t LevelBoard::GetPathCellKind(int32_t index) const
{
    return CellAt(index).kind;
}

bool LevelBoard::IsPathTargetOnCell(int32_t index) const
{
    // Without the validity test, an unset target could match a cell that has no occupant.
    return pathTarget.IsValid() && RawPtr(CellAt(index).occupant) == RawPtr(pathTarget);
}

bool LevelBoard::IsPickUpOnCell(int32_t index) const
{
    const BoardCell& cell = CellAt(index);
    if (!cell.occupant.IsValid())
        return false;
    const BoardItem& item = *cell.occupant;
    return item.IsKind("RESOURCE") || item.IsKind("BONUS") || item.IsSubKind("TRANSPORT");
}

PathCellLink LevelBoard::GetPathCellLink(int32_t index) const
{
    const BoardCell& cell = CellAt(index);
    PathCellLink link;
    link.linkedRow = cell.linkedRow;
    link.linkedColumn = cell.linkedColumn;
    link.open = cell.linkOpen;
    // The cell keeps its own flag; ridesIgnored only masks it in the answer, for the length of the
    // flood in IsCutOffByRide.
    link.blocked = cell.linkBlocked && !ridesIgnored;
    return link;
}

void LevelBoard::GetStartCell(NCell* out)
{
    // The counted pointer is held in a local so that the manager stays alive while the roster is
    // used. A missing manager, or one that is no roster, gives a default NCell.
    const counted::ptr<BaseManager> units = GetUnitsManager();
    auto* roster = dynamic_cast<IUnitsRoster*>(RawPtr(units));
    *out = roster ? roster->GetCastleCell() : NCell{};
}

IWaveItem* LevelBoard::GetWaveItemAt(int32_t row, int32_t column)
{
    // GetCell takes the column first, the reverse of this method's order.
    const CellPtr cell = GetCell(column, row);
    if (!cell.IsValid())
        return nullptr;
    // A ladder's or a rope's end stands on its cell only as the second
    // object: the flood must reach it there to make the item buildable.
    if (cell->occupant.IsValid())
        return cell->occupant->GetWaveItem();
    return cell->secondObject.IsValid() ? cell->secondObject->GetWaveItem() : nullptr;
}

namespace {

// The flood's board with every crossing free; it tells no item anything and
// only notes whether it met the one it looks for.
class RideFreeProbe : public IWaveBoard {
public:
    RideFreeProbe(LevelBoard& levelBoard, IWaveItem* wanted) : board(levelBoard), target(wanted) {}

    void GetStartCell(NCell* out) override { board.GetStartCell(out); }
    bool IsCellPassable(int32_t row, int32_t column) override { return board.IsCellPassable(row, column); }
    bool IsCellNotPassable(int32_t row, int32_t column) override { return board.IsCellNotPassable(row, column); }
    bool IsLinkUsable(int32_t row, int32_t column) override { return board.IsLinkUsable(row, column); }
    void GetLinkedCell(NCell* out, int32_t row, int32_t column) override { board.GetLinkedCell(out, row, column); }
    IWaveItem* GetWaveItemAt(int32_t row, int32_t column) override
    {
        // Once met, the result sticks and the board is no longer asked. Returning null keeps the
        // flood from getting hold of any item, so the real items stay untouched.
        met = met || board.GetWaveItemAt(row, column) == target;
        return nullptr;
    }

    bool Met() const { return met; }

private:
    LevelBoard& board;
    IWaveItem* target;
    bool met = false;
};

} // namespace

// Tells whether a flood reaches the item once blocked links are ignored. It does not test whether
// the item is reachable now, so the answer means "cut off" only for an item already known to be
// unreachable. With no blocked link, or an item the board does not find, it is false without a
// flood.
bool LevelBoard::IsCutOffByRide(const BoardItem& item)
{
    const bool rideUnderWay
        = std::any_of(cells.begin(), cells.end(), [](const CellPtr& cell) { return cell->linkBlocked; });
    const ItemPtr entry = FindItemRef(&item);
    if (!rideUnderWay || !entry.IsValid())
        return false;
    RideFreeProbe probe(*this, entry->GetWaveItem());
    WaveChecker wave;
    wave.Init(rows, columns, &probe);
    // Must be set for the run alone: left on, later link queries would report occupied crossings
    // as open.
    ridesIgnored = true;
    wave.Run();
    ridesIgnored = false;
    return probe.Met();
}
