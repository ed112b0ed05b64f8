#pragma once

#include "framework/util/CountedPtr.h"

#include <cstdint>
#include <vector>

class LevelTask;

// One bonus slot of the level manager. Kinds: 1 bonus speed, 2 clock,
// 3 carry, 4 walking speed, 5 work speed.
struct BonusSlot {
    float remainingMs = 0.0f;
    int32_t kind = 0;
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
};
