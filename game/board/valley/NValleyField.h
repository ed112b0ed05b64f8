#pragma once

#include "game/board/board/LevelBoard.h"
#include "game/board/valley/ValleyHost.h"
#include "game/board/valley/ValleyItems.h"
#include "game/board/valley/ValleyProgress.h"
#include "toolkit/anim/AnimObject.h"
#include "toolkit/machines/NSignalsGenerator.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/dialogs/NControl.h"
#include "ui/hud/Tooltip.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Event;

namespace Vela {
class NDialog;
}

// One place of the valley: the template name of the item that stands on it
// in the valley level and that item's cell (column, row).
struct ValleyEntry {
    std::string templateName;
    int32_t column = 0;
    int32_t row = 0;
};

// The board of the valleys screen: the player's rewards of the episodes
// stand on it as buildings, bridges, artefacts, totem trees and four
// sculptures that gain a part per completed level of their episode. After a
// level result it plays a short scripted sequence that reveals what the
// level added; in both modes workers collect from bushes on their own.
// It loads its own level file ("level_valley") and runs none of the level's
// clock, rules or managers beyond buildings, units, fish and birds.
// The valley never writes progress; the only profile value it sets is the
// valley-tutorial flag. Main thread only.
class NValleyField : public LevelBoard, public Vela::NControl {
public:
    static constexpr int kTopOffset = 54;
    static constexpr int kWorkerPeriodMs = 700;
    static constexpr int kStages = 10;
    static constexpr int kFinishedStage = 11;
    static constexpr int kMaxOpenedLevels = 43;

    // The parent is the dialog that holds the board (not owned, may be
    // null); scene draws the level's picture and effects (the base scene
    // when null). host and items must outlive the board. Broken valley
    // content (a missing template or place) is fatal.
    NValleyField(bool interactive, bool expert, Vela::NDialog* parent, const std::string& id, ValleyHost& host,
                 ValleyItems& items, BoardHost* boardHost = nullptr, std::unique_ptr<BoardScene> scene = nullptr,
                 Clock clock = {});
    ~NValleyField() override;

    // --- Widget ---
    // The plain widget update: the valley steps in UpdateFraction only.
    void Update() override;
    // frame: the fraction of the 10 ms frame step the application passes.
    void UpdateFraction(float frame) override;
    void Draw(Vela::Graphics* graphics) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;

    // --- Events and signals (progression) ---
    void OnEvent(Event* event) override;
    void OnSignal(std::string generatorName, std::string signalName) override;

    // The item of the template, made with this board and put on the place's
    // cell, not placed on the board. A missing template or place is fatal.
    ItemPtr CreateValleyItem(const std::string& templateName, const std::string& placeName);
    // The board item "balloonst_1" is a built building.
    bool IsBalloonStationReady() const;
    // The topmost visible item whose hit test takes the board pixel.
    ItemPtr FindItemAt(int x, int y) const;
    void UpdateItemTip(const ItemPtr& item);
    void HideItemTip();
    // The item standing on a place now: its upgrade's template, else the
    // place's own.
    ItemPtr FindPlaceItem(const std::string& placeName) const;
    void ApplyNewItems();
    void ApplyUpdatedItems();

