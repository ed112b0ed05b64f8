#include "tests/game/board/path/PathGrid.h"

#include "framework/util/CountedPtr.h"

#include <stdexcept>

namespace k3test {

PathGrid::PathGrid(const std::vector<std::string>& text, uint32_t nodesPerBlock)
    : BoardPathGraph(nodesPerBlock), columns(text.empty() ? 0 : int32_t(text.front().size())), rows(int32_t(text.size()))
{
    for (const std::string& line : text) {
        if (int32_t(line.size()) != columns)
            throw std::invalid_argument("rows of a path grid differ in length");
        for (char c : line) {
            if (c == '0')
                cells.push_back({ 2, 0, {} });
            else if (c == 'S')
                cells.push_back({ 5, 0, {} });
            else if (c >= 'A' && c <= 'Z')
                cells.push_back({ 3, c, {} });
            else
                cells.push_back({ 1, 0, {} });
        }
    }
}

void PathGrid::Link(NCell a, NCell b)
{
    Cell& first = cells.at(size_t(Index(a)));
    Cell& second = cells.at(size_t(Index(b)));
    first.kind = second.kind = 6;
    first.link = { b.row, b.column, true, false };
    second.link = { a.row, a.column, true, false };
}

void PathGrid::SetLinkOpen(NCell cell, bool open)
{
    cells.at(size_t(Index(cell))).link.open = open;
}

void PathGrid::SetLinkBlocked(NCell cell, bool blocked)
{
    cells.at(size_t(Index(cell))).link.blocked = blocked;
}

char PathGrid::ItemAt(NCell cell) const
{
    return At(Index(cell)).item;
}

bool PathGrid::IsPathTargetOnCell(int32_t index) const
{
    return target != 0 && At(index).item == target;
}

bool PathGrid::IsPickUpOnCell(int32_t index) const
{
    const char item = At(index).item;
    return item != 0 && pickUps.find(item) != std::string::npos;
}

const PathGrid::Cell& PathGrid::At(int32_t index) const
{
    if (index < 0 || size_t(index) >= cells.size())
        throw new counted::NullPointerException();
    return cells[size_t(index)];
}

} // namespace k3test
