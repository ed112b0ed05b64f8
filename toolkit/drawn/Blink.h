#pragma once

#include "ui/graphics/Color.h"

#include <cstdint>

namespace Vela {
class Graphics;
}

// A sine-shaped alpha pulse that makes items, over-images, map spots and
// signs glow. Switched off, it fades out by a fixed step per update and the
// next switch-on starts from the minimum. Main thread only.
class Blink {
public:
    Blink();
    virtual ~Blink() = default;

    // The alpha range (0..255 after clamping the swing around the centre).
    void SetRange(float minimum, float maximum);
    float GetMaximum() const { return maximum; }
    // Radians per second of the pulse.
    void SetSpeed(float radiansPerSecond) { speed = radiansPerSecond; }
    // Off: the glow is drawn with the context's own draw mode.
    void SetAdditive(bool on) { additive = on; }
    // dtMs: the frame's elapsed time; on: the owner's glow condition.
    void Update(int32_t dtMs, bool on);
    // The alpha is above the fade step.
    bool IsVisible() const { return alpha > fadeStep; }
    // Back to the start of a pulse; the alpha changes with the next update.
    void Reset();

    // Draw the glowing picture between these two: white at the pulse's
    // alpha, additive unless switched off; EndDraw gives the context back
    // its colour and draw mode.
    void BeginDraw(Vela::Graphics* graphics);
    void EndDraw(Vela::Graphics* graphics);

    int32_t GetAlpha() const { return alpha; }
    // Whole pulses since the last reset.
    int32_t GetPeriodCount() const { return periodCount; }

private:
    Vela::Color savedColor;
    int32_t savedDrawMode = 0;
    int32_t periodCount = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float amplitude = 0.0f;
    float centre = 0.0f;
    // Radians per second: one pulse in 4/3 s.
    float speed;
    // Radians, never wrapped; kept in double so that a blink left on for
    // hours still steps evenly.
    double phase;
    int32_t alpha = 0;
    int32_t fadeStep = 1;
    bool additive = true;
};
