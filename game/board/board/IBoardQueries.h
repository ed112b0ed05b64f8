#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/board/BoardScene.h"
#include "game/board/levels/ResourceAmounts.h"

#include <cstdint>
#include <string>
#include <vector>

class BoardItem;
class ItemTemplate;

// What the board can say about its items and its level without changing
// them, for the managers, the workers and the items' world. The scans walk
// the main item list, sorted by row, so "the first" is the topmost; type,
// subtype and tags match exactly. Empty pointers mean "none".
class IBoardQueries {
public:
    using ItemList = std::vector<counted::ptr<BoardItem>>;

    virtual ~IBoardQueries() = default;

    // The level the board plays: its index (1..43 for the campaign's), its
    // episode ("EP01" ...) and whether it is the valleys screen's board.
    virtual int GetLevelIndex() const = 0;
    virtual const std::string& GetEpisode() const = 0;
    virtual bool IsValleyMode() const = 0;
    // Empty for a name the level lacks; raises counted::NullPointerException
    // between levels.
    virtual counted::ptr<ItemTemplate> GetTemplate(const std::string& name) const = 0;

    // The main list (every placed item but the decorations), valid until the
    // board next places or removes an item.
    virtual const ItemList& GetItems() const = 0;
    // The fish shoals: updated by the board, drawn by their manager.
    virtual const ItemList& GetDecorations() const = 0;
    // The board's own counted pointer to the item; empty when it is not in
    // the main list.
    virtual counted::ptr<BoardItem> FindItemRef(const BoardItem* item) const = 0;
    virtual counted::ptr<BoardItem> FindItemByTag(const std::string& tag) const = 0;
    virtual counted::ptr<BoardItem> FindItemByOverTag(const std::string& overTag) const = 0;
    virtual counted::ptr<BoardItem> FindItemByTemplateName(const std::string& name) const = 0;
    // Any subtype when `subtype` is empty.
    virtual counted::ptr<BoardItem> FindItemByType(const std::string& type, const std::string& subtype) const = 0;
    // As FindItemByType, among the items workers can reach.
    virtual counted::ptr<BoardItem> FindItem(const std::string& type, const std::string& subtype) const = 0;
    // Appends every item of exactly that type and subtype to `out`.
    virtual void CollectItemsByType(const std::string& type, const std::string& subtype, ItemList& out) const = 0;
    // The first item of subtype "castle", remembered for the level.
    virtual counted::ptr<BoardItem> GetCastle() = 0;
    // Board pixels; raises counted::NullPointerException without a castle.
    virtual BoardPoint GetCastleCenter() = 0;
    // The item under the player's pointer.
    virtual counted::ptr<BoardItem> GetSelectedItem() const = 0;
    virtual bool IsSelectedItem(const BoardItem* item) const = 0;
    // Items flagged "road_object" that are not completed yet.
    virtual int32_t CountPendingRoadObjects() const = 0;

    // What the resource helpers weigh; every sum counts reachable items only.
    // The largest need of each resource among items a click would start.
    virtual ResourceAmounts GetMaxItemNeeds() const = 0;
    // Resources lying free (no need, caves left out), overwriting `gives`.
    virtual void SumFreeResourceYields(ResourceAmounts& gives) const = 0;
    // Food of bushes that bear now or within 5 s.
    virtual int32_t SumBushFoodYield() const = 0;
    // Trees and obstacles that give something, overwriting both sums.
    virtual void SumTreeAndObstacleYields(ResourceAmounts& gives, ResourceAmounts& needs) const = 0;
    // The first reachable farm or fisher is built or at work.
    virtual bool HasWorkingFoodBuilding() const = 0;
    virtual bool IsSawmillWorking() const = 0;
    virtual bool IsStonepitWorking() const = 0;
    virtual bool IsGoldmineWorking() const = 0;
    // What clearing the way from the castle to the item would cost, over a
    // route across everything but impassable ground. Replaces the last path
    // with the blocked cells; raises counted::NullPointerException without
    // a units manager.
    virtual ResourceAmounts GetRoadNeedsToCastle(const counted::ptr<BoardItem>& item) = 0;
};
