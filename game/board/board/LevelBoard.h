#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/board/BoardCell.h"
#include "game/board/board/BoardHost.h"
#include "game/board/board/BoardScene.h"
#include "game/board/board/IBoardCells.h"
#include "game/board/board/IBoardItems.h"
#include "game/board/board/IBoardQueries.h"
#include "game/board/board/ItemsContainer.h"
#include "game/board/levels/BoardItem.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/ResourceAmounts.h"
#include "ui/graphics/Color.h"
#include "ui/hud/TooltipText.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/path/BoardPathGraph.h"
#include "game/board/picture/FogBoard.h"
#include "game/board/picture/SnapshotSource.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/flood/IWaveBoard.h"
#include "toolkit/flood/WaveChecker.h"
#include "toolkit/machines/ISignalsGeneratorListener.h"
#include "toolkit/machines/NSignalsGenerator.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/widgets/Widget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EffectsLayer;
class IBuildingBoosts;
class IInteractionRules;
class ILevelClock;
class IUnitsRoster;
class LevelDescription;

namespace Vela {
class VelaImage;
}

// The widget a level is played on: the cell grid, the items and their
// queues, the per-level managers, the path graph and the reachability
// flood, the tick, the events the level reacts to and the level result.
// Main thread only. Callers that need one side of it take a face:
// IBoardQueries, IBoardCells or IBoardItems.
class LevelBoard : public Vela::Widget,
                   public IBoardQueries,
                   public IBoardCells,
                   public IBoardItems,
                   public BoardPathGraph,
                   public EventListener,
                   public tween::TweenListener,
                   public IWaveBoard,
                   public ISignalsGeneratorListener,
                   public FogBoard,
                   public SnapshotSource {
public:
    using ItemPtr = counted::ptr<BoardItem>;
    using ItemList = std::vector<ItemPtr>;
    using CellPtr = counted::ptr<BoardCell>;
    // Milliseconds of a steady clock; wraps like the engine's.
    using Clock = std::function<uint32_t()>;

    static constexpr int32_t kCellSize = 16;
    // The grid every level has; the flood and the fog are sized for it.
    static constexpr int32_t kColumns = 64;
    static constexpr int32_t kRows = 44;
    static constexpr int32_t kCellCount = kColumns * kRows;
    static constexpr int32_t kMaxTickMs = 200;
    static constexpr int32_t kRedrawMs = 15;
    static constexpr int32_t kFireworkCount = 10;

    // The clock defaults to the engine's; host and scene may be null (the
    // base behaviour of each is used). Neither is owned.
    explicit LevelBoard(Clock clock = {}, BoardHost* host = nullptr, BoardScene* scene = nullptr);
    ~LevelBoard() override;
    LevelBoard(const LevelBoard&) = delete;
    LevelBoard& operator=(const LevelBoard&) = delete;

    // The board the game plays on now, and the game screen's own board.
    static LevelBoard* currentBoard;
    static LevelBoard* levelBoard;

    // --- Level set-up and tear-down ---
    // A missing description raises counted::NullPointerException (the board
    // is then cleared but not set up). Broken content is fatal.
    void InitLevel(int levelIndex, const counted::ptr<LevelDescription>& description);
// Empties the cells, items, queues, fog and the level's tasks.
    void ClearLevel();
    void SetHost(BoardHost* newHost) { host = newHost ? newHost : &defaultHost; }
    void SetScene(BoardScene* newScene) { scene = newScene ? newScene : &defaultScene; }
    // The board keeps the scene and drives it from now on.
    void AdoptScene(std::unique_ptr<BoardScene> newScene);
    BoardHost& GetHost() { return *host; }
    BoardScene& GetScene() { return *scene; }

    // --- Cell grid ---
// `cellCount` new cells, row by row over the current columns; the draw
// order and the paths start again.
    void BuildCellGrid(int32_t cellCount);
// The grid from the level's passability rows; a grid other than kColumns x
// kRows, or a row of another length, is broken content (fatal).
    void LoadPassabilities(const counted::ptr<LevelDescription>& description);
// Fog per cell (0 none, 1, 2) from the level's fog rows; a level without
// them has none; rows of another size are fatal.
    void LoadFog(const counted::ptr<LevelDescription>& description);
    int32_t GetCellCount() const { return cellCount; }
    const std::vector<int32_t>& GetFogGrid() const { return fogGrid; }

    // --- Items ---
// Makes and places every item of the description, then links and sorts them.
    void CreateItems(const counted::ptr<LevelDescription>& description);
    // The item becomes the occupant of its tile cells unless it is completed
    // (a tile outside the grid is broken content: fatal), then registers
    // any further cells.
    void RegisterItemCells(const ItemPtr& item);
// Places the queued items (any they queue wait for the next flush), then
// sorts the items and refreshes their access.
    void FlushNewItems();
// Removes the queued items, then sorts and refreshes access.
    void FlushRemovedItems();
    void SetHighlightedItem(const ItemPtr& item) { highlightedItem = item; }
    void ClearHighlightedItem();
    static bool CompareItemsByRow(const ItemPtr& a, const ItemPtr& b);
    const ItemList& GetBottomLayer() const { return bottomLayer; }
    const ItemList& GetNewItemQueue() const { return newItems; }
    const ItemList& GetRemovalQueue() const { return removedItems; }
    const ItemsContainer& GetDrawOrder() const { return drawOrder; }

    // --- Tick and input (Widget) ---
    void Update() override;
    void UpdateFraction(float fraction) override;
    using Vela::Widget::MouseDown;
    using Vela::Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseMove(int x, int y) override;
    // Escape (engine key 24) opens the game menu, paused or not.
    void KeyDown(int key) override;
    // Developer letters "B" to "V" (developer mode only).
    void KeyChar(int character) override;
    void SetPaused(bool on) { paused = on; }
    bool IsPaused() const { return paused; }
    bool IsRunning() const { return running; }
    bool IsWon() const { return won; }
    bool IsWaitingForUnits() const { return waitingForUnits; }
    int32_t GetPendingRunningTime() const { return pendingRunningMs; }

    // --- Drawing (LevelBoardDraw.cpp) ---
    // The whole board in its layers, in board pixels. A missing manager
    // draws nothing of its own.
    void Draw(Vela::Graphics* graphics) override;
    // The board without effects, units or rings: the earthquake's picture.
    void DrawSnapshot(Vela::Graphics& graphics) override;
    // The ring at the highlighted item; sets the highlight-actionable flag.
    void DrawSelectionRing(Vela::Graphics& graphics);
    // The tile of every cell that is neither outside the level nor terrain,
    // rendered once into a picture of the board's size.
    void BuildTileOverlay();
    // The selection, tile and reach pictures; missing ones draw nothing.
    void LoadDrawingImages();
    Vela::VelaImage* GetTileOverlay() const { return tileOverlay.get(); }
    bool IsHighlightActionable() const { return highlightActionable; }
    // The grey shaded items, burning buildings and parked vehicles are
    // tinted with: the global "SHADE_COLOR_VALUE" as read at construction
    // and at every set-up; white when the application has no globals.
    Vela::Color GetShadeColour() const { return shadeColour; }
    bool IsDrawingSnapshot() const { return snapshotDrawing; }
    void StartEarthquake(float amplitude) { scene->StartEarthquake(*this, amplitude); }
    void ClearFog() { scene->ClearFog(); }
    bool AdoptEffect(Vela::IMoveItem* effect) { return scene->AdoptEffect(effect); }

    // --- FogBoard ---
    std::string GetEpisodeName() const override { return episode; }
    int32_t GetLevelNumber() const override { return levelIndex; }
    void UnhideItemAt(int32_t row, int32_t column) override;

    // --- Events and the level result ---
    void OnEvent(Event* event) override;
// Writes the level's result to the profile, for the campaign's levels
// 1..43 only; the time bonus counts where EarnsTimeBonus says.
    void RecordLevelResult();
    // Whether resources and time left add to the level score: in timed
    // mode, but not on the first level, which teaches without a clock. The
    // result popup explains the bonus only where it is added.
    static bool EarnsTimeBonus(bool timedMode, int levelIndex) { return timedMode && levelIndex != 1; }
// While the level waits for its units: once all are home, posts the
// level-won event (once) and cheers them.
    void CheckUnitsHome();
    void OnStart(TweenTrack& track) override { (void)track; }
    void OnStep(TweenTrack& track) override { (void)track; }
    void OnComplete(TweenTrack& track) override;
    void OnSignal(std::string generatorName, std::string signalName) override;
    void ShowStatistics();
    // Nothing while paused.
    void OpenGameMenu();
    // Remaining over total level time above 0.246 (a total of 0 or less is
    // never expert). Raises without a level manager.
    bool IsExpertResult();
    float GetDarkening() const { return darkening; }
    bool IsEvening() const { return evening; }

    // --- Settings and factors ---
    bool HasLevelSetting(const std::string& name) const;
// 0 when the level has no such setting.
    int32_t GetLevelSettingInt(const std::string& name) const;
    bool GetLevelSettingBool(const std::string& name) const;
    float GetLevelSettingFloat(const std::string& name) const;
    std::string GetLevelSettingString(const std::string& name) const;
    float GetMoveSpeedFactor();
    float GetActionSpeedFactor();
    int32_t GetCarryBonus();
    float GetBonusSpeed(bool animalFlag);
    bool QueryAnimalsManagerFlag();
    float GetWorkerSpeed() const { return workerSpeed; }

    // --- Texts ---
    void ShowTooltipOverRect(int x, int y, int width, int height, int background, const std::wstring& text);
    void ShowTooltipAt(int x, int y, int background, const std::wstring& text);
    Vela::TooltipText GetEpisodeTip();

    // --- Queries ---
    bool CanInteractWith(const BoardItem* item);
    bool IsWaterEpisode() const { return episode == "EP02"; }
    bool IsLavaEpisode() const { return episode == "EP04"; }
    bool IsLevel41To43() const { return levelIndex >= 41 && levelIndex <= 43; }

    // --- IBoardQueries (each call's contract is on the face) ---
    int GetLevelIndex() const override { return levelIndex; } // IBoardQueries
    const std::string& GetEpisode() const override { return episode; } // IBoardQueries
    bool IsValleyMode() const override { return valleyMode; } // IBoardQueries
    counted::ptr<ItemTemplate> GetTemplate(const std::string& name) const override; // IBoardQueries
    const ItemList& GetItems() const override { return items; } // IBoardQueries
    const ItemList& GetDecorations() const override { return decorations; } // IBoardQueries
    ItemPtr FindItemRef(const BoardItem* item) const override; // IBoardQueries
    ItemPtr FindItemByTag(const std::string& name) const override; // IBoardQueries
    ItemPtr FindItemByOverTag(const std::string& name) const override; // IBoardQueries
    ItemPtr FindItemByTemplateName(const std::string& name) const override; // IBoardQueries
    ItemPtr FindItemByType(const std::string& type, const std::string& subtype) const override; // IBoardQueries
    ItemPtr FindItem(const std::string& type, const std::string& subtype) const override; // IBoardQueries
    // IBoardQueries
    void CollectItemsByType(const std::string& type, const std::string& subtype, ItemList& out) const override;
    ItemPtr GetCastle() override; // IBoardQueries
    BoardPoint GetCastleCenter() override; // IBoardQueries
    ItemPtr GetSelectedItem() const override { return highlightedItem; } // IBoardQueries
    bool IsSelectedItem(const BoardItem* item) const override; // IBoardQueries
    int32_t CountPendingRoadObjects() const override; // IBoardQueries
    ResourceAmounts GetMaxItemNeeds() const override; // IBoardQueries
    void SumFreeResourceYields(ResourceAmounts& gives) const override; // IBoardQueries
    int32_t SumBushFoodYield() const override; // IBoardQueries
    void SumTreeAndObstacleYields(ResourceAmounts& gives, ResourceAmounts& needs) const override; // IBoardQueries
    bool HasWorkingFoodBuilding() const override; // IBoardQueries
    bool IsSawmillWorking() const override { return IsBuildingWorking("sawmill"); } // IBoardQueries
    bool IsStonepitWorking() const override { return IsBuildingWorking("stonepit"); } // IBoardQueries
    bool IsGoldmineWorking() const override { return IsBuildingWorking("goldmine"); } // IBoardQueries
    ResourceAmounts GetRoadNeedsToCastle(const ItemPtr& item) override; // IBoardQueries

    // --- IBoardCells (each call's contract is on the face) ---
    int32_t GetColumns() const override { return columns; } // IBoardCells
    int32_t GetRows() const override { return rows; } // IBoardCells
    bool IsInsideGrid(int32_t row, int32_t column) const override; // IBoardCells
    CellPtr GetCell(int32_t column, int32_t row) const override; // IBoardCells
    // IBoardCells
    CellPtr GetCellByRowCol(int32_t row, int32_t column) const override { return GetCell(column, row); }
    int32_t CellIndex(int32_t row, int32_t column) const override; // IBoardCells
    bool IsCellOfKind(int32_t row, int32_t column, int32_t kind) const override; // IBoardCells
    bool IsItemOnCell(int32_t row, int32_t column, const ItemPtr& item) const override; // IBoardCells
    ItemPtr GetItemAt(int32_t row, int32_t column) const override; // IBoardCells
    ItemPtr GetCellObjectAt(int32_t row, int32_t column) const override; // IBoardCells
    bool IsCellFreeOfUnits(int32_t row, int32_t column) override; // IBoardCells
    bool IsCellFogged(int32_t row, int32_t column) override { return scene->IsCellFogged(row, column); } // IBoardCells

    // --- IBoardItems (each call's contract is on the face) ---
    ItemPtr CreateLevelItem(const std::string& templateName) override; // IBoardItems
    void PlaceItem(const ItemPtr& item) override; // IBoardItems
    void QueueNewItem(const ItemPtr& item) override; // IBoardItems
    void QueueItemRemoval(const BoardItem* item) override; // IBoardItems
    void RemoveItem(const ItemPtr& item) override; // IBoardItems
    void ReleaseItemCells(const ItemPtr& item) override; // IBoardItems
    void OccupyItemCells(bool withKind, int32_t kind, const ItemPtr& item) override; // IBoardItems
    void RefreshItemsAccess() override; // IBoardItems
    // IBoardItems
    void AddToDrawOrder(const counted::ptr<BaseElement>& element) override { drawOrder.AddItem(element); }
    // IBoardItems
    void RemoveFromDrawOrder(const counted::ptr<BaseElement>& element) override { drawOrder.RemoveItem(element); }

    // --- Paths (the route lists stay valid until the next query) ---
    // From the start cell to the goal cell; with a target item the route
    // may end on the target's cells. Empty when none.
    const std::vector<NCell>& FindPath(bool passPickUps, int32_t goalRow, int32_t goalColumn, int32_t startRow,
                                       int32_t startColumn, const ItemPtr& target);
    // From the unit's cell to the item's walk-to cell, ending on the first
    // cell of the item it reaches.
    const std::vector<NCell>& FindPathToItem(const BaseElement& unit, const ItemPtr& item, int flag);
    // Pixels, stopping at the first cell the item occupies; -1 when empty.
    float GetPathLength(const std::vector<NCell>& path, const ItemPtr& item) const;

    // --- Nearest targets and road needs ---
    ItemPtr FindNearestBuildingTarget(int32_t startRow, int32_t startColumn);
// The visible item of that type and subtype giving `needs` (any when
// zero) with the shortest path from the castle; empty when none is reached.
    ItemPtr FindNearestSource(const ResourceAmounts& needs, const std::string& type, const std::string& subtype);
    // 0 food, 1 wood, 2 gold, 3 stones, 4 water.
    ItemPtr FindNearestSourceOfResource(int index);
    void BlinkNearestSources(const ResourceAmounts& missing);

    // --- Effects ---
    void LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY);
    void LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY);
    // Nothing without a linked screen effects layer, or when the kind has
    // no free slot.
    void LaunchBonusComet(int32_t kind, int32_t timeMs, float x, float y) { scene->LaunchBonusComet(kind, timeMs, x, y); }
    // The game screen's layer, not owned (null unlinks it); linked after
    // every set-up, so the first level's set-up runs without it.
    void LinkScreenEffects(EffectsLayer* layer) { scene->LinkScreenEffects(layer); }
    NSprayEffect* CreateSprayEffect(const std::string& name, float x, float y);
    void StartCrossEffect(float x, float y) { scene->StartCrossEffect(x, y); }
    void BlinkOverImage(const std::string& tag) { scene->BlinkOverImage(tag); }
    void RemoveOverImage(const std::string& tag) { scene->RemoveOverImage(tag); }
    void HideAfterfireByTag(const std::string& tag, int ms);
    void HideAfterfireNowByTag(const std::string& tag);

    // --- Developer keys ---
    void CheatCompleteLevel();
    void CheatDefeatLevel();
    void CheatCompleteLevelExpert();
    void CheatAddResources();
    bool IsShowTiles() const { return showTiles; }
    bool IsShowBounds() const { return showBounds; }
    bool IsReachView() const { return reachView; }
    bool IsLayeredDrawing() const { return layeredDrawing; }

    // --- Managers (counted copies; empty when missing) ---
    counted::ptr<BaseManager> GetManager(ManagerSlot slot) const { return managers[static_cast<size_t>(slot)]; }
    counted::ptr<BaseManager> GetUnitsManager() const { return GetManager(ManagerSlot::Units); }
    counted::ptr<BaseManager> GetLevelManager() const { return GetManager(ManagerSlot::Level); }
    counted::ptr<BaseManager> GetAnimalsManager() const { return GetManager(ManagerSlot::Animals); }

    // --- IWaveBoard ---
    void GetStartCell(NCell* out) override;
    bool IsCellPassable(int32_t row, int32_t column) override { return BoardPathGraph::IsCellPassable(row, column); }
    bool IsCellNotPassable(int32_t row, int32_t column) override
    {
        return BoardPathGraph::IsCellNotPassable(row, column);
    }
    bool IsLinkUsable(int32_t row, int32_t column) override { return BoardPathGraph::IsLinkUsable(row, column); }
    void GetLinkedCell(NCell* out, int32_t row, int32_t column) override
    {
        *out = BoardPathGraph::GetLinkedCell(row, column);
    }
    IWaveItem* GetWaveItemAt(int32_t row, int32_t column) override;
    const WaveChecker& GetFlood() const { return flood; }

