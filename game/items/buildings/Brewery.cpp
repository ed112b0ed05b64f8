/*
 * Animates a brewer and the steam for as long as the building's status is Normal. Update drives
 * the scene and the effect from that one test, and DrawExtraImages shows either the scene or the
 * happy worker. Part ends reported to the building are passed on to the scene.
 */
#include "game/items/buildings/Brewery.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/buildings/KindLooks.h"

namespace {
// Where the steam rises, from the item's position.
constexpr int32_t kSteamX = 15;
constexpr int32_t kSteamY = 80;
} // namespace

Brewery::Brewery() : scene(this)
{
    subKind = "BREWERY";
}

Brewery::~Brewery() = default;

float Brewery::SteamX() const
{
    return static_cast<float>(pixelX + kSteamX);
}

float Brewery::SteamY() const
{
    return static_cast<float>(pixelY + kSteamY);
}

void Brewery::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    // Sets the item's position, which the effect's starting point below is computed from.
    Building::Init(templates, entry);
    idleImage = Vela::GetImageById("EP01_WORKER_BREWERY_IDLE", false);
    drinkImage = Vela::GetImageById("EP01_WORKER_BREWERY_DRINK", false);
    scene.SetParts({ idleImage }, { drinkImage });
    breweryEffect.Make("Brewery", SteamX(), SteamY());
}

void Brewery::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    scene.OnPartFinished(objectName, part);
}

void Brewery::Update(int32_t ms)
{
    Building::Update(ms);
    breweryEffect.Update(ms);
    bool standing = status == BuildingStatus::Normal;
    // The effect is started once, at the current position, and left alone while it emits; losing
    // the Normal status stops new steam.
    if (standing && !breweryEffect.IsEmitting())
        breweryEffect.Start(SteamX(), SteamY());
    else if (!standing)
        breweryEffect.StopEmission();
    scene.Run(standing, *this, ms);
}

void Brewery::Draw(Vela::Graphics* graphics)
{
    Building::Draw(graphics);
    breweryEffect.Render(graphics);
}

void Brewery::DrawExtraImages(Vela::Graphics* graphics)
{
    // The happy animation takes the scene's place, so the worker is not drawn twice. It uses the
    // cel that the building's own animation has reached.
    if (isHappy) {
        DrawDoors(graphics);
        kindlooks::DrawCelCentred(graphics, animationImage, animationCel, pixelX + animCenter.x, pixelY + animCenter.y);
    } else if (status == BuildingStatus::Normal) {
        scene.Draw(graphics, *this);
    }
}
