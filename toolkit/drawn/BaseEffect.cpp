/*
 * Carries the shared life of a drawn effect: Update lets the tween tracks change the public
 * numbers, and Draw turns those numbers into a colour and a transform around the virtual
 * DrawImage. The constructor registers the effect with its own scheduler, so a subclass can chain
 * tracks by overriding OnComplete. Start only raises the two flags; adding tracks is left to the
 * subclass.
 */
#include "toolkit/drawn/BaseEffect.h"

#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

BaseEffect::BaseEffect()
{
    scheduler.AddListener(this);
}

BaseEffect::~BaseEffect()
{
    scheduler.RemoveListener(this);
    scheduler.Clear();
}

void BaseEffect::OnStart(TweenTrack&) {}

void BaseEffect::OnStep(TweenTrack&) {}

void BaseEffect::OnComplete(TweenTrack&) {}

void BaseEffect::Start()
{
    visible = true;
    active = true;
}

void BaseEffect::StartIfIdle()
{
    if (!active)
        Start();
}

void BaseEffect::Stop()
{
    // Tracks stay on the scheduler, merely frozen, because Update steps it only while active; a
    // subclass that restarts has to remove them itself.
    visible = false;
    active = false;
}

void BaseEffect::SetImage(Vela::VelaImage* newImage)
{
    image = newImage;
}

void BaseEffect::SetLastFrame()
{
    // A strip of 8 rows and 1 column gives cell 7; an image reporting no cells gives 0 rather than
    // -1.
    cell = image ? std::max(0, image->GetRows() * image->GetCols() - 1) : 0;
}

void BaseEffect::Update(int32_t dtMs)
{
    if (active)
        scheduler.Step(dtMs);
    if (animated)
        totalTime += dtMs;
}

void BaseEffect::Draw(Vela::Graphics* graphics, float px, float py)
{
    if (!visible || !image)
        return;
    const Vela::Color savedColor = graphics->GetColor();
    const bool savedTint = graphics->GetTintImages();
    graphics->SetColor(Vela::Color(255, 255, 255, 255));
    graphics->SetTintImages(true);
    graphics->SetAlpha(static_cast<int>(alpha));
    DrawImage(graphics, px, py);
    // The colour carries the alpha: one restore gives back both.
    graphics->SetColor(savedColor);
    graphics->SetTintImages(savedTint);
}

void BaseEffect::DrawImage(Vela::Graphics* graphics, float px, float py)
{
    transform.Reset();
    transform.Scale(scaleX, scaleY);
    const float drawX = x + dx + px;
    const float drawY = y + dy + py;
    if (animated)
        graphics->DrawImageAnimCelTransform(image, transform, drawX, drawY, totalTime);
    else
        graphics->DrawImageTransformCell(image, transform, cell, 0, drawX, drawY);
}
