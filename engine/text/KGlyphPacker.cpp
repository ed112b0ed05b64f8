/*
 * Places glyph boxes left to right in rows, moving to a new row and then a new page when a box
 * does not fit. place keeps the cursor and the largest extents used on any page, from which
 * getTextureSide derives one side for all page textures. copyBitmap is independent of that state
 * and writes one glyph into a page's pixels.
 */
#include "engine/text/KGlyphPacker.h"

#include <algorithm>

KGlyphPacker::KGlyphPacker(int32_t pageSize, int32_t maxPages)
    : pageSize(pageSize), maxPages(maxPages)
{
}

bool KGlyphPacker::place(int32_t width, int32_t rows, int32_t& outPage, int32_t& outX, int32_t& outY)
{
    if (full)
        return false;
    // At x 2 the row is still empty, so a glyph that is too wide stays here, as another row would
    // not help. With pageSize 256 and x 240, a width of 20 needs 262 and starts a new row.
    bool freshRow = x == 2;
    if (x + width + 2 > pageSize && !freshRow) {
        y += rowHeight + 2;
        x = 2;
    }
    // The glyph's own height decides whether it fits under the rows so far; a
    // glyph larger than a page still gets an empty page to itself.
    bool freshPage = x == 2 && y == 2;
    if (y + rows + 2 > pageSize && !freshPage) {
        if (page + 1 >= maxPages) {
            // Stays set, so a later glyph is refused even if it is small enough for the space
            // left.
            full = true;
            return false;
        }
        ++page;
        x = 2;
        y = 2;
        rowHeight = 0;
    }
    outPage = page;
    outX = x;
    outY = y;
    placed = true;
    if (rows > rowHeight)
        rowHeight = rows + 5;
    usedWidth = std::max(usedWidth, x + width + 1);
    usedHeight = std::max(usedHeight, y + rows + 1);
    x += width + 2;
    return true;
}

int32_t KGlyphPacker::getTextureSide() const
{
    int32_t side = 4;
    // Extents of 130 x 90 double the side from 4 up to 256, since 128 is less than 130.
    while (side < usedWidth || side < usedHeight)
        side *= 2;
    return side;
}

bool KGlyphPacker::copyBitmap(std::vector<uint32_t>& pagePixels, int32_t side, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, const Bitmap& bitmap)
{
    if (!bitmap.buffer || side <= 0 || pagePixels.size() < static_cast<size_t>(side) * static_cast<size_t>(side))
        return false;
    int32_t right = std::min({ x2, x1 + bitmap.width, side });
    int32_t bottom = std::min({ y2, y1 + bitmap.rows, side });
    for (int32_t y = std::max(y1, 0); y < bottom; ++y) {
        int32_t row = y - y1;
        // With a pitch of -4 and 3 rows, the top row is read from buffer + 8.
        const uint8_t* source = bitmap.pitch >= 0 ? bitmap.buffer + row * bitmap.pitch
                                                  : bitmap.buffer + (bitmap.rows - 1 - row) * -bitmap.pitch;
        for (int32_t x = std::max(x1, 0); x < right; ++x) {
            int32_t column = x - x1;
            // In mono bitmaps the leftmost pixel is the highest bit: column 10 is bit 5 of byte 1,
            // and gives 0 or 255.
            uint32_t coverage = bitmap.mono ? ((source[column >> 3] >> (7 - (column & 7))) & 1) * 255u
                                            : source[column];
            pagePixels[static_cast<size_t>(y) * side + x] = 0x00FFFFFFu | coverage << 24;
        }
    }
    // A bitmap without pixels has nothing to lose, so it is not reported as cut.
    bool empty = bitmap.width <= 0 || bitmap.rows <= 0;
    return !empty && (x1 < 0 || y1 < 0 || right - x1 < bitmap.width || bottom - y1 < bitmap.rows);
}
