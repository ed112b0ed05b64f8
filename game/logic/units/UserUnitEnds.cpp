/*
 * Ends each kind of work: the id of the ended state picks the branch, which settles the target,
 * posts the matching game event and sends the worker home loaded or empty. What settling means
 * differs by target: some are completed, some leave the board, some do both, and a felled tree is
 * left to itself. The happy state just leads home. Rest closes the errand by making the worker
 * idle and announcing it as free.
 */
#include "game/logic/units/UserUnit.h"

#include "game/board/board/LevelBoard.h"
#include "game/items/Bonus.h"
#include "game/items/IdolGuard.h"
#include "game/items/LevelItem.h"
#include "game/items/Obstacle.h"
#include "game/items/buildings/Building.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

// The end of each kind of work: completion, reports and the way home.

namespace {

// False for whatever is not an Obstacle, so the callers then queue the removal of the target
// themselves.
bool RemovesItself(const LevelItem& item)
{
    const auto* obstacle = dynamic_cast<const Obstacle*>(&item);
    return obstacle && obstacle->HasRemovableSubtype();
}

int32_t SumOf(const ResourceAmounts& amounts)
{
    return amounts.food + amounts.wood + amounts.stones + amounts.gold + amounts.water;
}

} // namespace

void UserUnit::OnStateEnd(const NState* ended)
{
    switch (ended->id) {
    case kStateChop: EndChop(); break;
    case kStateHack: EndHack(); break;
    case kStateFish:
        Complete();
        RemoveTarget();
        Post(GameEventId::kResourceTaken);
        GoHomeLoaded();
        break;
    case kStateHarvest:
    case kStateGather: EndGather(); break;
    case kStateDig:
        Complete();
        RemoveTarget();
        Post(GameEventId::kGroundObstacleCleared);
        GoHomeEmpty();
        break;
    case kStatePickUp:
    case kStateTakeCave:
    case kStateTakeBonus:
    case kStateTakeKey: EndPickUp(ended->id); break;
    case kStateOpenTeleport:
        Complete();
        Post(GameEventId::kTeleportWorkEnded);
        carriesLoad = false;
        GoHomeEmpty();
        break;
    case kStateGift:
        ReleaseGuard();
        carriesLoad = false;
        GoHomeEmpty();
        break;
    case kStateBridge:
        Complete();
        RemoveTarget();
        Post(GameEventId::kBridgeBuilt);
        GoHomeEmpty();
        break;
    case kStateBuild: EndBuild(); break;
    case kStateExtinguish: EndExtinguish(); break;
    case kStateCleanse:
        Complete();
        Post(GameEventId::kInfectionCleared);
        GoHomeEmpty();
        break;
    case kStateThrowRope:
        Complete();
        Post(GameEventId::kRopeThrown);
        GoHomeEmpty();
        break;
    case kStateRoad: EndRoad(); break;
    case kStateHappy: GoHomeEmpty(); break;
    case kStateRest: EndRest(); break;
    default: break;
    }
}

void UserUnit::EndChop()
{
    if (target->IsKind("TREE")) {
        // The tree completes itself when its fall ends.
        PlaySound("SND_TREE_FALL");
    } else if (target->IsKind("OBSTACLE") && target->GetSubtype() == "wood") {
        // Here the event goes out before the completion; the stone obstacle in EndHack is
        // completed first and reported last.
        Post(GameEventId::kWoodObstacleCleared);
        Complete();
    } else {
        // The removal is only queued, and Complete still works on the target afterwards.
        QueueTargetRemoval();
        Complete();
    }
    GoHomeLoaded();
}

void UserUnit::EndHack()
{
    if (target->IsKind("OBSTACLE")) {
        Complete();
        if (!RemovesItself(*target))
            QueueTargetRemoval();
        Post(GameEventId::kStonesObstacleCleared);
        // Read after Complete. An obstacle giving 2 stones and nothing else sums to 2 and sends
        // the worker home loaded; one giving nothing sums to 0 and sends it home empty.
        if (SumOf(target->GetGives()) > 0)
            GoHomeLoaded();
        else
            GoHomeEmpty();
    } else if (target->IsKind("ARTEFAKT")) {
        Complete();
        Post(GameEventId::kArtefactTaken);
        GoHomeLoaded();
    } else {
        // A freed guard, or a target no hacking is meant for.
        if (target->IsKind("GUARD")) {
            ReleaseGuard();
            carriesLoad = false;
            Post(GameEventId::kGuardServed);
        }
        GoHomeEmpty();
    }
}

// The guard was paid or broken: it opens its way itself.
void UserUnit::ReleaseGuard()
{
    // A target that is not an IdolGuard makes the cast null and is left as it is.
    if (auto* guard = dynamic_cast<IdolGuard*>(RawPtr(target)))
        guard->Release();
}

