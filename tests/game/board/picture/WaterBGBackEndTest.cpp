// The water through its mask on a presented frame, on the Direct3D 9
// software device and on OpenGL: the masked two-texture blit is the part
// each back end does its own way.

#include "framework/resources/ResourceAccess.h"
#include "game/board/picture/WaterBG.h"
#include "tests/game/board/picture/PictureRig.h"
#include "tests/support/DrawingRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WaterBGBackEnd : public k3test::DrawingRig {
protected:
    k3test::PictureContent content;
};

// Each channel of the pixel within the two colours' range, with the back
// ends' rounding.
bool Between(uint32_t pixel, uint32_t low, uint32_t high)
{
    for (int shift : { 0, 8, 16 }) {
        const int value = int(pixel >> shift & 0xFF);
        if (value < int(low >> shift & 0xFF) - 3 || value > int(high >> shift & 0xFF) + 3)
            return false;
    }
    return true;
}

TEST_P(WaterBGBackEnd, TheWaterShowsOnlyWhereTheMaskIsOpen)
{
    content.AddShipped("res/animations/lava.xml");
    // A ground of 704 rows from y 10; the mask open on x 64..127, y 40..71.
    auto ground = Flat(256, 704, 0x208020);
    auto mask = Image(256, 704, k3test::Paint(256, 704, [](int x, int y) {
                          return x >= 64 && x < 128 && y >= 30 && y < 62 ? k3test::PixelWord(0xFFFFFF) : k3test::PixelWord(0);
                      }));
    auto tile = Flat(32, 32, 0x2040FF);
    WaterBG water(90);
    water.Init(ground.get(), tile.get(), mask.get(), 0x20509A);
    water.waterAlpha = 255;
    water.Update(1000);
    Vela::Graphics g;
    water.Draw(g);

    const std::vector<uint32_t> frame = Frame();
    EXPECT_TRUE(k3test::Near(At(frame, 96, 56), 0x2040FF)) << std::hex << At(frame, 96, 56);
    EXPECT_TRUE(k3test::Near(At(frame, 66, 42), 0x2040FF));
    EXPECT_TRUE(k3test::Near(At(frame, 40, 56), 0x208020)) << std::hex << At(frame, 40, 56);
    EXPECT_TRUE(k3test::Near(At(frame, 96, 100), 0x208020));
    EXPECT_TRUE(k3test::Near(At(frame, 200, 20), 0x208020));
}

// Level 2's backdrop, mask and water tile as shipped: the pond shimmers,
// the meadow around it does not change.
TEST_P(WaterBGBackEnd, TheShippedPondShowsItsWater)
{
    content.AddShipped("res/animations/lava.xml");
    content.AddShippedImage("IMG_BG_MEADOW_POND", "res/images/meadow_pond.png");
    content.AddShippedImage("IMG_BG_MEADOW_POND_ALPHA", "res/images/meadow_pond_alpha.png");
    content.AddShippedImage("IMG_SH_WATER", "res/images/water.png");
    ASSERT_TRUE(content.Load(mediaHost));
    WaterBG water(90);
    water.Init(Vela::GetImageById("IMG_BG_MEADOW_POND", true), Vela::GetImageById("IMG_SH_WATER", true),
               Vela::GetImageById("IMG_BG_MEADOW_POND_ALPHA", true), 0x20509A);
    Vela::Graphics g;
    // The pond's cells, columns 44-56 and rows 30-36, in the middle.
    g.Translate(-640, -440);
    water.Draw(g);

    const std::vector<uint32_t> frame = Frame();
    // The pond lies on x 64..271 of the frame, y 50..161 (10 for the top).
    // Over the pond's middle, not one row: a single row crosses too few
    // ripples to keep the spread clear of each back end's rounding.
    int lowest = 255;
    int highest = 0;
    for (int y = 70; y < 140; y += 2) {
        for (int x = 100; x < 230; x++) {
            const int blue = int(At(frame, x, y) & 0xFF);
            lowest = std::min(lowest, blue);
            highest = std::max(highest, blue);
            ASSERT_GT(blue, int(At(frame, x, y) >> 16 & 0xFF)) << x << "," << y << ": still water-blue";
        }
    }
    EXPECT_GE(highest - lowest, 4) << "the water tile's ripples show through: blue " << lowest << ".." << highest;
    EXPECT_LE(highest - lowest, 40) << "but only faintly: blue " << lowest << ".." << highest;
    // The meadow's two greens, untouched: each channel between the two
    // (a back end may filter across the edge where they meet).
    for (int x = 0; x < 40; x++) {
        const uint32_t pixel = At(frame, x, 100);
        ASSERT_TRUE(Between(pixel, 0x60A048, 0x6EB050)) << x << ": " << std::hex << pixel;
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, WaterBGBackEnd,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
