/*
 * Takes a dug-up item from its first look to its found look. While the action runs, Update watches
 * the elapsed time and starts hideEffect once; DrawHiding draws the image through that script's
 * alpha and scale, with image2 beneath it after the start. CompleteAction switches to the found
 * state, which Init applies directly to an item that is already completed. The optional
 * flowerEffect runs beside this and is drawn over the image.
 */
#include "game/items/Artefakt.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "toolkit/scripts/XmlEffectAction.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

Artefakt::Artefakt()
{
    kindTag = "ARTEFAKT";
    hideEffect.listener = this;
}

Artefakt::~Artefakt() = default;

void Artefakt::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    hasHide = false;
    alpha = 255;
    if (completed) {
        ShowFoundState();
    } else {
        hideEffect.Load("obstacle_res_hide");
        fadeAction = hideEffect.GetAction("fade_out");
        fadeDuration = fadeAction->time;
        hasHide = true;
    }
    if (IsSubtype("fire_flower")) {
        flowerEffect = GetItemWorld().MakeParticle("FireFlower", static_cast<float>(GetImageCentreX()),
                                                   static_cast<float>(GetImageCentreY()));
        if (flowerEffect)
            flowerEffect->Start();
    }
}

void Artefakt::ShowFoundState()
{
    if (ContainsSubtype({ "edelweiss", "seastar", "quest", "fire_flower" }))
        SetVisible(false);
    frame = frame2;
    active = false;
    alpha = 255;
}

void Artefakt::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (!hasHide)
        return;
    hideEffect.Update(ms);
    // Starts the script so that its fade ends with the action: an action time of 5000 and a fade
    // of 800 give a start at 4200. hideStarted keeps it to one start.
    if (actionRunning && !hideStarted
        && static_cast<float>(actionElapsed) >= static_cast<float>(timeForAction) - fadeDuration) {
        hideStarted = true;
        hideEffect.Start();
    }
}

// Finds neither sway nor animate.
void Artefakt::UpdateVisuals(int32_t ms)
{
    if (flowerEffect)
        flowerEffect->Update(static_cast<float>(ms));
}

void Artefakt::DrawImage(Vela::Graphics* graphics, bool lit)
{
    if (!hasHide || completed || lit)
        LevelItem::DrawImage(graphics, lit);
    else
        DrawHiding(graphics);
    if (flowerEffect)
        flowerEffect->Render(graphics);
}

void Artefakt::DrawHiding(Vela::Graphics* graphics)
{
    int32_t x = pixelX + imageOffset.x;
    int32_t y = pixelY + imageOffset.y;
    if (hideStarted && image2) {
        graphics->DrawImageCell(image2, x, y, frame2);
        if (shaded) {
            graphics->PushState();
            int32_t current = graphics->GetAlpha();
            // The shade's alpha is at most 32, and half the current alpha when that is low: 255
            // gives 32, 40 gives 20.
            graphics->SetColor(Vela::Color(0, 0, 0, current > 64 ? 32 : current / 2));
            graphics->SetTintImages(true);
            graphics->DrawImageCell(image2, x, y, frame2);
            graphics->PopState();
        }
    }
    // The smaller value is kept, so the image can only fade: after 120, a script value of 200
    // still draws at 120.
    alpha = std::min(alpha, static_cast<int32_t>(hideEffect.params.alpha));
    graphics->PushState();
    graphics->SetTintImages(true);
    graphics->SetColor(Vela::Color(255, 255, 255, alpha));
    const XmlEffectParams& p = hideEffect.params;
    if (p.scalex == 1.0f && p.scaley == 1.0f)
        LevelItem::DrawImage(graphics, false);
    else if (image)
        DrawCelThroughEffect(graphics, image, std::max(0, frame), p, false);
    graphics->PopState();
}

bool Artefakt::HitTest(int32_t x, int32_t y) const
{
    if (IsSubtype("infection"))
        return false;
    return BaseElement::HitTest(x, y);
}

Vela::TooltipText Artefakt::GetTooltip(bool forClick)
{
    if (completed || !active)
        return {};
    return LevelItem::GetTooltip(forClick);
}

void Artefakt::CompleteAction()
{
    LevelItem::CompleteAction();
    ShowFoundState();
    // Only the emission stops; the effect is kept, so UpdateVisuals and DrawImage still carry what
    // is left of it.
    if (flowerEffect)
        flowerEffect->StopEmission();
    GetItemWorld().PlaySound("SND_ARTEFACT");
    // Comes last, so whatever is notified meets the item already in its found state.
    NotifyActionComplete();
}
