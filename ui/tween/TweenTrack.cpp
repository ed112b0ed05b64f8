/*
 * Fills in a tween record, reading each variable's start value as it is added, and compares two
 * records by their settings.
 */
#include "ui/tween/TweenTrack.h"

TweenTrack::TweenTrack(float duration, int16_t transition, int16_t equation, float delay)
    : TweenTrack(std::string(), duration, transition, equation, delay)
{
}

// A zero or negative delay counts as already finished.
TweenTrack::TweenTrack(const std::string& name, float duration, int16_t transition, int16_t equation, float delay)
    : duration(duration), transition(transition), equation(equation), delay(delay), delayFinished(!(delay > 0)), name(name)
{
}

int TweenTrack::AddTarget(float* value, float end)
{
    // A null variable is still stored, with start 0, and counts in the returned size.
    targets.push_back({ value, end, value ? *value : 0.0f });
    return static_cast<int>(targets.size());
}

bool TweenTrack::operator==(const TweenTrack& other) const
{
    if (duration != other.duration || transition != other.transition || equation != other.equation
        || name != other.name || targets.size() != other.targets.size())
        return false;
    // Floats must match exactly: 0 to 10 differs from 5 to 10.
    for (size_t i = 0; i < targets.size(); i++)
        if (targets[i].start != other.targets[i].start || targets[i].end != other.targets[i].end)
            return false;
    return true;
}
