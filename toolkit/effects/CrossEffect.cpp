/*
 * Chains three tracks: a delay without targets serves as a timer, and its completion adds the fade
 * and the shrink together. The shrink lasts longer, so its completion is the one that stops the
 * effect.
 */
#include "toolkit/effects/CrossEffect.h"

#include "framework/resources/ResourceAccess.h"
#include "ui/tween/TweenTrack.h"

namespace {
using tween::kLinear;
using tween::kSine;
using tween::kOut;
} // namespace

CrossEffect::CrossEffect()
    : delay("cross_delay", 100, kLinear, kOut)
    , fade("cross_fade", 800, kSine, kOut)
    , shrink("cross_shrink", 1000, kSine, kOut)
{
    fade.AddTarget(&alpha, 0);
    shrink.AddTarget(&scaleX, 0);
    shrink.AddTarget(&scaleY, 0);
    image = Vela::GetImageById("IMG_II_CROSS", true);
}

void CrossEffect::Start()
{
    visible = true;
    active = true;
    alpha = 255;
    scaleX = 1;
    scaleY = 1;
    // Without this, tracks left from a cross still running could complete and stop the new one
    // early.
    scheduler.RemoveAllTweens();
    scheduler.AddTween(delay);
}

void CrossEffect::OnComplete(TweenTrack& track)
{
    if (track == delay) {
        scheduler.AddTween(fade);
        scheduler.AddTween(shrink);
    } else if (track == shrink) {
        Stop();
    }
}

void CrossEffect::Draw(Vela::Graphics* graphics, float, float)
{
    BaseEffect::Draw(graphics, static_cast<float>(positionX), static_cast<float>(positionY));
}
