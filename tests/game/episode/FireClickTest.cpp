// Level 31's first fire drawn by its real scene with the particle library
// running, and the pointer put where its flames show: above and beside the
// one cell the fire stands on, the pointer still picks the fire, as a player
// who points at the flames expects.

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace k3test {
namespace {

// Flames are drawn orange to yellow: strong red, green well under it and
// blue well under that (the help sign over the fire is red, its mark white,
// the tutorial arrow green).
bool Flame(uint32_t rgb)
{
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return r > 200 && g > 100 && g < r - 40 && b < g - 40;
}

TEST(FireClick, TheFirstFireIsPickedWhereItsFlamesShowNotOnlyOnItsCell)
{
    AtSourceRoot root;
    const ShippedLevel shipped { "level31", 31 };
    LevelRig rig;
    rig.OpenAsTheGame(shipped);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    LevelItem* fire = rig.ItemTagged("fire_first");
    ASSERT_NE(fire, nullptr);
    const std::vector<uint32_t> frame = rig.Frame("level31_first_fire");
    constexpr int kCell = LevelBoard::kCellSize;

    // The flame pixel round the cell farthest from it.
    const int cellX = fire->GetCell().column * kCell;
    const int cellY = fire->GetCell().row * kCell;
    int bestX = -1, bestY = -1, farthest = 0, flames = 0;
    for (int y = cellY - 2 * kCell; y < cellY + kCell; y++)
        for (int x = cellX - kCell; x < cellX + 2 * kCell; x++) {
            if (!Flame(frame.at(size_t(y) * kRigWidth + size_t(x))))
                continue;
            flames++;
            const int outside = std::max({ cellX - x, x - (cellX + kCell - 1), cellY - y, 0 });
            if (outside > farthest) {
                farthest = outside;
                bestX = x;
                bestY = y;
            }
        }
    ASSERT_GT(flames, 10) << "the fire's flames show round its cell";
    ASSERT_GT(farthest, 2) << "some of them off the cell";

    rig.Board().MouseMove(bestX, bestY);
    EXPECT_EQ(RawPtr(rig.Board().GetSelectedItem()), fire)
        << "the pointer on the flames at " << bestX << ", " << bestY << " (the cell at " << cellX << ", " << cellY
        << ") picks no fire";
    rig.Board().MouseMove(cellX + kCell / 2, cellY + kCell / 2);
    EXPECT_EQ(RawPtr(rig.Board().GetSelectedItem()), fire) << "nor on its cell";
}

} // namespace
} // namespace k3test
