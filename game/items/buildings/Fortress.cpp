/*
 * Alternates two guard pictures as a scene while the fortress is idle. Update runs the scene,
 * OnPartFinished hands each finished part back to it, and DrawExtraImages draws it, or a still
 * picture in the down state that calls for one.
 */
#include "game/items/buildings/Fortress.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"

Fortress::Fortress() : scene(this)
{
    fireEffect = GetItemWorld().MakeParticle("FireZoneBig", 0.0f, 0.0f);
}

Fortress::~Fortress() = default;

void Fortress::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    guardImage = unitAnimationImage;
    standImage = Vela::GetImageById("EP01_WORKER_FORTRESS_GUARD_STAND", false);
    ScenePart guard { guardImage, 2, 5 };
    ScenePart stand { standImage };
    stand.holds = { { 5, 500 } };
    scene.SetParts(guard, stand);
}

void Fortress::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    scene.OnPartFinished(objectName, part);
}

void Fortress::Update(int32_t ms)
{
    Building::Update(ms);
    scene.Run(kindlooks::IsIdle(*this), *this, ms);
}

void Fortress::DrawExtraImages(Vela::Graphics* graphics)
{
    if (kindlooks::IsIdle(*this)) {
        scene.Draw(graphics, *this);
        // The flag over the keep goes on; the guard is the scene's.
        Vela::VelaImage* guard = unitAnimationImage;
        // The base would draw the guard a second time, so its picture is hidden for this one call.
        // It must be put back before any return, or the guard's picture would be lost.
        unitAnimationImage = nullptr;
        LevelItem::DrawExtraImages(graphics);
        unitAnimationImage = guard;
    } else if (kindlooks::ShowsStillWhileDown(*this)) {
        kindlooks::DrawStill(graphics, *this);
    }
}

void Fortress::OnStateEnd(const NState* state)
{
    bool work = state->id == static_cast<int32_t>(BuildingState::Building)
        || state->id == static_cast<int32_t>(BuildingState::Repairing);
    // Asked before the base call, which may swap the template and end the burning. A fire just put
    // out gets no horn.
    if (work && !IsBurning())
        GetItemWorld().PlaySound("SND_BARRACKS");
    Building::OnStateEnd(state);
}
