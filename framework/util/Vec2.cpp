/*
 * Works on the bit patterns of floats to approximate length and direction without a square root
 * call.
 */
#include "framework/util/Vec2.h"

#include <bit>
#include <cstdint>

float Vec2::Length() const
{
    float squared = x * x + y * y;
    int64_t bits = std::bit_cast<int32_t>(squared);
    // Halving the exponent around 1.0 halves the logarithm: a square root.
    int64_t root = ((bits - 0x3F800000) >> 1) + 0x3F800000;
    // For (3, 4), 25 is 0x41C80000; halving its distance from 0x3F800000 gives 0x40A40000, which
    // is 5.125.
    return std::bit_cast<float>(static_cast<uint32_t>(root));
}

void Vec2::Normalize()
{
    if (std::bit_cast<uint32_t>(x) == 0 && std::bit_cast<uint32_t>(y) == 0)
        return;
    float squared = x * x + y * y;
    float half = 0.5f * squared;
    float guess = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(squared) >> 1));
    float scale = guess * (1.5f - half * guess * guess);
    x *= scale;
    y *= scale;
}
