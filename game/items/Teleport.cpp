/*
 * Runs one teleport of a pair: its lock and button, its exit cell on the board and the passing of
 * units to its partner. Init reads the values and checks the exit cell, LinkToBoard finds the
 * partner by tag and joins the two exit cells, and OccupyCells either blocks the tiles or opens
 * the exit. CompleteAction unlocks the teleport and runs OccupyCells again. TransferUnit hands a
 * unit to the mover, which Update drives, and OnTransferDone shows the arrival at the partner.
 */
#include "game/items/Teleport.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/board/BoardCell.h"
#include "game/items/ItemContentError.h"
#include "game/items/ItemWorld.h"
#include "game/items/TwoEndPassage.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

namespace {


float CellCentre(int32_t index)
{
    return static_cast<float>(index * kCellPixels + kCellPixels / 2);
}

} // namespace

Teleport::Teleport()
{
    kindTag = "TELEPORT";
    mover.SetListener(this);
}

Teleport::~Teleport() = default;

void Teleport::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    destTag = GetTemplateAttr("dest_tag");
    exitOffset = GetCellGameValue("start_cell");
    // Anything but the exact text "true" leaves the teleport open, and an open one counts as
    // completed from the start.
    locked = GetGameValue("locked") == "true";
    if (!locked)
        completed = true;
    if (completed)
        ShowOpen();
    barPoint = GetPointTemplateAttr("bar_pnt");
    buttonBar.frameImage = Vela::GetImageById("IMG_II_BUILDING_BUTTONS", false);
    buttonBar.barImage = nullptr;
    buttonBar.buttonImage = nullptr;
    buttonBar.barCel = 0;
    buttonBar.buttonRow = 0;
    buttonBar.frameRow = kButtonRow;
    buttonBar.frameColumn = kButtonColumnDisabled;
    buttonBar.state = Vela::ProgressButtonBar::kButton;
    buttonBar.StartPulse();
    if (!board)
        return;
    // The missing value is caught before the cell is looked up, so the message names the cause and
    // not a position worked out from kNoCell.
    if (exitOffset.row == kNoCell)
        FatalItemContent(*this, "it has no \"start_cell\" value: it has no exit cell");
    if (!GetExitCellRef().IsValid())
        FatalItemContent(*this, "its exit cell (row " + std::to_string(GetExitCell().row) + ", column "
                                    + std::to_string(GetExitCell().column) + ") lies outside the board");
}

counted::ptr<BoardCell> Teleport::GetExitCellRef() const
{
    const NCell exit = GetExitCell();
    return board ? GetItemWorld().GetCell(board, exit.row, exit.column) : counted::ptr<BoardCell>();
}

void Teleport::LinkToBoard()
{
    if (destTag.empty() || !board)
        return;
    counted::ptr<BoardItem> found = GetItemWorld().FindItemByTag(board, destTag);
    auto* other = dynamic_cast<Teleport*>(RawPtr(found));
    if (!other)
        FatalItemContent(*this, "its partner \"" + destTag + "\" (dest_tag) "
                                    + (found.IsValid() ? "is no teleport" : "was not found"));
    // Both sides are paired here, so it is enough that one of them names the other. When both do,
    // the second pass writes the same links again.
    PairWith(*other);
    other->PairWith(*this);
}

void Teleport::PairWith(Teleport& other)
{
    partner = &other;
    // Both exit cells must exist, as they are used without a test below. Init has already refused
    // a teleport on a board whose exit lies outside it.
    counted::ptr<BoardCell> mine = GetExitCellRef();
    counted::ptr<BoardCell> theirs = other.GetExitCellRef();
    theirs->linkedCell = mine;
    theirs->linkedRow = mine->row;
    theirs->linkedColumn = mine->column;
    mine->linkedCell = theirs;
    mine->linkedRow = theirs->row;
    mine->linkedColumn = theirs->column;
}

void Teleport::OccupyCells(const counted::ptr<BoardItem>& self)
{
    if (locked) {
        LevelItem::OccupyCells(self);
        return;
    }
    // CompleteAction comes here after the teleport has stood locked, so the tiles it blocked are
    // given back before the exit cell is claimed.
    GetItemWorld().ReleaseItemCells(board, this);
    counted::ptr<BoardCell> exit = GetExitCellRef();
    if (!exit.IsValid())
        return;
    // The teleport goes in as the second object, which leaves the cell's occupant as it is for
    // MarkLinkEndKinds to look at.
    exit->secondObject = self;
    exit->linkOpen = true;
    TwoEndPassage::MarkLinkEndKinds(*exit);
}