    // --- What the screen and tests read ---
    const std::map<std::string, ValleyEntry>& GetPlaces() const { return places; }
    const std::map<std::string, std::string>& GetUpgrades() const { return upgrades; }
    const std::map<std::string, std::string>& GetNewPlaces() const { return newPlaces; }
    const std::map<std::string, std::string>& GetChangedPlaces() const { return changedPlaces; }
    const ItemList& GetPendingNewItems() const { return newValleyItems; }
    const ItemList& GetPendingChangedItems() const { return changedItems; }
    const ItemList& GetWorkerTasks() const { return workerTasks; }
    int GetSculptureIndex() const { return sculptureIndex; }
    bool IsInteractive() const { return interactive; }
    bool IsExpert() const { return expert; }
    const NSignalsGenerator& GetSequence() const { return sequence; }
    const NSignalsGenerator& GetWorkerGenerator() const { return workerGenerator; }
    const AnimObject& GetWorkerAnimation() const { return workerAnimation; }
    bool IsWorkerAnimationVisible() const { return workerVisible; }
    const NSprayEffect* GetStatueEffect() const { return statueEffect.get(); }
    const Vela::Tooltip& GetTooltip() const { return tooltip; }
    // The stage a sculpture item stands at (0 to 11); -1 without the item.
    int GetSculptureStage(int episode) const;
    // Board pixels where the worker and the part effect stand for a
    // sculpture (0 to 3) and a stage index (0 to 9), from its origin.
    static ItemPoint StagePoint(int sculpture, int stageIndex);

private:
    // Construction steps.
    void LeaveGameScreen();
    void LoadValleyLevel();
    void StartWorkerGenerator();
    void InitLayout();
    void CollectPlaces();
    void SetupLegate(BoardItem& item);
    void SetupTooltip();
    void QueueSequence();
    void CreateRibbons();
    int CountOpenedLevels() const;

    // Progression steps.
    void RefreshValley(int count, bool interactiveNow);
    void SetupSculptures();
    void ApplyUpgrades();
    void ApplyUpgrade(const std::string& place, const std::string& templateName);
    void CollectPending(const std::map<std::string, std::string>& pending, ItemList& shown, ItemList& replaced);
    void ApplyChanges(ItemList& shown, ItemList& replaced, bool isNew);
    void ShowBuilding(BoardItem& item, bool isNew);
    void ShowAtImageCentre(BoardItem& item);
    void RaiseStationLevel(BoardItem& item);
    void RaiseStationTo(BoardItem& item, const std::string& templateName);
    int StepsAlongChain(const std::string& from, const std::string& to) const;
    bool IsStationKind(const BoardItem& item);
    void ShowRibbon(float x, float y, const std::wstring& text);

    // Signals and events.
    ItemPtr FindEventSender(const Event& event) const;
    void OnWorkerSignal();
    void OnSequenceSignal(const std::string& signal);
    void StartPartEffect();
    void AddSculpturePart();
    void SendBackToWork();
    void ShowWorker(const std::string& imageId, bool hammering, int stageIndex);
    void SetNextVisible(bool visible);
    ItemPtr SculptureItem(int episode) const;
    ItemPoint SculptureOrigin(int episode) const;

    // Tick steps.
    void StepScene(int dt);
    void StepItems(int dt);

    std::wstring Text(const std::string& id);
    void PlayValleySound(const std::string& id);

    ValleyHost& valleyHost;
    ValleyItems& valleyItems;
    ValleyProgress progress;
    counted::ptr<LevelDescription> valleyDescription;
    std::map<std::string, ValleyEntry> places;
    std::map<std::string, std::string> upgrades;
    std::map<std::string, std::string> newPlaces;
    ItemList newValleyItems;
    std::map<std::string, std::string> changedPlaces;
    ItemList changedItems;
    ItemList replacedByChanged;
    ItemList replacedByNew;
    ItemList workerTasks;
    std::vector<std::string> stationKinds{"HOUSE", "UNDERWATER", "BOATSTATION", "BALLOONSTATION"};
    AnimObject workerAnimation;
    bool workerVisible = false;
    counted::ptr<Vela::NControl> ribbonsControl;
    ValleyRibbons* ribbons = nullptr;
    Vela::Tooltip tooltip;
    std::wstring tipText;
    ItemPtr tipItem;
    bool expert = false;
    bool interactive = false;
    Vela::NDialog* dialog = nullptr;
    int sculptureIndex = -1;
    std::unique_ptr<NSprayEffect> statueEffect;
    NSignalsGenerator workerGenerator;
    NSignalsGenerator sequence;
    float timeRemainder = 0.0f;
    int32_t accumulatedMs = 0;
    int32_t stepCount = 0;
};
