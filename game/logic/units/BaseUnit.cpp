/*
 * Walks a unit along a path of cells and hands it to transports on the way. GoTo stores the errand
 * and requests a walking state, GoToNode aims at one path node, and Walk uses up the step tick by
 * tick, lands on the cell and asks TryTransfer before aiming at the next node. While a transport
 * carries the unit, inTransfer keeps Walk idle until PlaceAtCell resumes the path. The methods
 * share path, pathIndex, cell and nextCell; cell changes only when a step is complete, so between
 * cells just the pixel position moves.
 */
#include "game/logic/units/BaseUnit.h"

#include "game/board/board/LevelBoard.h"
#include "game/items/LevelItem.h"
#include "game/items/DestPoint.h"
#include "game/items/NotifyPoint.h"
#include "game/items/transport/ITransfer.h"
#include "toolkit/events/EventsManager.h"

#include <cstdlib>

// The walk: errands, path nodes and the hand-over to transports.

BaseUnit::BaseUnit()
{
    kindTag = "_base_unit_";
    templateType = "unit";
    templateSubtype = "user";
    // The arrays start out zeroed, and 0 would name a real cel; -1 means no sound.
    soundFrameA.fill(-1);
    soundFrameB.fill(-1);
    stateMachine.SetReceiver(this);
}

BaseUnit::~BaseUnit() = default;

// Only the signs of the differences count: (5,5) to (4,6) gives dr -1 and dc 1, hence 3, and (1,1)
// to (3,2) gives 1 although it is no true diagonal.
int32_t BaseUnit::GetDirection(int32_t row1, int32_t column1, int32_t row2, int32_t column2)
{
    const int32_t dr = row2 - row1;
    const int32_t dc = column2 - column1;
    if (dr > 0)
        return dc > 0 ? 1 : (dc < 0 ? 7 : 0);
    if (dr < 0)
        return dc > 0 ? 3 : (dc < 0 ? 5 : 4);
    return dc > 0 ? 2 : (dc < 0 ? 6 : 0);
}

// A move from (0,0) to (0,1), which GetDirection codes as 2, comes out as 0 here.
int32_t BaseUnit::GetDirectionSwapped(int32_t row1, int32_t column1, int32_t row2, int32_t column2)
{
    return GetDirection(column1, row1, column2, row2);
}

void BaseUnit::OnStateBegin(const NState* begun)
{
    SetStateAnimation(begun->id);
    state = begun->id;
}

// Refuses nothing; it uses the moment before an outward walk stops to turn the unit towards the
// last path cell and drop the path. A unit at (4,5) whose path ends at (4,6) faces 2. Homeward
// states are outside the range, so their path is kept.
bool BaseUnit::CanChangeState(const NState* current, const NState* requested)
{
    const bool walkingOut = current->id >= kStateWalk && current->id <= kStateWalkWater;
    if (walkingOut && requested->id == kStateStop && !path.empty()) {
        direction = frameRow = GetDirection(cell.row, cell.column, path.back().row, path.back().column);
        path.clear();
        pathIndex = 0;
    }
    return true;
}

bool BaseUnit::IsHomeward() const
{
    // Picking up counts as homeward for speed and destination points, though IsWalking leaves it
    // out and the unit stands still.
    return (state >= kStateHomeEmpty && state <= kStateHomeWood) || state == kStatePickUp;
}

bool BaseUnit::IsWalking() const
{
    return (state >= kStateWalk && state <= kStateWalkWater) || (state >= kStateHomeEmpty && state <= kStateHomeWood);
}

float BaseUnit::GetSpeed(bool homeward)
{
    // The board's speeds are in hundredths: 32 with no bonus gives 0.32 pixels per millisecond, or
    // 0.128 when slowed.
    const float speed = (board->GetWorkerSpeed() + board->GetBonusSpeed(homeward)) / 100.0f;
    return slowed ? speed * kSlowedFactor : speed;
}

void BaseUnit::SetPixelPosition(int32_t newX, int32_t newY)
{
    x = newX;
    y = newY;
}

void BaseUnit::MoveToCell(NCell newCell)
{
    cell = newCell;
    // The board orders drawing by this row; a walking unit keeps it current.
    drawCell = newCell;
    x = newCell.column * LevelBoard::kCellSize;
    y = newCell.row * LevelBoard::kCellSize;
}

