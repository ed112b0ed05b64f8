/*
 * Brings a unit back from an errand and keeps its home's list in step with its busy flag. Going
 * home picks the nearest home, stores the path, enters a home state that matches the load, and
 * walks. A path of one node or none skips the walk and requests kStateStop at once, which UserUnit
 * treats as the arrival and answers with FinishErrand.
 */
#include "game/logic/units/BaseUnit.h"

#include "game/board/board/LevelBoard.h"
#include "game/items/LevelItem.h"
#include "game/items/buildings/Building.h"
#include "game/logic/units/UnitsManager.h"

#include <algorithm>

// The way home, the end of an errand and the home's idle list.

void BaseUnit::SetBusy(bool flag)
{
    // Acting on changes alone keeps the home's list exact: a repeated SetBusy(false) would
    // otherwise add the unit twice.
    if (flag == busy)
        return;
    busy = flag;
    if (!home)
        return;
    if (busy)
        home->RemoveUnit(this);
    else
        home->AddUnit(this);
}

size_t BaseUnit::PlanWayHome()
{
    const HomeChoice found = manager->FindNearestHome(cell, {});
    if (found.building)
        home = found.building;
    const NCell goal = found.building ? found.cell : manager->GetHomeCell(home);
    // The goal is passed first and the unit's cell second, yet the path is walked from its front,
    // where StartWayHome skips the nodes equal to that cell.
    path = board->FindPath(false, goal.row, goal.column, cell.row, cell.column, {});
    pathIndex = 0;
    return path.size();
}

void BaseUnit::StartWayHome()
{
    TryTransfer(cell.row, cell.column);
    size_t first = 0;
    while (first < path.size() && path[first] == cell)
        first++;
    GoToNode(static_cast<int32_t>(first));
}

void BaseUnit::GoHomeLoaded()
{
    ClearTransferLinks();
    inTransfer = false;
    carriesLoad = true;
    const ResourceAmounts gives = target->GetGives();
    carriesWater = gives.water > 0;
    carriesWood = gives.wood > 0;
    const size_t length = PlanWayHome();
    // The home state must be set before kStateStop, because the state being left decides which
    // arrival event is posted. A load with neither water nor wood counts as a bag.
    SetState(carriesWater ? kStateHomeWater : (carriesWood ? kStateHomeWood : kStateHomeBag),
             NStateMachine::kNoTimeLimit);
    if (length <= 1) {
        SetState(kStateStop, NStateMachine::kNoTimeLimit);
        return;
    }
    StartWayHome();
}

void BaseUnit::GoHomeEmpty()
{
    const size_t length = PlanWayHome();
    ClearTransferLinks();
    inTransfer = carriesLoad = carriesWater = carriesWood = false;
    SetState(kStateHomeEmpty, NStateMachine::kNoTimeLimit);
    if (length <= 1) {
        SetState(kStateStop, NStateMachine::kNoTimeLimit);
        return;
    }
    TryTransfer(cell.row, cell.column);
    SetState(kStateHomeEmpty, NStateMachine::kNoTimeLimit);
    size_t first = 0;
    while (first < path.size() && path[first] == cell)
        first++;
    GoToNode(static_cast<int32_t>(first));
}

void BaseUnit::FinishErrand(int32_t eventId)
{
    silentWork = false;
    path.clear();
    pathIndex = 0;
    PostUnitEvent(eventId, false);
    // A rest of 0 ms set while a state ends would be dropped with that state
    // and leave the worker busy for good: it rests at least one tick.
    SetState(kStateRest, std::max(restTimeMs, 1));
}
