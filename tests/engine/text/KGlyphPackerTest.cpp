#include "engine/text/KGlyphPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Box {
    int32_t page, x, y, width, rows;
};

TEST(GlyphPacker, ATallGlyphUnderShortRowsStartsANewPage)
{
    KGlyphPacker packer(64, 8);
    std::vector<Box> boxes;
    auto place = [&](int32_t width, int32_t rows) {
        Box box { -1, -1, -1, width, rows };
        EXPECT_TRUE(packer.place(width, rows, box.page, box.x, box.y));
        boxes.push_back(box);
        return box;
    };
    // Short glyphs fill rows down to y = 44 (rows of 5 + 5 + 2 pixels).
    for (int i = 0; i < 12; ++i)
        place(18, 5);
    EXPECT_EQ(boxes.back().page, 0);
    EXPECT_EQ(boxes.back().y, 38);
    // A glyph 20 rows high would end below the page at y 38: it goes to page 1.
    Box tall = place(10, 20);
    EXPECT_EQ(tall.page, 1);
    EXPECT_EQ(tall.x, 2);
    EXPECT_EQ(tall.y, 2);
    for (const Box& box : boxes) {
        EXPECT_LE(box.x + box.width + 1, 64);
        EXPECT_LE(box.y + box.rows + 1, 64);
    }
    EXPECT_EQ(packer.getPageCount(), 2);
    EXPECT_EQ(packer.getTextureSide(), 64);
}

TEST(GlyphPacker, PageSideCoversEveryPageAndTheLimitEndsPlacement)
{
    KGlyphPacker packer(64, 2);
    int32_t page, x, y;
    ASSERT_TRUE(packer.place(4, 50, page, x, y));
    ASSERT_TRUE(packer.place(4, 50, page, x, y)); // next to it: rows do not decide the row change
    ASSERT_TRUE(packer.place(60, 5, page, x, y));  // too wide for the row: next row, too low: next page
    EXPECT_EQ(page, 1);
    EXPECT_EQ(packer.getTextureSide(), 64);       // page 0's height counts, not only the last page's
    EXPECT_FALSE(packer.place(4, 62, page, x, y)); // no third page
    EXPECT_FALSE(packer.place(1, 1, page, x, y));  // and nothing after it

    // A glyph larger than a page gets a fresh page to itself.
    KGlyphPacker big(16, 8);
    ASSERT_TRUE(big.place(40, 40, page, x, y));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(big.getTextureSide(), 64);
}

TEST(GlyphPacker, CopiesAreCutToTheBoxAndThePage)
{
    const int32_t side = 8;
    std::vector<uint32_t> pixels(side * side, 0);
    std::vector<uint8_t> grey(6 * 6, 200);
    // A 6 x 6 bitmap into a 3 x 3 box at (6, 6): only (6..7, 6..7) lies on the page.
    EXPECT_TRUE(KGlyphPacker::copyBitmap(pixels, side, 6, 6, 9, 9, { grey.data(), 6, 6, 6, false }))
        << "a cut is reported";
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            EXPECT_EQ(pixels[y * side + x], x >= 6 && y >= 6 ? 0xC8FFFFFFu : 0u) << x << "," << y;

    // One-bit rows, bottom row first in memory.
    std::fill(pixels.begin(), pixels.end(), 0);
    const uint8_t mono[] = { 0x40, 0x80 }; // bottom row: .X, top row: X.
    EXPECT_FALSE(KGlyphPacker::copyBitmap(pixels, side, 0, 0, 2, 2, { mono, 2, 2, -1, true })) << "it fits its box";
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[1], 0x00FFFFFFu);
    EXPECT_EQ(pixels[side + 1], 0xFFFFFFFFu);
}

} // namespace
