/*
 * Multiplies a sine by a power of two, so the swings grow or die away exponentially.
 */
#include "ui/tween/Elastic.h"

#include <cmath>

namespace tween {

namespace {
constexpr float kTwoPi = 6.2831855f;
} // namespace

float Elastic::EaseIn(float t, float b, float c, float d) const
{
    // The start is returned exactly because the wave is still about 0.0005 of the change off at t
    // = 0.
    if (t == 0)
        return b;
    float u = t / d;
    if (u == 1)
        return b + c;
    float p = 0.3f * d;
    float v = u - 1;
    return -(c * std::exp2(10 * v) * std::sin((v * d - p / 4) * kTwoPi / p)) + b;
}

float Elastic::EaseOut(float t, float b, float c, float d) const
{
    if (t == 0)
        return b;
    float u = t / d;
    if (u == 1)
        return b + c;
    float p = 0.3f * d;
    return c * std::exp2(-10 * u) * std::sin((u * d - p / 4) * kTwoPi / p) + c + b;
}

float Elastic::EaseInOut(float t, float b, float c, float d) const
{
    if (t == 0)
        return b;
    float s = t / (d / 2);
    if (s == 2)
        return b + c;
    float p = 0.45000002f * d;
    float v = s - 1;
    float wave = std::sin((v * d - p / 4) * kTwoPi / p);
    // At s = 1 the quarter-period shift makes the sine -1, so both branches give half the change
    // there.
    if (s < 1)
        return -0.5f * c * std::exp2(10 * v) * wave + b;
    return c * std::exp2(-10 * v) * wave * 0.5f + c + b;
}

} // namespace tween
