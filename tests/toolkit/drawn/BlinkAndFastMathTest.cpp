/*
 * Pins down a pulsing alpha and the fast sine, cosine and distance by their numbers, without
 * drawing. The tests feed the pulse steps in milliseconds with an on or off flag, then read back
 * its alpha and period count. The maths functions are held to the values of their approximations,
 * which may differ from the true ones.
 */
#include "toolkit/drawn/Blink.h"
#include "toolkit/drawn/FastMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

TEST(Blink, OnePulseTakesFourThirdsOfASecond)
{
    Blink blink;
    EXPECT_EQ(blink.GetAlpha(), 0);
    int peak = -1;
    int alphaAtTwoThirds = -1;
    int firstPeriodStep = 0;
    // 133 steps make 1330 ms, just short of the 1333.3 ms period, and the 134th passes it. The cap
    // of 140 ends the loop if no period is ever counted.
    for (int step = 1; step <= 140 && firstPeriodStep == 0; step++) {
        blink.Update(10, true);
        peak = std::max(peak, blink.GetAlpha());
        if (step == 67)
            alphaAtTwoThirds = blink.GetAlpha();
        if (blink.GetPeriodCount() == 1)
            firstPeriodStep = step;
    }
    EXPECT_EQ(peak, 160);
    EXPECT_EQ(alphaAtTwoThirds, 160);
    EXPECT_EQ(firstPeriodStep, 134) << "the first 10 ms step past 4/3 s";
    EXPECT_EQ(blink.GetAlpha(), 0);
    blink.Reset();
    EXPECT_EQ(blink.GetPeriodCount(), 0);
}

TEST(Blink, RangesAreClampedIntoAlpha)
{
    struct Case {
        float minimum, maximum;
        int low, high;
    };
    const Case cases[] = {
        { 0, 160, 0, 160 },
        { 200, 255, 200, 255 }, // centre 227.5, swing 27.5
        { 100, 300, 145, 255 }, // centre 200, swing cut to 55
        { -50, 50, 0, 0 },      // centre 0, no swing left
    };
    for (const Case& c : cases) {
        Blink blink;
        blink.SetRange(c.minimum, c.maximum);
        blink.Update(0, true);
        EXPECT_EQ(blink.GetAlpha(), c.low) << c.minimum << ".." << c.maximum;
        // The update by 0 ms has set the minimum without moving the pulse on; 667 ms is half a
        // period, where the alpha is highest.
        blink.Update(667, true);
        EXPECT_EQ(blink.GetAlpha(), c.high) << c.minimum << ".." << c.maximum;
    }
}

TEST(Blink, SwitchedOffItFadesThenRestartsFromTheMinimum)
{
    Blink blink;
    blink.SetRange(0, 100);
    blink.Update(667, true);
    ASSERT_EQ(blink.GetAlpha(), 100);
    // A 10 ms step takes one from the alpha here, so 98 steps lead from 100 to 2. An alpha of 1
    // already counts as invisible.
    for (int i = 0; i < 98; i++)
        blink.Update(10, false);
    EXPECT_EQ(blink.GetAlpha(), 2);
    EXPECT_TRUE(blink.IsVisible());
    blink.Update(10, false);
    EXPECT_EQ(blink.GetAlpha(), 1);
    EXPECT_FALSE(blink.IsVisible());
    blink.Update(10, false);
    EXPECT_EQ(blink.GetAlpha(), 0);
    blink.Update(10, true);
    EXPECT_EQ(blink.GetAlpha(), 0) << "the pulse starts again at its minimum";
}

TEST(FastMath, MatchesItsApproximations)
{
    // The distance's answers are exact bit patterns.
    EXPECT_EQ(FastDistance(0, 0, 3, 4), 5.125f);
    EXPECT_EQ(FastDistance(0, 0, 2, 0), 2.0f);
    EXPECT_EQ(FastDistance(0, 0, 1, 1), 1.5f);

    constexpr float pi = std::numbers::pi_v<float>;
    struct Case {
        float (*function)(float);
        float x;
        float expected;
    };
    // The last case shows a real deviation: the parabola 4t(1 - t) with t = x / pi gives 4 x 1/6 x
    // 5/6 = 5/9 at pi / 6, where the true sine is 0.5.
    const Case cases[] = {
        { FastSin, pi / 2, 1 }, { FastSin, pi, 0 },       { FastSin, 3 * pi, 0 }, { FastSin, -pi / 2, -1 },
        { FastCos, 0, 1 },      { FastCos, pi, -1 },      { FastCos, pi / 2, 0 }, { FastSin, pi / 6, 5.0f / 9 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.function(c.x), c.expected, 2e-5f) << c.x;

    // Far-out and non-finite angles end (the wrap is not a loop of steps there).
    EXPECT_LE(std::fabs(FastSin(1e30f)), 1.0f);
    EXPECT_TRUE(std::isnan(FastCos(std::nanf(""))));
    EXPECT_TRUE(std::isnan(FastSin(INFINITY)));
}

} // namespace
