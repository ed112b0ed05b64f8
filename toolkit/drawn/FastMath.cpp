#include "toolkit/drawn/FastMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kHalfPi = 1.57079633f;
constexpr float kFourOverPi = 1.2732395f;
constexpr float kFourOverPiSquared = 0.40528473f;
constexpr int32_t kOneBits = 0x3f800000;
constexpr float kFarOut = 1000.0f * kTwoPi;

float WrapToPi(float x)
{
    // Far out, stepping by 2 pi would take long or, where a step no longer
    // changes the float, forever.
    if (!(std::fabs(x) < kFarOut))
        x = std::remainder(x, kTwoPi);
    while (x < -kPi)
        x += kTwoPi;
    while (x > kPi)
        x -= kTwoPi;
    return x;
}

float Parabola(float x)
{
    if (x < 0.0f)
        return kFourOverPi * x + kFourOverPiSquared * x * x;
    return kFourOverPi * x - kFourOverPiSquared * x * x;
}

} // namespace

float FastDistance(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    const float squared = dx * dx + dy * dy;
    // Halving the exponent of the bit pattern is a square root, roughly.
    const int32_t bits = std::bit_cast<int32_t>(squared);
    return std::bit_cast<float>(((bits - kOneBits) >> 1) + kOneBits);
}

float FastSin(float x)
{
    return Parabola(WrapToPi(x));
}

float FastCos(float x)
{
    x = WrapToPi(x) + kHalfPi;
    if (x > kPi)
        x -= kTwoPi;
    return Parabola(x);
}
