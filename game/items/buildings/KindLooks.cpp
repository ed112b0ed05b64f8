/*
 * Decides how buildings look and animate from their status and work state. The predicates read
 * that state afresh on each call and store nothing; the drawing helpers use their answers to
 * choose between doors, worker scene and still picture. The animation helpers write into the item
 * or worker passed to them, so they can be called on every update with the current answer.
 */
#include "game/items/buildings/KindLooks.h"

#include "framework/media/VelaImage.h"
#include "game/items/Bonus.h"
#include "game/items/buildings/Building.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/AnimObject.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace kindlooks {

namespace {
constexpr int32_t kWorkerPauseMs = 1500;
} // namespace

void SetItemAnimation(LevelItem& item, bool on)
{
    // Clock and cel are cleared only when the state changes; clearing them on every call would
    // hold a running animation at cel 0.
    if (on != item.animateImageRunning) {
        item.animationClock = 0;
        item.animationCel = 0;
    }
    item.animateImageRunning = on;
}

void DrawCelCentred(Vela::Graphics* graphics, Vela::VelaImage* sheet, int32_t cel, int32_t x, int32_t y)
{
    if (!sheet)
        return;
    // The count is at least 1 so that the modulo cannot divide by zero. On a sheet of 2 by 3 cels,
    // cel 7 wraps to 7 % 6 = 1.
    int32_t count = std::max(1, sheet->GetCols() * sheet->GetRows());
    graphics->DrawImageCelRect(sheet, x - sheet->GetCelWidth() / 2, y - sheet->GetCelHeight() / 2, cel % count);
}

void DrawStill(Vela::Graphics* graphics, const LevelItem& item)
{
    Vela::VelaImage* still = item.animationImage;
    if (!still)
        return;
    graphics->DrawImageCell(still, item.pixelX + item.animCenter.x - still->GetCelWidth() / 2,
                            item.pixelY + item.animCenter.y - still->GetCelHeight() / 2, 0);
}

void DrawSceneOrStill(Vela::Graphics* graphics, Building& building, WorkerScene& scene)
{
    bool working = IsWorking(building);
    if (building.isHappy) {
        building.DrawDoors(graphics);
        if (working)
            DrawStill(graphics, building);
    } else if (working) {
        scene.Draw(graphics, building);
    } else if (ShowsStillWhileDown(building)) {
        DrawStill(graphics, building);
    }
}

bool IsWorking(const Building& building)
{
    return building.status == BuildingStatus::Normal && building.GetWorkState() == BuildingState::Producing;
}

bool IsIdle(const Building& building)
{
    return building.status == BuildingStatus::Normal && building.GetWorkState() == BuildingState::Idle;
}

bool ShowsStillWhileDown(const Building& building)
{
    // The work state is tested before the status: a broken building under repair at level 0 gives
    // false, although broken alone would give true.
    BuildingState state = building.GetWorkState();
    bool working = state == BuildingState::Building || state == BuildingState::Repairing;
    if (working)
        return building.level > 0;
    return building.status == BuildingStatus::Broken;
}

counted::ptr<LevelItem> MakeTimedBonus(Building& building)
{
    // The qualified call bypasses virtual dispatch. Kinds override CreateBonusProduct to call this
    // function, so a virtual call would recurse without end.
    counted::ptr<LevelItem> product = building.Building::CreateBonusProduct();
    Bonus* bonus = counted::PtrDynamicCast<Bonus>(product);
    // A product of another type is returned unchanged, without a bonus time.
    if (bonus)
        bonus->bonusTime = building.GetGenTime();
    return product;
}

void TakeWorkerStrip(AnimObject& worker, Vela::VelaImage* strip, int32_t pauseFrame)
{
    worker.SetImage(strip);
    worker.pauseFrame = pauseFrame;
    worker.pauseTime = kWorkerPauseMs;
    // Past the pause time: the strip starts moving at once.
    worker.pauseCounter = kWorkerPauseMs + 5;
}

void RunWorkerStrip(AnimObject& worker, LevelItem& item, bool working, int32_t ms)
{
    worker.playing = working;
    SetItemAnimation(item, working);
    worker.Update(ms);
}

} // namespace kindlooks
