#pragma once

namespace Vela {

// The value a bar shows, moved towards its target once per drawn frame by
// at most one step up or down (the bars rise at once and fall slowly).
struct SmoothedValue {
    float target = 0;
    float shown = 0;
    float upStep = 1.0f;
    float downStep = 0.02f;

    void ApproachTarget()
    {
        if (target > shown)
            shown = shown + upStep > target ? target : shown + upStep;
        else if (target < shown)
            shown = shown - downStep < target ? target : shown - downStep;
    }
    void Reset()
    {
        target = 0;
        shown = 0;
    }
};

} // namespace Vela
