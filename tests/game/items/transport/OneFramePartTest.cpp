/*
 * Checks the timing of a one-picture animation part: its fade, its end and its random show time.
 * Time reaches the part only through Update, and Restart begins the count again.
 */
#include "game/items/transport/OneFramePart.h"

#include "framework/media/VelaImage.h"

#include <gtest/gtest.h>

namespace {

TEST(OneFramePartTest, ShowsItsCelForItsTimeFadingInOrOut)
{
    Vela::VelaImage picture;
    OneFramePart part(&picture, 400);
    part.fadeMs = 200;
    part.Restart();
    EXPECT_EQ(part.GetFrame(), 0);
    const struct {
        int ms;
        int alpha;
        bool finished;
    } steps[] = {{0, 0, false}, {50, 63, false}, {100, 191, false}, {100, 255, false}, {150, 255, true}};
    int elapsed = 0;
    for (const auto& step : steps) {
        part.Update(step.ms);
        elapsed += step.ms;
        EXPECT_EQ(part.GetAlpha(), step.alpha) << elapsed << " ms";
        EXPECT_EQ(part.IsFinished(), step.finished) << elapsed << " ms";
    }
    part.Restart();
    part.fadeOut = true;
    part.Update(50);
    EXPECT_EQ(part.GetAlpha(), 255 - 63);
}

TEST(OneFramePartTest, WithoutALimitItNeverFinishesAndWithoutAPictureHasNoFrame)
{
    Vela::VelaImage picture;
    OneFramePart resting(&picture, -1);
    resting.Restart();
    resting.Update(1000000);
    EXPECT_FALSE(resting.IsFinished());
    EXPECT_EQ(resting.GetAlpha(), 255);
    OneFramePart empty(nullptr, 100);
    EXPECT_EQ(empty.GetFrame(), -1);
    empty.Reset();
    EXPECT_EQ(empty.image, nullptr);
    // Reset drops the show time of 100 as well as the picture.
    EXPECT_EQ(empty.PickPause(), -1);
}

TEST(OneFramePartTest, AShowTimeRangeIsDrawnWithBothEndsIncluded)
{
    OneFramePart part(nullptr, 100);
    part.maxTime = 104;
    bool seen[5] = {};
    // With five equally likely values, 200 draws practically can't miss either end.
    for (int i = 0; i < 200; i++) {
        const int pick = part.PickPause();
        ASSERT_GE(pick, 100);
        ASSERT_LE(pick, 104);
        seen[pick - 100] = true;
    }
    EXPECT_TRUE(seen[0] && seen[4]);
}

} // namespace
