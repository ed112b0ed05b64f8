/*
 * Builds the bounce from four parabola pieces in EaseOut; the other two directions reuse it with b
 * = 0 and add the start themselves.
 */
#include "ui/tween/Bounce.h"

namespace tween {

float Bounce::EaseIn(float t, float b, float c, float d) const
{
    return c - EaseOut(d - t, 0, c, d) + b;
}

float Bounce::EaseOut(float t, float b, float c, float d) const
{
    float u = t / d;
    if (u < 0.36363637f)
        return c * (7.5625f * u * u) + b;
    if (u < 0.72727275f) {
        // Shifting u to the middle of the piece puts its low point there: at u = 0.545 the value
        // has dropped back to 0.75 of the change.
        float v = u - 0.54545456f;
        return c * (7.5625f * v * v + 0.75f) + b;
    }
    // The third bound is compared in double precision, as the curve was
    // always evaluated.
    if (static_cast<double>(u) < 0.9090909090909091) {
        float v = u - 0.8181818f;
        return c * (7.5625f * v * v + 0.9375f) + b;
    }
    float v = u - 0.95454544f;
    return c * (7.5625f * v * v + 0.984375f) + b;
}

float Bounce::EaseInOut(float t, float b, float c, float d) const
{
    if (t < d / 2)
        return EaseIn(t * 2, 0, c, d) * 0.5f + b;
    return EaseOut(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

} // namespace tween
