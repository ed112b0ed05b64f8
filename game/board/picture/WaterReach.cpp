/*
 * Works out which water tiles can show and where the cover must be redrawn over them. Build counts
 * the cover's open pixels in a table, asks it about the area each tile can sweep while drifting,
 * and keeps the tiles whose area holds an open pixel. The kept areas are then cut into horizontal
 * bands and merged into rectangles. The results stay valid only for the layout, cover and mesh
 * they were built from.
 */
#include "game/board/picture/WaterReach.h"

#include <algorithm>
#include <cmath>

// A summed table: entry (x, y) holds the number of open pixels left of column x and above row y,
// so any rectangle is counted with four reads, whatever its size. The extra first row and column
// stay zero and spare the edges a special case.
class WaterReach::OpenCount {
public:
    OpenCount(const Layout& layout, const uint32_t* cover)
        : width(layout.backgroundWidth), height(layout.backgroundHeight), top(layout.top),
          sums(size_t(width + 1) * size_t(height + 1), 0)
    {
        for (int32_t y = 0; y < height; y++) {
            int32_t row = 0;
            for (int32_t x = 0; x < width; x++) {
                row += (cover[size_t(y) * size_t(width) + size_t(x)] >> 24) != 255u ? 1 : 0;
                At(x + 1, y + 1) = At(x + 1, y) + row;
            }
        }
    }

    // Open pixels of the background inside the rectangle (layer coordinates).
    int32_t In(const Vela::Rect& rect) const
    {
        // Clipped to the background, with top taken off the rows; a rectangle wholly outside
        // counts 0.
        const int32_t x0 = std::clamp(rect.x, 0, width), x1 = std::clamp(rect.x + rect.width, 0, width);
        const int32_t y0 = std::clamp(rect.y - top, 0, height), y1 = std::clamp(rect.y + rect.height - top, 0, height);
        if (x0 >= x1 || y0 >= y1)
            return 0;
        // For columns 2 to 4 and rows 1 to 2 this is At(5, 3) - At(2, 3) - At(5, 1) + At(2, 1);
        // the last term gives back the corner taken off twice.
        return At(x1, y1) - At(x0, y1) - At(x1, y0) + At(x0, y0);
    }

private:
    int32_t& At(int32_t x, int32_t y) { return sums[size_t(y) * size_t(width + 1) + size_t(x)]; }
    int32_t At(int32_t x, int32_t y) const { return sums[size_t(y) * size_t(width + 1) + size_t(x)]; }

    // Must stay declared before sums, which is sized from width and height during construction.
    int32_t width, height, top;
    std::vector<int32_t> sums;
};

namespace {
// Rounds down where plain division rounds towards zero: -2 / 40 gives -1, not 0, so rows above 0
// fall in a band of their own. The divisor must not be 0.
int32_t FloorDiv(int32_t a, int32_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}
} // namespace

void WaterReach::Clear()
{
    shownMesh.clear();
    coverRects.clear();
    meshReach = {};
}

// A tile drawn anywhere from its place (drift 0) to one tile width further
// left (the largest drift), with the slack around it.
Vela::Rect WaterReach::TileReach(const Layout& layout, float left, float top)
{
    const int32_t x = static_cast<int32_t>(std::floor(left)) - layout.tileWidth - kSlack;
    const int32_t y = static_cast<int32_t>(std::floor(top)) - kSlack;
    // A 64 pixel wide tile at x 0 gets columns -66 to 67: one width of drift to the left, the
    // slack on both sides, and 2 more for rounding.
    return { x, y, 2 * layout.tileWidth + 2 * kSlack + 2, layout.tileHeight + 2 * kSlack + 2 };
}

void WaterReach::Build(const Layout& layout, const uint32_t* cover, const std::vector<Vela::VelaTriVertex>& mesh)
{
    Clear();
    // With nothing to work on, all results stay empty; the tile height is also the divisor for the
    // bands below.
    if (!cover || mesh.empty() || layout.backgroundWidth <= 0 || layout.backgroundHeight <= 0 ||
        layout.tileHeight <= 0)
        return;
    meshReach = MeshReach(layout, mesh);
    const OpenCount open(layout, cover);
    std::vector<Vela::Rect> kept;
    for (size_t tile = 0; tile + 6 <= mesh.size(); tile += 6) {
        const Vela::Rect reach = TileReach(layout, mesh[tile].x, mesh[tile].y);
        if (open.In(reach) == 0)
            continue;
        kept.push_back(reach);
        shownMesh.insert(shownMesh.end(), mesh.begin() + static_cast<std::ptrdiff_t>(tile),
                         mesh.begin() + static_cast<std::ptrdiff_t>(tile + 6));
    }
    if (kept.empty())
        return;
    // Bands of one tile height: a band's rectangles are the columns some
    // kept tile reaches in it, so that no pixel is covered twice.
    int32_t first = FloorDiv(kept.front().y, layout.tileHeight), last = first;
    // The last row is y + height - 1, so an area that ends exactly on a band's edge does not open
    // the next band.
    for (const Vela::Rect& reach : kept) {
        first = std::min(first, FloorDiv(reach.y, layout.tileHeight));
        last = std::max(last, FloorDiv(reach.y + reach.height - 1, layout.tileHeight));
    }
    for (int32_t band = first; band <= last; band++)
        AddCoverBand(layout, kept, band * layout.tileHeight);
}

// Rows as the vertices give them: tile edges on whole rows fill exactly
// the rows between them. Columns move with the drift, by up to a tile.
Vela::Rect WaterReach::MeshReach(const Layout& layout, const std::vector<Vela::VelaTriVertex>& mesh)
{
    auto [minX, maxX] = std::minmax_element(mesh.begin(), mesh.end(), [](auto& a, auto& b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(mesh.begin(), mesh.end(), [](auto& a, auto& b) { return a.y < b.y; });
    const int32_t left = static_cast<int32_t>(std::floor(minX->x)) - layout.tileWidth - 1;
    const int32_t right = static_cast<int32_t>(std::ceil(maxX->x)) + 1;
    const int32_t top = static_cast<int32_t>(std::floor(minY->y));
    const int32_t bottom = static_cast<int32_t>(std::ceil(maxY->y));
    return { left, top, right - left, bottom - top };
}

void WaterReach::AddCoverBand(const Layout& layout, const std::vector<Vela::Rect>& reaches, int32_t bandTop)
{
    // Bands start on multiples of the tile height, so the outer ones may stick out of the
    // background and are cut to it.
    const int32_t y0 = std::max(bandTop, layout.top);
    const int32_t y1 = std::min(bandTop + layout.tileHeight, layout.top + layout.backgroundHeight);
    if (y0 >= y1)
        return;
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (const Vela::Rect& reach : reaches) {
        const int32_t x0 = std::max(reach.x, 0), x1 = std::min(reach.x + reach.width, layout.backgroundWidth);
        // An area that enters the band by even one row claims its columns for the band's full
        // height.
        if (reach.y < y1 && reach.y + reach.height > y0 && x0 < x1)
            spans.push_back({ x0, x1 });
    }
    // Sorted by left edge, overlapping or touching spans merge in one pass: 0-68, 60-132 and
    // 200-268 become 0-132 and 200-268. Left unmerged, columns 60 to 67 would be blended twice.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 0; i < spans.size();) {
        auto [x0, x1] = spans[i];
        for (i++; i < spans.size() && spans[i].first <= x1; i++)
            x1 = std::max(x1, spans[i].second);
        coverRects.push_back({ x0, y0, x1 - x0, y1 - y0 });
    }
}