void UserUnit::EndGather()
{
    Complete();
    Post(target->IsKind("ARTEFAKT") ? GameEventId::kArtefactTaken : GameEventId::kGeneratorWorkEnded);
    GoHomeLoaded();
}

// The state decides here, not the target's kind. A bonus is removed and reported without Complete,
// and the worker returns with empty hands; the other pick-ups are completed and carried home.
void UserUnit::EndPickUp(int32_t stateId)
{
    if (stateId == kStateTakeBonus) {
        // The comet starts while the bonus is still on the board, before RemoveTarget takes it
        // off.
        if (auto* bonus = dynamic_cast<Bonus*>(target.operator->()))
            bonus->LaunchComet();
        RemoveTarget();
        Post(GameEventId::kBonusPickedUp);
        GoHomeEmpty();
        return;
    }
    // The worker's own counted pointer keeps the item alive after the board lets go of it, which
    // the Complete call below relies on.
    RemoveTarget();
    // A plain pick-up and a cave both report kResourceTaken; only the key has its own event.
    Post(stateId == kStateTakeKey ? GameEventId::kKeyPickedUp : GameEventId::kResourceTaken);
    Complete();
    GoHomeLoaded();
}

void UserUnit::EndBuild()
{
    if (target->IsKind("LADDER")) {
        Complete();
        EventsManager::Instance()->PostEvent(GameEventId::kLadderBuilt, static_cast<BaseUnit*>(this), 6,
                                             EventPointer(target));
    } else if (auto* building = dynamic_cast<Building*>(target.operator->())) {
        // The status tells a repair from a construction or upgrade. Only the repair calls
        // FinishWork here, so the status has to be read before that call; the other case just
        // reports what was finished.
        if (building->GetBuildingStatus() == kBuildingBroken) {
            building->FinishWork();
            PostBuildingTag(GameEventId::kBuildingRepaired, 0);
        } else {
            PostBuildingTag(GameEventId::kBuildingFinished, FinishedBuildingValue());
        }
    }
    GoHomeEmpty();
}

void UserUnit::EndExtinguish()
{
    // A building that is not in broken status gets neither a completion nor an event; the worker
    // simply goes home.
    if (auto* building = dynamic_cast<Building*>(target.operator->())) {
        if (building->GetBuildingStatus() == kBuildingBroken) {
            building->FinishWork();
            PostBuildingTag(GameEventId::kBuildingRepaired, 0);
        }
    } else if (target->IsKind("OBSTACLE") && target->GetSubtype() == "fire") {
        Complete();
        Post(GameEventId::kFirePutOut);
    }
    GoHomeEmpty();
}

void UserUnit::EndRoad()
{
    // Only a crater is completed and reported here. With any other target, or none, the worker
    // just walks home, so validity is tested before the target is touched.
    if (target.IsValid() && target->IsTypeAndSubtype("obstacle", "crater")) {
        Complete();
        if (!RemovesItself(*target))
            QueueTargetRemoval();
        Post(GameEventId::kCraterFilled);
    }
    GoHomeEmpty();
}

void UserUnit::EndRest()
{
    // The worker is made idle before the event is posted, so a listener that gives it a new errand
    // at once finds it free. The home state has no time limit and lasts until something else
    // changes it.
    SetBusy(false);
    SetState(kStateAtHome, NStateMachine::kNoTimeLimit);
    PostUnitEvent(GameEventId::kWorkerFree, false);
}

void UserUnit::QueueTargetRemoval()
{
    board->QueueItemRemoval(target.operator->());
}

void UserUnit::RemoveTarget()
{
    board->RemoveItem(counted::ptr<BoardItem>(target));
}

void UserUnit::PostBuildingTag(int32_t id, int32_t value)
{
    EventsManager::Instance()->PostTagEvent(id, static_cast<BaseUnit*>(this), target->GetTag(), value);
}

int32_t UserUnit::FinishedBuildingValue() const
{
    // An upgrade wins over the subtype: an upgraded "fortress" reports kFinishedUpgrade, not
    // kFinishedFortress.
    if (upgradeWork)
        return GameEventId::kFinishedUpgrade;
    // Whole names are compared, so each variant must be listed: "fortress2" matches by its own
    // entry, and a subtype missing from all three lists ends as kFinishedOther.
    const std::string subtype = target->GetSubtype();
    for (const char* fortress : {"fortress2", "fortress_wood", "fortress"})
        if (subtype == fortress)
            return GameEventId::kFinishedFortress;
    for (const char* house : {"barracks", "brewery", "guardtower", "market", "house_right", "house_left", "house"})
        if (subtype == house)
            return GameEventId::kFinishedHouse;
    for (const char* fence : {"gate_r", "gate_l", "fence_r", "fence_l"})
        if (subtype == fence)
            return GameEventId::kFinishedFence;
    return GameEventId::kFinishedOther;
}
