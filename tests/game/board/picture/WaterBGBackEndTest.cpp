// The water through its mask on a presented frame, on the Direct3D 9
// software device and on OpenGL: the masked two-texture blit is the part
// each back end does its own way.

#include "game/board/picture/WaterBG.h"
#include "tests/game/board/picture/PictureFixtures.h"
#include "tests/ui/graphics/DrawingFixture.h"

#include <gtest/gtest.h>

namespace {

class WaterBGBackEnd : public k3test::DrawingFixture {
protected:
    k3test::PictureContent content;
};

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

INSTANTIATE_TEST_SUITE_P(BackEnds, WaterBGBackEnd,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
