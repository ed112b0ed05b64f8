// Ribbon banners: the phases of kinds 0, 1 and 2 on a stepped clock, and the
// ribbon drawn from its own image (or straight into the frame when direct)
// on the Direct3D 9 software device and on OpenGL.

#include "tests/ui/hud/HudPixelRig.h"
#include "ui/hud/RibbonTip.h"

#include <map>

namespace {

using Vela::RibbonTip;

// The phase after each 10 ms step, recorded where it changes; the end of
// life is recorded as -1.
std::map<int, int> Timeline(RibbonTip& ribbon, int milliseconds)
{
    std::map<int, int> changes;
    int last = ribbon.GetPhase();
    for (int t = 10; t <= milliseconds; t += 10) {
        ribbon.Update(10);
        const int now = ribbon.IsAlive() ? ribbon.GetPhase() : -1;
        if (now != last)
            changes[t] = now;
        last = now;
    }
    return changes;
}

class RibbonTiming : public ::testing::Test {
protected:
    k3test::TestHost media;
};

// The first phase of a show is seen out one 10 ms step after its length
// (the scheduler ends a track on the step after it reached its value); the
// phases chained after it start in the step the previous one ends.
TEST_F(RibbonTiming, KindOneWaitsASecondUnseenAndLivesFivePointEightSeconds)
{
    RibbonTip ribbon;
    ribbon.Show(1, 300, 200, false, L"Level 3");
    EXPECT_TRUE(ribbon.IsAlive());
    EXPECT_EQ(ribbon.GetScale(), 0.5f);
    for (int t = 0; t < 1000; t += 10) {
        ribbon.Update(10);
        ASSERT_EQ(ribbon.GetAlpha(), 0.0f) << t;
    }
    RibbonTip fresh;
    fresh.Show(1, 300, 200, false, L"Level 3");
    const std::map<int, int> expected { { 1010, RibbonTip::kFadingIn },
                                        { 1310, RibbonTip::kStaying },
                                        { 5310, RibbonTip::kFadingOut },
                                        { 5810, -1 } };
    EXPECT_EQ(Timeline(fresh, 7000), expected);
    EXPECT_EQ(fresh.GetScale(), 1.0f);
    EXPECT_EQ(fresh.GetAlpha(), 0.0f);
}

TEST_F(RibbonTiming, KindTwoShowsAtOnceSlidesDownAndLivesThreePointEightSeconds)
{
    RibbonTip ribbon;
    ribbon.Show(2, 300, 200, false, L"Evening");
    EXPECT_EQ(ribbon.GetPhase(), RibbonTip::kFadingIn);
    EXPECT_EQ(ribbon.GetX(), 300.0f);
    EXPECT_EQ(ribbon.GetY(), 200.0f);
    for (int t = 0; t < 310; t += 10)
        ribbon.Update(10);
    EXPECT_EQ(ribbon.GetY(), 260.0f);
    EXPECT_EQ(ribbon.GetAlpha(), 255.0f);
    RibbonTip fresh;
    fresh.Show(2, 300, 200, false, L"Evening");
    const std::map<int, int> expected { { 310, RibbonTip::kStaying }, { 3310, RibbonTip::kFadingOut }, { 3810, -1 } };
    EXPECT_EQ(Timeline(fresh, 5000), expected);
}

TEST_F(RibbonTiming, KindZeroStandsUntilItsOwnerDropsIt)
{
    RibbonTip ribbon;
    ribbon.Show(0, 300, 200, false, L"Map");
    EXPECT_TRUE(Timeline(ribbon, 60000).empty());
    EXPECT_TRUE(ribbon.IsAlive());
    EXPECT_EQ(ribbon.GetPhase(), RibbonTip::kIdle);
}

class RibbonPixels : public k3test::HudPixelRig {
protected:
    void SetUp() override
    {
        HudPixelRig::SetUp();
        font = Font(14);
        left = Flat(200, 64, kLeft);
        right = Flat(40, 64, kRight);
    }
    void Prepare(RibbonTip& ribbon)
    {
        ribbon.font = font.get();
        ribbon.leftImage = left.get();
        ribbon.rightImage = right.get();
        ribbon.rightLimit = k3test::kScreenWidth;
        ribbon.bottomLimit = k3test::kScreenHeight;
    }
    std::vector<uint32_t> DrawFrame(RibbonTip& ribbon, const std::string& name)
    {
        Clear(0x000000);
        ribbon.Draw(graphics.get());
        return Shot(name);
    }
    // The first and last columns of the row that are not black, or -1.
    static std::pair<int, int> LitSpan(const std::vector<uint32_t>& frame, int y)
    {
        int first = -1, last = -1;
        for (int x = 0; x < k3test::kScreenWidth; x++)
            if ((At(frame, x, y) & 0xFFFFFF) > 0x101010) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return { first, last };
    }

