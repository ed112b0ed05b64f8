/*
 * Draws one picture centred on its point and lets it fade, blink and answer clicks. The
 * constructor only copies the record, so Reload must run first: without an image, Draw does
 * nothing and HoldsPoint is false. Update then moves the alpha and the blink's counters that Draw
 * reads.
 */
#include "game/board/picture/OverImage.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/OverImageRecord.h"
#include "toolkit/drawn/BitMatrix.h"
#include "ui/graphics/Graphics.h"

namespace {

// The blink is drawn by overdrawing the picture in additive white.
constexpr int kBlinkOverdraws = 8;

} // namespace

OverImage::OverImage(const OverImageRecord& record)
    : imageId(record.imageId), tag(record.tag), x(record.x), y(record.y), overRoad(record.overRoad),
      selectable(record.selectable)
{
}

OverImage::~OverImage() = default;

void OverImage::Reload()
{
    fading = false;
    alpha = 255;
    image = Vela::GetImageById(imageId, true);
    if (!selectable)
        return;
    mask = std::make_unique<BitMatrix>();
    mask->Build(image);
}

bool OverImage::HoldsPoint(int32_t px, int32_t py) const
{
    if (!selectable || !mask || fading || !image)
        return false;
    // Moves the board point into image pixels: a 100 by 60 picture at (200, 150) tests board point
    // (210, 140) at pixel (60, 20).
    return mask->HitTest((image->GetWidth() >> 1) + px - x, (image->GetHeight() >> 1) + py - y);
}

void OverImage::Draw(Vela::Graphics& graphics)
{
    if (!image)
        return;
    const int left = x - (image->GetWidth() >> 1);
    const int top = y - (image->GetHeight() >> 1);
    graphics.PushState();
    graphics.SetTintImages(true);
    graphics.SetColor(Vela::Color(255, 255, 255, 255));
    graphics.SetAlpha(alpha);
    graphics.DrawImage(image, left, top);
    graphics.SetAlpha(255);
    graphics.SetTintImages(false);
    if (ShowsBlink()) {
        blink.BeginDraw(&graphics);
        graphics.SetTintImages(true);
        for (int i = 0; i < kBlinkOverdraws; i++)
            graphics.DrawImage(image, left, top);
        blink.EndDraw(&graphics);
    }
    graphics.PopState();
}

bool OverImage::ShowsBlink() const
{
    // At the limit the blink is still drawn while it is visible, so a pulse under way is not cut
    // off.
    return blinking && selectable && (blinkCount < kBlinkLimit || blink.IsVisible());
}

void OverImage::Update(int32_t dtMs)
{
    // An update of 16 ms takes 4 off the alpha; the fraction is dropped.
    if (fading)
        alpha += dtMs * -255 / 1000;
    if (blinking)
        UpdateBlink(dtMs);
}

// Two pulses, a rest of ten seconds, two pulses again.
void OverImage::UpdateBlink(int32_t dtMs)
{
    // Read only below the limit, so the count stays there through the rest until the reset below.
    if (blinkCount < kBlinkLimit)
        blinkCount = blink.GetPeriodCount();
    if (blinkCount >= kBlinkLimit) {
        pause += dtMs;
        if (pause > kBlinkPauseMs) {
            blink.Reset();
            blinkCount = 0;
            pause = 0;
        }
    }
    blink.Update(dtMs * 3, blinkCount < kBlinkLimit);
}
