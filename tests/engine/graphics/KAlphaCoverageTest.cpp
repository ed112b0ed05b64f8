// The rectangles a picture is drawn through when most of it is transparent:
// they must hold every pixel that can show (with the filtering margin) and
// never overlap, since a pixel drawn twice is blended twice.

#include "engine/graphics/KAlphaCoverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Rect = KAlphaCoverage::Rect;

int timesInside(const std::vector<Rect>& rects, int x, int y)
{
    return int(std::count_if(rects.begin(), rects.end(),
                             [&](const Rect& r) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; }));
}

bool nearAlpha(const std::vector<uint32_t>& pixels, int width, int height, int x, int y)
{
    const int m = KAlphaCoverage::kMargin;
    for (int v = std::max(0, y - m); v <= std::min(height - 1, y + m); v++)
        for (int u = std::max(0, x - m); u <= std::min(width - 1, x + m); u++)
            if (pixels[size_t(v) * size_t(width) + size_t(u)] >> 24)
                return true;
    return false;
}

} // namespace

TEST(KAlphaCoverage, CoversEveryPixelNearAlphaOnceAndNeverOverlaps)
{
    struct Case {
        const char* name;
        int width, height;
        int spots;        // random pixels given alpha
        uint32_t spotAlpha;
    } cases[] = {
        { "odd size, a few faint spots", 203, 97, 6, 1 },
        { "spots on block borders", 128, 128, 0, 255 },
        { "wide strip", 300, 40, 3, 200 },
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels(size_t(c.width) * size_t(c.height), 0x00FFFFFFu);
        auto set = [&](int x, int y) { pixels[size_t(y) * size_t(c.width) + size_t(x)] = c.spotAlpha << 24; };
        for (int i = 0; i < c.spots; i++)
            set(int(random() % uint32_t(c.width)), int(random() % uint32_t(c.height)));
        if (c.spots == 0) {
            // Just outside a block, each way: the margin reaches the next one.
            set(31, 40);
            set(64, 95);
            set(127, 0);
        }
        KAlphaCoverage coverage;
        coverage.build(pixels.data(), c.width, c.height);
        ASSERT_TRUE(coverage.known());
        ASSERT_FALSE(coverage.rectangles().empty());
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                const int times = timesInside(coverage.rectangles(), x, y);
                ASSERT_LE(times, 1) << x << "," << y;
                if (nearAlpha(pixels, c.width, c.height, x, y)) {
                    ASSERT_EQ(times, 1) << x << "," << y;
                }
            }
    }
}

TEST(KAlphaCoverage, KnownOnlyWhenItLeavesEnoughOut)
{
    const int side = 96;
    std::vector<uint32_t> clear(side * side, 0x00FFFFFFu);
    KAlphaCoverage coverage;
    coverage.build(clear.data(), side, side);
    EXPECT_TRUE(coverage.known());
    EXPECT_TRUE(coverage.rectangles().empty()); // nothing to draw at all

    std::vector<uint32_t> opaque(side * side, 0xFF000000u);
    coverage.build(opaque.data(), side, side);
    EXPECT_FALSE(coverage.known());

    // Three columns of blocks out of three: no saving, so drawn whole.
    std::vector<uint32_t> stripes = clear;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x += 32)
            stripes[size_t(y) * side + size_t(x)] = 0xFF000000u;
    coverage.build(stripes.data(), side, side);
    EXPECT_FALSE(coverage.known());

    coverage.build(clear.data(), side, side);
    coverage.forget();
    EXPECT_FALSE(coverage.known());
}

// Opaque rectangles hide what is under them: no pixel near a see-through
// one may be in them, and a wholly opaque picture is one rectangle.
TEST(KAlphaCoverage, OpaqueRectanglesHoldOnlyPixelsFarFromSeeThroughOnes)
{
    const int width = 150, height = 100;
    std::vector<uint32_t> pixels(size_t(width) * height, 0xFF102030u);
    KAlphaCoverage coverage;
    coverage.build(pixels.data(), width, height);
    ASSERT_EQ(coverage.opaqueRectangles().size(), 1u);
    const Rect all = coverage.opaqueRectangles()[0];
    EXPECT_TRUE(all.x1 == 0 && all.y1 == 0 && all.x2 == width && all.y2 == height);

    // Almost opaque, and see-through just outside a block each way.
    for (auto [x, y] : { std::pair { 33, 10 }, std::pair { 70, 63 }, std::pair { 149, 99 } })
        pixels[size_t(y) * width + size_t(x)] = 0xFE000000u;
    coverage.build(pixels.data(), width, height);
    std::vector<uint32_t> seeThrough = pixels;
    for (uint32_t& p : seeThrough)
        p = (p >> 24) == 0xFF ? 0u : 0xFF000000u;
    int inside = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int times = timesInside(coverage.opaqueRectangles(), x, y);
            ASSERT_LE(times, 1) << x << "," << y;
            if (nearAlpha(seeThrough, width, height, x, y)) {
                ASSERT_EQ(times, 0) << x << "," << y;
            }
            inside += times;
        }
    EXPECT_GT(inside, width * height / 2);
}
