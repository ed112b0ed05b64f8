/*
 * Eases by the fifth power, which is very flat at the slow end.
 */
#include "ui/tween/Quint.h"

namespace tween {

float Quint::EaseIn(float t, float b, float c, float d) const
{
    float u = t / d;
    return c * u * u * u * u * u + b;
}

float Quint::EaseOut(float t, float b, float c, float d) const
{
    float v = t / d - 1;
    // The odd power keeps v negative, so v = -0.5 gives 0.96875 of the change.
    return c * (v * v * v * v * v + 1) + b;
}

float Quint::EaseInOut(float t, float b, float c, float d) const
{
    float s = t / (d / 2);
    if (s < 1)
        return c / 2 * s * s * s * s * s + b;
    float v = s - 2;
    return c / 2 * (v * v * v * v * v + 2) + b;
}

} // namespace tween
