/*
 * Bobs a picture with two tracks that hand over to each other: Start puts dy at +amplitude and
 * adds the first, and each completion adds the other, so the motion ends only through Stop.
 * Drawing has two passes, the plain picture from the base class and then, while glowing, the same
 * picture at the blink's alpha.
 */
#include "toolkit/drawn/SignEffect.h"

#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"
#include "ui/tween/TweenTrack.h"

namespace {

using tween::kSine;
using tween::kInOut;

} // namespace

// The two tracks carry different names: with amplitude 0 they would
// otherwise be equal, and each completion would answer both.
SignEffect::SignEffect(float amplitude)
    : amplitude(amplitude)
    , trackDown("sign_down", halfPeriod, kSine, kInOut)
    , trackUp("sign_up", halfPeriod, kSine, kInOut)
{
    trackDown.AddTarget(&dy, -amplitude);
    trackUp.AddTarget(&dy, amplitude);
}

void SignEffect::SetImage(Vela::VelaImage* newImage)
{
    BaseEffect::SetImage(newImage);
    if (newImage)
        y = static_cast<float>(-(newImage->GetCelHeight() / 2));
}

void SignEffect::Start()
{
    visible = true;
    active = true;
    dx = 0;
    dy = amplitude;
    scheduler.AddTween(trackDown);
}

void SignEffect::OnComplete(TweenTrack& track)
{
    if (track == trackDown)
        scheduler.AddTween(trackUp);
    else if (track == trackUp)
        scheduler.AddTween(trackDown);
}

void SignEffect::Stop()
{
    visible = false;
    active = false;
    // Either track may be the running one, so both are removed and the next Start begins with
    // trackDown alone.
    scheduler.RemoveTween(trackDown);
    scheduler.RemoveTween(trackUp);
}

void SignEffect::Update(int32_t dtMs)
{
    BaseEffect::Update(dtMs);
    blink.Update(dtMs, glowing);
}

void SignEffect::Draw(Vela::Graphics* graphics, float px, float py)
{
    BaseEffect::Draw(graphics, px, py);
    if (!visible || !image || !glowing || !blink.IsVisible())
        return;
    const bool savedTint = graphics->GetTintImages();
    blink.BeginDraw(graphics);
    graphics->SetTintImages(true);
    // Calls DrawImage directly, since BaseEffect::Draw would replace the blink's colour with the
    // effect's own alpha.
    DrawImage(graphics, px, py);
    graphics->SetTintImages(savedTint);
    blink.EndDraw(graphics);
}
