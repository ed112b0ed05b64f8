/*
 * Turns rows of text into the cell kinds, items and links that BoardPathGraph asks for through its
 * virtual queries, and lets tests alter the links afterwards.
 */
#include "tests/game/board/path/PathGrid.h"

#include "framework/util/CountedPtr.h"

#include <stdexcept>

namespace k3test {

PathGrid::PathGrid(const std::vector<std::string>& text, uint32_t nodesPerBlock)
    : BoardPathGraph(nodesPerBlock), columns(text.empty() ? 0 : int32_t(text.front().size())), rows(int32_t(text.size()))
{
    for (const std::string& line : text) {
        // Index multiplies the row by one common width, so a row of another length would shift the
        // cells after it.
        if (int32_t(line.size()) != columns)
            throw std::invalid_argument("rows of a path grid differ in length");
        for (char c : line) {
            const bool item = c >= 'A' && c <= 'Z';
            kinds.push_back(c == '0' ? 2 : c == 'S' ? 5 : item ? 3 : 1);
            cells.push_back({ item ? c : char(0), {} });
        }
    }
}

void PathGrid::Link(NCell a, NCell b)
{
    // The kind drawn in the text is overwritten, even impassable terrain; the cell's item letter
    // stays.
    kinds.at(size_t(Index(a))) = kinds.at(size_t(Index(b))) = 6;
    At(a).link = { b.row, b.column, true, false };
    At(b).link = { a.row, a.column, true, false };
}

void PathGrid::SetLinkOpen(NCell cell, bool open)
{
    At(cell).link.open = open;
}

void PathGrid::SetLinkBlocked(NCell cell, bool blocked)
{
    At(cell).link.blocked = blocked;
}

char PathGrid::ItemAt(NCell cell) const
{
    return At(Index(cell)).item;
}

bool PathGrid::IsPathTargetOnCell(int32_t index) const
{
    // Cells without an item hold 0 as well, so without the first check no target would match them
    // all.
    return target != 0 && At(index).item == target;
}

bool PathGrid::IsPickUpOnCell(int32_t index) const
{
    const char item = At(index).item;
    return item != 0 && pickUps.find(item) != std::string::npos;
}

void PathGrid::RaiseMissingCell()
{
    throw new counted::NullPointerException();
}

const PathGrid::Cell& PathGrid::At(int32_t index) const
{
    if (index < 0 || size_t(index) >= cells.size())
        RaiseMissingCell();
    return cells[size_t(index)];
}

} // namespace k3test
