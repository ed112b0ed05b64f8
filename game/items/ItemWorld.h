#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/ResourceAmounts.h"
#include "game/items/HelperSurvey.h"
#include "game/items/ItemParticle.h"
#include "toolkit/events/EventPointer.h"
#include "ui/graphics/Color.h"

#include <cstdint>
#include <memory>
#include <string>

struct BoardCell;
class BoardItem;
class IAnimalsSource;
class LevelBoard;
class LevelItem;

// Everything an item asks of the world around it: its board's looks and
// queues, the per-level managers (stock, workers, interaction, tasks), the
// particle effects and the sounds. The managers and the effects layer live
// above this layer or beside it, so whoever assembles the game installs a
// world that reaches them (SetItemWorld); this base answers as a board with
// nothing on it would: white shade, an empty stock, no workers, no tasks,
// no particles, and the framework's player for sounds. Main thread only.
class ItemWorld {
public:
    virtual ~ItemWorld() = default;

    // The board's looks.
    virtual Vela::Color ShadeColor(LevelBoard* board);
    virtual bool IsSelectedItem(LevelBoard* board, const LevelItem* item);
    // The valley screen's board, whose items are not interactive.
    virtual bool IsValleyBoard(LevelBoard* board);
    // An animal runs about the board (clicks on items wait for it).
    virtual bool IsAnimalOnMap(LevelBoard* board);

    // The board's queues and over-images.
    virtual void HideAfterfireByTag(LevelBoard* board, const std::string& tag, int32_t ms);
    virtual void RemoveOverImage(LevelBoard* board, const std::string& tag);
    virtual void BlinkOverImage(LevelBoard* board, const std::string& tag);
    // Taken off the board at the end of the tick; asking twice changes nothing.
    virtual void QueueItemRemoval(LevelBoard* board, LevelItem* item);
    // Columns and rows of the cell grid (0 x 0 without a board).
    virtual void GetGridSize(LevelBoard* board, int32_t& columns, int32_t& rows);
    // The cell takes the item as its occupant and kind 3, remembering its
    // kind before (2 and 6 as they are, anything else as 1).
    virtual void OccupyCell(LevelBoard* board, int32_t column, int32_t row, LevelItem* item);
    // The cell's item becomes the point (self, its own counted pointer: the
    // board may not hold it yet) and its notify flag is set; its kinds stay.
    virtual void FlagNotifyCell(LevelBoard* board, int32_t column, int32_t row, LevelItem* item,
                                const counted::ptr<BoardItem>& self);
    // What events carry as the item: its counted pointer where the board has
    // one, so the item outlives the queue.
    virtual EventPointer Sender(LevelBoard* board, LevelItem* item);
    // The cell (row, column) has that kind; false off the grid.
    virtual bool IsCellOfKind(LevelBoard* board, int32_t row, int32_t column, int32_t kind);
    // The item standing on the cell; empty when none or off the grid.
    virtual counted::ptr<BoardItem> GetItemAt(LevelBoard* board, int32_t row, int32_t column);
    // A product made during play: it takes its cells now and is placed at
    // the end of the tick.
    virtual void QueueNewItem(LevelBoard* board, const counted::ptr<LevelItem>& item);
    // Frees / takes again the cells under the item's tile pattern.
    virtual void ReleaseItemCells(LevelBoard* board, LevelItem* item);
    virtual void OccupyItemCells(LevelBoard* board, LevelItem* item);
    // The factor build, upgrade and repair times are divided by (1 without
    // a board).
    virtual float GetActionSpeedFactor(LevelBoard* board);
    // "EP01" ...; empty without a board.
    virtual std::string GetEpisode(LevelBoard* board);
    // The level's tasks are done and the board waits for the workers.
    virtual bool IsWaitingForUnits(LevelBoard* board);

