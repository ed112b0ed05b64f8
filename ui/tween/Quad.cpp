/*
 * Eases along parabolas, the two-way form joining two of them at half the change.
 */
#include "ui/tween/Quad.h"

namespace tween {

float Quad::EaseIn(float t, float b, float c, float d) const
{
    float u = t / d;
    return c * u * u + b;
}

float Quad::EaseOut(float t, float b, float c, float d) const
{
    float u = t / d;
    // At u = 0.5 this is already 0.75 of the change.
    return -c * u * (u - 2) + b;
}

float Quad::EaseInOut(float t, float b, float c, float d) const
{
    float s = t / (d / 2);
    if (s < 1)
        return c / 2 * s * s + b;
    float v = s - 1;
    return -c / 2 * (v * (v - 2) - 1) + b;
}

} // namespace tween
