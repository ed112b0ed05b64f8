// The tooltip's fade cycle on an injected clock, its placement, and its box
// rendered into the tooltip's own image and drawn into the frame, on the
// Direct3D 9 software device and on OpenGL, also after its picture is lost.

#include "tests/ui/hud/HudPixelRig.h"
#include "ui/hud/Tooltip.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Vela::Tooltip;

// Steps of 10 ms, as the head-up display gives them.
void Step(Tooltip& tip, int milliseconds)
{
    for (int t = 0; t < milliseconds; t += 10)
        tip.Update(10);
}

// Milliseconds of 10 ms steps until the state is another one.
int StepsOutOf(Tooltip& tip, int32_t state)
{
    int elapsed = 0;
    while (tip.GetState() == state && elapsed < 10000) {
        tip.Update(10);
        elapsed += 10;
    }
    return elapsed;
}

// A track reaches its end value on time and is seen out by the scheduler on
// the following step; a track started as another ends gets that step, so
// only the first phase of a chain is one 10 ms step longer.
TEST(TooltipCycle, FadesInStaysFourSecondsAndFadesOut)
{
    Tooltip tip;
    tip.ShowAt(100, 100, 0, L"text");
    EXPECT_EQ(tip.GetState(), Tooltip::kFadingIn);
    Step(tip, 50);
    EXPECT_NEAR(tip.GetAlpha(), 127.5f, 1.5f);
    EXPECT_EQ(StepsOutOf(tip, Tooltip::kFadingIn), 60);
    EXPECT_EQ(tip.GetState(), Tooltip::kShown);
    EXPECT_EQ(tip.GetAlpha(), 255.0f);
    EXPECT_EQ(StepsOutOf(tip, Tooltip::kShown), 4000);
    EXPECT_EQ(tip.GetState(), Tooltip::kFadingOut);
    EXPECT_EQ(StepsOutOf(tip, Tooltip::kFadingOut), 100) << "a track started as another ends runs in that step";
    EXPECT_EQ(tip.GetState(), Tooltip::kHidden);
    EXPECT_EQ(tip.GetAlpha(), 0.0f);
}

TEST(TooltipCycle, ANewTextDuringTheStayFadesTheOldBoxOutFirst)
{
    Tooltip tip;
    tip.ShowAt(100, 100, 0, L"first");
    Step(tip, 1000);
    ASSERT_EQ(tip.GetState(), Tooltip::kShown);
    const int oldX = tip.shownX;
    tip.ShowAt(300, 100, 1, L"second");
    EXPECT_EQ(tip.GetState(), Tooltip::kFadingOut);
    EXPECT_EQ(tip.shownX, oldX) << "the old box fades out where it was";
    EXPECT_EQ(StepsOutOf(tip, Tooltip::kFadingOut), 110);
    EXPECT_EQ(tip.GetState(), Tooltip::kFadingIn);
    EXPECT_EQ(tip.shownX, 300);
    EXPECT_EQ(tip.backgroundIndex, 1);
    EXPECT_EQ(StepsOutOf(tip, Tooltip::kFadingIn), 100);
    EXPECT_EQ(tip.GetState(), Tooltip::kShown);
}

TEST(TooltipCycle, HideAndShowRequestsFollowTheStateTable)
{
    struct Case {
        const char* name;
        int setUpMs; // after a first show
        bool hide;   // else a second show
        int32_t state;
        int32_t afterFade; // state 100 ms later
    };
    const Case cases[] = {
        { "hide while fading in", 50, true, Tooltip::kFadingOut, Tooltip::kHidden },
        { "hide while shown", 500, true, Tooltip::kFadingOut, Tooltip::kHidden },
        { "show while fading in", 50, false, Tooltip::kFadingOut, Tooltip::kFadingIn },
        { "show while fading out", 4180, false, Tooltip::kFadingOut, Tooltip::kFadingIn },
        { "hide while hidden", 4400, true, Tooltip::kHidden, Tooltip::kHidden },
    };
    for (const Case& c : cases) {
        Tooltip tip;
        tip.ShowAt(100, 100, 0, L"a");
        Step(tip, c.setUpMs);
        if (c.hide)
            tip.Hide();
        else
            tip.ShowAt(100, 100, 0, L"b");
        EXPECT_EQ(tip.GetState(), c.state) << c.name;
        Step(tip, 110);
        EXPECT_EQ(tip.GetState(), c.afterFade) << c.name;
    }
}

