/*
 * Plays a two-part worker scene while the building produces, and derives both the production
 * period and the bonus time from the level. Init hands the strips to the scene, Update runs it,
 * and the animator's notices come back through OnPartFinished.
 */
#include "game/items/buildings/ShoeMaster.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/buildings/KindLooks.h"

ShoeMaster::ShoeMaster() : scene(this)
{
    subKind = "SHOEMASTER";
}

ShoeMaster::~ShoeMaster() = default;

void ShoeMaster::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    idleImage = Vela::GetImageById("EP01_WORKER_SHOEMAKER_IDLE", false);
    workImage = Vela::GetImageById("EP01_WORKER_SHOEMAKER_WORK", false);
    scene.SetParts({ workImage }, { idleImage });
}

void ShoeMaster::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    // The animator does not loop, so without this forwarding the scene would not be rebuilt after
    // its first sequence.
    scene.OnPartFinished(objectName, part);
}

void ShoeMaster::Update(int32_t ms)
{
    Building::Update(ms);
    scene.Run(kindlooks::IsWorking(*this), *this, ms);
}

void ShoeMaster::DrawExtraImages(Vela::Graphics* graphics)
{
    if (isHappy)
        DrawDoors(graphics);
    else if (kindlooks::IsWorking(*this))
        scene.Draw(graphics, *this);
}

counted::ptr<LevelItem> ShoeMaster::CreateBonusProduct()
{
    return kindlooks::MakeTimedBonus(*this);
}

int32_t ShoeMaster::GetGenTime()
{
    // MakeTimedBonus reads this too: at level 2 the bonus time is 20000 ms.
    switch (level) {
    case 1:
        return 15000;
    case 2:
        return 20000;
    case 3:
        return 25000;
    default:
        return 0;
    }
}
