/*
 * Draws a building in layers over what LevelItem paints, and keeps its particle effects moving.
 * The picture, spot, doors, worker and overlay have separate methods, which read the same status,
 * work state and image pointers and skip a layer whose image is null. Work progress is taken from
 * the state machine at draw time and written into the bars just before they are painted, so the
 * drawing code keeps no timer of its own.
 */
#include "game/items/buildings/Building.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

// How a building shows itself: tint, effects, spot, doors, the worker at the
// door, the faces of the idle workers, floating gains and its bars.

namespace {


void RenderEffect(const std::unique_ptr<ItemParticle>& effect, Vela::Graphics* graphics)
{
    if (effect)
        effect->Render(graphics);
}

} // namespace

void Building::Draw(Vela::Graphics* graphics)
{
    // The tint stays on until PopState, so it colours the fire, building and broken effects as
    // well as the base picture. The push and the pop test the same flag, which keeps the graphics
    // state stack balanced.
    bool tinted = IsBurning() || (GetItemWorld().GetEpisode(board) == "EP02" && shaded);
    if (tinted) {
        graphics->PushState();
        graphics->SetColor(BoardShade());
        graphics->SetTintImages(true);
    }
    LevelItem::Draw(graphics);
    if (visible) {
        RenderEffect(fireEffect, graphics);
        RenderEffect(buildProgressEffect, graphics);
        RenderEffect(brokenEffects[0], graphics);
        RenderEffect(brokenEffects[1], graphics);
    }
    if (tinted)
        graphics->PopState();
}

void Building::UpdateVisuals(int32_t ms)
{
    LevelItem::UpdateVisuals(ms);
    // Building and fire effects are put back on effectPoint at each update, so they follow the
    // building when its pixel position changes.
    float x = static_cast<float>(pixelX + effectPoint.x);
    float y = static_cast<float>(pixelY + effectPoint.y);
    for (const std::unique_ptr<ItemParticle>* effect : { &buildProgressEffect, &fireEffect }) {
        if (!*effect)
            continue;
        (*effect)->SetPosition(x, y);
        (*effect)->Update(static_cast<float>(ms));
    }
    // These two are advanced but not moved, so they stay at the position they were given before.
    for (const std::unique_ptr<ItemParticle>& effect : brokenEffects)
        if (effect)
            effect->Update(static_cast<float>(ms));
}

void Building::DrawImageTransformed(Vela::Graphics* graphics, int32_t cel)
{
    LevelItem::DrawImageTransformed(graphics, cel);
    bool producer = status == BuildingStatus::Normal && !isCastle && !isFortress && !productTemplate.empty();
    // A building whose template names no start cell has no spot to mark.
    if (!visible || !producer || !spotImage || !HasStartCell())
        return;
    // The spot lies in board pixels taken from the start cell, not from pixelX. Its centre falls
    // on (column + 1) * kCellPixels, so for column 3 that is four cells from the left edge.
    int32_t x = (startCell.column + 1) * kCellPixels - spotImage->GetWidth() / 2;
    int32_t y = (startCell.row + 1) * kCellPixels - spotImage->GetHeight() / 2;
    graphics->DrawImage(spotImage, x, y);
}

void Building::DrawStatusBar(Vela::Graphics* graphics)
{
    if (!visible || !doorsImage || status == BuildingStatus::Place)
        return;
    // The two offsets add up to cels 0 to 3: a broken building with a product waiting shows 1 + 2
    // = 3.
    int32_t cel = (productReady ? kDoorsProductCel : 0) + (status == BuildingStatus::Broken ? kDoorsBrokenCel : 0);
    graphics->DrawImageCell(doorsImage, pixelX + imageOffset.x, pixelY + imageOffset.y, cel);
}

void Building::DrawCentredCel(Vela::Graphics* graphics, Vela::VelaImage* sheet, int32_t cel, ItemPoint centre)
{
    if (!sheet)
        return;
    int32_t x = pixelX + centre.x - sheet->GetCelWidth() / 2;
    int32_t y = pixelY + centre.y - sheet->GetCelHeight() / 2;
    // At least 1, because the count is a divisor below. The cel wraps round the sheet: cel 7 on a
    // sheet of 2 by 3 draws cel 1.
    int32_t count = std::max(1, sheet->GetCols() * sheet->GetRows());
    graphics->DrawImageCelRect(sheet, x, y, cel % count);
}

void Building::DrawExtraImages(Vela::Graphics* graphics)
{
    // The cheer comes before the status test, so it shows on a broken building or an empty place
    // too.
    if (isHappy) {
        DrawDoors(graphics);
        DrawCentredCel(graphics, animationImage, 0, animCenter);
        return;
    }
    if (status != BuildingStatus::Normal)
        return;
    // While producing, the base class runs the animation; in other states the worker stands still
    // on cel 0.
    if (InState(BuildingState::Producing))
        LevelItem::DrawExtraImages(graphics);
    else
        DrawCentredCel(graphics, animationImage, 0, animCenter);
}

void Building::DrawDoors(Vela::Graphics* graphics)
{
    if (!unitAnimationImage || !ContainsSubtype(doorKinds))
        return;
    DrawCentredCel(graphics, unitAnimationImage, animationCel, unitAnimCenter);
}

void Building::DrawOverlay(Vela::Graphics* graphics)
{
    LevelItem::DrawOverlay(graphics);
    if (!visible || (hidden && !accessible))
        return;
    DrawProgress(graphics, -1.0f);
    int32_t x = pixelX + selectionPoint.x;
    int32_t y = pixelY + selectionPoint.y;
    DrawWorkerFaces(graphics, x, y + facesOffsetY);
    floatingGains.Draw(graphics, static_cast<float>(x), static_cast<float>(y));
}

void Building::DrawProgress(Vela::Graphics* graphics, float)
{
    float x = static_cast<float>(pixelX + barPoint.x);
    float y = static_cast<float>(pixelY + barPoint.y);
    // Outside building and repairing the bar keeps the last progress written to it.
    if (InState(BuildingState::Building) || InState(BuildingState::Repairing))
        buttonBar.progress = stateMachine.GetProgress();
    // Columns are 0 available, 1 available and selected, 2 unavailable. An unavailable plan keeps
    // column 2 even when selected.
    buttonBar.frameColumn = planState;
    if (planState != kPlanUnavailable && IsSelected())
        buttonBar.frameColumn = 1;
    if (!hidden || accessible)
        buttonBar.Draw(x, y, graphics);
    if (!productTemplate.empty() && InState(BuildingState::Producing)) {
        progressBar.fraction = stateMachine.GetProgress();
        progressBar.Draw(static_cast<float>(pixelX + spotPoint.x), static_cast<float>(pixelY + spotPoint.y),
                         graphics);
    }
}

void Building::DrawWorkerFaces(Vela::Graphics* graphics, int32_t x, int32_t y)
{
    bool shows = isCastle || (isStorehouse && status == BuildingStatus::Normal);
    if (!shows || !faceImage || homeUnits.empty())
        return;
    int32_t width = faceImage->GetWidth();
    // Faces run from right to left, each overlapping the one before by 10 pixels. With a width of
    // 40 the cursor starts at x + 45, and the faces land at x + 5, x - 25 and x - 55, so three of
    // them sit roughly centred on x.
    int32_t cursor = x + ((3 * width - 30) >> 1);
    for (size_t i = 0; i < homeUnits.size(); i++) {
        cursor -= width;
        graphics->DrawImage(faceImage, cursor, y);
        cursor += 10;
    }
}
