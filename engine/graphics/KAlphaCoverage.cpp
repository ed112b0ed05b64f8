/*
 * Divides a picture into 32-pixel blocks, notes for each whether it has some alpha and whether it
 * is fully opaque, and merges the marked blocks into two lists of rectangles. build() starts by
 * forgetting the previous picture, so a refused picture leaves everything empty and unknown. The
 * opaque rectangles stay available even when the alpha rectangles cover too much to be worth
 * keeping.
 */
#include "engine/graphics/KAlphaCoverage.h"

#include <algorithm>

namespace {

struct BlockAlpha {
    bool some = false; // a pixel with alpha
    bool full = true;  // every pixel at full alpha
};

// The margin is looked for around the block rather than added to the
// rectangles afterwards: grown rectangles would overlap, and a pixel drawn
// twice would be blended twice.
BlockAlpha ReadBlock(const uint32_t* pixels, int width, int height, int blockX, int blockY)
{
    const int side = KAlphaCoverage::kBlockSide;
    const int margin = KAlphaCoverage::kMargin;
    // Block 1 covers columns 32 to 63 but reads 30 to 65; at the picture's border the margin is
    // cut off.
    const int xStart = std::max(0, blockX * side - margin);
    const int yStart = std::max(0, blockY * side - margin);
    const int xEnd = std::min(width, (blockX + 1) * side + margin);
    const int yEnd = std::min(height, (blockY + 1) * side + margin);
    BlockAlpha block;
    // Once a visible pixel and one below full alpha have both been seen, neither answer can
    // change, so the remaining rows are skipped.
    for (int y = yStart; y < yEnd && (block.full || !block.some); y++) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = xStart; x < xEnd; x++) {
            const uint32_t alpha = row[x] >> 24;
            block.some = block.some || alpha != 0;
            block.full = block.full && alpha == 0xFF;
        }
    }
    return block;
}

// Block edges along one side: every block's start, then the side's end.
std::vector<int> BlockEdges(int blocks, int side)
{
    std::vector<int> edges;
    for (int i = 0; i < blocks; i++)
        edges.push_back(i * KAlphaCoverage::kBlockSide);
    edges.push_back(side);
    return edges;
}

} // namespace

// Runs of marked cells, row by row; a run with the same columns as one in
// the row above grows that rectangle instead.
std::vector<KAlphaCoverage::Rect> KAlphaCoverage::mergeCells(const std::vector<bool>& marked,
                                                             const std::vector<int>& xs, const std::vector<int>& ys)
{
    if (xs.size() < 2 || ys.size() < 2)
        return {};
    const size_t columns = xs.size() - 1;
    // `open` holds the rectangles that reach down to the current row and may still grow; `rects`
    // holds the finished ones.
    std::vector<Rect> rects, open;
    for (size_t row = 0; row + 1 < ys.size(); row++) {
        std::vector<Rect> next;
        for (size_t column = 0; column < columns;) {
            if (!marked[row * columns + column]) {
                column++;
                continue;
            }
            const size_t first = column;
            while (column < columns && marked[row * columns + column])
                column++;
            Rect run { xs[first], ys[row], xs[column], ys[row + 1] };
            auto above = std::find_if(open.begin(), open.end(),
                                      [&](const Rect& r) { return r.x1 == run.x1 && r.x2 == run.x2; });
            // The run takes over the top of the matching rectangle, which leaves `open` so that it
            // is not also stored as finished. Columns 0 to 64 marked in two rows of 32 give one
            // rectangle from y 0 to 64.
            if (above != open.end()) {
                run.y1 = above->y1;
                open.erase(above);
            }
            next.push_back(run);
        }
        // Whatever is left in `open` found no equal run in this row and cannot grow any more.
        rects.insert(rects.end(), open.begin(), open.end());
        open = std::move(next);
    }
    rects.insert(rects.end(), open.begin(), open.end());
    return rects;
}

void KAlphaCoverage::forget()
{
    rects.clear();
    opaqueRects.clear();
    isKnown = false;
    isOpaque = false;
}

void KAlphaCoverage::build(const uint32_t* pixels, int width, int height)
{
    forget();
    if (!pixels || width <= 0 || height <= 0)
        return;
    isOpaque = std::all_of(pixels, pixels + size_t(width) * size_t(height),
                           [](uint32_t pixel) { return pixel >> 24 == 0xFF; });
    // Rounds up so that a partial block counts: a width of 70 gives 3 columns with edges 0, 32, 64
    // and 70.
    const int columns = (width + kBlockSide - 1) / kBlockSide;
    const int blockRows = (height + kBlockSide - 1) / kBlockSide;
    std::vector<bool> some(size_t(columns) * size_t(blockRows)), full(some.size());
    for (int by = 0; by < blockRows; by++)
        for (int bx = 0; bx < columns; bx++) {
            const BlockAlpha block = ReadBlock(pixels, width, height, bx, by);
            some[size_t(by) * size_t(columns) + size_t(bx)] = block.some;
            full[size_t(by) * size_t(columns) + size_t(bx)] = block.full;
        }
    const std::vector<int> xs = BlockEdges(columns, width), ys = BlockEdges(blockRows, height);
    rects = mergeCells(some, xs, ys);
    opaqueRects = mergeCells(full, xs, ys);
    int64_t area = 0;
    for (const Rect& r : rects)
        area += int64_t(r.x2 - r.x1) * (r.y2 - r.y1);
    // Compares in whole numbers against three quarters. In a 64 by 64 picture three marked blocks
    // cover 3072 of 4096 pixels, and 12288 <= 12288 still counts as known; four blocks do not.
    isKnown = area * 4 <= int64_t(width) * height * 3;
    if (!isKnown)
        rects.clear();
}
