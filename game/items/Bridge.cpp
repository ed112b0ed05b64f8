/*
 * Switches a bridge between its cels and runs a particle effect while it is worked on. StartAction
 * makes the effect, UpdateVisuals and Draw carry it, and ShowBuiltState, called from
 * CompleteAction or from Init for a completed bridge, hands over any effect there is.
 */
#include "game/items/Bridge.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"

Bridge::Bridge()
{
    kindTag = "BRIDGE";
}

Bridge::~Bridge() = default;

void Bridge::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    if (completed) {
        ShowBuiltState();
    } else if (brokenAtStart) {
        frame = GetIntTemplateAttr("frame") + 2;
        ApplyStateNeeds();
    }
}

void Bridge::ShowBuiltState()
{
    // Counted from the template's value, not the current frame: with a template frame of 4, a
    // broken bridge shows 6 and ends at 5.
    frame = GetIntTemplateAttr("frame") + 1;
    active = false;
    if (!buildEffect)
        return;
    buildEffect->StopEmission();
    GetItemWorld().AdoptParticle(board, std::move(buildEffect));
}

void Bridge::StartAction()
{
    LevelItem::StartAction();
    buildEffect = GetItemWorld().MakeParticle("BuildProgress", static_cast<float>(GetImageCentreX()),
                                              static_cast<float>(GetImageCentreY()));
    if (buildEffect)
        buildEffect->Start();
}

void Bridge::UpdateVisuals(int32_t ms)
{
    LevelItem::UpdateVisuals(ms);
    if (buildEffect)
        buildEffect->Update(static_cast<float>(ms));
}

void Bridge::Draw(Vela::Graphics* graphics)
{
    LevelItem::Draw(graphics);
    if (buildEffect)
        buildEffect->Render(graphics);
}

void Bridge::CompleteAction()
{
    LevelItem::CompleteAction();
    ShowBuiltState();
    // Notifies last, when the built cel is already set.
    NotifyActionComplete();
}

Vela::TooltipText Bridge::GetTooltip(bool forClick)
{
    if (!completed) {
        // An unbuilt bridge that is not interactive gives the blocked text; once built, the test
        // turns round and only a non-interactive one has a tooltip.
        if (!interactive)
            return { Vela::GetStringById("GAME_ROAD_BLOCKED"), 0 };
        return active ? LevelItem::GetTooltip(forClick) : Vela::TooltipText {};
    }
    return interactive ? Vela::TooltipText {} : LevelItem::GetTooltip(forClick);
}
