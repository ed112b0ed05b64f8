#pragma once

#include "ui/tween/Easing.h"

namespace tween {

// A quarter (in, out) or half (in and out) of a cosine wave.
class Sine final : public Easing {
public:
    float EaseIn(float t, float b, float c, float d) const override;
    float EaseOut(float t, float b, float c, float d) const override;
    float EaseInOut(float t, float b, float c, float d) const override;
};

} // namespace tween