TEST(TooltipCycle, AnEmptyTextOverARectHidesAndAtAPointShowsAnEmptyBox)
{
    Tooltip tip;
    tip.ShowOverRect(Vela::Rect(100, 100, 0, 10), 0, L"seen");
    Step(tip, 200);
    ASSERT_EQ(tip.GetState(), Tooltip::kShown);
    tip.ShowOverRect(Vela::Rect(100, 100, 0, 10), 0, L"");
    EXPECT_EQ(tip.GetState(), Tooltip::kFadingOut);
    EXPECT_EQ(tip.GetText(), L"seen");

    Tooltip empty;
    empty.ShowAt(100, 100, 0, L"");
    EXPECT_EQ(empty.GetState(), Tooltip::kFadingIn);
}

class TooltipPixels : public k3test::HudPixelRig {
protected:
    void SetUp() override
    {
        HudPixelRig::SetUp();
        font = Font(14);
        // A pale box with a dark two-pixel rim, 3 x 3-boxed by the tooltip.
        std::vector<uint32_t> words(24 * 24, k3test::Word(kPaper));
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++)
                if (x < 2 || y < 2 || x > 21 || y > 21)
                    words[size_t(y) * 24 + x] = k3test::Word(kRim);
        paper = Image(24, 24, words);
        warning = Flat(24, 24, kWarning);
        tip.font = font.get();
        tip.backgrounds[0] = paper.get();
        tip.backgrounds[1] = warning.get();
        tip.rightLimit = k3test::kScreenWidth;
        tip.bottomLimit = k3test::kScreenHeight;
    }
    void TearDown() override
    {
        tip.RecreateImage(); // before the window goes
        HudPixelRig::TearDown();
    }
    std::vector<uint32_t> DrawFrame(const std::string& name)
    {
        Clear(0x000000);
        tip.Draw(graphics.get());
        return Shot(name);
    }
    // Dark (text) pixels inside the box.
    int TextPixels(const std::vector<uint32_t>& frame)
    {
        int dark = 0;
        for (int y = tip.shownY + 3; y < tip.shownY + tip.boxHeight - 3; y++)
            for (int x = tip.shownX + 3; x < tip.shownX + tip.boxWidth - 3; x++)
                dark += int(At(frame, x, y) >> 8 & 0xFF) < 100;
        return dark;
    }

    static constexpr uint32_t kPaper = 0xF0E0B0, kRim = 0x503010, kWarning = 0xE08080;
    std::unique_ptr<Vela::VelaFont> font;
    std::unique_ptr<Vela::VelaImage> paper, warning;
    Tooltip tip;
};

TEST_P(TooltipPixels, BoxIsRenderedIntoItsImageOnceAndDrawnWithTheFade)
{
    tip.ShowAt(128, 120, 0, L"Wood 5");
    Vela::VelaImage* image = tip.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 512);
    EXPECT_EQ(image->GetHeight(), 256);
    ASSERT_GT(tip.boxWidth, 40);
    ASSERT_GE(tip.boxHeight, 40);
    auto pixels = ReadImage(image, "tooltip-image");
    ASSERT_EQ(pixels.size(), size_t(512 * 256));
    EXPECT_TRUE(k3test::Near(pixels[size_t(1) * 512 + 1] & 0xFFFFFF, kRim));
    EXPECT_TRUE(k3test::Near(pixels[size_t(tip.boxHeight - 6) * 512 + tip.boxWidth - 6] & 0xFFFFFF, kPaper));
    EXPECT_EQ(pixels[size_t(tip.boxHeight + 2) * 512 + 2] >> 24, 0u) << "outside the box stays clear";

    Step(tip, 110);
    ASSERT_EQ(tip.GetState(), Tooltip::kShown);
    auto frame = DrawFrame("tooltip-shown");
    EXPECT_EQ(tip.GetImage(), image) << "no second rendering while the picture lives";
    EXPECT_EQ(tip.shownX, 128 - tip.boxWidth / 2);
    EXPECT_EQ(tip.shownY, 120 - tip.boxHeight - 16);
    EXPECT_TRUE(k3test::Near(At(frame, tip.shownX + 1, tip.shownY + 1), kRim));
    EXPECT_TRUE(k3test::Near(At(frame, tip.shownX + tip.boxWidth - 6, tip.shownY + tip.boxHeight - 6), kPaper));
    EXPECT_TRUE(k3test::Near(At(frame, tip.shownX + tip.boxWidth + 1, tip.shownY + 2), 0x000000));
    EXPECT_GT(TextPixels(frame), 20);

    StepsOutOf(tip, Tooltip::kShown);
    Step(tip, 40); // half-way through the fade-out
    auto fading = DrawFrame("tooltip-fading");
    const uint32_t half = At(fading, tip.shownX + tip.boxWidth - 6, tip.shownY + tip.boxHeight - 6);
    EXPECT_TRUE(k3test::Near(half, 0x787058, 12)) << std::hex << half;
}

