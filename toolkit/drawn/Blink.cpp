/*
 * Moves an alpha along a cosine while switched on and lends it to a graphics context for one
 * drawing. BeginDraw and EndDraw share a single saved colour and draw mode, so pairs on the same
 * object must not nest.
 */
#include "toolkit/drawn/Blink.h"

#include "ui/graphics/DrawMode.h"
#include "ui/graphics/Graphics.h"

#include <cmath>
#include <numbers>

Blink::Blink() : speed(3.0f * std::numbers::pi_v<float> / 2.0f), phase(std::numbers::pi)
{
    SetRange(0.0f, 160.0f);
}

void Blink::SetRange(float newMinimum, float newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    centre = (minimum + maximum) / 2.0f;
    // The default 0..160 gives centre 80 and swing 80; 200..300 gives centre 250, and the swing is
    // cut from 50 to 5.
    amplitude = maximum - centre;
    if (centre - amplitude < 0.0f)
        amplitude = centre;
    if (centre + amplitude > 255.0f)
        amplitude = 255.0f - centre;
}

void Blink::Update(int32_t dtMs, bool on)
{
    if (on) {
        phase += static_cast<double>(dtMs) / 1000.0 * static_cast<double>(speed);
        alpha = static_cast<int32_t>(std::cos(phase) * amplitude + centre + 0.5);
        // Pulses run from trough to trough, starting at pi: a phase of 3 pi counts as one.
        periodCount = static_cast<int32_t>((phase - std::numbers::pi) / (2.0 * std::numbers::pi));
    } else if (alpha > fadeStep) {
        alpha -= fadeStep;
    } else {
        phase = std::numbers::pi;
        alpha = 0;
    }
}

void Blink::Reset()
{
    periodCount = 0;
    phase = std::numbers::pi;
}

void Blink::BeginDraw(Vela::Graphics* graphics)
{
    savedColor = graphics->GetColor();
    savedDrawMode = graphics->GetDrawMode();
    graphics->SetColor(Vela::Color(255, 255, 255, alpha));
    if (additive)
        graphics->SetDrawMode(Vela::kDrawModeAdditive);
}

void Blink::EndDraw(Vela::Graphics* graphics)
{
    if (additive)
        graphics->SetDrawMode(savedDrawMode);
    graphics->SetColor(savedColor);
}
