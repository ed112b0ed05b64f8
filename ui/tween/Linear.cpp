/*
 * The change accrues at constant speed, so all three directions give the same value.
 */
#include "ui/tween/Linear.h"

namespace tween {

float Linear::EaseIn(float t, float b, float c, float d) const { return c * t / d + b; }
float Linear::EaseOut(float t, float b, float c, float d) const { return c * t / d + b; }
float Linear::EaseInOut(float t, float b, float c, float d) const { return c * t / d + b; }

} // namespace tween
