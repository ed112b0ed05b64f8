#pragma once

namespace tween {

// One shape of easing. t is the time since the start, b the start value,
// c the change (end minus start) and d the duration, t and d in the same
// unit; the result at t = 0 is b and at t = d is b + c. The kinds have no
// state: one shared instance of each serves every scheduler.
class Easing {
public:
    virtual ~Easing() = default;
    virtual float EaseIn(float t, float b, float c, float d) const = 0;
    virtual float EaseOut(float t, float b, float c, float d) const = 0;
    virtual float EaseInOut(float t, float b, float c, float d) const = 0;
};

} // namespace tween
