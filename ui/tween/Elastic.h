#pragma once

#include "ui/tween/Easing.h"

namespace tween {

// Overshoots and swings around the end (or start) value like a spring,
// with an amplitude of the whole change and a period of 0.3 of the duration.
class Elastic final : public Easing {
public:
    float EaseIn(float t, float b, float c, float d) const override;
    float EaseOut(float t, float b, float c, float d) const override;
    float EaseInOut(float t, float b, float c, float d) const override;
};

} // namespace tween
