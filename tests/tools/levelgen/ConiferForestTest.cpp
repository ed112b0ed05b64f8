// The winter and mountain forests seen from above: conifers whose crowns are
// pointed stars of branches, not round blobs packed edge to edge, with the
// forest floor (snow in the winter) and the trees' shade showing between them.

#include "tools/levelgen/ConiferForest.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kFullTurn = 2.0 * 3.14159265358979;

struct Seen {
    int r, g, b;
    int Luma() const { return (3 * r + 6 * g + b) / 10; }
};

Seen SeenOf(uint32_t word)
{
    return { int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF) };
}

GroundMap WholeForest(const char* episode, int level)
{
    std::string text;
    for (int row = 0; row < GroundMap::kRows; row++)
        text += std::string(size_t(GroundMap::kColumns), 'T') + "\n";
    GroundMap map;
    std::string problem;
    EXPECT_TRUE(map.Parse(text, problem)) << problem;
    map.SetLook(episode, level);
    return map;
}

// Going round a crown most of the way out, the light and dark come and go
// branch by branch: a dip below the ring's own running mean, then a rise
// above it, counted with some slack so the lit side's gradient alone (a
// round crown's) counts none.
int DipsRound(const GroundPainter& painter, const ConiferForest::Tree& tree)
{
    constexpr int kSteps = 96, kWindow = 8, kSlack = 12;
    std::vector<int> luma;
    for (int step = 0; step < kSteps; step++) {
        const double angle = kFullTurn * step / kSteps;
        const uint32_t word = painter.Pixel(int(std::lround(tree.x + std::cos(angle) * tree.radius * 0.7)),
                                            int(std::lround(tree.y + std::sin(angle) * tree.radius * 0.7)));
        luma.push_back(SeenOf(word).Luma());
    }
    int dips = 0;
    bool below = false;
    for (int step = 0; step < kSteps; step++) {
        int mean = 0;
        for (int k = -kWindow; k <= kWindow; k++)
            mean += luma[size_t((step + k + kSteps) % kSteps)];
        mean /= 2 * kWindow + 1;
        const int here = luma[size_t(step)];
        if (!below && here < mean - kSlack) {
            below = true;
            dips++;
        } else if (below && here > mean + kSlack) {
            below = false;
        }
    }
    return dips;
}

TEST(ConiferForest, ColdForestsAreStarsOfBranchesWithTheFloorAndShadeBetween)
{
    const struct {
        const char* episode;
        int level;
        bool snow;
    } looks[] = { { "EP02", 13, true }, { "EP04", 33, false } };
    for (const auto& look : looks) {
        SCOPED_TRACE(std::string(look.episode) + " level " + std::to_string(look.level));
        const GroundMap map = WholeForest(look.episode, look.level);
        ASSERT_NE(ConiferForest::For(map), ConiferForest::Look::None);
        const GroundPainter painter(map);

        int trees = 0, starry = 0;
        for (int gy = 3; gy < 40; gy++)
            for (int gx = 3; gx < 40; gx++) {
                ConiferForest::Tree tree;
                if (!ConiferForest::TreeAt(gx, gy, tree))
                    continue;
                trees++;
                starry += DipsRound(painter, tree) >= 4 ? 1 : 0;
            }
        EXPECT_GT(starry * 4, trees * 3) << starry << " of " << trees << " crowns are stars of branches";

        // Between the crowns: the floor, and the shade of the trees up and
        // left of it; snow and blue shadow on snow in the winter, darker than
        // the crowns in the mountains.
        int floor = 0, shade = 0, pixels = 0;
        double crownLuma = 0, floorLuma = 0;
        for (int y = 100; y < 260; y++)
            for (int x = 100; x < 260; x++, pixels++) {
                const Seen rgb = SeenOf(painter.Pixel(x, y));
                if (ConiferForest::TreeOver(map, x, y).Covers(1.0)) {
                    crownLuma += rgb.Luma();
                    continue;
                }
                floor++;
                floorLuma += rgb.Luma();
                if (look.snow) {
                    EXPECT_TRUE(rgb.b > rgb.r && rgb.r > 120) << "snow at " << x << ", " << y;
                    shade += rgb.b > rgb.r + 35 && rgb.r < 180 ? 1 : 0;
                }
            }
        EXPECT_GT(floor * 10, pixels) << "the floor shows between the trees";
        EXPECT_LT(floor * 2, pixels) << "yet the trees stand close";
        if (look.snow)
            EXPECT_GT(shade * 3, floor) << "the firs' shade falls on the snow";
        else
            EXPECT_LT(floorLuma / floor, crownLuma / (pixels - floor) - 20) << "dark gaps between the pines";
    }
}

// Snow lies on the firs' branches on their lit side, up and left, and the
// side away from the light stays dark green: the same crowns in the
// mountains carry none.
TEST(ConiferForest, SnowLiesOnTheFirsLitSideOnly)
{
    for (const bool winter : { true, false }) {
        const GroundMap map = winter ? WholeForest("EP02", 13) : WholeForest("EP04", 33);
        const GroundPainter painter(map);
        int litSnow = 0, shadeSnow = 0, lit = 0;
        for (int y = 100; y < 260; y++)
            for (int x = 100; x < 260; x++) {
                const ConiferForest::Spot spot = ConiferForest::TreeOver(map, x, y);
                if (!spot.Covers(0.8) || spot.distance < 0.3)
                    continue;
                const Seen rgb = SeenOf(painter.Pixel(x, y));
                const bool snow = rgb.r > 180 && rgb.g > 190 && rgb.b > 200;
                const bool litSide = std::cos(spot.angle + 0.75 * kFullTurn / 2.0) > 0.5;
                const bool awaySide = std::cos(spot.angle + 0.75 * kFullTurn / 2.0) < -0.3;
                lit += litSide ? 1 : 0;
                litSnow += litSide && snow ? 1 : 0;
                shadeSnow += awaySide && snow ? 1 : 0;
            }
        SCOPED_TRACE(winter ? "winter" : "mountains");
        if (winter) {
            EXPECT_GT(litSnow * 3, lit) << "snow on most lit branches";
            EXPECT_EQ(shadeSnow, 0);
        } else {
            EXPECT_EQ(litSnow, 0);
        }
    }
}

} // namespace
