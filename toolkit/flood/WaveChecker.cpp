/*
 * Floods the board breadth first from its start cell, marking each grid cell it touches as reached
 * or blocked. Run seeds the frontier through Visit; Expand then swaps the two frontier lists and
 * visits the neighbours of each cell, until a round adds nothing. Items on blocked cells and on
 * both ends of a followed link are told. Init must come before Run, as it supplies the board and
 * the grid size.
 */
#include "toolkit/flood/WaveChecker.h"

#include "toolkit/flood/IWaveBoard.h"
#include "toolkit/flood/IWaveItem.h"

#include <algorithm>
#include <utility>

void WaveChecker::Init(int32_t rowCount, int32_t columnCount, IWaveBoard* waveBoard)
{
    Clear();
    rows = std::max(0, rowCount);
    columns = std::max(0, columnCount);
    // Cells lie row by row: with 10 columns, row 2, column 3 is index 23.
    grid.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), kUnvisited);
    // Twice a row's width holds a usual frontier: a run allocates nothing.
    current.reserve(2 * static_cast<size_t>(columns));
    next.reserve(2 * static_cast<size_t>(columns));
    board = waveBoard;
}

void WaveChecker::Clear()
{
    current.clear();
    next.clear();
    std::fill(grid.begin(), grid.end(), kUnvisited);
}

void WaveChecker::Run()
{
    if (!board)
        return;
    NCell start;
    board->GetStartCell(&start);
    Clear();
    Visit(start.row, start.column);
    while (!next.empty())
        Expand();
}

bool WaveChecker::IsReached(int32_t row, int32_t column) const
{
    return IsInside(row, column)
        && grid[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)] == kReached;
}

bool WaveChecker::IsInside(int32_t row, int32_t column) const
{
    return row >= 0 && row < rows && column >= 0 && column < columns;
}

int32_t& WaveChecker::At(int32_t row, int32_t column)
{
    return grid[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
}

void WaveChecker::Expand()
{
    // Visit appends to next while current is walked, so the two must stay separate lists.
    std::swap(current, next);
    next.clear();
    for (const NCell cell : current) {
        // Left, up, right, down: the order items are told in.
        Visit(cell.row, cell.column - 1);
        Visit(cell.row - 1, cell.column);
        Visit(cell.row, cell.column + 1);
        Visit(cell.row + 1, cell.column);
    }
}

void WaveChecker::Visit(int32_t row, int32_t column)
{
    if (!IsInside(row, column) || At(row, column) != kUnvisited)
        return;
    // Passability is asked first, so a usable link on a passable cell is not followed.
    if (board->IsCellPassable(row, column)) {
        At(row, column) = kReached;
        next.push_back({ row, column });
    } else if (board->IsLinkUsable(row, column)) {
        At(row, column) = kReached;
        next.push_back({ row, column });
        FollowLink(row, column);
    } else {
        At(row, column) = kBlocked;
        TellItemAt(row, column);
    }
}

void WaveChecker::FollowLink(int32_t row, int32_t column)
{
    // Starts as "no link", so a board that leaves it untouched leads nowhere.
    NCell far { IWaveBoard::kNoLinkLimit, IWaveBoard::kNoLinkLimit };
    board->GetLinkedCell(&far, row, column);
    // A missing far end, or one off the grid, leads nowhere and tells nobody.
    if (far.row <= IWaveBoard::kNoLinkLimit || far.column <= IWaveBoard::kNoLinkLimit
        || !IsInside(far.row, far.column))
        return;
    // The old mark is not looked at: a far end blocked earlier becomes reached. Marking it here
    // also keeps Visit from following the link back.
    At(far.row, far.column) = kReached;
    next.push_back(far);
    TellItemAt(row, column);
    TellItemAt(far.row, far.column);
}

void WaveChecker::TellItemAt(int32_t row, int32_t column)
{
    if (IWaveItem* item = board->GetWaveItemAt(row, column))
        item->SetAccessible(true);
}