TEST_P(TooltipPixels, ALostPictureIsRenderedAgainBeforeItIsDrawn)
{
    tip.ShowAt(128, 120, 1, L"Not enough gold");
    Step(tip, 110);
    Vela::VelaImage* before = tip.GetImage();
    // What a device reset does to a render target: the pixels are gone and
    // the screen-mode count moved on.
    Vela::VelaEnginePicture::GraphicOf(before->GetPicture())->clearRenderTarget();
    Vela::Graphics::EndRenderTarget();
    mediaHost.modeChanges++;
    auto frame = DrawFrame("tooltip-after-loss");
    EXPECT_NE(tip.GetImage(), before);
    EXPECT_TRUE(k3test::Near(At(frame, tip.shownX + 4, tip.shownY + 4), kWarning));
    EXPECT_GT(TextPixels(frame), 20);
}

TEST_P(TooltipPixels, PlacementKeepsTheBoxInsideTheLimits)
{
    // Near the right edge the box ends at the right limit; near the top it
    // goes below the point.
    tip.ShowOverRect(Vela::Rect(250, 20, 0, 8), 0, L"Stones");
    EXPECT_EQ(tip.pendingX + tip.boxWidth, k3test::kScreenWidth);
    EXPECT_EQ(tip.pendingY, 28);
    Step(tip, 110);
    auto frame = DrawFrame("tooltip-corner");
    EXPECT_TRUE(k3test::Near(At(frame, k3test::kScreenWidth - 2, 30), kRim));
}

TEST_P(TooltipPixels, BackslashNBreaksTheLine)
{
    tip.ShowAt(128, 150, 0, L"Food");
    const int oneLine = tip.boxHeight;
    Step(tip, 300);
    tip.Hide();
    Step(tip, 110);
    tip.ShowAt(128, 150, 0, L"Food\\nWood");
    EXPECT_EQ(tip.GetText(), L"Food\nWood");
    EXPECT_GE(tip.boxHeight - oneLine, font->GetHeight() / 2);
    // As wide as its wider line, with the text in the middle of the paper.
    EXPECT_EQ(tip.boxWidth, std::max(font->StringWidth(L"Food"), font->StringWidth(L"Wood")) + 40);
    Step(tip, 110);
    auto frame = DrawFrame("tooltip-two-lines");
    int firstRow = -1, lastRow = -1;
    for (int y = tip.shownY + 3; y < tip.shownY + tip.boxHeight - 3; y++)
        for (int x = tip.shownX + 3; x < tip.shownX + tip.boxWidth - 3; x++)
            if (int(At(frame, x, y) >> 8 & 0xFF) < 100) {
                firstRow = firstRow < 0 ? y : firstRow;
                lastRow = y;
            }
    ASSERT_GE(firstRow, 0);
    const int above = firstRow - tip.shownY, below = tip.shownY + tip.boxHeight - 1 - lastRow;
    EXPECT_LT(std::abs(above - below), font->GetHeight() / 2) << above << " above, " << below << " below";
}

// The box image is kept from show to show: a shorter text after a longer
// one must leave nothing of the longer box behind.
TEST_P(TooltipPixels, ANewShowRendersIntoTheSameImageAfterClearingIt)
{
    tip.ShowAt(200, 150, 1, L"Not enough gold\\nNot enough wood");
    Vela::VelaImage* image = tip.GetImage();
    const int oldWidth = tip.boxWidth, oldHeight = tip.boxHeight;
    Step(tip, 300);
    tip.Hide();
    Step(tip, 110);
    tip.ShowAt(200, 150, 0, L"Food");
    ASSERT_EQ(tip.GetImage(), image);
    ASSERT_LT(tip.boxWidth, oldWidth);
    ASSERT_LT(tip.boxHeight, oldHeight);
    auto pixels = ReadImage(image, "tooltip-reused");
    ASSERT_EQ(pixels.size(), size_t(512 * 256));
    EXPECT_TRUE(k3test::Near(pixels[size_t(1) * 512 + 1] & 0xFFFFFF, kRim)) << "the new box's own paper";
    EXPECT_EQ(pixels[size_t(oldHeight - 4) * 512 + oldWidth - 4] >> 24, 0u) << "the old box is gone";
    EXPECT_EQ(pixels[size_t(4) * 512 + oldWidth - 4] >> 24, 0u);
    Step(tip, 110);
    auto frame = DrawFrame("tooltip-reused-frame");
    EXPECT_TRUE(k3test::Near(At(frame, tip.shownX + tip.boxWidth - 6, tip.shownY + tip.boxHeight - 6), kPaper));
    EXPECT_GT(TextPixels(frame), 10);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, TooltipPixels,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL),
                         k3test::BackEndName);

} // namespace
