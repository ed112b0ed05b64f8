/*
 * Declares the circular easing; it has no fields, so one const instance can serve many tracks.
 */
#pragma once

#include "ui/tween/Easing.h"

namespace tween {

// A quarter circle.
class Circ final : public Easing {
public:
    float EaseIn(float t, float b, float c, float d) const override;
    float EaseOut(float t, float b, float c, float d) const override;
    float EaseInOut(float t, float b, float c, float d) const override;
};

} // namespace tween
