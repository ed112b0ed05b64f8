/*
 * Runs the saw's cel animation while the building produces and swaps in a still picture at the
 * same spot otherwise. Update sets the animation flag after the base step, so drawing and
 * animation follow the state that step left behind.
 */
#include "game/items/buildings/Sawmill.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"

Sawmill::Sawmill() = default;

Sawmill::~Sawmill() = default;

void Sawmill::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    staticImage = Vela::GetImageById("EP01_BUILDING_SAWMILL_SAW_STAT", false);
}

void Sawmill::Update(int32_t ms)
{
    Building::Update(ms);
    kindlooks::SetItemAnimation(*this, kindlooks::IsWorking(*this));
}

void Sawmill::DrawExtraImages(Vela::Graphics* graphics)
{
    int32_t x = pixelX + animCenter.x;
    int32_t y = pixelY + animCenter.y;
    // Happiness is tested first, so a happy building shows the still saw even while it produces
    // and its animation flag is on.
    if (isHappy) {
        DrawDoors(graphics);
        kindlooks::DrawCelCentred(graphics, staticImage, 0, x, y);
    } else if (kindlooks::IsWorking(*this)) {
        LevelItem::DrawExtraImages(graphics);
    } else if (status == BuildingStatus::Normal) {
        kindlooks::DrawCelCentred(graphics, staticImage, 0, x, y);
    }
}

void Sawmill::OnStateBegin(const NState* state)
{
    Building::OnStateBegin(state);
    if (state->id == static_cast<int32_t>(BuildingState::Producing))
        GetItemWorld().PlaySound("SND_B_GEN_SAWMILL");
}
