/*
 * Runs a two-part worker scene during production, the first part with a sound, and issues a bonus
 * timed by the production period. Drawing is left to the shared helper, which also covers the
 * happy and the down looks.
 */
#include "game/items/buildings/Workshop.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/buildings/KindLooks.h"

Workshop::Workshop() : scene(this) {}

Workshop::~Workshop() = default;

void Workshop::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    sharpImage = Vela::GetImageById("EP01_WORKER_WORKSHOP_SHARP", false);
    lookImage = Vela::GetImageById("EP01_WORKER_WORKSHOP_LOOK", false);
    ScenePart sharp { sharpImage };
    sharp.soundId = "SND_WORKSHOP";
    // The sound is tied to frame 1 of the strip, so it belongs to each playing, not to the whole
    // turn.
    sharp.soundFrame = 1;
    ScenePart look { lookImage };
    look.holds = { { 5, 500 } };
    scene.SetParts(sharp, look);
}

void Workshop::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    scene.OnPartFinished(objectName, part);
}

void Workshop::Update(int32_t ms)
{
    Building::Update(ms);
    scene.Run(kindlooks::IsWorking(*this), *this, ms);
}

void Workshop::DrawExtraImages(Vela::Graphics* graphics)
{
    kindlooks::DrawSceneOrStill(graphics, *this, scene);
}

counted::ptr<LevelItem> Workshop::CreateBonusProduct()
{
    return kindlooks::MakeTimedBonus(*this);
}