void BaseUnit::ClearTransferLinks()
{
    lastTransferFrom = {kNoCell, kNoCell};
    lastTransferTo = {kNoCell, kNoCell};
}

bool BaseUnit::GoTo(const std::vector<NCell>& newPath, const counted::ptr<LevelItem>& newTarget)
{
    // Tested first: a refused errand leaves the running one as it is.
    if (busy)
        return false;
    target = newTarget;
    ClearTransferLinks();
    inTransfer = carriesLoad = carriesWater = carriesWood = false;
    if (target.IsValid()) {
        if (target->IsKind("GUARD") && target->GetSubtype() != "breakable")
            carriesLoad = true;
        if (target->IsKind("BUILDING") && target->IsBrokenAtStart() && !target->IsFence())
            carriesLoad = carriesWater = true;
    }
    path = newPath;
    ReserveLinkCells();
    board->RefreshItemsAccess();
    size_t first = 0;
    // Skips leading nodes equal to the unit's own cell: from (2,2), the path (2,2), (2,3) starts
    // at index 1. An empty path, or one that never leaves the cell, ends in the refusal below,
    // after target and path have already been replaced.
    while (first < path.size() && path[first] == cell)
        first++;
    if (first == path.size())
        return false;
    SetBusy(true);
    pathIndex = static_cast<int32_t>(first);
    const int32_t walk = !carriesLoad ? kStateWalk : (carriesWater ? kStateWalkWater : kStateWalkBag);
    // Requested before GoToNode, which reads the state through IsHomeward and may itself ask for
    // the stop; the other way round the walk request would follow the stop.
    SetState(walk, NStateMachine::kNoTimeLimit);
    GoToNode(pathIndex);
    PlaySound("SND_WORKER_OUT");
    return true;
}

void BaseUnit::ReserveLinkCells()
{
    for (const NCell& node : path) {
        counted::ptr<BoardCell> linkCell = board->GetCellByRowCol(node.row, node.column);
        if (!linkCell.IsValid() || linkCell->kind != BoardCell::kLinkEnd)
            continue;
        // A link cell without its transport is broken state: raises.
        if (auto* transfer = dynamic_cast<ITransfer*>(linkCell->secondObject.operator->()))
            transfer->ReserveCell(node.row, node.column);
    }
}

void BaseUnit::GoToNode(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= path.size()) {
        SetState(kStateStop, NStateMachine::kNoTimeLimit);
        return;
    }
    nextCell = path[static_cast<size_t>(i)];
    // The notify point fires when the unit sets out for the cell, not when it arrives, and also
    // when the walk then stops beside it.
    TouchNotifyCell(nextCell);
    if (!PassDestinationPoints(nextCell)) {
        SetState(kStateStop, NStateMachine::kNoTimeLimit);
        return;
    }
    direction = frameRow = GetDirection(cell.row, cell.column, nextCell.row, nextCell.column);
    // Odd codes are the diagonals, so they get the longer step.
    stepLength = stepRemaining = (direction % 2 == 1) ? kDiagonalStep : kStraightStep;
}

void BaseUnit::TouchNotifyCell(const NCell& at)
{
    counted::ptr<BoardCell> boardCell = board->GetCellByRowCol(at.row, at.column);
    if (!boardCell.IsValid() || !boardCell->notify)
        return;
    // Cleared before notifying so the cell fires once; reached guards the point itself in the same
    // way.
    boardCell->notify = false;
    auto* point = dynamic_cast<NotifyPoint*>(RawPtr(boardCell->secondObject));
    if (point && !point->reached) {
        point->reached = true;
        point->NotifyActionComplete();
    }
}

namespace {

bool RidesFromStation(const counted::ptr<BoardItem>& item)
{
    const auto* point = dynamic_cast<const DestPoint*>(RawPtr(item));
    return point && point->GetStation().IsValid();
}

} // namespace

