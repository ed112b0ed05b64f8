#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"
#include "toolkit/drawn/MultiEffects.h"
#include "toolkit/effects/FloatingUpResEffect.h"
#include "toolkit/flood/NCell.h"
#include "toolkit/machines/IStatesReceiver.h"
#include "toolkit/machines/NStateMachine.h"
#include "ui/hud/ProgressButtonBar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IHomeUnit;

// What the building's current template says it is ("status").
enum class BuildingStatus : int32_t { None = 0, Broken = 1, Place = 2, Normal = 3 };

// The ids of the building's work state machine.
enum class BuildingState : int32_t { Idle = 0, Building = 1, Repairing = 2, Producing = 3 };

// Every construction on the board. Its status comes from its current
// template; its work (building or upgrading, repairing or putting out a
// fire, producing) is timed by a state machine; each template may name a
// "next_level" template the building turns into when a build, upgrade or
// repair ends. Workers start and end the work; the building times it, swaps
// its template, makes products on its start cell, posts the game events of
// its life and keeps a button and progress bar over itself that shows the
// player the next job. A building burns while its broken-at-start flag is
// set. Main thread only.
class Building : public LevelItem, public IStatesReceiver {
public:
    // Offsets the doors picture's cel for a waiting product / broken status.
    static constexpr int32_t kDoorsProductCel = 1;
    static constexpr int32_t kDoorsBrokenCel = 2;
    // Button rows of the bar: what the next job is.
    static constexpr int32_t kButtonBuild = 0;
    static constexpr int32_t kButtonUpgrade = 1;
    static constexpr int32_t kButtonRepair = 2;
    static constexpr int32_t kButtonFireFighting = 4;
    // planState: the next job can be started / cannot.
    static constexpr int32_t kPlanAvailable = 0;
    static constexpr int32_t kPlanUnavailable = 2;

    Building();
    ~Building() override;

    std::string GetClassName() const override { return "Building"; }

    // --- LevelItem ---
    // Also moves the start cell along.
    void SetCell(int32_t column, int32_t row) override;
    // The picture's hit box, or the circle of the button bar.
    bool HitTest(int32_t x, int32_t y) const override;
    void Draw(Vela::Graphics* graphics) override;
    void DrawOverlay(Vela::Graphics* graphics) override;
    void DrawImageTransformed(Vela::Graphics* graphics, int32_t cel) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void DrawStatusBar(Vela::Graphics* graphics) override;
    // The fraction is ignored: the building's own bar shows its work.
    void DrawProgress(Vela::Graphics* graphics, float fraction) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void UpdateVisuals(int32_t ms) override;
    bool ShowsCheckMark() const override;
    // Idle or producing, with a next job, and the active flag set.
    bool IsActive() const override;
    void StartAction() override;
    Vela::TooltipText GetTooltip(bool forClick) override;
    void OnWorkComplete() override;
    void ReloadEffectPoint() override;
    void SetAccessible(bool flag) override;

    // --- BoardItem: what the board and the factory ask ---
    // The factory's first template of the upgrade chain (empty when the
    // building's own template is the first): becomes the base template.
    void SetFirstLevelTemplate(const counted::ptr<ItemTemplate>& first) override;
    // The state a level may start the building in: broken (a fence that
    // has its mending step shows its broken frame instead).
    void BreakAtStart() override;
    int32_t GetBuildingStatus() const override { return static_cast<int32_t>(status); }
    // A place being built or a broken building being repaired.
    bool IsWorkInProgress() const override;
    int32_t GetStateId() const override { return static_cast<int32_t>(GetWorkState()); }

    // --- Operations kinds override ---
    // A new product made from the product template, with the board and
    // initialised; the caller places and queues it. An unknown product
    // template raises counted::NullPointerException*.
    virtual counted::ptr<LevelItem> CreateResourceProduct();
    virtual counted::ptr<LevelItem> CreateBonusProduct();
    // The worker's animation of the kinds that show it in the doorway.
    virtual void DrawDoors(Vela::Graphics* graphics);
    // Appends the kind's own tooltip lines to text (nothing here).
    virtual void GetInfoText(std::wstring& text, const std::wstring& linesColor);
    // Production period in ms ("gen_time").
    virtual int32_t GetGenTime();
    // Drawn over every item by the buildings manager, before the rows on
    // the valley (nothing here).
    void DrawUpperPart(Vela::Graphics* graphics) override;
    // Turns the building into its next template. A missing next template is
    // fatal broken content.
    virtual void ApplyNextLevel();
    // The point is on the production indicator while a product waits.
    virtual bool HitTestSpot(int32_t x, int32_t y) const;
    virtual bool IsGenerating() const;
    // The won level's cheer of the worker at the door.
    virtual void PlayWorkerHappy();

    // --- IStatesReceiver ---
    void OnStateBegin(const NState* state) override;
    void OnStateEnd(const NState* state) override;
    bool CanChangeState(const NState*, const NState*) override { return true; }