protected:
    // --- BoardPathGraph ---
    int32_t GetPathColumns() const override { return columns; }
    int32_t GetPathRows() const override { return rows; }
    int32_t GetPathCellKind(int32_t index) const override;
    bool IsPathTargetOnCell(int32_t index) const override;
    bool IsPickUpOnCell(int32_t index) const override;
    PathCellLink GetPathCellLink(int32_t index) const override;

    bool valleyMode = false;
    // The valley board draws the draw order in its own passes.
    ItemsContainer& MutableDrawOrder() { return drawOrder; }

private:
    // Set-up steps.
    void ResetLevelState(int levelIndex, const LevelDescription& description);
    void ReadDisplaySettings();
    void ReadShadeColour();
    void CreateManagers(const LevelDescription& description);
    void SetUpFireworks();
    void StartAmbientSound();
    void RegisterAsListener();
    void LeaveListeners();
    // Tick steps.
    void UpdateAnimations(int dt);
    void UpdateRunning(int dt);
    void UpdateRedraw(uint32_t now, uint32_t sinceRedraw);
    void UpdateManager(ManagerSlot slot, int dt);
    // Event reactions.
    void OnLevelTimeOver();
    void OnEvening();
    void OnLevelWon();
    void OnClickWidgetClicked();
    // Cells and items.
    const BoardCell& CellAt(int32_t index) const;
    std::vector<CellPtr> TileCells(const BoardItem& item) const;
    void CheckTilesInsideGrid(const BoardItem& item) const;
    void ClaimCell(BoardCell& cell, const ItemPtr& item);
    void FreeCell(BoardCell& cell);
    void FreeOwnCells(const ItemPtr& item);
    void SortItems();
    void EraseFromItems(const ItemPtr& item);
    bool IsBuildingWorking(const std::string& subtype) const;
    // Managers seen through the interfaces the board calls.
    IUnitsRoster& Units() const;
    ILevelClock& Clock_() const;
    IBuildingBoosts& Buildings() const;
    bool IsBonusActive(int kind);
    void SetRemainingFraction(float fraction);
    void CheatLog(const std::string& line);
    [[noreturn]] void ContentFatal(const std::string& problem) const;
    // Drawing steps.
    void DrawGround(Vela::Graphics& graphics);
    void DrawManager(ManagerSlot slot, Vela::Graphics& graphics);
    void DrawTileOverlay(Vela::Graphics& graphics);
    void DrawItemLayers(Vela::Graphics& graphics);
    void DrawVeil(Vela::Graphics& graphics);
    void DrawReachView(Vela::Graphics& graphics);
    int32_t SelectionCel(const BoardItem& item);

    Clock clock;
    BoardHost defaultHost;
    BoardScene defaultScene;
    BoardHost* host = nullptr;
    BoardScene* scene = nullptr;
    std::unique_ptr<BoardScene> ownedScene;

    std::vector<CellPtr> cells;
    std::vector<int32_t> fogGrid;
    int32_t columns = kColumns;
    int32_t rows = kRows;
    int32_t cellCount = kCellCount;
    int32_t levelIndex = 0;
    std::string episode;
    std::string pretext;
    float workerSpeed = 32.0f;
    Vela::Color shadeColour {255, 255, 255};

    TweenScheduler tweens;
    TweenTrack duskTrack;
    TweenTrack victoryTrack;
    float darkening = 0.0f;
    NSignalsGenerator fireworkSignals;

    ItemList bottomLayer;
    ItemList decorations;
    ItemList items;
    ItemList removedItems;
    ItemList newItems;

    int32_t pendingRunningMs = 0;
    bool showTiles = false;
    bool reachView = false;
    bool showBounds = false;
    bool layeredDrawing = true;
    bool running = false;
    bool won = false;
    bool paused = false;
    bool waitingForUnits = false;
    bool evening = false;
    bool darkeningStarted = false;
    bool listening = false;

    WaveChecker flood;
    std::array<counted::ptr<BaseManager>, kManagerSlotCount> managers;
    const LevelDescription* settingsSource = nullptr;
    counted::ptr<LevelDescription> description;
    ItemsContainer drawOrder;
    ItemPtr pathTarget;
    ItemPtr highlightedItem;
    ItemPtr hoverItem;
    std::vector<NCell> hoverCells;
    ItemPtr castleCache;
    uint32_t lastTickTime = 0;
    uint32_t lastRedrawTime = 0;
    float birdStep = 0.0f;

    std::unique_ptr<Vela::VelaImage> tileOverlay;
    std::array<Vela::VelaImage*, 3> selectionImages {};
    Vela::VelaImage* reachTile = nullptr;
    Vela::VelaImage* reachTileRed = nullptr;
    bool highlightActionable = false;
    bool snapshotDrawing = false;
};
