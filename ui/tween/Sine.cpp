/*
 * Eases along pieces of a cosine or sine wave.
 */
#include "ui/tween/Sine.h"

#include <cmath>

namespace tween {

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
} // namespace

float Sine::EaseIn(float t, float b, float c, float d) const
{
    // The cosine falls from 1 to 0, so adding c makes the result run from b to b + c.
    return -c * std::cos(t / d * kHalfPi) + c + b;
}

float Sine::EaseOut(float t, float b, float c, float d) const
{
    return c * std::sin(t / d * kHalfPi) + b;
}

float Sine::EaseInOut(float t, float b, float c, float d) const
{
    return -c / 2 * (std::cos(kPi * (t / d)) - 1) + b;
}

} // namespace tween