// Returns true to walk on. The station and destination point cases are decided first and also
// switch slowed; after them the walk stops only if the cell is not free and holds the target,
// leaving the unit on the cell before it.
bool BaseUnit::PassDestinationPoints(const NCell& at)
{
    const counted::ptr<BoardItem> standing = board->GetItemAt(at.row, at.column);
    const bool destPoint = standing.IsValid() && standing->GetType() == "destpoint";
    const bool homeward = IsHomeward();
    if (!slowed && !homeward && board->IsCellOfKind(at.row, at.column, BoardCell::kStation))
        return true;
    if (slowed && !homeward && destPoint) {
        slowed = false;
        transportAnim = -1;
        return true;
    }
    // Only a destination point no station rides from slows a unit going home.
    if (!slowed && homeward && destPoint && !RidesFromStation(standing)) {
        slowed = true;
        transportAnim = -1;
        return true;
    }
    // The walk ends beside a target that stands on anything but open ground.
    const counted::ptr<BoardItem> targetItem(target);
    return board->IsCellOfKind(at.row, at.column, BoardCell::kFree) || !target.IsValid()
        || !board->IsItemOnCell(at.row, at.column, targetItem);
}

void BaseUnit::Walk(int32_t ms)
{
    if (inTransfer || !IsWalking())
        return;
    stepRemaining -= GetSpeed(IsHomeward()) * static_cast<float>(ms);
    // At 3.2 pixels a tick a diagonal of 22.56 takes eight ticks, and the last 3.04 pixels of
    // overshoot are lost.
    if (stepRemaining <= kStepSlack) {
        // The overshoot is dropped: a step never carries into the next one.
        MoveToCell(nextCell);
        // Tried before pathIndex moves on, because TryTransfer looks at the node after the current
        // one and PlaceAtCell does the increment after a ride.
        if (TryTransfer(nextCell.row, nextCell.column))
            return;
        pathIndex++;
        GoToNode(pathIndex);
        return;
    }
    // The fraction runs from cell to nextCell: halfway from column 4 to 5, x is 72.
    const float f = (stepLength - stepRemaining) / stepLength;
    const float column = static_cast<float>(cell.column) + static_cast<float>(nextCell.column - cell.column) * f;
    const float row = static_cast<float>(cell.row) + static_cast<float>(nextCell.row - cell.row) * f;
    x = static_cast<int32_t>(column * 16.0f);
    y = static_cast<int32_t>(row * 16.0f);
}

bool BaseUnit::TryTransfer(int32_t row, int32_t column)
{
    const size_t after = static_cast<size_t>(pathIndex) + 1;
    // A next node within one cell means the path goes on by foot: from (3,4), (3,5) is walked to,
    // while (3,9) needs the ride.
    const bool near = after < path.size() && std::abs(path[after].row - row) <= 1
        && std::abs(path[after].column - column) <= 1;
    counted::ptr<BoardCell> linkCell = board->GetCellByRowCol(row, column);
    if (!linkCell.IsValid() || linkCell->kind != BoardCell::kLinkEnd || !linkCell->linkedCell.IsValid())
        return false;
    const BoardCell& far = *linkCell->linkedCell;
    if (far.kind != BoardCell::kLinkEnd || !linkCell->linkOpen || !far.linkOpen)
        return false;
    const NCell here{row, column};
    // Refusing both ends of the last ride keeps the unit from being carried straight back, until
    // ClearTransferLinks resets them.
    if (here == lastTransferFrom || here == lastTransferTo || near)
        return false;
    auto* transfer = dynamic_cast<ITransfer*>(linkCell->secondObject.operator->());
    if (!transfer)
        return false;
    lastTransferFrom = here;
    lastTransferTo = {far.row, far.column};
    // Set before the hand-over so that nothing TransferUnit changes on the unit is overwritten
    // afterwards.
    inTransfer = true;
    transfer->TransferUnit(this, linkCell);
    return true;
}

void BaseUnit::PlaceAtCell(int32_t row, int32_t column)
{
    // Walk returned without counting the node where the ride began, so it is counted here.
    pathIndex++;
    nextCell = {row, column};
    MoveToCell(nextCell);
    GoToNode(pathIndex);
}

void BaseUnit::PlaySound(const std::string& id)
{
    if (board && !id.empty())
        board->GetHost().PlaySound(id);
}

void BaseUnit::PostUnitEvent(int32_t id, bool withTarget)
{
    EventsManager* events = EventsManager::Instance();
    // Listeners such as LevelManager::OnUnitDone recognise the unit by this exact pointer, so its
    // type must stay BaseUnit*.
    BaseUnit* sender = this;
    if (withTarget)
        events->PostEvent(id, sender, 0, EventPointer(target));
    else
        events->PostEvent(id, sender, 0);
}