bool Teleport::HitTest(int32_t x, int32_t y) const
{
    if (!locked || (hidden && !accessible))
        return false;
    if (BaseElement::HitTest(x, y))
        return true;
    const Vela::VelaImage* frameImage = buttonBar.frameImage;
    // The radius is half the longer side: a 40 by 30 cel gives 20, so a point 12 across and 16
    // down (144 + 256 = 400) just misses. Without an image the radius is 0 and the circle cannot
    // be hit.
    const int32_t radius = frameImage ? std::max(frameImage->GetCelWidth(), frameImage->GetCelHeight()) / 2 : 0;
    const int32_t dx = x - (barPoint.x + pixelX);
    const int32_t dy = y - (barPoint.y + pixelY);
    return dx * dx + dy * dy < radius * radius;
}

void Teleport::DrawOverlay(Vela::Graphics* graphics)
{
    LevelItem::DrawOverlay(graphics);
    if (visible && locked && !ShowsCheckMark() && !actionRunning)
        buttonBar.Draw(static_cast<float>(barPoint.x + pixelX), static_cast<float>(barPoint.y + pixelY), graphics);
}

bool Teleport::IsAccessible() const
{
    return GetItemWorld().HasKey(board) && accessible;
}

void Teleport::Update(int32_t ms)
{
    ItemWorld& world = GetItemWorld();
    buttonBar.frameRow = kButtonRow;
    // The column is chosen afresh at each update, because the key may be found and the selection
    // may move while the teleport stands: 1 when selected, 0 when not, 2 without the key.
    if (world.HasKey(board))
        buttonBar.frameColumn = world.IsSelectedItem(board, this) ? 1 : 0;
    else
        buttonBar.frameColumn = kButtonColumnDisabled;
    mover.Update(ms);
    buttonBar.scheduler.Step(ms);
}

Vela::TooltipText Teleport::GetTooltip(bool forClick)
{
    if (!forClick || GetItemWorld().HasKey(board) || !active)
        return LevelItem::GetTooltip(forClick);
    // This reads the accessible field and not IsAccessible(), which is false whenever the key is
    // missing and would hide the missing key behind the unreachable text.
    const std::wstring reason = accessible ? Vela::GetStringById("HAVE_NO_KEY") : UnreachableText();
    return { Vela::GetStringById("LINES_COLOR") + reason, 1 };
}

void Teleport::CompleteAction()
{
    LevelItem::CompleteAction();
    // The lock must be off before OccupyCells runs, or the tiles would be blocked again. The
    // access refresh follows it so that it sees the freed tiles and the open exit.
    locked = false;
    PostEvent(GameEventId::kTeleportUnlocked, 0);
    ShowOpen();
    ItemWorld& world = GetItemWorld();
    OccupyCells(world.FindItemRef(board, this));
    world.RefreshItemsAccess(board);
    if (partner && !world.IsValleyBoard(board)) {
        const NCell from = GetCenterCell();
        const NCell to = partner->GetCenterCell();
        world.LaunchTeleportComet(board, CellCentre(from.column), CellCentre(from.row), CellCentre(to.column),
                                  CellCentre(to.row));
    }
}

void Teleport::TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>&)
{
    // The link cells exist only between partners: without one there is
    // nothing to carry the unit to.
    if (!partner)
        return;
    // The cell passed in is not used: the trip runs from this teleport's exit cell to the
    // partner's.
    mover.AddTeleport(unit, GetExitCellRef(), partner->GetExitCellRef());
    PlayFlashAt(*this);
    if (!tag.empty())
        PostTagEvent(GameEventId::kTeleportTookWorker, tag, 0);
}

void Teleport::OnTransferDone(ICarriedUnit*)
{
    // ReleaseLinks may have cleared the partner while a unit was under way. Then the sound still
    // plays, but there is no place left to show the flash.
    if (partner)
        PlayFlashAt(*partner);
    else
        GetItemWorld().PlaySound("SND_TELEPORT");
}

void Teleport::PlayFlashAt(const LevelItem& item)
{
    ItemWorld& world = GetItemWorld();
    world.PlaySound("SND_TELEPORT");
    world.CreateBoardParticle(board, "Teleport", static_cast<float>(item.GetImageCentreX()),
                              static_cast<float>(item.GetImageCentreY()));
}