    static constexpr uint32_t kLeft = 0xA02828, kRight = 0x2848A0;
    std::unique_ptr<Vela::VelaFont> font;
    std::unique_ptr<Vela::VelaImage> left, right;
};

TEST_P(RibbonPixels, StaticRibbonCentredOrEndingAtItsAnchor)
{
    RibbonTip ribbon;
    Prepare(ribbon);
    ribbon.Show(0, 128, 60, false, L"Map");
    const int width = int(ribbon.GetWidth());
    ASSERT_GT(width, 45);
    auto centred = DrawFrame(ribbon, "ribbon-static");
    auto span = LitSpan(centred, 60);
    EXPECT_NEAR(span.first, 128 - width / 2, 1);
    EXPECT_NEAR(span.second, 128 + width / 2 - 1, 1);
    EXPECT_TRUE(k3test::Near(At(centred, span.first + 2, 60), kLeft));
    EXPECT_TRUE(k3test::Near(At(centred, span.second - 2, 60), kRight));
    // White text on the ribbon.
    int light = 0;
    for (int x = span.first; x < span.second; x++)
        for (int y = 40; y < 80; y++)
            light += int(At(centred, x, y) >> 8 & 0xFF) > 200;
    EXPECT_GT(light, 10);

    ribbon.rightAligned = true;
    auto ending = DrawFrame(ribbon, "ribbon-static-right");
    // The ribbon is laid out an even number of pixels wide, so an odd one
    // ends a pixel short of the anchor.
    EXPECT_NEAR(LitSpan(ending, 60).second, 127, 1);
}

TEST_P(RibbonPixels, KindOneIsUnseenWhileWaitingAndThenCentredOnItsAnchor)
{
    RibbonTip ribbon;
    Prepare(ribbon);
    ribbon.Show(1, 128, 96, false, L"Level 3");
    for (int t = 0; t < 500; t += 10)
        ribbon.Update(10);
    auto waiting = DrawFrame(ribbon, "ribbon-kind1-waiting");
    EXPECT_EQ(LitSpan(waiting, 96).first, -1);
    for (int t = 500; t < 2000; t += 10)
        ribbon.Update(10);
    auto shown = DrawFrame(ribbon, "ribbon-kind1-shown");
    auto span = LitSpan(shown, 96);
    const int width = int(ribbon.GetWidth());
    EXPECT_NEAR(span.first, 128 - width / 2, 1);
    EXPECT_NEAR(span.second, 128 + width / 2 - 1, 1);
}

TEST_P(RibbonPixels, KindTwoStartsAtItsAnchorAndEndsSixtyPixelsLower)
{
    RibbonTip ribbon;
    Prepare(ribbon);
    ribbon.Show(2, 60, 40, false, L"Evening");
    for (int t = 0; t < 1000; t += 10)
        ribbon.Update(10);
    auto frame = DrawFrame(ribbon, "ribbon-kind2");
    // Its left end at x, its top half its height above y + 60.
    const int top = 40 + 60 - int(ribbon.GetHeight()) / 2;
    EXPECT_EQ(LitSpan(frame, top + 2).first, 60);
    EXPECT_EQ(LitSpan(frame, top - 2).first, -1);
}

TEST_P(RibbonPixels, ALostRibbonImageIsRenderedAgain)
{
    RibbonTip ribbon;
    Prepare(ribbon);
    ribbon.Show(0, 128, 96, false, L"Valleys");
    Vela::VelaImage* before = ribbon.GetImage();
    Vela::VelaEnginePicture::GraphicOf(before->GetPicture())->clearRenderTarget();
    Vela::Graphics::EndRenderTarget();
    mediaHost.modeChanges++;
    auto frame = DrawFrame(ribbon, "ribbon-after-loss");
    EXPECT_NE(ribbon.GetImage(), before);
    EXPECT_TRUE(k3test::Near(At(frame, 128 - int(ribbon.GetWidth()) / 2 + 2, 96), kLeft));
}

TEST_P(RibbonPixels, DirectRibbonDrawsStraightIntoTheFrame)
{
    RibbonTip ribbon;
    Prepare(ribbon);
    ribbon.Show(0, 128, 96, true, L"Valleys");
    EXPECT_EQ(ribbon.GetImage(), nullptr);
    auto frame = DrawFrame(ribbon, "ribbon-direct");
    auto span = LitSpan(frame, 96);
    const int width = int(ribbon.GetWidth());
    EXPECT_NEAR(span.first, 128 - width / 2, 1);
    EXPECT_TRUE(k3test::Near(At(frame, span.first + 2, 96), kLeft));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, RibbonPixels, ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL),
                         k3test::BackEndName);

} // namespace
