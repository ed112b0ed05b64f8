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
    const int xStart = std::max(0, blockX * side - margin);
    const int yStart = std::max(0, blockY * side - margin);
    const int xEnd = std::min(width, (blockX + 1) * side + margin);
    const int yEnd = std::min(height, (blockY + 1) * side + margin);
    BlockAlpha block;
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

// Runs of marked blocks, row of blocks by row; a run that continues one of
// the same columns in the row above grows that rectangle instead. Returned
// in pixels, cut to the picture.
std::vector<KAlphaCoverage::Rect> MergeBlocks(const std::vector<bool>& marked, int columns, int blockRows, int width,
                                              int height)
{
    using Rect = KAlphaCoverage::Rect;
    std::vector<Rect> rects, open;
    for (int by = 0; by < blockRows; by++) {
        std::vector<Rect> row;
        for (int bx = 0; bx < columns; bx++) {
            if (!marked[size_t(by) * size_t(columns) + size_t(bx)])
                continue;
            if (!row.empty() && row.back().x2 == bx)
                row.back().x2 = bx + 1;
            else
                row.push_back(Rect { bx, by, bx + 1, by + 1 });
        }
        std::vector<Rect> next;
        for (Rect run : row) {
            auto above = std::find_if(open.begin(), open.end(),
                                      [&](const Rect& r) { return r.x1 == run.x1 && r.x2 == run.x2; });
            if (above != open.end()) {
                run.y1 = above->y1;
                open.erase(above);
            }
            next.push_back(run);
        }
        rects.insert(rects.end(), open.begin(), open.end());
        open = std::move(next);
    }
    rects.insert(rects.end(), open.begin(), open.end());
    const int side = KAlphaCoverage::kBlockSide;
    for (Rect& r : rects)
        r = Rect { r.x1 * side, r.y1 * side, std::min(width, r.x2 * side), std::min(height, r.y2 * side) };
    return rects;
}

} // namespace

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
    const int columns = (width + kBlockSide - 1) / kBlockSide;
    const int blockRows = (height + kBlockSide - 1) / kBlockSide;
    std::vector<bool> some(size_t(columns) * size_t(blockRows)), full(some.size());
    for (int by = 0; by < blockRows; by++)
        for (int bx = 0; bx < columns; bx++) {
            const BlockAlpha block = ReadBlock(pixels, width, height, bx, by);
            some[size_t(by) * size_t(columns) + size_t(bx)] = block.some;
            full[size_t(by) * size_t(columns) + size_t(bx)] = block.full;
        }
    rects = MergeBlocks(some, columns, blockRows, width, height);
    opaqueRects = MergeBlocks(full, columns, blockRows, width, height);
    int64_t area = 0;
    for (const Rect& r : rects)
        area += int64_t(r.x2 - r.x1) * (r.y2 - r.y1);
    isKnown = area * 4 <= int64_t(width) * height * 3;
    if (!isKnown)
        rects.clear();
}
