#pragma once

#include "toolkit/drawn/BaseEffect.h"
#include "toolkit/drawn/Blink.h"
#include "ui/tween/TweenTrack.h"

#include <cstdint>

// A sign over an item: bobs between +amplitude and -amplitude pixels, 700 ms
// each way, until stopped, and glows with a blink while `glowing` is on. A
// sign of amplitude 0 only glows.
class SignEffect : public BaseEffect {
public:
    explicit SignEffect(float amplitude);

    void OnComplete(TweenTrack& track) override;
    void Draw(Vela::Graphics* graphics, float px, float py) override;
    void Update(int32_t dtMs) override;
    // Also centres the sign vertically on the drawing point.
    void SetImage(Vela::VelaImage* newImage) override;
    void Start() override;
    void Stop() override;

    bool glowing = false;

private:
    float amplitude;
    float halfPeriod = 700;
    TweenTrack trackDown;
    TweenTrack trackUp;
    Blink blink;
};
