/*
 * Starts a worker's job when it reaches its target and ends its errand when it reaches home. Both
 * hang on a request for kStateStop: CanChangeState looks at the state being left and either calls
 * StartWork or posts the homecoming event. StartWork picks a branch by the item's kind, and each
 * branch sets the worker's state and its time and, except for buildings, calls StartTarget. Times
 * come from the target's timeForAction, scaled by the board's speed factors.
 */
#include "game/logic/units/UserUnit.h"

#include "game/board/board/LevelBoard.h"
#include "game/items/LevelItem.h"
#include "game/items/ResourceItem.h"
#include "game/items/Rope.h"
#include "game/items/Tree.h"
#include "game/items/buildings/Building.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

// Arrival at the target and the start of each kind of work.

UserUnit::UserUnit()
{
    kindTag = "WORKER";
}

void UserUnit::OnStateBegin(const NState* begun)
{
    BaseUnit::OnStateBegin(begun);
    // The dialog opens when the state begins, so StartResource needs only to enter kStateTakeCave
    // for a cave.
    if (begun->id == kStateTakeCave)
        OpenCaveDialog(target);
}

// Does its work as a side effect and never refuses a change. StartWork and FinishErrand set the
// next state from inside the running request.
bool UserUnit::CanChangeState(const NState* current, const NState* requested)
{
    if (requested->id != kStateStop)
        return true;
    const int32_t from = current->id;
    if (from >= kStateWalk && from <= kStateWalkWater && !path.empty() && target.IsValid()) {
        // The last node of the path gives the direction to face, so it is read before the path is
        // cleared; the test above guarantees that there is one.
        direction = frameRow = GetDirection(cell.row, cell.column, path.back().row, path.back().column);
        path.clear();
        pathIndex = 0;
        StartWork();
    } else if (from >= kStateHomeEmpty && from <= kStateHomeWood) {
        static constexpr int32_t arrivals[4] = {GameEventId::kWorkerHomeEmpty, GameEventId::kWorkerHomeWithBag,
                                                GameEventId::kWorkerHomeWithWater, GameEventId::kWorkerHomeWithWood};
        // The index relies on the home states being numbered in the order empty, bag, water, wood:
        // leaving kStateHomeWater gives index 2 and posts kWorkerHomeWithWater.
        FinishErrand(arrivals[from - kStateHomeEmpty]);
    }
    return true;
}

// A factor above 1 shortens the work: 3000 ms at 1.5 become 2000. Fractions of a millisecond are
// cut off, and without a target all three times are 0.
UserUnit::Durations UserUnit::WorkDurations()
{
    const int32_t plain = target.IsValid() ? target->timeForAction : 0;
    const float time = static_cast<float>(plain);
    return {plain, static_cast<int32_t>(time / board->GetMoveSpeedFactor()),
            static_cast<int32_t>(time / board->GetActionSpeedFactor())};
}

void UserUnit::Work(int32_t stateId, int32_t ms, const std::string& sound, int32_t soundA, int32_t soundB)
{
    // An empty sound keeps what the state had before, which may come from an earlier job, because
    // SetSoundCels overwrites the unit's own entry.
    if (!sound.empty())
        SetSoundCels(stateId, sound, soundA, soundB);
    // Work always ends: the state's "no limit" (-1) is never a work time.
    SetState(stateId, std::max(ms, 0));
}

void UserUnit::StartWork()
{
    if (!target.IsValid())
        return;
    // Measured before a branch runs, because several branches write the scaled time back to
    // timeForAction. Measuring again after that would scale twice: 3000 ms at 1.5 would become
    // 2000 and then 1333.
    const Durations times = WorkDurations();
    LevelItem& item = *target;
    if (item.IsKind("TREE"))
        StartTree(times);
    else if (item.IsKind("RESOURCE"))
        StartResource(times);
    else if (item.IsKind("BONUS") || item.IsKind("KEY")) {
        PlaySound("SND_TAKE_RES");
        Work(item.IsKind("BONUS") ? kStateTakeBonus : kStateTakeKey, 100);
        StartTarget();
    } else if (item.IsKind("OBSTACLE"))
        StartObstacle(times);
    else if (item.IsKind("BRIDGE") || item.IsKind("LADDER")) {
        const bool bridge = item.IsKind("BRIDGE");
        Post(bridge ? GameEventId::kBridgeWorkStarted : GameEventId::kLadderWorkStarted);
        Work(bridge ? kStateBridge : kStateBuild, times.action);
        // The target gets the worker's scaled time before it is started.
        item.timeForAction = times.action;
        StartTarget();
    } else if (item.IsKind("ROPE")) {
        Post(GameEventId::kRopeWorkStarted);
        Work(kStateThrowRope, times.plain);
        StartTarget();
        FaceRopeEntry(item);
    } else if (item.IsKind("TELEPORT")) {
        Post(GameEventId::kTeleportWorkStarted);
        Work(kStateOpenTeleport, times.plain);
        StartTarget();
        PlaySound("SND_TELEPORT_KEY");
    } else if (item.IsKind("GUARD"))
        StartGuard(times);
    else if (auto* building = dynamic_cast<Building*>(&item); building && item.IsKind("BUILDING"))
        StartBuilding(*building);
    else if (item.IsKind("ARTEFAKT"))
        StartArtefact(times);
    else if (item.IsKind("RES_GENERATOR")) {
        Post(GameEventId::kGeneratorWorkStarted);
        Work(kStateHarvest, times.plain);
        StartTarget();
        if (item.noActionSound)
            silentWork = true;
    }
}

