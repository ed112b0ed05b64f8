#pragma once

#include "game/logic/units/BaseUnit.h"

class Building;

// The player's worker: what it does on reaching its target, how long each
// kind of work lasts with which picture and sound, what it reports through
// game events (sender the worker, extra the target), what it brings home
// and how it becomes idle again.
class UserUnit : public BaseUnit {
public:
    // Work states (the pick-ups and carries are BaseUnit's).
    static constexpr int32_t kStateBuild = 6;
    static constexpr int32_t kStateRoad = 7;
    static constexpr int32_t kStateChop = 8;
    static constexpr int32_t kStateBridge = 9;
    static constexpr int32_t kStateHarvest = 10;
    static constexpr int32_t kStateGather = 11;
    static constexpr int32_t kStateFish = 12;
    static constexpr int32_t kStateDig = 13;
    static constexpr int32_t kStateExtinguish = 14;
    static constexpr int32_t kStateCleanse = 15;
    static constexpr int32_t kStateHack = 16;
    static constexpr int32_t kStateThrowRope = 34;
    static constexpr int32_t kStateGift = 39;
    static constexpr int32_t kStateOpenTeleport = 40;
    static constexpr int32_t kStateTakeBonus = 42;
    static constexpr int32_t kStateTakeKey = 43;
    static constexpr int32_t kStateTakeCave = 45;
    // Building statuses the work depends on.
    static constexpr int32_t kBuildingBroken = 1;
    static constexpr int32_t kBuildingNormal = 3;
    // A tree's own fall outlasts the cutting by this much.
    static constexpr int32_t kTreeFallMs = 700;

    UserUnit();

    void OnStateBegin(const NState* state) override;
    void OnStateEnd(const NState* state) override;
    // Reaching the target starts the work; reaching home ends the errand.
    // Always allows the change.
    bool CanChangeState(const NState* current, const NState* requested) override;

    // The work at the target begins (a work state, or a short pick-up).
    void StartWork();
    // The cave's picture and text in the item-information dialog.
    void OpenCaveDialog(const counted::ptr<LevelItem>& cave);

protected:
    // The building was in normal status when its work began: an upgrade.
    bool upgradeWork = false;

private:
    struct Durations {
        int32_t plain;  // the target's time for action
        int32_t move;   // ... at the walking-animation factor
        int32_t action; // ... at the work factor
    };
    Durations WorkDurations();
    // Swaps the state's sound and cels (b -1: one cel), then sets the state.
    void Work(int32_t stateId, int32_t ms, const std::string& sound = {}, int32_t soundA = -1, int32_t soundB = -1);
    void StartTarget() { target->StartAction(); }
    void StartTree(const Durations& times);
    void StartResource(const Durations& times);
    void StartObstacle(const Durations& times);
    void StartBuilding(Building& building);
    void StartArtefact(const Durations& times);
    void StartGuard(const Durations& times);
    void ReleaseGuard();
    // The work states' ends, by kind of work.
    void EndChop();
    void EndHack();
    void EndGather();
    void EndBuild();
    void EndExtinguish();
    void EndRoad();
    void EndPickUp(int32_t stateId);
    void EndRest();
    void Complete() { target->CompleteAction(); }
    void FaceRopeEntry(const LevelItem& item);
    void QueueTargetRemoval();
    void RemoveTarget();
    void Post(int32_t id) { PostUnitEvent(id, true); }
    void PostBuildingTag(int32_t id, int32_t value);
    int32_t FinishedBuildingValue() const;
};
