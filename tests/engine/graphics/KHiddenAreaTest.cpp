// What of a drawing is left once the covers said ahead are taken out: every
// pixel drawn and not hidden exactly once, no hidden pixel at all.

#include "engine/graphics/KHiddenArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Rect = KHiddenArea::Rect;

int piecesAt(const std::vector<Rect>& rects, int x, int y)
{
    return int(std::count_if(rects.begin(), rects.end(),
                             [&](const Rect& r) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; }));
}

} // namespace

TEST(KHiddenArea, VisiblePartIsTheDrawingLessEveryCover)
{
    const int a = 1, b = 2;
    struct Case {
        const char* name;
        std::vector<Rect> drawn, coverA, coverB;
    } cases[] = {
        { "no cover", { { 0, 0, 40, 30 } }, {}, {} },
        { "a hole in the middle", { { 0, 0, 40, 30 } }, { { 10, 10, 20, 20 } }, {} },
        { "covers overlapping each other and the edge", { { 0, 0, 40, 30 } }, { { -5, 20, 25, 40 } },
          { { 15, 5, 45, 25 } } },
        { "several drawn pieces, one wholly hidden", { { 0, 0, 10, 10 }, { 10, 0, 30, 10 }, { 0, 20, 8, 28 } },
          { { 0, 18, 10, 30 } }, { { 5, 2, 12, 6 } } },
        { "everything hidden", { { 3, 3, 9, 9 } }, { { 0, 0, 50, 50 } }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KHiddenArea hidden;
        hidden.add(&a, c.coverA);
        hidden.add(&b, c.coverB);
        const std::vector<Rect> visible = hidden.visiblePart(c.drawn);
        for (int y = -6; y < 46; y++)
            for (int x = -6; x < 46; x++) {
                const bool covered = piecesAt(c.coverA, x, y) + piecesAt(c.coverB, x, y) > 0;
                const int expected = !covered && piecesAt(c.drawn, x, y) > 0 ? 1 : 0;
                ASSERT_EQ(piecesAt(visible, x, y), expected) << x << "," << y;
            }
        // Runs that continue each other merge: a hole leaves four pieces.
        if (c.coverB.empty() && c.coverA.size() == 1 && c.drawn.size() == 1) {
            EXPECT_LE(visible.size(), 4u);
        }
    }
}

TEST(KHiddenArea, ACoverIsTakenOutOnceItsPictureIsDrawn)
{
    const int a = 1, b = 2;
    KHiddenArea hidden;
    EXPECT_TRUE(hidden.empty());
    hidden.add(&a, { { 0, 0, 10, 10 } });
    hidden.add(&b, {}); // nothing opaque: nothing to keep
    hidden.add(&a, { { 0, 0, 5, 5 } }); // said again: the new one holds
    EXPECT_FALSE(hidden.remove(&b));
    EXPECT_EQ(hidden.visiblePart({ { 0, 0, 10, 10 } }).size(), 2u);
    EXPECT_TRUE(hidden.remove(&a));
    EXPECT_TRUE(hidden.empty());
    EXPECT_FALSE(hidden.remove(&a));
}
