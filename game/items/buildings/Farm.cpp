/*
 * Shows a farm at work: the worker strip is advanced in Update after the building itself, and
 * drawn beneath the item's animation while production runs. The sound comes from the start of the
 * Producing state.
 */
#include "game/items/buildings/Farm.h"

#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"
#include "ui/graphics/Graphics.h"

Farm::Farm() = default;

Farm::~Farm() = default;

void Farm::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    if (unitAnimationImage)
        kindlooks::TakeWorkerStrip(workerAnim, unitAnimationImage, 0);
}

void Farm::Update(int32_t ms)
{
    Building::Update(ms);
    kindlooks::RunWorkerStrip(workerAnim, *this, kindlooks::IsWorking(*this), ms);
}

void Farm::DrawExtraImages(Vela::Graphics* graphics)
{
    // Tested before IsWorking, so a happy farm shows its doors and animation even between cycles,
    // but without the worker.
    if (isHappy) {
        DrawDoors(graphics);
        kindlooks::DrawCelCentred(graphics, animationImage, animationCel, pixelX + animCenter.x, pixelY + animCenter.y);
        return;
    }
    if (!kindlooks::IsWorking(*this))
        return;
    if (unitAnimationImage) {
        // The position is worked out afresh at each draw, so the strip follows the building's
        // pixel position.
        workerAnim.x = static_cast<float>(pixelX + unitAnimCenter.x);
        workerAnim.y = static_cast<float>(pixelY + unitAnimCenter.y);
        workerAnim.Draw(graphics);
    }
    kindlooks::DrawCelCentred(graphics, animationImage, animationCel, pixelX + animCenter.x, pixelY + animCenter.y);
}

void Farm::OnStateBegin(const NState* state)
{
    Building::OnStateBegin(state);
    if (state->id == static_cast<int32_t>(BuildingState::Producing))
        GetItemWorld().PlaySound("SND_B_GEN_FARM");
}
