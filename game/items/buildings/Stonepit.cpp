/*
 * Keeps a dust effect going over the building while it produces. Update steps the effect and
 * decides whether to stop or start it, and Draw renders it after the building, so the dust lies on
 * top.
 */
#include "game/items/buildings/Stonepit.h"

#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"

Stonepit::Stonepit() = default;

Stonepit::~Stonepit() = default;

void Stonepit::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    dustEffect.Make("DustStonepit", 0.0f, 0.0f);
}

void Stonepit::Update(int32_t ms)
{
    Building::Update(ms);
    // Stepped before the work check, so the effect goes on advancing after production stops.
    dustEffect.Update(ms);
    if (!kindlooks::IsWorking(*this)) {
        dustEffect.StopEmission();
        return;
    }
    // An active effect is left alone; starting it on every update would keep restarting it.
    if (!dustEffect.IsActive()) {
        dustEffect.StopEmission();
        dustEffect.Start(static_cast<float>(GetImageCentreX()), static_cast<float>(GetImageCentreY()));
    }
}

void Stonepit::Draw(Vela::Graphics* graphics)
{
    Building::Draw(graphics);
    dustEffect.Render(graphics);
}

void Stonepit::OnStateBegin(const NState* state)
{
    Building::OnStateBegin(state);
    if (state->id == static_cast<int32_t>(BuildingState::Producing))
        GetItemWorld().PlaySound("SND_B_GEN_MINE");
}
