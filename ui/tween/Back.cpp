/*
 * Cubic easing whose extra squared term carries the value outside the range between start and end.
 */
#include "ui/tween/Back.h"

namespace tween {

namespace {
constexpr float kOvershoot = 1.70158f;
constexpr float kInOutOvershoot = 2.5949094f; // kOvershoot x 1.525
} // namespace

float Back::EaseIn(float t, float b, float c, float d) const
{
    float u = t / d;
    // Halfway through, u = 0.5 gives about -0.088, so the value lies 8.8% of the change before the
    // start.
    return c * u * u * ((kOvershoot + 1) * u - kOvershoot) + b;
}

float Back::EaseOut(float t, float b, float c, float d) const
{
    float v = t / d - 1;
    return c * (v * v * ((kOvershoot + 1) * v + kOvershoot) + 1) + b;
}

float Back::EaseInOut(float t, float b, float c, float d) const
{
    float s = t / (d / 2);
    if (s < 1)
        return c / 2 * (s * s * ((kInOutOvershoot + 1) * s - kInOutOvershoot)) + b;
    float v = s - 2;
    return c / 2 * (v * v * ((kInOutOvershoot + 1) * v + kInOutOvershoot) + 2) + b;
}

} // namespace tween
