/*
 * Keeps a road cell impassable on behalf of an item and opens it again when the item completes.
 * Init turns the "start_cell" offset into blockCell and marks that cell; Release picks the ending
 * by subtype, and CompleteAction frees the cell before it has the fog cleared and the access
 * refreshed. An idol or breakable is then queued for removal at once. A cart goes on through the
 * timer: OnGenerate starts its fade, and Update queues the removal when alpha reaches 0. StartFade
 * only sets up the tween, so its callers also set fading, without which Update does not step it.
 */
#include "game/items/IdolGuard.h"

#include "framework/resources/ResourceAccess.h"
#include "game/board/board/BoardCell.h"
#include "game/items/ItemContentError.h"
#include "game/items/ItemWorld.h"
#include "ui/graphics/Graphics.h"
#include "ui/tween/TweenTrack.h"

IdolGuard::IdolGuard()
{
    kindTag = "GUARD";
    subKind = "IDOL";
    timer.listener = this;
}

IdolGuard::~IdolGuard() = default;

bool IdolGuard::BlocksCell() const
{
    return IsSubtype("idol") || IsSubtype("cart") || IsSubtype("breakable");
}

bool IdolGuard::HitTest(int32_t x, int32_t y) const
{
    // A completed cart stays on the board through its pause and fade, and must not be hit
    // meanwhile.
    if (BlocksCell() && completed)
        return false;
    return BaseElement::HitTest(x, y);
}

void IdolGuard::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    fading = false;
    alpha = 1.0f;
    isCart = IsSubtype("cart");
    if (BlocksCell()) {
        ReadBlockCell();
        if (isCart)
            timer.Init(0, 0, kCartPauseMs, kCartPauseMs);
        else
            timer.Init(0, 0, kBreakableTimerMs, kBreakableTimerMs);
    }
    released = false;
    // Has to follow ReadBlockCell: a guard that is already completed then frees the cell that was
    // just blocked.
    if (completed)
        CompleteAction();
    ReadExtraImages();
    showTip = GetGameValue("show_tip") == "true";
}

void IdolGuard::ReadBlockCell()
{
    const NCell offset = GetCellGameValue("start_cell");
    // Off a board (the episode map) there is no road to block.
    if (!board)
        return;
    if (offset.row == kNoCell)
        FatalItemContent(*this, "it has no \"start_cell\" value: it blocks no cell");
    // The value is relative to the item's own cell: an item at row 4, column 6 with an offset of
    // row 1, column 0 blocks row 5, column 6.
    blockCell = { cell.row + offset.row, cell.column + offset.column };
    if (!GetItemWorld().GetCell(board, blockCell.row, blockCell.column).IsValid())
        FatalItemContent(*this, "its blocked cell (row " + std::to_string(blockCell.row) + ", column "
                                    + std::to_string(blockCell.column) + ") lies outside the board");
    SetBlockCellKind(BoardCell::kImpassable);
}

void IdolGuard::ReadExtraImages()
{
    extraImages.clear();
    // Numbering starts at "image2" and ends at the first gap: with "image2" and "image4" given,
    // only "image2" is loaded.
    for (int32_t i = 2;; i++) {
        const std::string id = GetGameValue("image" + std::to_string(i));
        if (id.empty())
            break;
        extraImages.push_back(Vela::GetImageById(id, false));
    }
}

void IdolGuard::SetBlockCellKind(int32_t kind)
{
    // Without a board at Init, blockCell keeps kNoCell and there is nothing to change.
    if (!board || blockCell.row == kNoCell)
        return;
    counted::ptr<BoardCell> blocked = GetItemWorld().GetCell(board, blockCell.row, blockCell.column);
    if (!blocked.IsValid())
        return;
    blocked->kind = kind;
    // A guard standing on its own blocked cell would hand the blocked kind
    // back to the cell when the board takes it off.
    if (kind == BoardCell::kFree && blocked->savedKind == BoardCell::kImpassable)
        blocked->savedKind = BoardCell::kFree;
}

