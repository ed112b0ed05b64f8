#pragma once

// One animated variable of a tween. The variable belongs to the tween's
// owner; a null one is skipped.
struct TweenTarget {
    float* value = nullptr;
    float end = 0;
    float start = 0;
};
