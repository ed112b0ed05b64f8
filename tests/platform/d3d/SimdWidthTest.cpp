/*
 * Checks that SIMD width names survive a round trip through parsing, and that the width chosen for
 * drawing respects the processor and the test hooks.
 */
#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/SoftSimdWidth.h"

#include <gtest/gtest.h>

using platform::d3d::SimdWidth;
using platform::d3d::SoftSimdWidth;

TEST(SimdWidth, NamesReadBackAndUnknownNamesAreRefused)
{
    for (SimdWidth w : {SimdWidth::Sse2, SimdWidth::Avx2, SimdWidth::Avx512})
        EXPECT_EQ(SoftSimdWidth::parse(SoftSimdWidth::name(w)), w);
    // Matching is exact, so differences in case, prefixes and longer names are all refused.
    for (const char* bad : {"", "AVX2", "avx", "avx512f", "sse4"})
        EXPECT_FALSE(SoftSimdWidth::parse(bad).has_value()) << bad;
}

TEST(SimdWidth, TheChosenWidthIsNeverWiderThanTheProcessorAndTheHooksNarrowIt)
{
    EXPECT_LE(SoftSimdWidth::chosen(), SoftSimdWidth::processor());
    platform::testing::allowD3DWidestSimd(false);
    EXPECT_LE(SoftSimdWidth::chosen(), SimdWidth::Avx2);
    platform::testing::allowD3DWideSimd(false);
    EXPECT_EQ(SoftSimdWidth::chosen(), SimdWidth::Sse2);
    // Resets the hooks' narrowing so it does not carry into later tests.
    platform::testing::resetD3D();
    EXPECT_LE(SoftSimdWidth::chosen(), SoftSimdWidth::processor());
}
