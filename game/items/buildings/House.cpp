/*
 * Gives the market and the barracks a scene of two alternating pictures, chosen by subtype in
 * Init; other subtypes keep the base animation. HasScene, true once a picture is set, steers both
 * Update and DrawExtraImages.
 */
#include "game/items/buildings/House.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"

namespace {
constexpr int32_t kHoldMs = 500;
} // namespace

House::House() : scene(this)
{
    subKind = "HOUSE";
}

House::~House() = default;

void House::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    if (IsSubtype("barracks")) {
        firstImage = Vela::GetImageById("EP01_WORKER_BARRACKS_IDLE", false);
        secondImage = Vela::GetImageById("EP01_WORKER_BARRACKS_SHOT", false);
        scene.SetParts({ firstImage }, { secondImage });
    } else if (IsSubtype("market")) {
        firstImage = Vela::GetImageById("EP01_WORKER_MARKET_SCREAM", false);
        secondImage = Vela::GetImageById("EP01_WORKER_MARKET_JUNGLER", false);
        ScenePart scream { firstImage };
        scream.holds = { { 1, kHoldMs }, { 15, kHoldMs } };
        scene.SetParts(scream, { secondImage });
    }
}

void House::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    scene.OnPartFinished(objectName, part);
}

void House::Update(int32_t ms)
{
    Building::Update(ms);
    // Goes by status and not by state, so a production cycle does not interrupt the scene.
    if (HasScene())
        scene.Run(status == BuildingStatus::Normal, *this, ms);
}

void House::DrawExtraImages(Vela::Graphics* graphics)
{
    // Happy comes first: it shows the doors and the animation in place of the scene, whatever the
    // status.
    if (isHappy) {
        DrawDoors(graphics);
        kindlooks::DrawCelCentred(graphics, animationImage, animationCel, pixelX + animCenter.x, pixelY + animCenter.y);
    } else if (status != BuildingStatus::Normal) {
        return;
    } else if (HasScene()) {
        scene.Draw(graphics, *this);
    } else {
        LevelItem::DrawExtraImages(graphics);
    }
}

void House::OnStateEnd(const NState* state)
{
    // The sound is chosen before the base call, because that swaps in the next template and could
    // change the subtype being tested. The end of a repair plays none of these.
    if (state->id == static_cast<int32_t>(BuildingState::Building)) {
        if (IsSubtype("market"))
            GetItemWorld().PlaySound("SND_MARKET");
        else if (IsSubtype("barracks") || IsSubtype("guardtower"))
            GetItemWorld().PlaySound("SND_BARRACKS");
    }
    Building::OnStateEnd(state);
}
