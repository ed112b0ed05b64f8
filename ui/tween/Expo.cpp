#include "ui/tween/Expo.h"

#include <cmath>

namespace tween {

// The power curves never quite reach 0 or 1, so the ends are exact cases.
float Expo::EaseIn(float t, float b, float c, float d) const
{
    if (t == 0)
        return b;
    return c * std::exp2(10 * (t / d - 1)) + b;
}

float Expo::EaseOut(float t, float b, float c, float d) const
{
    if (t == d)
        return b + c;
    return c * (1 - std::exp2(-10 * t / d)) + b;
}

float Expo::EaseInOut(float t, float b, float c, float d) const
{
    if (t == 0)
        return b;
    if (t == d)
        return b + c;
    float s = t / (d / 2);
    if (s < 1)
        return c / 2 * std::exp2(10 * (s - 1)) + b;
    return c / 2 * (2 - std::exp2(-10 * (s - 1))) + b;
}

} // namespace tween
