#pragma once

#include "ui/tween/Easing.h"

namespace tween {

// Powers of two; exact at both ends.
class Expo final : public Easing {
public:
    float EaseIn(float t, float b, float c, float d) const override;
    float EaseOut(float t, float b, float c, float d) const override;
    float EaseInOut(float t, float b, float c, float d) const override;
};

} // namespace tween
