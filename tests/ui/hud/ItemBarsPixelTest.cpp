// The round indicator and the small fill bar that items draw at a point,
// read back from the Direct3D 9 software device and from OpenGL.

#include "tests/ui/hud/HudPixelRig.h"
#include "ui/hud/RoundBar.h"
#include "ui/hud/SimpleProgressBar.h"

namespace {

using k3test::Near;

// Draws the two item bars centred on one fixed point and compares sample pixels and colour counts
// with areas worked out from the picture sizes. The pictures are flat colours, so a colour at a
// point names the picture on top there. The bars take plain picture pointers, so each test keeps
// the owning images alive in local variables while it draws. A case that draws more than once
// clears the frame in between, and only the triangle count is checked without a renderer.
constexpr uint32_t kRed = 0xE02020, kBlue = 0x2040E0, kGreen = 0x20C040, kWhite = 0xFFFFFF, kGrey = 0x606060,
                   kYellow = 0xF0D020;
constexpr int kCx = 128, kCy = 96;

class ItemBars : public k3test::HudPixelRig {};

TEST(RoundBarPie, TrianglesFollowTheFractionAndStopAtTheFullTurn)
{
    struct Case {
        float fraction;
        int triangles;
    };
    // A full turn is 64 triangles, and part of one is dropped: 0.999 gives 63.9 and so 63. Values
    // outside 0 to 1 are held to the ends.
    for (const Case& c : { Case { 0, 0 }, Case { 0.5f, 32 }, Case { 0.999f, 63 }, Case { 1, 64 }, Case { 1.7f, 64 },
                           Case { -0.3f, 0 } }) {
        Vela::RoundBar bar;
        bar.fraction = c.fraction;
        EXPECT_EQ(bar.PieTriangleCount(), c.triangles) << c.fraction;
    }
}

TEST_P(ItemBars, HalfPieLightsTheRightHalfAndAFullOneTheWholeDisc)
{
    auto pie = Flat(64, 64, kWhite);
    Vela::RoundBar bar;
    bar.kind = 3;
    bar.pieImage = pie.get();
    bar.overlayImage = pie.get(); // the pie is drawn only with an overlay picture
    bar.fraction = 0.5f;
    bar.Draw(kCx, kCy, graphics.get());
    auto half = Shot("roundbar-half");
    // Right of the vertical through the centre: lit, above, beside and below.
    for (int dy : { -24, -8, 8, 24 }) {
        EXPECT_TRUE(Near(At(half, kCx + 12, kCy + dy), kWhite)) << dy;
        EXPECT_TRUE(Near(At(half, kCx - 12, kCy + dy), 0x000000)) << dy;
    }
    // The counts leave out the columns next to the vertical centre line, where the edge of the fan
    // may fall differently per back end. Half a disc of radius 32 is about 1608 pixels, so 1200
    // leaves room for the straight-edged fan and the columns left out.
    EXPECT_EQ(CountNear(half, kCx - 32, kCy - 32, kCx - 1, kCy + 32, kWhite), 0);
    EXPECT_GT(CountNear(half, kCx + 1, kCy - 32, kCx + 32, kCy + 32, kWhite), 1200);

    Clear(0x000000);
    bar.fraction = 1;
    bar.Draw(kCx, kCy, graphics.get());
    auto full = Shot("roundbar-full");
    for (int dx : { -20, 20 })
        for (int dy : { -20, 20 })
            EXPECT_TRUE(Near(At(full, kCx + dx, kCy + dy), kWhite)) << dx << "," << dy;
    // The fan stays inside the picture's ellipse.
    EXPECT_TRUE(Near(At(full, kCx - 30, kCy - 30), 0x000000));
}

TEST_P(ItemBars, KindsPickTheirPictures)
{
    // A and B are 16 x 16 cel sheets of two rows; the overlay is smaller, so
    // kind 5 leaves A's rim around it.
    auto a = Sheet(16, 16, 1, 2, { kGrey, kRed });
    auto b = Sheet(16, 16, 1, 2, { kGrey, kBlue });
    auto overlay = Flat(6, 6, kGreen);
    auto pie = Flat(16, 16, kYellow);
    struct Case {
        int kind;
        bool withOverlay;
        uint32_t centre, rim;
    };
    // Kind 1 shows B and kind 2 shows A. Kinds 3 and 4 lay the pie over A and over B, and kind 3
    // without an overlay is left with A alone. Only kind 5 shows the overlay picture itself.
    const Case cases[] = {
        { 1, true, kBlue, kBlue },  { 2, true, kRed, kRed },     { 3, false, kRed, kRed },
        { 3, true, kYellow, kRed }, { 4, true, kYellow, kBlue }, { 5, true, kGreen, kRed },
    };
    for (const Case& c : cases) {
        Clear(0x000000);
        Vela::RoundBar bar;
        bar.kind = c.kind;
        bar.imageA = a.get();
        bar.imageB = b.get();
        // Row 1 holds the red and blue cels; grey in the result would mean that the row was not
        // used.
        bar.aRow = bar.bRow = 1;
        bar.pieImage = pie.get();
        bar.overlayImage = c.withOverlay ? overlay.get() : nullptr;
        bar.fraction = 1;
        bar.Draw(kCx, kCy, graphics.get());
        auto frame = Frame();
        // The centre point lies under pie and overlay alike. The rim point, 7 pixels out both
        // ways, is inside the 16 x 16 sheet but outside the pie's circle and the 6 x 6 overlay. At
        // 9 pixels to the left the sheet has ended.
        EXPECT_TRUE(Near(At(frame, kCx + 1, kCy + 1), c.centre)) << "kind " << c.kind;
        EXPECT_TRUE(Near(At(frame, kCx - 7, kCy - 7), c.rim)) << "kind " << c.kind;
        EXPECT_TRUE(Near(At(frame, kCx - 9, kCy), 0x000000)) << "kind " << c.kind;
    }
}

TEST_P(ItemBars, SimpleBarFillsFromTheLeftOrFromTheBottom)
{
    auto background = Sheet(40, 20, 1, 2, { kBlue, kGrey });
    auto fill = Sheet(40, 20, 1, 2, { kRed, kYellow });
    Vela::SimpleProgressBar bar;
    bar.backgroundImage = background.get();
    bar.backgroundRow = 1;
    bar.fillImage = fill.get();
    bar.fillRow = 1;
    bar.fraction = 0.5f;
    bar.Draw(kCx, kCy, graphics.get());
    auto across = Shot("simplebar-horizontal");
    // The bar spans x 108..147, y 86..105; its left half is filled.
    EXPECT_EQ(CountNear(across, 108, 86, 128, 106, kYellow), 20 * 20);
    EXPECT_EQ(CountNear(across, 128, 86, 148, 106, kGrey), 20 * 20);

    Clear(0x000000);
    bar.vertical = true;
    // A quarter of 20 rows is 5, counted from the bottom: rows 101 to 105 are filled and 86 to 100
    // keep the background.
    bar.fraction = 0.25f;
    bar.Draw(kCx, kCy, graphics.get());
    auto up = Shot("simplebar-vertical");
    EXPECT_EQ(CountNear(up, 108, 101, 148, 106, kYellow), 40 * 5);
    EXPECT_EQ(CountNear(up, 108, 86, 148, 101, kGrey), 40 * 15);
}

TEST_P(ItemBars, SimpleBarAtZeroDrawsNotEvenItsBackground)
{
    auto background = Flat(40, 20, kGrey);
    auto fill = Flat(40, 20, kYellow);
    Vela::SimpleProgressBar bar;
    bar.backgroundImage = background.get();
    bar.fillImage = fill.get();
    bar.fraction = 0;
    bar.Draw(kCx, kCy, graphics.get());
    auto frame = Frame();
    // Counts the whole screen, so a single pixel of background or fill anywhere fails the test.
    EXPECT_EQ(CountNear(frame, 0, 0, k3test::kScreenWidth, k3test::kScreenHeight, 0x000000),
              k3test::kScreenWidth * k3test::kScreenHeight);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ItemBars, ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL),
                         k3test::BackEndName);

} // namespace
