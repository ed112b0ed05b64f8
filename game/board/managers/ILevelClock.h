#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/LevelTask.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>


// One bonus slot of the level manager. Kinds: 1 bonus speed, 2 clock,
// 3 carry, 4 walking speed, 5 work speed.
struct BonusSlot {
    float remainingMs = 0.0f;
    int32_t kind = 0;
    // Remaining over full time (0..1), as the panel draws it.
    float fraction = 0.0f;
    // The bonus is still flying to the panel.
    bool pending = false;
    // Where the head-up display shows the slot (screen pixels); written by
    // the display when it lays out a level, aimed at by the bonus flight.
    float panelX = 0.0f;
    float panelY = 0.0f;

    bool IsRunning() const { return kind != 0 && fraction > 0.0f; }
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

    // What the head-up display reads and tells: the bonus slots keep their
    // address while the manager lives, so the display's bars bind to them.
    // The clock bonus's own slot; null when the clock keeps none.
    virtual BonusSlot* GetClockSlot() { return nullptr; }
    // The display places the four slots (index 0-3) on its panel.
    virtual void SetBonusPanelPoint(size_t index, float x, float y) { (void)index, (void)x, (void)y; }
    // The task line's x for the task of the tag, where its comet flies.
    virtual void SetTaskPanelX(const std::string& tag, float x) { (void)tag, (void)x; }
    // The level's tasks in the order the task line shows them.
    virtual const std::vector<counted::ptr<LevelTask>>& GetTasks() const
    {
        static const std::vector<counted::ptr<LevelTask>> none;
        return none;
    }
};
