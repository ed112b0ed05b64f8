/*
 * Subtracts the covers from a drawing on an uneven grid whose lines are the edges of all the
 * rectangles involved. Each cell is then wholly visible or wholly hidden, so one flag per cell
 * gives an exact answer, and the flagged cells are merged back into rectangles.
 */
#include "engine/graphics/KHiddenArea.h"

#include <algorithm>

namespace {

using Rect = KHiddenArea::Rect;

// The edges of every rectangle on one axis, sorted, once each: between two
// neighbours a cell is wholly in or out of any rectangle.
std::vector<int> Edges(const std::vector<const std::vector<Rect>*>& lists, bool horizontal)
{
    std::vector<int> edges;
    for (const std::vector<Rect>* list : lists)
        for (const Rect& r : *list) {
            edges.push_back(horizontal ? r.x1 : r.y1);
            edges.push_back(horizontal ? r.x2 : r.y2);
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// The value must be one of the edges; for any other, the index of the next larger edge comes back.
int IndexOf(const std::vector<int>& edges, int value)
{
    return int(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

class CellGrid {
public:
    // Members initialise in declaration order, so columns is ready for cells; this-> reaches the
    // moved-to vectors, not the emptied parameters. No edges gives 0 columns instead of -1.
    CellGrid(std::vector<int> xs, std::vector<int> ys)
        : xs(std::move(xs)), ys(std::move(ys)), columns(std::max<int>(0, int(this->xs.size()) - 1)),
          cells(size_t(columns) * size_t(std::max<int>(0, int(this->ys.size()) - 1)))
    {
    }

    // Far edges are exclusive: with xs 0, 10, 20, 30, a rectangle from 10 to 30 sets columns 1 and
    // 2.
    void mark(const Rect& r, bool value)
    {
        for (int row = IndexOf(ys, r.y1); row < IndexOf(ys, r.y2); row++)
            for (int column = IndexOf(xs, r.x1); column < IndexOf(xs, r.x2); column++)
                cells[size_t(row) * size_t(columns) + size_t(column)] = value;
    }

    std::vector<Rect> rectangles() const { return KAlphaCoverage::mergeCells(cells, xs, ys); }

private:
    std::vector<int> xs, ys;
    int columns;
    std::vector<bool> cells;
};

} // namespace

// Removing first keeps one entry per owner, which is why remove can stop at the first match. The
// pointer is only compared, so any address can serve as the key.
void KHiddenArea::add(const void* cover, const std::vector<Rect>& rectangles)
{
    remove(cover);
    if (!rectangles.empty())
        covers.push_back(Cover { cover, rectangles });
}

bool KHiddenArea::remove(const void* cover)
{
    auto found = std::find_if(covers.begin(), covers.end(), [&](const Cover& c) { return c.owner == cover; });
    if (found == covers.end())
        return false;
    covers.erase(found);
    return true;
}

std::vector<KHiddenArea::Rect> KHiddenArea::visiblePart(const std::vector<Rect>& drawn) const
{
    std::vector<const std::vector<Rect>*> lists { &drawn };
    for (const Cover& cover : covers)
        lists.push_back(&cover.rectangles);
    CellGrid grid(Edges(lists, true), Edges(lists, false));
    for (const Rect& r : drawn)
        grid.mark(r, true);
    // Must follow the marking of the drawing: 0 to 30 less a cover from 10 to 20 leaves 0 to 10
    // and 20 to 30. Covers may overlap each other.
    for (const Cover& cover : covers)
        for (const Rect& r : cover.rectangles)
            grid.mark(r, false);
    return grid.rectangles();
}
