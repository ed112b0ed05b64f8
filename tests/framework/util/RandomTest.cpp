/*
 * Compares the game's random generator with std::mt19937, then checks how RandInt and RandFloat
 * turn its 31-bit values into ranges. Those two draw from one global generator, so each check
 * reseeds it with 4357 and steps a default-constructed MersenneTwister beside it, which starts in
 * the same state.
 */
#include "framework/util/MersenneTwister.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace {

using Vela::MersenneTwister;

TEST(Random, GeneratorIsMt19937WithTheTopBitCleared)
{
    // 2000 values cross the 624-word regeneration three times.
    std::mt19937 reference(4357);
    // The default constructor and seed 0 must both give the sequence of seed 4357.
    MersenneTwister startState;
    MersenneTwister seededWithZero(0);
    for (int i = 0; i < 2000; i++) {
        uint32_t expected = static_cast<uint32_t>(reference()) & 0x7FFFFFFFu;
        ASSERT_EQ(startState.Next(), expected) << "value " << i;
        ASSERT_EQ(seededWithZero.Next(), expected) << "value " << i;
    }
    MersenneTwister other(12345);
    std::mt19937 otherReference(12345);
    EXPECT_EQ(other.Next(), static_cast<uint32_t>(otherReference()) & 0x7FFFFFFFu);
}

TEST(Random, RandIntTakesSignedRemaindersOfTheGlobalSequence)
{
    struct Range {
        int a, b;
    } ranges[] = { { 5, 5 }, { 0, 1 }, { -3, 3 }, { -1000, -990 }, { 0, INT_MAX - 1 }, { INT_MIN, -1 } };
    for (const Range& range : ranges) {
        Vela::GetRandomGenerator().Seed(4357);
        MersenneTwister reference;
        // Needs 64 bits: the range INT_MIN to -1 holds 2147483648 values, one more than an int
        // can.
        int64_t size = static_cast<int64_t>(range.b) - range.a + 1;
        for (int i = 0; i < 300; i++) {
            int value = Vela::RandInt(range.a, range.b);
            ASSERT_GE(value, range.a);
            ASSERT_LE(value, range.b);
            ASSERT_EQ(value, range.a + static_cast<int64_t>(reference.Next()) % size)
                << range.a << ".." << range.b << " draw " << i;
        }
    }
    // An empty range is a caller error: it gives a instead of dividing by zero.
    EXPECT_EQ(Vela::RandInt(7, 6), 7);
}

TEST(Random, RandFloatMapping)
{
    // The value is taken as a fraction of 2^31 and scaled into a..b: 1u << 29 is a quarter, so 0.3
    // to 0.8 gives 0.3 + 0.25 * 0.5 = 0.425.
    struct Case {
        uint32_t value;
        float a, b;
        float expected;
    } cases[] = {
        { 0, 0.0f, 1.0f, 0.0f },
        { 1u << 30, 0.0f, 1.0f, 0.5f },
        // The 64 largest values round up to b itself.
        { 2147483647u, 0.0f, 1.0f, 1.0f },
        { 2147483584u, 0.0f, 1.0f, 1.0f },
        { 2147483583u, 0.0f, 1.0f, std::nextafter(1.0f, 0.0f) },
        { 0, -1.0f, 1.0f, -1.0f },
        { 1u << 30, -4.0f, 4.0f, 0.0f },
        { 1u << 29, 0.3f, 0.8f, 0.425f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Vela::MapRandomToFloat(c.value, c.a, c.b), c.expected) << c.value;
    // Repeated with exact comparisons, since EXPECT_FLOAT_EQ allows a few units in the last place
    // and cannot tell 1.0f from its neighbour.
    EXPECT_EQ(Vela::MapRandomToFloat(2147483584u, 0.0f, 1.0f), 1.0f);
    EXPECT_LT(Vela::MapRandomToFloat(2147483583u, 0.0f, 1.0f), 1.0f);

    Vela::GetRandomGenerator().Seed(4357);
    MersenneTwister reference;
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(Vela::RandFloat(-2.0f, 5.0f), Vela::MapRandomToFloat(reference.Next(), -2.0f, 5.0f));
}

} // namespace
