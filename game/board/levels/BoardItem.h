#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/ItemTemplate.h"

#include <cstdint>
#include <string>

class LevelBoard;

// A point of two 32-bit integers (pixels).
struct ItemPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ItemPoint&) const = default;
};

// What the board and its item factory ask of every item placed on a board.
// The item classes live above the board (game/items) and implement it; the
// factory hands new items out through this face.
class BoardItem {
public:
    virtual ~BoardItem() = default;

    // The board the item lives on; null for decorations of the episode map.
    virtual void SetBoard(LevelBoard* board) = 0;
    // True on a level board, false on the valley board and the episode map.
    virtual void SetOnLevelBoard(bool onLevelBoard) = 0;
    // Places the item at the record's "x" (column) and "y" (row) and takes
    // over the template the record names, the record's own values winning.
    virtual void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& record) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetActive(bool active) = 0;
    // Claims the item's cells on the board; self is the item's own pointer.
    virtual void OccupyCells(const counted::ptr<BoardItem>& self) = 0;

    // The merged values: empty when absent; a point reads (0, 0) when absent.
    virtual std::string GetTemplateName() const = 0;
    virtual std::string GetGameValue(const std::string& key) const = 0;
    virtual std::string GetTemplateAttr(const std::string& key) const = 0;
    virtual ItemPoint GetPointTemplateAttr(const std::string& key) const = 0;

    // Drawing origins the factory settles for buildings along their upgrade
    // chain.
    virtual void SetImagePoint(ItemPoint point) = 0;
    virtual void SetAnimPoint(ItemPoint point) = 0;
    virtual void SetUnitAnimPoint(ItemPoint point) = 0;

    // Buildings only (others ignore them): the first template of the
    // building's upgrade chain (empty when its own is the first), and the
    // broken state a level may start a building in.
    virtual void SetFirstLevelTemplate(const counted::ptr<ItemTemplate>&) {}
    virtual void BreakAtStart() {}
};
