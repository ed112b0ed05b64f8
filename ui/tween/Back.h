#pragma once

#include "ui/tween/Easing.h"

namespace tween {

// Pulls back past the start (in) or overshoots the end (out) by the
// customary 1.70158 overshoot.
class Back final : public Easing {
public:
    float EaseIn(float t, float b, float c, float d) const override;
    float EaseOut(float t, float b, float c, float d) const override;
    float EaseInOut(float t, float b, float c, float d) const override;
};

} // namespace tween