    // Generators and animals.
    // No worker stands on the cell (true without a board).
    virtual bool IsCellFreeOfUnits(LevelBoard* board, int32_t row, int32_t column);
    virtual bool IsCellFogged(LevelBoard* board, int32_t row, int32_t column);
    // A new item of the template, given the board and not placed; a template
    // that makes no item is fatal. Empty without a board.
    virtual counted::ptr<LevelItem> CreateLevelItem(LevelBoard* board, const std::string& templateName);
    // What the resource helpers weigh (nothing at all without a board).
    virtual HelperSurvey SurveyForHelpers(LevelBoard* board);
    // The level's animals manager; null when the level has none.
    virtual IAnimalsSource* GetAnimalsSource(LevelBoard* board);

    // Effects. A board effect is owned, stepped and drawn by the board's
    // effect layer: the returned pointer (null when there is none) stays
    // valid while the effect is active. An adopted effect is rendered by
    // the board until its particles die. Made particles belong to the
    // caller; null when no particle system is installed.
    virtual ItemParticle* CreateBoardParticle(LevelBoard* board, const std::string& name, float x, float y);
    virtual void AdoptParticle(LevelBoard* board, std::unique_ptr<ItemParticle> particle);
    virtual std::unique_ptr<ItemParticle> MakeParticle(const std::string& name, float x, float y);
    // The bonus comet from (x, y) to the bonus panel, and the task comet.
    virtual void LaunchBonusComet(LevelBoard* board, int32_t kind, int32_t bonusTimeMs, float x, float y);
    virtual void LaunchTaskComet(LevelBoard* board, float fromX, float fromY, float toX, float toY,
                                 const std::string& tag);
    virtual void PlaySound(const std::string& soundId);

    // The managers.
    // The process-wide stock exists (a level is being played).
    virtual bool HasStock();
    virtual ResourceAmounts GetStock();
    virtual int32_t GetFreeUnitsCount(LevelBoard* board);
    // Every worker of the level, busy or not; 0 without a units manager.
    virtual int32_t GetUnitsCount(LevelBoard* board);
    // A click on the item would start something now.
    virtual bool CanInteract(LevelBoard* board, LevelItem* item);
    // A level task with the tag is open; its panel x is where task comets fly.
    virtual bool HasOpenTask(LevelBoard* board, const std::string& tag);
    virtual int32_t GetTaskPanelX(LevelBoard* board, const std::string& tag);
    virtual void MarkTaskComet(LevelBoard* board, const std::string& tag);
    // A building that counted toward the task of the tag broke again.
    virtual void WithdrawTaskCount(LevelBoard* board, const std::string& tag);

    // Transport links and guarded passages.
    // The board's record of cell (row, column); empty off the grid or
    // without a board.
    virtual counted::ptr<BoardCell> GetCell(LevelBoard* board, int32_t row, int32_t column);
    // The board's own counted pointer to the item; empty when it is not on
    // the board.
    virtual counted::ptr<BoardItem> FindItemRef(LevelBoard* board, const LevelItem* item);
    // The first item of the board with the tag; empty when none.
    virtual counted::ptr<BoardItem> FindItemByTag(LevelBoard* board, const std::string& tag);
    // Every item's reachability judged again from the castle.
    virtual void RefreshItemsAccess(LevelBoard* board);
    // The board's last reachability run reached the cell.
    virtual bool IsCellReached(LevelBoard* board, int32_t row, int32_t column);
    // Out of reach only while a ride under way holds its crossing.
    virtual bool IsCutOffByRide(LevelBoard* board, const LevelItem& item);
    // Every fogged item is shown and the fog fades away.
    virtual void ClearFog(LevelBoard* board);
    virtual void LaunchTeleportComet(LevelBoard* board, float fromX, float fromY, float toX, float toY);
    // A worker brought the level's key home; false without a level manager.
    virtual bool HasKey(LevelBoard* board);

    // Every amount of the stock reaches the need.
    bool CanAfford(const ResourceAmounts& needs);
};

// The installed world; never null (the base answers until one is set).
ItemWorld& GetItemWorld();
// Not owned; null goes back to the base.
void SetItemWorld(ItemWorld* world);
