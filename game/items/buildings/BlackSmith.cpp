/*
 * Ties a smith's two-part scene and a forge effect to the building's work. Init loads the pictures
 * and makes the effect; Update then asks IsWorking once a tick and drives both from that answer.
 * Animation ends come back through OnPartFinished and are handed to the scene, which uses them to
 * go on.
 */
#include "game/items/buildings/BlackSmith.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/buildings/KindLooks.h"

namespace {
// Where the forge smokes, from the item's position.
constexpr int32_t kForgeX = 63;
constexpr int32_t kForgeY = 30;
} // namespace

BlackSmith::BlackSmith() : scene(this) {}

BlackSmith::~BlackSmith() = default;

// Computed from the item's position at each call, so a restarted effect appears where the building
// now stands: at pixelX 200 it is 263.
float BlackSmith::ForgeX() const
{
    return static_cast<float>(pixelX + kForgeX);
}

float BlackSmith::ForgeY() const
{
    return static_cast<float>(pixelY + kForgeY);
}

void BlackSmith::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    // Must run before the effect is made, which needs the item's position.
    Building::Init(templates, entry);
    hitImage = Vela::GetImageById("EP01_WORKER_BLACK_SMITH_HIT", false);
    viewImage = Vela::GetImageById("EP01_WORKER_BLACK_SMITH_VIEW", false);
    ScenePart hit { hitImage };
    hit.soundId = "SND_BLACKSMITH";
    hit.soundFrame = 5;
    ScenePart view { viewImage };
    view.holds = { { 5, 500 } };
    scene.SetParts(hit, view);
    smithEffect.Make("Blacksmith", ForgeX(), ForgeY());
}

void BlackSmith::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    scene.OnPartFinished(objectName, part);
}

void BlackSmith::Update(int32_t ms)
{
    Building::Update(ms);
    smithEffect.Update(ms);
    bool working = kindlooks::IsWorking(*this);
    // Started only when it is not emitting, so that a running effect is not restarted on every
    // tick.
    if (working && !smithEffect.IsEmitting())
        smithEffect.Start(ForgeX(), ForgeY());
    else if (!working)
        smithEffect.StopEmission();
    scene.Run(working, *this, ms);
}

void BlackSmith::Draw(Vela::Graphics* graphics)
{
    Building::Draw(graphics);
    smithEffect.Render(graphics);
}

void BlackSmith::DrawExtraImages(Vela::Graphics* graphics)
{
    kindlooks::DrawSceneOrStill(graphics, *this, scene);
}

counted::ptr<LevelItem> BlackSmith::CreateBonusProduct()
{
    return kindlooks::MakeTimedBonus(*this);
}
