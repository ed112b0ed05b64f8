// Blocked ground must look blocked in every episode: a cliff is raised rock,
// lit along its top and shaded at its foot, never parallel stripes that
// pass for planks or a ploughed field; the desert's rock is boulders split
// by dark crevices, not sand; and a desert road one cell wide still shows.

#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kCell = GroundPainter::kCell;

// `fill` everywhere, with `kind` over the cells from (column, row) on.
std::string MapWith(char fill, char kind, int column, int row, int columns, int rows)
{
    std::string text;
    for (int r = 0; r < GroundMap::kRows; r++) {
        std::string line(GroundMap::kColumns, fill);
        if (r >= row && r < row + rows)
            line.replace(size_t(column), size_t(columns), std::string(size_t(columns), kind));
        text += line + "\n";
    }
    return text;
}

double Luma(uint32_t word)
{
    return 0.3 * (word & 0xFF) + 0.59 * (word >> 8 & 0xFF) + 0.11 * (word >> 16 & 0xFF);
}

struct Look {
    const char* episode;
    int level;
};
constexpr Look kCliffLooks[] = { { "EP01", 1 }, { "EP03", 21 }, { "EP04", 31 } };

TEST(BlockedGround, ACliffIsRaisedRockInEveryEpisodeNotStripes)
{
    // A band of cliff three cells tall across open ground, as the levels draw them.
    constexpr int kLeft = 10, kTop = 10, kColumns = 20, kRows = 3;
    for (const Look& look : kCliffLooks) {
        SCOPED_TRACE(look.episode);
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Parse(MapWith('.', '^', kLeft, kTop, kColumns, kRows), problem)) << problem;
        map.SetLook(look.episode, look.level);
        const GroundPainter painter(map);
        // Stripes change from row to row and hardly along one: light must
        // change about as much across the face as down it.
        double across = 0, down = 0;
        const int left = kLeft * kCell + 4, right = (kLeft + kColumns) * kCell - 4;
        const int top = kTop * kCell + 4, bottom = (kTop + kRows) * kCell - 4;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++) {
                across += std::abs(Luma(painter.Pixel(x + 1, y)) - Luma(painter.Pixel(x, y)));
                down += std::abs(Luma(painter.Pixel(x, y + 1)) - Luma(painter.Pixel(x, y)));
            }
        EXPECT_LT(std::max(across, down) / std::min(across, down), 2.0) << across << " across, " << down << " down";
        // Raised: its lit top edge stands over its shaded foot.
        double crest = 0, foot = 0;
        for (int x = left; x < right; x++) {
            for (int y = kTop * kCell + 2; y < kTop * kCell + 6; y++)
                crest += Luma(painter.Pixel(x, y));
            for (int y = (kTop + kRows) * kCell - 7; y < (kTop + kRows) * kCell - 3; y++)
                foot += Luma(painter.Pixel(x, y));
        }
        EXPECT_GT(crest / (4.0 * (right - left)), foot / (4.0 * (right - left)) + 30);
    }
}

TEST(BlockedGround, TheDesertsRockIsBouldersNotSand)
{
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(MapWith('.', 'R', 20, 0, 44, GroundMap::kRows), problem)) << problem;
    map.SetLook("EP03", 21);
    const GroundPainter painter(map);
    double sand = 0, rock = 0;
    int crevices = 0, count = 0;
    for (int y = 4 * kCell; y < 20 * kCell; y++)
        for (int x = 0; x < 16 * kCell; x++) {
            sand += Luma(painter.Pixel(x, y));
            const double stone = Luma(painter.Pixel(x + 30 * kCell, y));
            rock += stone;
            crevices += stone < 80 ? 1 : 0;
            count++;
        }
    EXPECT_LT(rock / count, sand / count - 40) << "rock darker than the dunes";
    EXPECT_GT(crevices * 12, count) << "dark crevices between the boulders";
}

// A road one cell wide through sand and through rock: a pale middle, a dark
// kerb on either side.
TEST(BlockedGround, ADesertRoadOneCellWideShowsAcrossSandAndRock)
{
    for (const char ground : { '.', 'R' }) {
        SCOPED_TRACE(ground);
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Parse(MapWith(ground, '=', 30, 0, 1, GroundMap::kRows), problem)) << problem;
        map.SetLook("EP03", 21);
        const GroundPainter painter(map);
        double road = 0, beside = 0;
        for (int y = 10 * kCell; y < 12 * kCell; y++) {
            const double middle = Luma(painter.Pixel(30 * kCell + 8, y));
            EXPECT_LT(Luma(painter.Pixel(30 * kCell, y)), middle - 80);
            EXPECT_LT(Luma(painter.Pixel(31 * kCell - 1, y)), middle - 80);
            for (int x = 0; x < kCell; x++) {
                road += Luma(painter.Pixel(30 * kCell + x, y));
                beside += Luma(painter.Pixel(26 * kCell + x, y));
            }
        }
        if (ground == 'R') {
            EXPECT_GT(road, beside * 1.3) << "paler than the rock";
        }
    }
}

} // namespace