void UserUnit::StartTree(const Durations& times)
{
    target->timeForAction = times.move;
    // The tree's own action runs the whole time; the cutting stops short of
    // it by the fall (never below 0 for a quick tree).
    Work(kStateChop, std::max(times.move - kTreeFallMs, 0), "SND_AXE", 2, 7);
    if (auto* tree = dynamic_cast<Tree*>(target.operator->()))
        tree->fallToTheRight = direction <= 3;
    StartTarget();
}

void UserUnit::StartResource(const Durations& times)
{
    PlaySound("SND_TAKE_RES");
    const std::string subtype = target->GetSubtype();
    if (subtype == "cave") {
        Work(kStateTakeCave, 100);
    } else if (subtype == "floating") {
        // Fishing takes the target's own time at the move factor; the other two kinds are picked
        // up in a fixed 100 ms and leave timeForAction as it is.
        target->timeForAction = times.move;
        Work(kStateFish, times.move);
    } else {
        Work(kStatePickUp, 100);
    }
    StartTarget();
}

void UserUnit::StartObstacle(const Durations& times)
{
    Post(GameEventId::kObstacleWorkStarted);
    target->timeForAction = times.move;
    const std::string subtype = target->GetSubtype();
    if (subtype == "stones" || subtype == "res_stones")
        Work(kStateHack, times.move, "SND_HACK_STONES", 3, 8);
    else if (subtype == "ice")
        Work(kStateHack, times.move, "SND_HACK_ICE", 3, 8);
    else if (subtype == "wood")
        Work(kStateChop, times.move, "SND_HACK_WOOD", 3, 8);
    else if (subtype == "swamp")
        Work(kStateDig, times.move, "SND_DIG_BOG", 5);
    else if (subtype == "crack" || subtype == "sands")
        Work(kStateDig, times.move, "SND_DIG_CRACK", 5);
    else if (subtype == "fire")
        Work(kStateExtinguish, times.move);
    else if (subtype == "crater") {
        const int level = board->GetLevelIndex();
        const bool woodenRoad = level >= 1 && level <= 4;
        // A crater is timed by the action factor, unlike the other obstacles, so this replaces the
        // move time written above. Levels with index 1 to 4 get the wooden road sound.
        target->timeForAction = times.action;
        Work(kStateRoad, times.action, woodenRoad ? "SND_BUILD_ROAD_WOOD" : "SND_BUILD_ROAD_STONE", 6);
    } else {
        // Any other obstacle is hacked away in its time: without a state
        // the worker would stand at it for ever.
        Work(kStateHack, times.move);
    }
    StartTarget();
}

void UserUnit::StartBuilding(Building& building)
{
    // Recorded before the building is started, since starting may change the status it is read
    // from.
    upgradeWork = building.GetBuildingStatus() == kBuildingNormal;
    if (building.GetBuildingStatus() == kBuildingBroken) {
        building.StartRepair();
        Post(GameEventId::kRepairStarted);
    } else {
        building.StartBuild();
        Post(GameEventId::kConstructionStarted);
    }
    // The building times its own work; the worker stays 10 ms longer so the
    // building's end comes first.
    const int32_t ms = building.GetWorkTime() + 10;
    // A building that was broken at level start is worked on in the extinguishing state, fences
    // excepted.
    if (building.IsBrokenAtStart() && !building.IsFence())
        Work(kStateExtinguish, ms);
    else
        Work(kStateBuild, ms);
}

void UserUnit::StartArtefact(const Durations& times)
{
    Post(GameEventId::kArtefactWorkStarted);
    const std::string subtype = target->GetSubtype();
    if (subtype == "edelweiss" || subtype == "seastar" || subtype == "quest" || subtype == "fire_flower") {
        // Gathering and cleansing ignore the speed factors. The remaining artefacts are hacked out
        // at the move factor, and the target's time is changed to match.
        Work(kStateGather, times.plain);
    } else if (subtype == "infection") {
        Work(kStateCleanse, times.plain, "SND_BLACK_WATER_SPLASH", 11);
    } else {
        Work(kStateHack, times.move, "SND_HACK_STONES", 3, 8);
        target->timeForAction = times.move;
    }
    StartTarget();
}

void UserUnit::StartGuard(const Durations& times)
{
    if (target->GetSubtype() == "breakable") {
        Work(kStateHack, times.move, "SND_HACK_STONES", 3, 8);
        target->timeForAction = times.move;
        StartTarget();
        return;
    }
    PlaySound("SND_GIVE");
    Work(kStateGift, times.plain);
    // The guard counts as served when the giving starts, not when its time is over.
    Post(GameEventId::kGuardServed);
    StartTarget();
}

void UserUnit::OpenCaveDialog(const counted::ptr<LevelItem>& cave)
{
    auto* resource = dynamic_cast<ResourceItem*>(RawPtr(cave));
    // An item that is not a ResourceItem, or a worker without a board, opens nothing and plays no
    // sound.
    if (!resource || !board)
        return;
    PlaySound("SND_CAVE");
    board->GetHost().OpenItemInfo(resource->dialogImage, resource->dialogFrame, resource->dialogText);
}

// The thrower looks along the rope, towards the end the others will enter by.
void UserUnit::FaceRopeEntry(const LevelItem& item)
{
    const auto* rope = dynamic_cast<const Rope*>(&item);
    if (!rope)
        return;
    const NCell entry = rope->GetEntryCell();
    // A worker already standing on the entry cell keeps its facing, as there is no direction from
    // a cell to itself.
    if (entry.row != cell.row || entry.column != cell.column)
        direction = frameRow = GetDirection(cell.row, cell.column, entry.row, entry.column);
}
