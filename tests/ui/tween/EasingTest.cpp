// The eleven easing kinds in their three forms: both ends exact, and the
// shapes that tell the kinds apart.

#include "ui/tween/TweenScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kKinds = 11;
const char* const kKindNames[kKinds] = { "linear", "sine", "quint", "quart", "quad", "expo",
                                         "elastic", "cubic", "circ", "bounce", "back" };

struct Span {
    float b, c, d;
};

TEST(Easing, EveryKindAndFormStartsAtBAndEndsAtBPlusC)
{
    TweenScheduler scheduler;
    const Span spans[] = { { 0, 1, 1 }, { 10, 245, 1000 }, { 300, -120, 700 }, { -5, 0.5f, 33 } };
    for (const Span& s : spans)
        for (int kind = 0; kind < kKinds; kind++)
            for (int form = 0; form < 3; form++) {
                SCOPED_TRACE(std::string(kKindNames[kind]) + " form " + std::to_string(form) + " d " + std::to_string(s.d));
                float tolerance = 1e-4f * (std::fabs(s.b) + std::fabs(s.c) + 1);
                EXPECT_NEAR(scheduler.RunEquation(kind, form, 0, s.b, s.c, s.d), s.b, tolerance);
                EXPECT_NEAR(scheduler.RunEquation(kind, form, s.d, s.b, s.c, s.d), s.b + s.c, tolerance);
            }
}

// Expo and Elastic reach their ends by special cases, exactly.
TEST(Easing, ExpoAndElasticEndsAreExact)
{
    TweenScheduler scheduler;
    for (int kind : { 5, 6 })
        for (int form = 0; form < 3; form++) {
            EXPECT_EQ(scheduler.RunEquation(kind, form, 0, 7, 3, 400), 7.0f) << kKindNames[kind] << form;
            EXPECT_EQ(scheduler.RunEquation(kind, form, 400, 7, 3, 400), 10.0f) << kKindNames[kind] << form;
        }
}

TEST(Easing, ShapesOfTheKinds)
{
    TweenScheduler scheduler;
    // Linear: one line for all three forms.
    for (float t : { 0.0f, 130.0f, 500.0f, 999.0f })
        for (int form = 0; form < 3; form++)
            EXPECT_FLOAT_EQ(scheduler.RunEquation(0, form, t, 20, 100, 1000), 20 + 100 * t / 1000);
    // Back pulls back below b on the way in (about b - 0.1c near u = 0.4)
    // and overshoots b + c on the way out.
    float backIn = scheduler.RunEquation(10, 0, 400, 100, 100, 1000);
    EXPECT_NEAR(backIn, 100 - 0.1f * 100, 1.0f);
    EXPECT_GT(scheduler.RunEquation(10, 1, 600, 100, 100, 1000), 200.0f);
    // Bounce out at the half: b + c (7.5625 (0.5 - 0.54545456)^2 + 0.75).
    float v = 0.5f - 0.54545456f;
    EXPECT_FLOAT_EQ(scheduler.RunEquation(9, 1, 500, 10, 200, 1000), 10 + 200 * (7.5625f * v * v + 0.75f));
    EXPECT_NEAR(scheduler.RunEquation(9, 1, 500, 0, 1, 1000), 0.7656f, 1e-4f);
    // Bounce in mirrors bounce out.
    EXPECT_FLOAT_EQ(scheduler.RunEquation(9, 0, 300, 0, 1, 1000), 1 - scheduler.RunEquation(9, 1, 700, 0, 1, 1000));
    // Elastic out swings past the end value and comes back under it.
    bool above = false, below = false;
    for (int t = 50; t < 1000; t += 10) {
        float value = scheduler.RunEquation(6, 1, static_cast<float>(t), 0, 1, 1000);
        above = above || value > 1.0f;
        below = below || (t > 200 && value < 1.0f);
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    // The in-and-out forms pass the middle at the half.
    for (int kind : { 1, 2, 3, 4, 5, 7, 8, 9, 10 })
        EXPECT_NEAR(scheduler.RunEquation(kind, 2, 500, 0, 1, 1000), 0.5f, 1e-5f) << kKindNames[kind];
    // The powers in order of steepness at a quarter of the way in.
    float quad = scheduler.RunEquation(4, 0, 250, 0, 1, 1000);
    EXPECT_FLOAT_EQ(quad, 0.0625f);
    EXPECT_FLOAT_EQ(scheduler.RunEquation(7, 0, 250, 0, 1, 1000), 0.015625f);
    EXPECT_FLOAT_EQ(scheduler.RunEquation(3, 0, 250, 0, 1, 1000), 0.00390625f);
    EXPECT_FLOAT_EQ(scheduler.RunEquation(2, 0, 250, 0, 1, 1000), 0.0009765625f);
    EXPECT_NEAR(scheduler.RunEquation(1, 1, 500, 0, 1, 1000), std::sin(0.78539816f), 1e-6f);
    EXPECT_NEAR(scheduler.RunEquation(8, 0, 600, 0, 1, 1000), 0.2f, 1e-6f);
}

TEST(Easing, UnknownKindsAndEquationsFallBackToTheFirst)
{
    TweenScheduler scheduler;
    EXPECT_FLOAT_EQ(scheduler.RunEquation(11, 1, 250, 0, 1, 1000), 0.25f);
    EXPECT_FLOAT_EQ(scheduler.RunEquation(-1, 0, 250, 0, 1, 1000), 0.25f);
    EXPECT_FLOAT_EQ(scheduler.RunEquation(4, 7, 250, 0, 1, 1000), scheduler.RunEquation(4, 0, 250, 0, 1, 1000));
}

} // namespace
