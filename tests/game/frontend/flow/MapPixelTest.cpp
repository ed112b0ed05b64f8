// The map screen drawn on the software device and read back: sea and land
// of the painting, the level marks in their states' colours, the arrow over
// the next level and the wooden band under the buttons; then the level
// loading screen with its full bar and the time-out popup. K3_KEEP_READBACK
// names a folder to keep the frames in.

#include "game/frontend/flow/LoadLevelDlg.h"
#include "game/frontend/flow/MapDlg.h"
#include "game/frontend/flow/NMapField.h"
#include "tests/game/frontend/flow/FlowRig.h"
#include "tests/support/DrawingRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using k3test::FlowRig;

struct Rgb {
    int r, g, b;
};

Rgb At(const std::vector<uint32_t>& frame, int x, int y)
{
    const uint32_t word = frame.at(size_t(y) * 1024 + size_t(x));
    return { int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF) };
}

TEST(MapPixels, TheMapShowsSeaLandTheLevelsAndTheArrow)
{
    FlowRig rig;
    ASSERT_TRUE(rig.Start({}, k3test::kRendererDirect3D9));
    rig.AddPlayer();
    rig.Win(1, LevelProgress::kExpert);
    rig.Progress().levels[2].state = LevelProgress::kWon;
    ASSERT_TRUE(rig.profiles->SaveProfile());
    rig.dialogs->OpenMap(false);
    rig.Fade();
    auto* map = rig.Current<MapDlg>();
    ASSERT_NE(map, nullptr);
    NMapField* field = map->GetField();
    rig.Tick(40);
    const std::vector<uint32_t> frame = rig.Shot("map");

    const Rgb sea = At(frame, 40, 120);
    EXPECT_GT(sea.b, sea.r + 40) << "the sea is blue";
    const Rgb land = At(frame, 240, 600);
    EXPECT_GT(land.g, land.r);
    EXPECT_GT(land.g, land.b) << "the meadow of the first episode is green";

    // Each mark's disc, left of its centre: gold for expert, green for won.
    auto markAt = [&](int index) {
        const MapPoint& point = field->GetPoints()[size_t(index)];
        return At(frame, int(point.x) - 11 - 10, int(point.y) - 22 + 6);
    };
    const Rgb expert = markAt(0), won = markAt(1);
    EXPECT_GT(expert.r, 180);
    EXPECT_GT(expert.g, 140);
    EXPECT_LT(expert.b, 110) << "gold";
    EXPECT_GT(won.g, won.r + 50);
    EXPECT_GT(won.g, won.b + 50) << "green";

    // The arrow's shaft above the next level's mark.
    const MapPoint& next = field->GetPoints()[2];
    const Rgb arrow = At(frame, int(next.x) - 11, int(next.y) - 22 - 70);
    EXPECT_GT(arrow.r, 150);
    EXPECT_LT(arrow.g, 130) << "red";

    const Rgb band = At(frame, 300, 760);
    EXPECT_GT(band.r, band.b + 30) << "the wooden band under the buttons";
}

// With the campaign won as expert every one of the 43 marks shows, gold,
// on the land; no two marks' click areas overlap (Dot's hit box is 57 wide
// and 74 high), so a click finds the mark under it.
TEST(MapPixels, AllFortyThreeMarksShowApartOnTheLand)
{
    FlowRig rig;
    ASSERT_TRUE(rig.Start({}, k3test::kRendererDirect3D9));
    rig.AddPlayer();
    rig.Win(43, LevelProgress::kExpert);
    ASSERT_TRUE(rig.profiles->SaveProfile());
    rig.dialogs->OpenMap(false);
    rig.Fade();
    auto* map = rig.Current<MapDlg>();
    ASSERT_NE(map, nullptr);
    const std::vector<MapPoint>& points = map->GetField()->GetPoints();
    ASSERT_EQ(points.size(), 43u);
    rig.Tick(40);
    const std::vector<uint32_t> frame = rig.Shot("map_all");
    for (size_t i = 0; i < points.size(); i++) {
        const int x = int(points[i].x) - 11, y = int(points[i].y) - 22;
        const Rgb disc = At(frame, x - 10, y + 6);
        EXPECT_GT(disc.r, 180) << "level " << i + 1;
        EXPECT_LT(disc.b, 110) << "level " << i + 1 << " is gold";
        const Rgb below = At(frame, x, y + 30);
        EXPECT_FALSE(below.b > below.r + 40 && below.b > below.g) << "level " << i + 1 << " stands at sea";
        for (size_t j = i + 1; j < points.size(); j++) {
            const float dx = std::abs(points[i].x - points[j].x), dy = std::abs(points[i].y - points[j].y);
            EXPECT_TRUE(dx >= 57 || dy >= 74) << "levels " << i + 1 << " and " << j + 1 << " overlap";
        }
    }
}

TEST(MapPixels, TheLoadingScreenFillsItsBarAndTheTimeOutShowsItsHourglass)
{
    FlowRig rig;
    ASSERT_TRUE(rig.Start({}, k3test::kRendererDirect3D9));
    rig.AddPlayer();
    rig.dialogs->OpenLoadLevel(1);
    rig.Fade();
    ASSERT_NE(rig.Current<LoadLevelDlg>(), nullptr);
    rig.Tick(360);
    std::vector<uint32_t> frame = rig.Shot("loadlevel");
    const Rgb page = At(frame, 120, 640), bar = At(frame, 300, 640), frameWood = At(frame, 5, 300);
    EXPECT_GT(page.r, 200);
    EXPECT_GT(page.g, 180) << "parchment";
    EXPECT_GT(bar.r, 190);
    EXPECT_LT(bar.b, 90) << "the bar is full and golden";
    EXPECT_GT(frameWood.r, frameWood.b + 30);

    rig.dialogs->StartLevel(1);
    rig.Fade();
    rig.dialogs->OpenTimeOut();
    rig.Tick(5);
    frame = rig.Shot("timeout");
    // The hourglass's full lower bulb, left in the panel (560 x 310, centred).
    const Rgb sand = At(frame, 232 + 48 + 48, 229 + 70 + 110);
    EXPECT_GT(sand.r, 180);
    EXPECT_LT(sand.b, 120) << "sand";
}

} // namespace
