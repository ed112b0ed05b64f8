/*
 * Handles a two-ended rope: which end a worker walks to, where clicks and the check mark land, how
 * its end cells change kind and how a unit is sent across. Whether the top is reached decides the
 * roles of the ends, so GetCenterCell and GetEntryCell must rest on the same test. MarkEnd leaves
 * the ends free with the link kind saved, and OpenEnd swaps it in once the rope is thrown. Carry
 * then gives the unit to the mover, and OnTransferDone ends the crossing.
 */
#include "game/items/Rope.h"

#include "framework/media/VelaImage.h"
#include "game/board/board/BoardCell.h"
#include "game/items/ItemWorld.h"
#include "game/items/transport/ICarriedUnit.h"
#include "game/items/transport/TransportGlobals.h"
#include "ui/graphics/Graphics.h"

namespace {


// The facing from one cell to another as a walking unit takes it: 0 down
// the rows, 2 right, 4 up, 6 left, odd codes between.
int32_t FacingBetween(const NCell& from, const NCell& to)
{
    // Only the signs count, not the distances: from row 5, column 2 to row 3, column 4, dr is -2
    // and dc is 2, which gives 3. Equal cells give 0.
    const int32_t dr = to.row - from.row;
    const int32_t dc = to.column - from.column;
    if (dr > 0)
        return dc > 0 ? 1 : (dc < 0 ? 7 : 0);
    if (dr < 0)
        return dc > 0 ? 3 : (dc < 0 ? 5 : 4);
    return dc > 0 ? 2 : (dc < 0 ? 6 : 0);
}

} // namespace

Rope::Rope()
{
    kindTag = "ROPE";
    mover.SetListener(this);
}

Rope::~Rope() = default;

bool Rope::IsTopReached() const
{
    const NCell top = GetTopCell();
    return GetItemWorld().IsCellReached(board, top.row, top.column);
}

NCell Rope::GetCenterCell() const
{
    return IsTopReached() ? GetTopCell() : GetStartCell();
}

NCell Rope::GetEntryCell() const
{
    return IsTopReached() ? GetStartCell() : GetTopCell();
}

// The far end lies past both offsets (the template measures the top from
// the start).
Rope::HitBox Rope::GetHitBox() const
{
    HitBox box;
    box.halfWidth = halfWidth;
    box.halfHeight = halfHeight;
    // The near side's margin is mirrored at the far end. With column 2 and offsets 0 and 3 the
    // outer edge is 6 * kCellPixels, the right side of column 5, and the box ends boundsLeft
    // pixels short of it.
    box.left = (cell.column + startOffset.column + topOffset.column + 1) * kCellPixels - boundsLeft - 2 * halfWidth;
    box.top = (cell.row + startOffset.row + topOffset.row + 1) * kCellPixels - boundsTop - 2 * halfHeight;
    box.centreX = box.left + halfWidth;
    box.centreY = box.top + halfHeight;
    box.halfWidthSquared = halfWidth * halfWidth;
    box.halfHeightSquared = halfHeight * halfHeight;
    return box;
}

bool Rope::HitTestEnd(int32_t x, int32_t y) const
{
    if (completed)
        return false;
    const HitBox box = GetHitBox();
    const int32_t dx = x - box.centreX;
    const int32_t dy = y - box.centreY;
    // Squaring removes the sign, so each axis is tested both ways at once. With a half width of
    // 10, dx = -9 is inside (81 < 100) and dx = 10 is outside.
    return dx * dx < box.halfWidthSquared && dy * dy < box.halfHeightSquared;
}

bool Rope::HitTest(int32_t x, int32_t y) const
{
    if (completed || (hidden && !accessible))
        return false;
    return BaseElement::HitTest(x, y) || HitTestEnd(x, y);
}

bool Rope::GetSecondSelectionCentre(ItemPoint& centre) const
{
    if (completed)
        return false;
    const HitBox box = GetHitBox();
    centre = { box.centreX, box.centreY };
    return true;
}

bool Rope::GetSecondHitBox(ItemBox& box) const
{
    // Unlike the selection centre, the box is still given once the rope is thrown.
    const HitBox end = GetHitBox();
    box = { end.centreX, end.centreY, end.halfWidth, end.halfHeight };
    return true;
}

ItemPoint Rope::GetEndPoint(int32_t dx, int32_t dy) const
{
    return { (cell.column + startOffset.column + topOffset.column + 1) * kCellPixels - dx,
             (cell.row + startOffset.row + topOffset.row + 1) * kCellPixels - dy };
}

void Rope::DrawCheckMark(Vela::Graphics* graphics)
{
    if (!ShowsCheckMark())
        return;
    // With the top reached, the check point is added to the item's own pixel position; otherwise
    // the same distances are taken back from the far end's corner.
    const ItemPoint point = IsTopReached() ? ItemPoint { pixelX + checkPoint.x, pixelY + checkPoint.y }
                                           : GetEndPoint(checkPoint.x, checkPoint.y);
    graphics->DrawImage(checkImage, point.x - checkImage->GetCelWidth() / 2,
                        point.y - checkImage->GetCelHeight() / 2);
}

void Rope::OnTransferDone(ICarriedUnit* unit)
{
    unit->SetOverItem(false);
}

// A rope's ends are walkable ground until it is thrown.
void Rope::MarkEnd(BoardCell& end)
{
    end.kind = BoardCell::kFree;
    end.savedKind = BoardCell::kLinkEnd;
}

// A thrown rope's free ends become the link cells their saved kind waited
// for: a walker is handed over only on a link cell.
void Rope::OpenEnd(BoardCell& end)
{
    TwoEndPassage::OpenEnd(end);
    // Both kinds are tested, so an end in another state keeps what it has, and a second call
    // changes no kind.
    if (end.kind == BoardCell::kFree && end.savedKind == BoardCell::kLinkEnd) {
        end.kind = BoardCell::kLinkEnd;
        end.savedKind = BoardCell::kFree;
    }
}

void Rope::ShowBuilt()
{
    frame = GetIntTemplateAttr("frame");
}

void Rope::Carry(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to)
{
    // The code follows the way the unit goes: a rope that gives 2 in one direction gives 6 on the
    // way back.
    const int32_t direction = FacingBetween({ from->row, from->column }, { to->row, to->column });
    unit->SetOverItem(overItem);
    mover.SetSpeedCoeff(transportglobals::Coefficient("ROPE_COEFF"));
    mover.AddRope(unit, from, to, direction);
}
