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

int IndexOf(const std::vector<int>& edges, int value)
{
    return int(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

class CellGrid {
public:
    CellGrid(std::vector<int> xs, std::vector<int> ys)
        : xs(std::move(xs)), ys(std::move(ys)), columns(std::max<int>(0, int(this->xs.size()) - 1)),
          cells(size_t(columns) * size_t(std::max<int>(0, int(this->ys.size()) - 1)))
    {
    }

    void mark(const Rect& r, bool value)
    {
        for (int row = IndexOf(ys, r.y1); row < IndexOf(ys, r.y2); row++)
            for (int column = IndexOf(xs, r.x1); column < IndexOf(xs, r.x2); column++)
                cells[size_t(row) * size_t(columns) + size_t(column)] = value;
    }

    // Runs of marked cells row by row; a run with the same edges as one in
    // the row above (and touching it) grows that rectangle instead.
    std::vector<Rect> rectangles() const
    {
        std::vector<Rect> done, open;
        for (size_t row = 0; row + 1 < ys.size(); row++) {
            std::vector<Rect> next;
            for (int column = 0; column < columns;) {
                if (!cells[row * size_t(columns) + size_t(column)]) {
                    column++;
                    continue;
                }
                const int first = column;
                while (column < columns && cells[row * size_t(columns) + size_t(column)])
                    column++;
                Rect run { xs[size_t(first)], ys[row], xs[size_t(column)], ys[row + 1] };
                auto above = std::find_if(open.begin(), open.end(), [&](const Rect& r) {
                    return r.x1 == run.x1 && r.x2 == run.x2 && r.y2 == run.y1;
                });
                if (above != open.end()) {
                    run.y1 = above->y1;
                    open.erase(above);
                }
                next.push_back(run);
            }
            done.insert(done.end(), open.begin(), open.end());
            open = std::move(next);
        }
        done.insert(done.end(), open.begin(), open.end());
        return done;
    }

private:
    std::vector<int> xs, ys;
    int columns;
    std::vector<bool> cells;
};

} // namespace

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
    for (const Cover& cover : covers)
        for (const Rect& r : cover.rectangles)
            grid.mark(r, false);
    return grid.rectangles();
}
