#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/LevelTask.h"
#include "ui/hud/IBonusSlot.h"

#include <cstdint>
#include <string>
#include <vector>


// One bonus slot of the level manager. Kinds: 1 bonus speed, 2 clock,
// 3 carry, 4 walking speed, 5 work speed; 0 is a free slot. A slot runs
// while its kind is set and its fraction is above 0. Times in whole ms.
struct BonusSlot : Vela::IBonusSlot {
    float remainingMs = 0.0f;
    int32_t kind = 0;
    int32_t durationMs = 0;
    // remaining / duration (0 for a duration of 0): what the display draws.
    float fraction = 0.0f;
    // The bonus is still flying to the panel; the four slots wait for it.
    bool pending = false;
    // Where the display shows the slot (written by the display); the bonus
    // flight aims there.
    float panelX = 0.0f;
    float panelY = 0.0f;

    bool IsRunning() const { return kind != 0 && fraction > 0.0f; }
    float GetRatio() const override { return fraction; }
    int32_t GetKind() const override { return kind; }
    bool IsActive() const override { return IsRunning(); }
    // Back to free; the panel point stays.
    void Clear()
    {
        remainingMs = 0.0f;
        kind = 0;
        durationMs = 0;
        fraction = 0.0f;
        pending = false;
    }
};

// What the board reads and writes of its level manager: the clock, the bonus
// slots, the developer speed switch and the task list. Times in ms.
class ILevelClock {
public:
    virtual ~ILevelClock() = default;
    virtual void SetHourLength(int32_t ms) = 0;
    virtual void SetDefaultBonusTime(int32_t ms) = 0;
    virtual void SetLevelTime(int32_t ms) = 0;
    virtual int32_t GetTotalTime() = 0;
    virtual int32_t GetRemainingTime() = 0;
    virtual void SetRemainingTime(int32_t ms) = 0;
    virtual int32_t GetElapsedTime() = 0;
    virtual const std::vector<BonusSlot>& GetBonusSlots() = 0;
    virtual bool IsSpeedBoost() = 0;
    virtual void SetSpeedBoost(bool on) = 0;
    virtual void SetupTasks(const std::vector<counted::ptr<LevelTask>>& tasks) = 0;
    // Advances every task once, then posts the all-done event when they are.
    virtual void CheckTasks() = 0;
    // Empties the task list and clears the task-state flag.
    virtual void ClearTasks() = 0;

    // The clock bonus's own slot; null when the clock keeps none.
    virtual BonusSlot* GetClockSlot() { return nullptr; }
    // The slot of the kind (reserving a free one); null when every slot
    // holds another kind. The bonus flight marks it pending.
    virtual BonusSlot* GetBonusSlot(int32_t kind)
    {
        (void)kind;
        return nullptr;
    }
    // The flight landed: the slot of the kind runs for ms (0: the level's
    // default bonus time).
    virtual void ActivateBonus(int32_t kind, int32_t ms) { (void)kind, (void)ms; }
    // The bonus flight's start: the slot of the kind marked pending and its
    // panel point; false (nothing marked) when there is no slot for it.
    virtual bool ReserveBonusSlot(int32_t kind, float& x, float& y)
    {
        (void)kind, (void)x, (void)y;
        return false;
    }
    // The display places the four slots (index 0-3) on its panel.
    virtual void SetBonusPanelPoint(size_t index, float x, float y) { (void)index, (void)x, (void)y; }
    // A worker brought a key home (teleports open for it).
    virtual bool HasKey() { return false; }
    // An open task of the tag still needs progress.
    virtual bool HasOpenTask(const std::string& tag)
    {
        (void)tag;
        return false;
    }
    // The task list's x for the task of the tag, where its comet flies.
    virtual void SetTaskPanelX(const std::string& tag, float x) { (void)tag, (void)x; }
    // The level's tasks in the order the display's task line shows them.
    virtual const std::vector<counted::ptr<LevelTask>>& GetTasks() const
    {
        static const std::vector<counted::ptr<LevelTask>> none;
        return none;
    }
    // 0 when the display placed no task of the tag.
    virtual float GetTaskPanelX(const std::string& tag)
    {
        (void)tag;
        return 0.0f;
    }
    // An item's comet flies to the open task of the tag: a single-count task
    // is taken by it and no other item claims it.
    virtual void ClaimTask(const std::string& tag) { (void)tag; }
    // A building counted for the task of the tag broke: the task needs one
    // more again, and a level whose tasks were all done is no longer.
    virtual void WithdrawTaskCount(const std::string& tag) { (void)tag; }
};
