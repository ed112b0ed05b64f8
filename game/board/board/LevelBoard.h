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
    // Where sounds, texts, dialogs and the profile go; null: the base host,
    // which does nothing. Not owned.
    void SetHost(BoardHost* newHost) { host = newHost ? newHost : &defaultHost; }
    // The moving pictures the board drives; null: the base scene, which
    // draws nothing. Not owned (AdoptScene hands one over).
    void SetScene(BoardScene* newScene) { scene = newScene ? newScene : &defaultScene; }
    // The board keeps the scene and drives it from now on.
    void AdoptScene(std::unique_ptr<BoardScene> newScene);
    BoardHost& GetHost() { return *host; } // Never null: the base host without one.
    BoardScene& GetScene() { return *scene; } // Never null: the base scene without one.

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
    // Cells of the grid built last (kCellCount once a level is set up).
    int32_t GetCellCount() const { return cellCount; }
    // The level's fog as LoadFog read it, row by row (kCellCount entries);
    // empty before a set-up and after ClearLevel.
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
    // The item the pointer is over, ringed when drawn (empty: none); the
    // interaction manager sets it as the pointer moves.
    void SetHighlightedItem(const ItemPtr& item) { highlightedItem = item; }
    // Empties the hover record (nothing fills it); the highlighted item
    // stays: SetHighlightedItem with an empty pointer clears that.
    void ClearHighlightedItem();
    // The items' order: afterfires first, then by draw row, top to bottom.
    static bool CompareItemsByRow(const ItemPtr& a, const ItemPtr& b);
    // Items removed "to the bottom": drawn under the rows, in no item list.
    const ItemList& GetBottomLayer() const { return bottomLayer; }
    // Items queued to be placed (QueueNewItem) at the end of the running step.
    const ItemList& GetNewItemQueue() const { return newItems; }
    // Items queued to go (QueueItemRemoval) at the end of the running step.
    const ItemList& GetRemovalQueue() const { return removedItems; }
    // What the rows draw: the visible items and the elements added to it.
    const ItemsContainer& GetDrawOrder() const { return drawOrder; }

    // --- Tick and input (Widget) ---
    // One tick from the board's clock (steps capped at kMaxTickMs): events,
    // animations, then the managers and items while running; a redraw
    // every kRedrawMs. Paused: only the redraw. A missing manager or cell
    // cuts the tick short, its running time kept for the next; a missing
    // picture raises naming the level's file.
    void Update() override;
    // The birds step by ten times the fraction, unless paused or birdless.
    void UpdateFraction(float fraction) override;
    using Vela::Widget::MouseDown;
    using Vela::Widget::MouseUp;
    // Board pixels, any button: ends the win effect for the statistics, and
    // hands the point to the interaction manager. Nothing while paused.
    void MouseDown(int x, int y, int button, int clickCount) override;
    // Only the widget's own handling: a click acts on the press.
    void MouseUp(int x, int y, int button, int clickCount) override;
    // Board pixels to the interaction manager's hover, while the level runs,
    // unpaused and not won.
    void MouseMove(int x, int y) override;
    // Escape (engine key 24) opens the game menu, paused or not.
    void KeyDown(int key) override;
    // Developer letters "B" to "V" (developer mode only).
    void KeyChar(int character) override;
    // Paused: the tick only redraws, the pointer does nothing and
    // OpenGameMenu is refused; the tooltip goes at once. A new level starts
    // unpaused.
    void SetPaused(bool on);
    bool IsPaused() const { return paused; } // Whether SetPaused(true) holds.
    // The level's clock runs: from the level-running event until time over,
    // the win or the level's start or end event.
    bool IsRunning() const { return running; }
    // From the level-won event until the next set-up or start or end event.
    bool IsWon() const { return won; }
    // The tasks are done and the win waits for every worker to be home.
    bool IsWaitingForUnits() const { return waitingForUnits; }
    // A task opened again before every worker was home: no win yet.
    void StopWaitingForUnits() { waitingForUnits = false; }
    // Running ms not yet handed to the managers: kept when a tick was cut
    // short, 0 after a whole running step.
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
    // The tiles' picture; null until the tiles are first shown, or without
    // a tile picture.
    Vela::VelaImage* GetTileOverlay() const { return tileOverlay.get(); }
    // The ring drawn last was over an item a click would act on.
    bool IsHighlightActionable() const { return highlightActionable; }
    // The grey shaded items, burning buildings and parked vehicles are
    // tinted with: the global "SHADE_COLOR_VALUE" as read at construction
    // and at every set-up; white when the application has no globals.
    Vela::Color GetShadeColour() const { return shadeColour; }
    // True only while DrawSnapshot runs, for items that draw differently there.
    bool IsDrawingSnapshot() const { return snapshotDrawing; }
    // Shakes the board by `amplitude` pixels from a snapshot drawn now.
    void StartEarthquake(float amplitude) { scene->StartEarthquake(*this, amplitude); }
    // The level's fog goes at once: no cell is fogged from then on.
    void ClearFog() { scene->ClearFog(); }
    // The scene owns the effect and renders it until it dies; false when
    // nothing renders it (the effect is deleted at once).
    bool AdoptEffect(Vela::IMoveItem* effect) { return scene->AdoptEffect(effect); }

    // --- FogBoard ---
    // The level's episode section ("EP01" ...); empty before the first set-up.
    std::string GetEpisodeName() const override { return episode; }
    int32_t GetLevelNumber() const override { return levelIndex; } // As GetLevelIndex.
    // The cell's occupant comes out of the fog; nothing for an empty cell
    // or one outside the grid.
    void UnhideItemAt(int32_t row, int32_t column) override;

    // --- Events and the level result ---
    // The level's reactions: time over, evening, a building finished, an
    // artefact found, the click widget, the win effect, the level's start,
    // run and end, tasks done and the win. Other events are ignored.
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
    void OnStart(TweenTrack& track) override { (void)track; } // Nothing: only the end counts.
    void OnStep(TweenTrack& track) override { (void)track; } // Nothing: the tween moves the darkening.
    // A darkening tween that ends leaves the veil fully dark (1).
    void OnComplete(TweenTrack& track) override;
    // Fires the firework numbered by the signal's name with its sound; a
    // number outside 0..kFireworkCount - 1 does nothing.
    void OnSignal(std::string generatorName, std::string signalName) override;
    // Ends the win effect and every sound, and opens the level's statistics.
    void ShowStatistics();
    // Nothing while paused.
    void OpenGameMenu();
    // Remaining over total level time above 0.246 (a total of 0 or less is
    // never expert). Raises without a level manager.
    bool IsExpertResult();
    // The veil over the board, 0 (none) to 1: the evening's or the win's tween.
    float GetDarkening() const { return darkening; }
    bool IsEvening() const { return evening; } // The evening event came this level.

    // --- Settings and factors ---
    // The level's "settings" attributes by name; between levels there are none.
    bool HasLevelSetting(const std::string& name) const;
    // 0 when the level has no such setting.
    int32_t GetLevelSettingInt(const std::string& name) const;
    bool GetLevelSettingBool(const std::string& name) const; // False when the level has no such setting.
    float GetLevelSettingFloat(const std::string& name) const; // 0 when the level has no such setting.
    std::string GetLevelSettingString(const std::string& name) const; // Empty when the level has no such setting.
    // Workers' walking speed factor: 2 while bonus kind 4 or the
    // developer's speed boost runs, else 1 + the workshop's boost. Raises
    // counted::NullPointerException without a level manager, or without a
    // buildings manager when it needs the boost.
    float GetMoveSpeedFactor();
    // Workers' and buildings' working speed factor: as GetMoveSpeedFactor
    // with bonus kind 5 and the blacksmith's boost.
    float GetActionSpeedFactor();
    // Extra units per pick-up: 1 while bonus kind 3 runs, plus the
    // store's. Raises without a level or buildings manager.
    int32_t GetCarryBonus();
    // Added to the worker speed: the level's "bonus_speed" while bonus kind
    // 1 or the developer's boost runs, or, for animalFlag, while an animal
    // is active; else 0. Raises without a level manager.
    float GetBonusSpeed(bool animalFlag);
    // An animal of the animals manager is active; false without that manager.
    bool QueryAnimalsManagerFlag();
    // The level's "worker_speed" (32 where it is missing or not above 0.1);
    // units move this plus GetBonusSpeed, in hundredths of a pixel per ms.
    float GetWorkerSpeed() const { return workerSpeed; }

    // --- Texts ---
    // The scene's tooltip over a rectangle in board pixels (beneath it
    // where there is no room above); an empty text hides it.
    void ShowTooltipOverRect(int x, int y, int width, int height, int background, const std::wstring& text);
    // The scene's tooltip above a board pixel (beneath it near the top).
    void ShowTooltipAt(int x, int y, int background, const std::wstring& text);
    // The tooltip goes without its fade-out, which only a running board
    // steps: left to it, the tip would stand frozen under a popup or over
    // the ended level.
    void DropTooltip();
    // The fog's tip, or the water's (EP02) or fire's (EP04): heading and
    // lines in their colours, on background 1.
    Vela::TooltipText GetEpisodeTip();

    // --- Queries ---
    // A click on the item would start something; raises
    // counted::NullPointerException without an interaction manager.
    bool CanInteractWith(const BoardItem* item);
    bool IsWaterEpisode() const { return episode == "EP02"; } // The level is of the water episode.
    bool IsLavaEpisode() const { return episode == "EP04"; } // The level is of the lava episode.
    // The campaign's last three levels, by index whatever their episode.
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
    // The visible wreck, or building broken at the start, with the shortest
    // path in pixels from the cell; empty when none is reached.
    ItemPtr FindNearestBuildingTarget(int32_t startRow, int32_t startColumn);
    // The visible item of that type and subtype giving `needs` (any when
    // zero; a bush only while it bears) with the fewest path cells to the
    // castle; empty when none is reached. Raises
    // counted::NullPointerException without a units manager.
    ItemPtr FindNearestSource(const ResourceAmounts& needs, const std::string& type, const std::string& subtype);
    // 0 food, 1 wood, 2 gold, 3 stones, 4 water: loose resources first,
    // then what yields them; empty for another index or when none is reached.
    ItemPtr FindNearestSourceOfResource(int index);
    // For each resource `missing` is above 0, its nearest source blinks.
    void BlinkNearestSources(const ResourceAmounts& missing);

    // --- Effects (board pixels; the base scene shows none) ---
    // A comet from (x, y) to (targetX, targetY); landing, it posts the
    // task-comet-arrived event with `tag`.
    void LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY);
    // A comet that lands a little below (targetX, targetY) and shows the
    // item tagged `tag` there.
    void LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY);
    // Nothing without a linked screen effects layer, or when the kind has
    // no free slot.
    void LaunchBonusComet(int32_t kind, int32_t timeMs, float x, float y) { scene->LaunchBonusComet(kind, timeMs, x, y); }
    // The game screen's layer, not owned (null unlinks it); linked after
    // every set-up, so the first level's set-up runs without it.
    void LinkScreenEffects(EffectsLayer* layer) { scene->LinkScreenEffects(layer); }
    // The named spray effect, started at (x, y) and owned by the scene;
    // null when the scene has none.
    NSprayEffect* CreateSprayEffect(const std::string& name, float x, float y);
    // The cross that answers a click on nothing to act on, at (x, y).
    void StartCrossEffect(float x, float y) { scene->StartCrossEffect(x, y); }
    // The over-images tagged `tag` blink; no such tag does nothing.
    void BlinkOverImage(const std::string& tag) { scene->BlinkOverImage(tag); }
    // The over-images tagged `tag` fade out; no such tag does nothing.
    void RemoveOverImage(const std::string& tag) { scene->RemoveOverImage(tag); }
    // The afterfire items tagged `tag` fade out over `ms`; an empty tag
    // does nothing.
    void HideAfterfireByTag(const std::string& tag, int ms);
    // The afterfire items tagged `tag` vanish at once; an empty tag does nothing.
    void HideAfterfireNowByTag(const std::string& tag);

    // --- Developer keys (each logs its line) ---
    // V: a tenth of the level's time left and the tasks checked, so a level
    // whose tasks are done goes on to its win, not as expert. Raises
    // counted::NullPointerException without a level manager, as D and E do.
    void CheatCompleteLevel();
    // D: a tenth of the level's time left; the clock then runs out soon.
    void CheatDefeatLevel();
    // E: nine tenths of the level's time left and the tasks checked.
    void CheatCompleteLevelExpert();
    // R: ten of every resource added to the stock.
    void CheatAddResources();
    // The drawing switches. The tile overlay (T, or the level's "show_tiles").
    bool IsShowTiles() const { return showTiles; }
    bool IsShowBounds() const { return showBounds; } // Item bounds (B, or the level's "show_bounds").
    bool IsReachView() const { return reachView; } // The flood's reach over the board (C; off at set-up).
    bool IsLayeredDrawing() const { return layeredDrawing; } // The item rows (I; on at set-up).

    // --- Managers (counted copies; empty when missing) ---
    // The level's manager in that slot; empty before the set-up or when no
    // maker is registered for it.
    counted::ptr<BaseManager> GetManager(ManagerSlot slot) const { return managers[static_cast<size_t>(slot)]; }
    // The workers' manager; empty when missing.
    counted::ptr<BaseManager> GetUnitsManager() const { return GetManager(ManagerSlot::Units); }
    // The level's clock, tasks and bonuses; empty when missing.
    counted::ptr<BaseManager> GetLevelManager() const { return GetManager(ManagerSlot::Level); }
    // The animals' manager; empty when missing.
    counted::ptr<BaseManager> GetAnimalsManager() const { return GetManager(ManagerSlot::Animals); }

    // --- IWaveBoard: the reachability flood's view of the cells ---
    // The castle's cell, where the flood starts; (0, 0) without a units manager.
    void GetStartCell(NCell* out) override;
    // Free ground or a station cell; false for a negative row or column,
    // larger ones clamped to the last cell.
    bool IsCellPassable(int32_t row, int32_t column) override { return BoardPathGraph::IsCellPassable(row, column); }
    // Not IsCellPassable.
    bool IsCellNotPassable(int32_t row, int32_t column) override
    {
        return BoardPathGraph::IsCellNotPassable(row, column);
    }
    // A link end whose link is open, unblocked, and open at the far end too.
    bool IsLinkUsable(int32_t row, int32_t column) override { return BoardPathGraph::IsLinkUsable(row, column); }
    // The far end of the cell's link when both ends are open link cells;
    // (-10000, -10000) otherwise.
    void GetLinkedCell(NCell* out, int32_t row, int32_t column) override
    {
        *out = BoardPathGraph::GetLinkedCell(row, column);
    }
    // The flood's view of the occupant, else of the second object (a link's
    // end); null for an empty cell or one outside the grid.
    IWaveItem* GetWaveItemAt(int32_t row, int32_t column) override;
    // Which cells the castle reaches, as RefreshItemsAccess last ran it.
    const WaveChecker& GetFlood() const { return flood; }
    // The castle would reach the item but for a ride under way: a boat,
    // balloon or diving bell holds its crossing until it is back.
    bool IsCutOffByRide(const BoardItem& item);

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
    // Crossings count as free whoever rides them (IsCutOffByRide's flood).
    bool ridesIgnored = false;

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
