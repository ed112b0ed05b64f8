#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/stock/BaseManager.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class LevelTask;
class Event;
namespace Vela {
class GlobalValues;
}

// How the profile plays: the clock runs in every mode but the relaxed one,
// and its length depends on the mode.
enum class PlayMode { Relaxed, Normal, Easy, Hard };

// The level clock, the bonus timers, the level's task list and the score the
// game events earn. One per level; the board ticks it while the level runs
// and hands it every event. Times in ms.
class LevelManager : public BaseManager, public ILevelClock {
public:
    static constexpr size_t kBonusSlotCount = 4;
    static constexpr int32_t kClockBonusKind = 2;

    // Registers with the events manager (raises counted::NullPointerException
    // when there is none). The score values come from globals (not owned;
    // null scores nothing).
    explicit LevelManager(const Vela::GlobalValues* globals);
    LevelManager();
    ~LevelManager() override;

    // The total clock time of a level whose file gives levelTimeMs.
    static int32_t TotalTimeFor(int32_t levelTimeMs, PlayMode mode);

    // BaseManager.
    void Init(LevelBoard* owner) override;
    void Update(int dt) override;
    void OnEvent(Event* event) override;

    // ILevelClock.
    void SetHourLength(int32_t ms) override { hourLengthMs = ms; }
    void SetDefaultBonusTime(int32_t ms) override { defaultBonusMs = ms; }
    // A time of 0 or less (or none at all) leaves the level without a clock:
    // it never runs out and posts no clock events.
    void SetLevelTime(int32_t ms) override;
    int32_t GetTotalTime() override { return totalMs; }
    int32_t GetRemainingTime() override { return remainingMs; }
    void SetRemainingTime(int32_t ms) override { remainingMs = ms; }
    int32_t GetElapsedTime() override { return elapsedMs; }
    const std::vector<BonusSlot>& GetBonusSlots() override { return slots; }
    bool IsSpeedBoost() override { return speedBoost; }
    void SetSpeedBoost(bool on) override { speedBoost = on; }
    void SetupTasks(const std::vector<counted::ptr<LevelTask>>& tasks) override;
    void CheckTasks() override;
    void ClearTasks() override;
    BonusSlot* GetClockSlot() override { return &clockSlot; }
    BonusSlot* GetBonusSlot(int32_t kind) override;
    void ActivateBonus(int32_t kind, int32_t ms) override;
    bool ReserveBonusSlot(int32_t kind, float& x, float& y) override;
    void SetBonusPanelPoint(size_t index, float x, float y) override;
    bool HasKey() override { return keyTaken; }
    bool HasOpenTask(const std::string& tag) override;
    void SetTaskPanelX(const std::string& tag, float x) override { taskPanelX[tag] = x; }
    float GetTaskPanelX(const std::string& tag) override;
    void ClaimTask(const std::string& tag) override;
    void WithdrawTaskCount(const std::string& tag) override;

    // The first open task of the tag that still needs progress; empty when none.
    counted::ptr<LevelTask> FindTask(const std::string& tag);
    // Posts 85 when every task is done; launches the comet of a resource
    // task the stock covers once only resource tasks are left.
    void CheckTaskList();
    const std::vector<counted::ptr<LevelTask>>& GetTasks() const override { return tasks; }
    bool IsTimeOver() const { return timeOver; }
    bool AreTasksComplete() const { return tasksComplete; }
    bool HasClock() const { return totalMs > 0; }
    int32_t GetDefaultBonusTime() const { return defaultBonusMs; }
    int32_t GetHourLength() const { return hourLengthMs; }

private:
    // Clock steps.
    void UpdateClock(int dt);
    void UpdateBonusSlots(int dt);
    void UpdateClockSlot(int dt);
    void CountDownSlot(BonusSlot& slot, int dt);
    void StepLevelTime(int dt);
    void AnnounceTimeOver();
    PlayMode CurrentMode() const;
    bool ClockRuns() const;
    // Every task left is a stock target the stock holds: only the tasks'
    // flights are still to land.
    bool StockMeetsEveryTask() const;
    // Events.
    void AddScore(const std::string& key);
    void ScoreBuildingDone(int32_t value);
    void ScoreObstacle(const Event& event, bool groundKinds);
    void ScoreItemAction(const Event& event);
    void OnStockChanged();
    void OnTaggedCompletion(const std::string& tag);
    void OnUnitDone(const Event& event);
    void OpenGates();
    void OnLevelStarted();
    void OnLevelRunning();
    void LaunchTaskComet(const LevelTask& task);
    void ReopenTaskList();
    void Post(int32_t id, int32_t value);
    static void SetSlotTime(BonusSlot& slot, int32_t ms);

    const Vela::GlobalValues* globals = nullptr;
    int32_t totalMs = 0;
    int32_t remainingMs = 0;
    int32_t elapsedMs = 0;
    bool timeOver = false;
    bool tasksComplete = false;
    bool keyTaken = false;
    bool raidDrums = false;
    BonusSlot clockSlot;
    std::vector<BonusSlot> slots;
    int32_t defaultBonusMs = 0;
    // Kept for the levels that name it; the clock does not use it.
    int32_t hourLengthMs = 0;
    std::vector<counted::ptr<LevelTask>> tasks;
    bool speedBoost = false;
    std::map<std::string, float> taskPanelX;
    // Tags whose comet is in flight: one comet per task.
    std::set<std::string> cometsInFlight;
    // Per tag, the flights still to land whose building broke meanwhile:
    // they land without counting.
    std::map<std::string, int32_t> withdrawnFlights;
};
