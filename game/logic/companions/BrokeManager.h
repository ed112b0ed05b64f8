#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/stock/BaseManager.h"
#include "game/logic/companions/BrokeTask.h"

#include <cstdint>
#include <string>
#include <vector>

class Building;
class IBoardQueries;

// Breaks buildings on the level's schedule ("res/xml/broken.xml"): once a
// scheduled building was built or upgraded (events 37 and 63) a schedule
// clock runs; at the building's due time the board shakes and, when the
// quake ends (event 65), the building breaks and must be repaired. A
// building busy at its due time is tried again every 50 ms and, once free,
// gets 5000 ms more before the quake. Main thread only.
class BrokeManager : public BaseManager {
public:
    static constexpr int32_t kRetryMs = 50;
    static constexpr int32_t kGraceMs = 5000;
    static constexpr int32_t kDefaultCount = 10000;
    static constexpr float kQuakeAmplitude = 3.0f;

    // The schedule file is read at set-up; tests give one of their own.
    explicit BrokeManager(std::string schedulePath = "res/xml/broken.xml");
    ~BrokeManager() override;

    // The board's level set-up: the schedule of the level number.
    void SetupLevel(LevelBoard* owner, const LevelDescription& description, int levelIndex) override;
    void Update(int dt) override;
    void OnEvent(Event* event) override;

    // Reads the level's tasks (an unreadable file gives none), keeps those
    // whose tag names a building of the board and starts listening.
    virtual void LoadBrokenSchedule(LevelBoard* owner, int levelNumber);

    // The first item in board list order with the tag; empty when none.
    static counted::ptr<BoardItem> FindItemByTag(const IBoardQueries& board, const std::string& tag);

    bool IsActive() const { return active; }
    bool IsRetrying() const { return retry; }
    int32_t GetScheduleClock() const { return scheduleClock; }
    int32_t GetCurrentIndex() const { return currentIndex; }
    const std::vector<counted::ptr<BrokeTask>>& GetTasks() const { return tasks; }

private:
    void ReadSchedule(int levelNumber);
    void AttachBuildings();
    void OnBuildingReady(const std::string& tag);
    void OnQuakeEnded();
    void Restart();
    void SelectNext();
    bool IsReady(const BrokeTask& task) const;
    bool AnyReady() const;
    BrokeTask& CurrentTask() const;
    void CheckDue(BrokeTask& task);
    void StartQuake();
    // The current task's building looked up again by its tag; null when the
    // tag no longer names a building.
    Building* CurrentBuildingByTag() const;

    std::string path;
    bool active = false;
    bool retry = false;
    int32_t scheduleClock = 0;
    int32_t currentIndex = -1;
    std::vector<counted::ptr<BrokeTask>> tasks;
    bool listening = false;
};
