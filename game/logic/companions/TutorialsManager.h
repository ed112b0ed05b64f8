#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/TutorialTask.h"
#include "game/board/stock/BaseManager.h"
#include "game/logic/companions/EventData.h"
#include "game/logic/companions/TutorialArrow.h"
#include "toolkit/machines/ISignalsGeneratorListener.h"
#include "toolkit/machines/NSignalsGenerator.h"
#include "ui/graphics/Rect.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Vela {
class GlobalValues;
}

// Guides the player through the level's tutorial steps: game events become
// queued tutorial records, a record that meets a step's condition opens the
// tutorial dialog with the step's picture and text (once per step) and
// points up to two arrows at board items, the current animal or the clock's
// time bar. Main thread only.
class TutorialsManager : public BaseManager, public ISignalsGeneratorListener {
public:
    static constexpr int32_t kArrowSlots = 2;
    static constexpr int32_t kStartRecords = 10;

    // The globals give the time bar's arrow point and wait; null reads 0.
    explicit TutorialsManager(const Vela::GlobalValues* globals);
    // With the application's globals.
    TutorialsManager();
    ~TutorialsManager() override;

    // The board's level set-up: InitWithLevel.
    void SetupLevel(LevelBoard* owner, const LevelDescription& description, int levelIndex) override;
    void Draw(Vela::Graphics* graphics) override;
    void Update(int dt) override;
    void OnEvent(Event* event) override;
    void OnSignal(std::string generatorName, std::string signalName) override;

    // Keeps the board, starts listening, empties the queue and the clicks,
    // takes the description's steps (shared) and clears their fired flags.
    virtual void InitWithLevel(LevelBoard* owner, const LevelDescription& description);
    // Checks queued records from the front: the first, then (when it did not
    // fire a step and not only the first is wanted) those behind the new
    // front, which itself stays queued. Stops at the first step fired.
    void ProcessQueue(bool firstOnly);
    // The first step not yet fired with a condition the record meets opens
    // the dialog and its arrows; false when none fires.
    bool CheckEvent(const EventData& record);

    // The current stock of a resource kind ("resource_food" ...); -1 for
    // another kind.
    static int32_t StockOfKind(const std::string& kind);
    static bool Matches(const TutorialCondition& condition, const EventData& record);

    const std::deque<EventData>& GetQueue() const { return queue; }
    int32_t GetClickCount() const { return clickCount; }
    const std::vector<counted::ptr<TutorialTask>>& GetSteps() const { return steps; }
    const std::array<std::string, kArrowSlots>& GetArrowTags() const { return arrowTags; }
    const TutorialArrow* GetArrow(int32_t slot) const { return arrows[static_cast<size_t>(slot)].get(); }
    size_t GetHidingCount() const { return hiding.size(); }

private:
    void PushFront(EventData record);
    void PushBack(EventData record);
    void OnStockEvent(const std::string& kind, const std::string& stockKind);
    counted::ptr<TutorialTask> FindStep(const EventData& record) const;
    bool CanPayFor(const EventData& record) const;
    bool HasArrowTarget(const TutorialTask& step) const;
    Vela::Rect PointedArea(const TutorialTask& step) const;
    void HideAllArrows();
    void HideArrowsAt(const std::string& tag);
    void HideSlot(size_t slot);
    void ShowArrow(size_t slot, const TutorialTask::Arrow& entry);
    TutorialArrow& NewArrow(size_t slot);
    counted::ptr<BoardItem> CurrentAnimal() const;

    const Vela::GlobalValues* globals = nullptr;
    NSignalsGenerator signals;
    int32_t clickCount = 0;
    std::vector<counted::ptr<TutorialTask>> steps;
    std::array<std::string, kArrowSlots> arrowTags;
    std::array<std::unique_ptr<TutorialArrow>, kArrowSlots> arrows;
    std::vector<std::unique_ptr<TutorialArrow>> hiding;
    std::deque<EventData> queue;
    bool listening = false;
};
