// Level 31's road fires drawn by their real scene with the particle library
// running: they show as fire on their cells, and the pointer put where the
// flames show, above and beside the one cell the fire stands on, still picks
// the fire, as a player who points at the flames expects.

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

// Level 31 opened as the game opens it.
class RoadFire : public ::testing::Test {
protected:
    void SetUp() override { rig.OpenAsTheGame({ "level31", 31 }); }

    AtSourceRoot root;
    LevelRig rig;
};

TEST_F(RoadFire, TheFirstFireIsPickedWhereItsFlamesShowNotOnlyOnItsCell)
{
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

// A fire blocking a road burns on its own cell, not as a flicker at its
// corner under the help sign, and in colours that hold on the pale road:
// after a second of the level, flames cover most of each fire's cell (they
// rise on into the cell above, where the help sign and the tutorial arrow
// stand over them).
TEST_F(RoadFire, EachFireOfTheFirstFireLevelBurnsOverItsOwnCell)
{
    for (uint32_t played = 0; played < 1000; played += kStepMs)
        rig.Tick(kStepMs);
    const std::vector<uint32_t> frame = rig.Frame("level31_road_fires");
    constexpr int kCell = LevelBoard::kCellSize;
    int fires = 0;
    for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(rig.Board().GetItems())) {
        auto* fire = dynamic_cast<LevelItem*>(RawPtr(item));
        if (!fire || !fire->IsSubtype("fire"))
            continue;
        fires++;
        const int cellX = fire->GetCell().column * kCell, cellY = fire->GetCell().row * kCell;
        int flames = 0;
        for (int y = cellY; y < cellY + kCell; y++)
            for (int x = cellX; x < cellX + kCell; x++)
                flames += Flame(frame.at(size_t(y) * kRigWidth + size_t(x))) ? 1 : 0;
        EXPECT_GT(flames * 2, kCell * kCell)
            << "the fire at " << cellX << ", " << cellY << " shows " << flames << " flame pixels on its cell";
    }
    EXPECT_EQ(fires, 2) << "the level's two road fires";
}

} // namespace
} // namespace k3test
