#pragma once

#include "ui/tween/TweenTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tween {

// The easing kinds a track's transition names, in the scheduler's order,
// and the equations a track eases with.
inline constexpr int16_t kLinear = 0, kSine = 1, kQuint = 2, kQuart = 3, kQuad = 4, kExpo = 5, kElastic = 6,
                         kCubic = 7, kCirc = 8, kBounce = 9, kBack = 10;
inline constexpr int16_t kIn = 0, kOut = 1, kInOut = 2;

} // namespace tween

// One tween: variables eased from their start values to their end values
// over a duration in milliseconds, after an optional delay. A plain record,
// copied by value; copies point at the same variables.
class TweenTrack {
public:
    // transition is the easing kind 0-10, equation 0 in, 1 out, 2 in and out.
    TweenTrack(float duration, int16_t transition, int16_t equation, float delay = 0);
    TweenTrack(const std::string& name, float duration, int16_t transition, int16_t equation, float delay = 0);

    // Adds a variable, starting from its current value; returns the number
    // of targets.
    int AddTarget(float* value, float end);

    // Same timing, easing, name and start and end values; the variables
    // themselves are not compared.
    bool operator==(const TweenTrack& other) const;

    std::vector<TweenTarget> targets;
    float duration = 0;
    int16_t transition = 0;
    int16_t equation = 0;
    float delay = 0;
    float elapsed = 0;
    bool started = false;
    bool delayFinished = true;
    std::string name;
};
