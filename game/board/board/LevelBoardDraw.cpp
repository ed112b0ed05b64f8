#include "game/board/board/LevelBoard.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/graphics/DrawMode.h"
#include "ui/graphics/Graphics.h"

namespace {

constexpr int32_t kVeilAlpha = 80;

} // namespace

void LevelBoard::AdoptScene(std::unique_ptr<BoardScene> newScene)
{
    ownedScene = std::move(newScene);
    SetScene(ownedScene.get());
}

void LevelBoard::LoadDrawingImages()
{
    selectionImages = {Vela::GetImageById("IMAGE_II_SEL_SMALL", false),
                       Vela::GetImageById("IMAGE_II_SEL_MIDDLE", false),
                       Vela::GetImageById("IMAGE_II_SEL_BIG", false)};
    reachTile = Vela::GetImageById("IMG_SH_TILE16", false);
    reachTileRed = Vela::GetImageById("IMG_SH_TILE16RED", false);
}

void LevelBoard::Draw(Vela::Graphics* graphics)
{
    Vela::Graphics& g = *graphics;
    scene->DrawBackground(g);
    const bool linear = g.GetLinearFilter();
    scene->DrawEarthquake(g);
    DrawGround(g);
    DrawTileOverlay(g);
    if (layeredDrawing)
        DrawItemLayers(g);
    if (showBounds)
        drawOrder.DrawBounds(g);
    g.SetLinearFilter(linear);
    scene->DrawEffects(g);
    DrawManager(ManagerSlot::Bird, g);
    scene->DrawWeather(g);
    if (highlightedItem.IsValid() && highlightedItem->IsSelectionOver())
        DrawSelectionRing(g);
    DrawManager(ManagerSlot::Help, g);
    DrawManager(ManagerSlot::Tutorials, g);
    DrawVeil(g);
    scene->DrawMessages(g, width, height);
    if (won)
        scene->DrawFireworks(g);
    if (reachView)
        DrawReachView(g);
    scene->DrawRibbon(g);
}

// Everything under the rows of items: ground features, the bottom layer,
// the fish, the road's over-images and what buildings draw beneath them.
void LevelBoard::DrawGround(Vela::Graphics& g)
{
    if (layeredDrawing)
        drawOrder.DrawGroundLayer(g);
    for (const ItemPtr& item : ItemList(bottomLayer))
        item->Draw(&g);
    DrawManager(ManagerSlot::Fish, g);
    scene->DrawOverImages(g, true);
    // The buildings manager's draw hands the context to each building's
    // under-draw hook.
    DrawManager(ManagerSlot::Buildings, g);
}

// A level set up without one of the drawing managers draws the rest: a
// missing picture is no reason to stop the frame.
void LevelBoard::DrawManager(ManagerSlot slot, Vela::Graphics& g)
{
    if (counted::ptr<BaseManager> manager = GetManager(slot); manager.IsValid())
        manager->Draw(&g);
}

void LevelBoard::DrawTileOverlay(Vela::Graphics& g)
{
    if (!showTiles || valleyMode)
        return;
    // Made on the first draw when the tiles were turned on during the level;
    // a device reset takes the rendered picture with it.
    if (!tileOverlay || tileOverlay->IsLost())
        BuildTileOverlay();
    if (!tileOverlay)
        return;
    g.PushState();
    g.SetDrawMode(Vela::kDrawModeNormal);
    g.DrawImage(tileOverlay.get(), 0, 0);
    g.PopState();
}

// The rows shake with half the snapshot's offset, so the live board and
// its shaken copy beneath it tremble against each other.
void LevelBoard::DrawItemLayers(Vela::Graphics& g)
{
    int shiftX = 0;
    int shiftY = 0;
    const bool shaking = scene->GetEarthquakeShift(shiftX, shiftY);
    shiftX /= 2;
    shiftY /= 2;
    if (shaking)
        g.Translate(shiftX, shiftY);
    drawOrder.DrawLinkLayer(g);
    drawOrder.DrawRows(g, false);
    scene->DrawOverImages(g, false);
    drawOrder.DrawOverlays(g);
    if (shaking)
        g.Translate(-shiftX, -shiftY);
}

void LevelBoard::DrawVeil(Vela::Graphics& g)
{
    if (!darkeningStarted)
        return;
    const Vela::Color kept = g.GetColor();
    g.SetColor(Vela::Color(0, 0, 0, static_cast<int32_t>(darkening * static_cast<float>(kVeilAlpha) + 0.5f)));
    g.FillRect(0, 0, width, height);
    g.SetColor(kept);
}

void LevelBoard::DrawReachView(Vela::Graphics& g)
{
    for (int32_t row = 0; row < kRows; row++) {
        for (int32_t column = 0; column < kColumns; column++) {
            if (!flood.IsReached(row, column))
                continue;
            const bool station = IsCellOfKind(row, column, BoardCell::kStation)
                || IsCellOfKind(row, column, BoardCell::kLinkEnd);
            g.DrawImage(station ? reachTileRed : reachTile, column * kCellSize, row * kCellSize);
        }
    }
}

void LevelBoard::DrawSnapshot(Vela::Graphics& g)
{
    snapshotDrawing = true;
    scene->DrawBackgroundPicture(g);
    DrawManager(ManagerSlot::Buildings, g);
    drawOrder.DrawRows(g, true);
    for (const ItemPtr& item : ItemList(bottomLayer))
        item->Draw(&g);
    scene->DrawOverImages(g, true);
    drawOrder.DrawRows(g, true);
    scene->DrawOverImages(g, false);
    snapshotDrawing = false;
}

void LevelBoard::BuildTileOverlay()
{
    tileOverlay.reset();
    Vela::VelaImage* tile = Vela::GetImageById("IMG_SH_TILE16", false);
    if (!tile)
        return;
    // Before the game screen sizes the board it covers the level's grid.
    const int32_t overlayWidth = width > 0 ? width : columns * kCellSize;
    const int32_t overlayHeight = height > 0 ? height : rows * kCellSize;
    tileOverlay = std::make_unique<Vela::VelaImage>(false, true);
    tileOverlay->Create(overlayWidth, overlayHeight);
    Vela::Graphics target(tileOverlay.get(), true, true);
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t column = 0; column < columns; column++) {
            const int32_t kind = CellAt(row * columns + column).kind;
            // Kind 0 stands for cells outside the level's ground.
            if (kind != 0 && kind != BoardCell::kImpassable)
                target.DrawImage(tile, column * kCellSize, row * kCellSize);
        }
    }
    Vela::Graphics::EndRenderTarget();
}

void LevelBoard::UnhideItemAt(int32_t row, int32_t column)
{
    if (CellPtr cell = GetCellByRowCol(row, column); cell.IsValid() && cell->occupant.IsValid())
        cell->occupant->SetHidden(false);
}
