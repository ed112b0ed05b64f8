/*
 * Shows a fisher at work, with a choice of picture by episode. Init settles the worker's strip and
 * offset, Update advances the strip, and DrawExtraImages draws it only during a cycle, with a row
 * of fish outside the water episode.
 */
#include "game/items/buildings/Fisher.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "game/items/buildings/KindLooks.h"

namespace {
constexpr const char* kWaterEpisode = "EP02";
// Each further fish is drawn this much less than a cel to the right, and
// 5 pixels lower.
constexpr int32_t kCopyShiftX = 55;
constexpr int32_t kCopyShiftY = 5;
} // namespace

Fisher::Fisher() = default;

Fisher::~Fisher() = default;

bool Fisher::OnWaterEpisode() const
{
    return GetItemWorld().GetEpisode(board) == kWaterEpisode;
}

void Fisher::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    if (OnWaterEpisode()) {
        // Replaces the picture that Building::Init took from the template, so the net is used even
        // if the template gave none.
        unitAnimationImage = Vela::GetImageById("EP01_WORKER_FISHER_NET", false);
        kindlooks::TakeWorkerStrip(workerAnim, unitAnimationImage, 10);
        animOffset = { -1, 15 };
    } else if (unitAnimationImage) {
        kindlooks::TakeWorkerStrip(workerAnim, unitAnimationImage, 15);
    }
}

void Fisher::Update(int32_t ms)
{
    Building::Update(ms);
    kindlooks::RunWorkerStrip(workerAnim, *this, kindlooks::IsWorking(*this), ms);
}

void Fisher::DrawExtraImages(Vela::Graphics* graphics)
{
    // A happy fisher's hut draws its doors only, neither worker nor fish.
    if (isHappy) {
        DrawDoors(graphics);
        return;
    }
    if (!kindlooks::IsWorking(*this))
        return;
    if (unitAnimationImage) {
        workerAnim.x = static_cast<float>(pixelX + unitAnimCenter.x + animOffset.x);
        workerAnim.y = static_cast<float>(pixelY + unitAnimCenter.y + animOffset.y);
        workerAnim.Draw(graphics);
    }
    if (!animationImage || OnWaterEpisode())
        return;
    int32_t x = pixelX + animCenter.x;
    int32_t y = pixelY + animCenter.y;
    // Each fish runs 10 cels ahead of the last. With a cel 80 wide and level 3, they stand at x, x
    // + 25 and x + 50, each 5 pixels lower.
    for (int32_t i = 0; i < level; i++) {
        kindlooks::DrawCelCentred(graphics, animationImage, animationCel + 10 * i, x, y);
        x += animationImage->GetCelWidth() - kCopyShiftX;
        y += kCopyShiftY;
    }
}

void Fisher::OnStateBegin(const NState* state)
{
    Building::OnStateBegin(state);
    if (state->id == static_cast<int32_t>(BuildingState::Producing))
        GetItemWorld().PlaySound("SND_B_GEN_FISHER");
}
