/*
 * Ties a building's cel animation, pictures and start sound to its production. Update lets the
 * base step first and then switches the animation by the resulting state; drawing picks the moving
 * or the still picture from the same test. When not happy, a building that is neither working nor
 * in normal status gets no extra picture.
 */
#include "game/items/buildings/PumpHouse.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"

PumpHouse::PumpHouse() = default;

PumpHouse::~PumpHouse() = default;

void PumpHouse::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    staticImage = Vela::GetImageById("EP01_BUILDING_PUMP_STATIC", false);
}

void PumpHouse::Update(int32_t ms)
{
    Building::Update(ms);
    kindlooks::SetItemAnimation(*this, kindlooks::IsWorking(*this));
}

void PumpHouse::DrawExtraImages(Vela::Graphics* graphics)
{
    if (isHappy) {
        DrawDoors(graphics);
        // The happy still sits on animCenter, while the resting one below sits on unitAnimCenter.
        kindlooks::DrawCelCentred(graphics, staticImage, 0, pixelX + animCenter.x, pixelY + animCenter.y);
    } else if (kindlooks::IsWorking(*this)) {
        LevelItem::DrawExtraImages(graphics);
    } else if (status == BuildingStatus::Normal) {
        kindlooks::DrawCelCentred(graphics, staticImage, 0, pixelX + unitAnimCenter.x, pixelY + unitAnimCenter.y);
    }
}

void PumpHouse::OnStateBegin(const NState* state)
{
    Building::OnStateBegin(state);
    if (state->id == static_cast<int32_t>(BuildingState::Producing))
        GetItemWorld().PlaySound("SND_PUMP");
}
