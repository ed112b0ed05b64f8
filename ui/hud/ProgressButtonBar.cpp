/*
 * Draws a button or a progress bar and keeps the button pulsing by chaining tweens. StartPulse
 * adds the grow track; from then on each finished track makes OnComplete add its successor, and
 * the tracks write the scale that the next draw reads.
 */
#include "ui/hud/ProgressButtonBar.h"

#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace Vela {

ProgressButtonBar::ProgressButtonBar()
    : shrink("shrink", 500, 1, 2), grow("grow", 500, 1, 2), pause("pause", 40, 0, 2)
{
    // The pause track gets no target: it only lets its time pass while the button is small.
    shrink.AddTarget(&pulseScale, kSmallScale);
    grow.AddTarget(&pulseScale, kFullScale);
    scheduler.AddListener(this);
}

void ProgressButtonBar::StartPulse()
{
    pulseScale = kFullScale;
    scheduler.AddTween(grow);
}

void ProgressButtonBar::OnComplete(TweenTrack& track)
{
    // Tracks are told apart by name, so the three names must stay different.
    if (track.name == shrink.name)
        scheduler.AddTween(pause);
    else if (track.name == pause.name)
        scheduler.AddTween(grow);
    else if (track.name == grow.name)
        scheduler.AddTween(shrink);
}

void ProgressButtonBar::DrawCel(VelaImage* image, int cel, float scale, float x, float y, Graphics* graphics)
{
    if (!image || image->GetCols() <= 0)
        return;
    transform.Reset();
    transform.Scale(scale, scale);
    graphics->DrawImageTransformCell(image, transform, cel / image->GetCols(), cel % image->GetCols(), x, y);
}

void ProgressButtonBar::Draw(float x, float y, Graphics* graphics)
{
    if (state == kButton) {
        // Only column 0 pulses; column 2 of row 1 is cel 5, drawn at full size.
        DrawCel(frameImage, frameColumn + 3 * frameRow, frameColumn != 0 ? kFullScale : pulseScale, x, y, graphics);
    } else if (state == kProgress) {
        DrawCel(barImage, barCel, kFullScale, x, y, graphics);
        if (!buttonImage)
            return;
        const float w = static_cast<float>(buttonImage->GetCelWidth());
        const float h = static_cast<float>(buttonImage->GetCelHeight());
        // The left edge stays put while the source is cut: a button 80 wide at 0.25 shows 20
        // pixels from x - 40.
        graphics->DrawImageF(buttonImage, x - w / 2, y - h / 2,
                             FRect { 0, static_cast<float>(buttonRow) * h, std::clamp(progress, 0.0f, 1.0f) * w, h });
    }
}

} // namespace Vela