    // --- What the workers, managers and the board call ---
    // The template the building was made from; it does not follow the swaps.
    void SetTemplate(const counted::ptr<ItemTemplate>& made) { baseTemplate = made; }
    // A next step (build, upgrade, repair) exists.
    bool HasPendingWork() const;
    // The next template when there is a next step; empty otherwise.
    counted::ptr<ItemTemplate> GetNextTemplate() const;
    // Recomputes the button bar's state, row and availability.
    void UpdateWorkPlan();
    // A worker arrives to build or upgrade (status not broken) / to repair
    // or put out the fire (status broken).
    void StartBuild();
    void StartRepair();
    // The worker's work on a broken building ended.
    void FinishWork();
    // Build, upgrade and repair time in ms at the board's action speed.
    int32_t GetWorkTime() const;
    // Tried every update once the start latency ran out.
    void StartProduction();
    // The producing state ended: the product appears on the start cell.
    void Produce();
    // The break schedule breaks the building (unless it is being built).
    void Break();
    bool IsBreakable() const;
    // The idle workers living here: the unit's home becomes this building.
    // Not owned; the units manager outlives the building.
    void AddUnit(IHomeUnit* unit);
    void RemoveUnit(IHomeUnit* unit);
    // The first idle worker at home; null when none.
    IHomeUnit* FindFreeRecord() const;
    const std::vector<IHomeUnit*>& GetHomeUnits() const { return homeUnits; }
    // A floating "+amount" with the icon of the resource kind (0 food,
    // 1 wood, 2 stones, 3 gold, 4 water) over the building.
    void ShowFloatingGain(int32_t kind, int32_t amount);
    // The product template's type equals the text; an unknown product
    // template raises counted::NullPointerException*.
    bool IsProductOfType(const std::string& type) const;
    // A product stands on the start cell, ready for a worker.
    bool HasProductWaiting() const;
    // Where products appear (row, column); off the grid when the template
    // names none.
    NCell GetStartCell() const { return startCell; }
    BuildingStatus GetStatus() const { return status; }
    BuildingState GetWorkState() const;
    int32_t GetLevel() const { return level; }
    // The row of faces of the idle workers over the castle and storehouse.
    void DrawWorkerFaces(Vela::Graphics* graphics, int32_t x, int32_t y);
    // The tooltip title's level suffix (" " + level text), or empty.
    std::wstring GetLevelText() const;

    int32_t level = 0;
    BuildingStatus status = BuildingStatus::None;
    int32_t buildTimeMs = 0;
    int32_t startLatencyMs = 0;
    int32_t genTimeMs = 0;
    std::string nextLevel;
    std::string productTemplate;
    counted::ptr<ItemTemplate> baseTemplate;
    int32_t facesOffsetY = -90;
    const TemplateMap* templates = nullptr;
    NStateMachine stateMachine;
    MultiEffects<FloatingUpResEffect> floatingGains;
    std::unique_ptr<ItemParticle> buildProgressEffect;
    std::unique_ptr<ItemParticle> brokenEffects[2];
    std::unique_ptr<ItemParticle> fireEffect;
    bool isCastle = false;
    Vela::VelaImage* faceImage = nullptr;
    bool isFortress = false;
    bool isStorehouse = false;
    Vela::VelaImage* doorsImage = nullptr;
    Vela::VelaImage* spotImage = nullptr;
    bool productReady = false;
    int32_t planState = kPlanAvailable;
    int32_t maxLevel = 0;
    ItemPoint barPoint;
    ItemPoint spotPoint;
    NCell startCell { kNoCell, kNoCell };
    bool isHappy = false;
    std::vector<IHomeUnit*> homeUnits;
    std::vector<std::string> doorKinds;
    Vela::ProgressButtonBar buttonBar;

protected:
    // Re-reads the building's own keys from the current template maps.
    void ReadBuildingTemplate();
    bool IsBurning() const { return brokenAtStart; }
    bool InState(BuildingState state) const { return GetWorkState() == state; }
    // The start cell lies on the board's grid.
    bool HasStartCell() const;

private:
    void PostWorkersWanted();
    void ReadButtonBarImages();
    const ItemTemplate& ProductTemplate() const;
    counted::ptr<LevelItem> MakeProduct(const counted::ptr<LevelItem>& product);
    bool TurnBroken(int32_t forLevel);
    void PutOutFire();
    void SmokeWhileBroken();
    void EndBuilding();
    void PointBrokenEffects();
    void StartBrokenEffects();
    void StopBrokenEffects();
    counted::ptr<ItemTemplate> FindBrokenTemplate(int32_t forLevel) const;
    void WriteTemplateOver(const counted::ptr<ItemTemplate>& next);
    void PlayTempleSound();
    int32_t ButtonKind() const;
    void MarkPlanUnavailable(int32_t kind);
    void PlaceProduct(const counted::ptr<LevelItem>& product);
    std::wstring ProgressTooltip() const;
    std::wstring BuildingTitle(bool nextNamesAlways) const;
    std::wstring ClickRefusalText() const;
    void AppendPlainTooltip(Vela::TooltipText& tip);
    void AppendNextStep(std::wstring& text) const;
    void AppendNextGifts(std::wstring& text) const;
    int32_t NextLevelUnits() const;
    // A cel of the sheet centred on the point (relative to the item).
    void DrawCentredCel(Vela::Graphics* graphics, Vela::VelaImage* sheet, int32_t cel, ItemPoint centre);
};
