/*
 * Draws two effects over a blue ground and checks the pixels that come out, covering the whole way
 * from effect text to picture. Each effect is a single disc that neither moves nor changes, so one
 * short update is enough and the result is exact. Blue is the ground because it tells the two
 * blend modes apart.
 */
#include "tests/support/SprayRig.h"
#include "tests/support/OffscreenPixelTest.h"
#include "toolkit/particles/NSprayEffect.h"

#include <gtest/gtest.h>

namespace {

// A real effect file played by our library through the application's
// particle device, drawn by the software device and read back.
class SprayPictureTest : public k3test::OffscreenPixelTest<64, 48> {
protected:
    // One still disc of 16 px in the colour (RRGGBBAA) and blend given.
    static std::string Disc(const std::string& colour, const std::string& blend)
    {
        // One particle with a life of 10 s, and the same size and colour at start and end, so the
        // disc looks the same whenever it is drawn.
        return k3test::SprayText("  life 10 10\n  max 1\n  burst 1\n  size 16 16\n  colour " + colour + " " + colour +
                                     "\n  blend " + blend + "\n",
                                 "dot 16 disc");
    }
};

TEST_F(SprayPictureTest, AlphaAndAdditiveEffectsReachThePictureWhereTheirEmittersStand)
{
    k3test::ContentWithManifest files;
    files.Effect("RedDisc", Disc("FF0000FF", "alpha"));
    files.Effect("GreenGlow", Disc("00FF00FF", "add"));
    k3test::SprayApp app;

    Vela::Graphics g(target.get(), false, true);
    g.SetColor(Vela::Color(0, 0, 255, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    NSprayEffect red;
    red.SetEffect("RedDisc", 16, 24);
    red.Start();
    red.Update(10);
    NSprayEffect green;
    green.SetEffect("GreenGlow", 48, 24);
    green.Start();
    green.Update(10);
    red.Draw(&g);
    green.Draw(&g);
    EXPECT_EQ(g.GetDrawMode(), Vela::kDrawModeNormal) << "the device gives normal drawing back";

    const std::vector<uint32_t> frame = ReadBack("spray.png");
    ASSERT_FALSE(frame.empty());
    // Each mode would fail the other's check: red added to blue gives FF00FF, and green blended
    // normally gives 00FF00.
    EXPECT_EQ(At(frame, 16, 24), 0xFF0000u) << "red over blue, normal blending";
    EXPECT_EQ(At(frame, 48, 24), 0x00FFFFu) << "green added to blue";
    // The discs have a radius of 8 px and these points lie 14 to 16 px from the nearest centre.
    // The middle one, (32, 24), is 16 px from both.
    for (const auto& [x, y] : { std::pair { 16, 10 }, { 2, 24 }, { 32, 24 }, { 48, 40 }, { 62, 24 } })
        EXPECT_EQ(At(frame, x, y), 0x0000FFu) << x << "," << y << ": outside the discs";
}

} // namespace
