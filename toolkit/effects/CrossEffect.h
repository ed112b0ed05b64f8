#pragma once

#include "toolkit/drawn/BaseEffect.h"
#include "ui/tween/TweenTrack.h"

#include <cstdint>

// The cross shown where the player clicked: waits 100 ms, then fades over
// 800 ms and shrinks over 1000 ms, and stops at 1100 ms. It stays where it
// was put: the owner's drawing point is ignored.
class CrossEffect : public BaseEffect {
public:
    // Looks "IMG_II_CROSS" up (a resource error when missing).
    CrossEffect();

    void Start() override;
    void OnComplete(TweenTrack& track) override;
    void Draw(Vela::Graphics* graphics, float px, float py) override;

    // Screen pixels, set by the owner before Start.
    int32_t positionX = 0;
    int32_t positionY = 0;

private:
    TweenTrack delay;
    TweenTrack fade;
    TweenTrack shrink;
};
