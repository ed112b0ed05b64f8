/*
 * Draws a passive item whose alpha alone decides whether it is seen. StartHide gives the scheduler
 * a track that lowers alpha as Update steps it, HideNow sets it to 0 directly, and Draw skips the
 * item at 0.
 */
#include "game/items/Afterfire.h"

#include "ui/graphics/Graphics.h"
#include "ui/tween/TweenTrack.h"

Afterfire::Afterfire()
{
    kindTag = "AFTERFIRE";
}

Afterfire::~Afterfire() = default;

bool Afterfire::HitTest(int32_t, int32_t) const
{
    return false;
}

void Afterfire::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    // Set after the base Init so that its values cannot replace these.
    completed = true;
    active = false;
}

void Afterfire::Update(int32_t ms)
{
    LevelItem::Update(ms);
    scheduler.Step(ms);
}

void Afterfire::Draw(Vela::Graphics* graphics)
{
    if (alpha <= 0.0f)
        return;
    graphics->PushState();
    // Rounded to the nearest step: 254.6 becomes 255 and is drawn without tinting.
    int32_t shown = static_cast<int32_t>(alpha + 0.5f);
    graphics->SetAlpha(shown);
    if (shown < 255)
        graphics->SetTintImages(true);
    LevelItem::Draw(graphics);
    graphics->PopState();
}

void Afterfire::StartHide(int32_t ms)
{
    TweenTrack track("hide", static_cast<float>(ms), 0, 1, 0);
    track.AddTarget(&alpha, 0.0f);
    // Two tracks would otherwise both write alpha.
    scheduler.RemoveAllTweens();
    scheduler.AddTween(track);
}

void Afterfire::HideNow()
{
    // A fade still running would overwrite the 0 on its next step.
    scheduler.RemoveAllTweens();
    alpha = 0.0f;
}
