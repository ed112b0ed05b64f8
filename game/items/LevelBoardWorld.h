#pragma once

#include "game/items/ItemWorld.h"

// The world of items that stand on a LevelBoard: the board's queries,
// queues, over-images, comets and effects layer, its interaction manager,
// units roster and the process-wide stock. Install it (SetItemWorld) when
// the game is assembled. Items without a board get the base answers.
// Particles are particle-library effects; a board renders the ones it
// adopts until they die.
class LevelBoardWorld : public ItemWorld {
public:
    // The board's own; white without a board.
    Vela::Color ShadeColor(LevelBoard* board) override;
    bool IsSelectedItem(LevelBoard* board, const LevelItem* item) override;
    bool IsValleyBoard(LevelBoard* board) override;
    bool IsAnimalOnMap(LevelBoard* board) override;
    void HideAfterfireByTag(LevelBoard* board, const std::string& tag, int32_t ms) override;
    void RemoveOverImage(LevelBoard* board, const std::string& tag) override;
    void BlinkOverImage(LevelBoard* board, const std::string& tag) override;
    void QueueItemRemoval(LevelBoard* board, LevelItem* item) override;
    void GetGridSize(LevelBoard* board, int32_t& columns, int32_t& rows) override;
    // The board claims an item's tile cells itself when it places the item.
    void OccupyCell(LevelBoard* board, int32_t column, int32_t row, LevelItem* item) override;
    void FlagNotifyCell(LevelBoard* board, int32_t column, int32_t row, LevelItem* item,
                        const counted::ptr<BoardItem>& self) override;
    EventPointer Sender(LevelBoard* board, LevelItem* item) override;
    bool IsCellOfKind(LevelBoard* board, int32_t row, int32_t column, int32_t kind) override;
    counted::ptr<BoardItem> GetItemAt(LevelBoard* board, int32_t row, int32_t column) override;
    void QueueNewItem(LevelBoard* board, const counted::ptr<LevelItem>& item) override;
    void ReleaseItemCells(LevelBoard* board, LevelItem* item) override;
    void OccupyItemCells(LevelBoard* board, LevelItem* item) override;
    float GetActionSpeedFactor(LevelBoard* board) override;
    std::string GetEpisode(LevelBoard* board) override;
    bool IsWaitingForUnits(LevelBoard* board) override;
    bool IsCellFreeOfUnits(LevelBoard* board, int32_t row, int32_t column) override;
    bool IsCellFogged(LevelBoard* board, int32_t row, int32_t column) override;
    // Anything but a level item is broken content: fatal.
    counted::ptr<LevelItem> CreateLevelItem(LevelBoard* board, const std::string& templateName) override;
    HelperSurvey SurveyForHelpers(LevelBoard* board) override;
    IAnimalsSource* GetAnimalsSource(LevelBoard* board) override;
    ItemParticle* CreateBoardParticle(LevelBoard* board, const std::string& name, float x, float y) override;
    void AdoptParticle(LevelBoard* board, std::unique_ptr<ItemParticle> particle) override;
    std::unique_ptr<ItemParticle> MakeParticle(const std::string& name, float x, float y) override;
    void LaunchBonusComet(LevelBoard* board, int32_t kind, int32_t bonusTimeMs, float x, float y) override;
    void LaunchTaskComet(LevelBoard* board, float fromX, float fromY, float toX, float toY,
                         const std::string& tag) override;
    bool HasStock() override;
    ResourceAmounts GetStock() override;
    int32_t GetFreeUnitsCount(LevelBoard* board) override;
    int32_t GetUnitsCount(LevelBoard* board) override;
    bool CanInteract(LevelBoard* board, LevelItem* item) override;
    // The level manager's task list (none open without one).
    bool HasOpenTask(LevelBoard* board, const std::string& tag) override;
    int32_t GetTaskPanelX(LevelBoard* board, const std::string& tag) override;
    void MarkTaskComet(LevelBoard* board, const std::string& tag) override;
    void WithdrawTaskCount(LevelBoard* board, const std::string& tag) override;
    counted::ptr<BoardCell> GetCell(LevelBoard* board, int32_t row, int32_t column) override;
    counted::ptr<BoardItem> FindItemRef(LevelBoard* board, const LevelItem* item) override;
    counted::ptr<BoardItem> FindItemByTag(LevelBoard* board, const std::string& tag) override;
    void RefreshItemsAccess(LevelBoard* board) override;
    bool IsCellReached(LevelBoard* board, int32_t row, int32_t column) override;
    bool IsCutOffByRide(LevelBoard* board, const LevelItem& item) override;
    void ClearFog(LevelBoard* board) override;
    void LaunchTeleportComet(LevelBoard* board, float fromX, float fromY, float toX, float toY) override;
    bool HasKey(LevelBoard* board) override;
};
