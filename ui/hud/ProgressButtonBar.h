#pragma once

#include "ui/graphics/Transform.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/tween/TweenTrack.h"

#include <cstdint>

namespace Vela {

class Graphics;
class VelaImage;

// The bar a building or a teleport shows over itself: a pulsing button
// (state 1) or a progress bar (state 2), drawn by its owner at a point. The
// pulse shrinks the button to 0.8 and grows it back to 1.0 (500 ms each,
// with a 40 ms pause when small) for as long as the owner steps the
// scheduler; the owner starts it with StartPulse. Images are not owned.
class ProgressButtonBar : public tween::TweenListener {
public:
    enum State : int32_t { kNothing = 0, kButton = 1, kProgress = 2 };
    static constexpr float kSmallScale = 0.8f;
    static constexpr float kFullScale = 1.0f;

    ProgressButtonBar();
    virtual ~ProgressButtonBar() = default;
    ProgressButtonBar(const ProgressButtonBar&) = delete;
    ProgressButtonBar& operator=(const ProgressButtonBar&) = delete;

    // Centred on (x, y).
    void Draw(float x, float y, Graphics* graphics);
    // The grow track from full size: the pulse then keeps going.
    void StartPulse();

    void OnStart(TweenTrack&) override {}
    void OnStep(TweenTrack&) override {}
    void OnComplete(TweenTrack& track) override;

    // Three columns of looks, one row per button.
    VelaImage* frameImage = nullptr;
    VelaImage* barImage = nullptr;
    int32_t barCel = 0;
    VelaImage* buttonImage = nullptr;
    int32_t buttonRow = 0;
    int32_t frameRow = 0;
    int32_t frameColumn = 0;
    int32_t state = kNothing;
    float progress = 0;
    float pulseScale = kFullScale;
    TweenScheduler scheduler;

private:
    void DrawCel(VelaImage* image, int cel, float scale, float x, float y, Graphics* graphics);

    TweenTrack shrink;
    TweenTrack grow;
    TweenTrack pause;
    Transform transform;
};

} // namespace Vela