void IdolGuard::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (fading) {
        tweens.Step(ms);
        if (alpha <= 0.0f) {
            // Cleared in the same step that finds alpha at 0, so a cart queues its removal once.
            fading = false;
            if (isCart)
                GetItemWorld().QueueItemRemoval(board, this);
        }
    }
    timer.Update(ms);
}

void IdolGuard::StartAction()
{
    LevelItem::StartAction();
    if (IsSubtype("breakable")) {
        // The fade lasts as long as the worker's action, and Draw lets image2, if there is one,
        // show through meanwhile.
        StartFade(timeForAction);
        fading = true;
    }
}

void IdolGuard::StartFade(int32_t ms)
{
    // A track still running would go on writing alpha against the new one.
    tweens.RemoveAllTweens();
    alpha = 1.0f;
    TweenTrack track("hide", static_cast<float>(ms), 0, 1, 0);
    track.AddTarget(&alpha, 0.0f);
    tweens.AddTween(track);
}

void IdolGuard::OnGenerate()
{
    StartFade(kCartFadeMs);
    fading = true;
    // A further firing would start the fade again from full opacity.
    timer.Stop();
}

void IdolGuard::Release()
{
    released = true;
    NotifyActionComplete();
    ItemWorld& world = GetItemWorld();
    if (IsSubtype("idol") || IsSubtype("breakable")) {
        world.PlaySound("SND_ALTAR");
        CompleteAction();
    } else if (isCart) {
        world.PlaySound("SND_CART");
        CompleteAction();
        // CompleteAction leaves a cart on the board, so this pause, ending in OnGenerate, is what
        // leads to its removal.
        timer.Start();
    }
}

void IdolGuard::CompleteAction()
{
    LevelItem::CompleteAction();
    // The cell must be free before the access refresh below, or the road would still be judged as
    // blocked.
    SetBlockCellKind(BoardCell::kFree);
    ItemWorld& world = GetItemWorld();
    world.ClearFog(board);
    world.RefreshItemsAccess(board);
    if (!isCart)
        world.QueueItemRemoval(board, this);
}

// An item completed by its level entry asked for its removal before the
// board held it; now the board can take it off.
void IdolGuard::OnPlaced()
{
    LevelItem::OnPlaced();
    if (completed && BlocksCell() && !isCart)
        GetItemWorld().QueueItemRemoval(board, this);
}

Vela::TooltipText IdolGuard::GetTooltip(bool forClick)
{
    return showTip ? LevelItem::GetTooltip(forClick) : Vela::TooltipText {};
}

void IdolGuard::Draw(Vela::Graphics* graphics)
{
    if (!image)
        return;
    graphics->PushState();
    const int32_t baseAlpha = graphics->GetAlpha();
    graphics->SetColor(shaded && board ? BoardShade() : Vela::Color(255, 255, 255, 255));
    // The fade scales the alpha already set on the graphics: 200 at a factor of 0.5 gives 100.
    const int32_t shown = static_cast<int32_t>(static_cast<float>(baseAlpha) * alpha);
    graphics->SetAlpha(shown);
    graphics->SetTintImages(shaded || alpha < 1.0f);
    if (shown < 255 && !isCart && image2)
        DrawRemains(graphics, baseAlpha);
    graphics->DrawImageCell(image, pixelX + imageOffset.x, pixelY + imageOffset.y, frame);
    graphics->PopState();
}

// What is left of a breakable shows under its fading picture.
void IdolGuard::DrawRemains(Vela::Graphics* graphics, int32_t baseAlpha)
{
    graphics->PushState();
    graphics->SetColor(Vela::Color(255, 255, 255, 255));
    graphics->SetAlpha(255);
    graphics->SetTintImages(false);
    graphics->DrawImageCell(image2, pixelX + imageOffset.x, pixelY + imageOffset.y, frame2);
    // The remains are opaque from the first pass; on a shaded board a second, tinted pass goes
    // over them at the incoming alpha, not the fading one.
    if (shaded) {
        graphics->SetColor(BoardShade());
        graphics->SetAlpha(baseAlpha);
        graphics->SetTintImages(true);
        graphics->DrawImageCell(image2, pixelX + imageOffset.x, pixelY + imageOffset.y, frame2);
    }
    graphics->PopState();
}
