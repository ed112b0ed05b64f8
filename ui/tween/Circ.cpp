/*
 * Eases along arcs of a circle, using square roots.
 */
#include "ui/tween/Circ.h"

#include <cmath>

namespace tween {

float Circ::EaseIn(float t, float b, float c, float d) const
{
    float u = t / d;
    // At u = 0.6 this gives 0.2 of the change. Past u = 1 the root would be of a negative number,
    // so t must not exceed d.
    return -c * (std::sqrt(1 - u * u) - 1) + b;
}

float Circ::EaseOut(float t, float b, float c, float d) const
{
    float v = t / d - 1;
    return c * std::sqrt(1 - v * v) + b;
}

float Circ::EaseInOut(float t, float b, float c, float d) const
{
    float s = t / (d / 2);
    if (s < 1)
        return -c / 2 * (std::sqrt(1 - s * s) - 1) + b;
    float v = s - 2;
    return c / 2 * (std::sqrt(1 - v * v) + 1) + b;
}

} // namespace tween
