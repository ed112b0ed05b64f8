#pragma once

#include "game/board/levels/BoardItem.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/ResourceAmounts.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// An item placed on a board, made from a template and its level record: the
// anchor cell, the covered cells, the merged attribute and game-value maps,
// what it gives and needs, and the flags and drawing points the board sets.
// The kinds of item derive from it.
class LevelItem : public BoardItem {
public:
    LevelItem() = default;

    void SetBoard(LevelBoard* newBoard) override { board = newBoard; }
    void SetOnLevelBoard(bool flag) override { onLevelBoard = flag; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& record) override;
    void SetVisible(bool flag) override { visible = flag; }
    void SetActive(bool flag) override { active = flag; }
    // Lists the covered cells (anchor plus tile offsets) that lie inside the
    // grid; the board writes them into its cells.
    void OccupyCells(const counted::ptr<BoardItem>& self) override;

    std::string GetTemplateName() const override { return templateName; }
    std::string GetGameValue(const std::string& key) const override;
    int GetIntGameValue(const std::string& key) const;
    std::string GetTemplateAttr(const std::string& key) const override;
    void SetTemplateAttr(const std::string& key, const std::string& value) { attributes[key] = value; }
    ItemPoint GetPointTemplateAttr(const std::string& key) const override;

    void SetImagePoint(ItemPoint point) override { imagePoint = point; }
    void SetAnimPoint(ItemPoint point) override { animPoint = point; }
    void SetUnitAnimPoint(ItemPoint point) override { unitAnimPoint = point; }

    bool IsType(const std::string& text) const { return type == text; }
    bool IsSubtype(const std::string& text) const { return subtype == text; }
    bool IsTypeAndSubtype(const std::string& t, const std::string& s) const { return type == t && subtype == s; }

    LevelBoard* board = nullptr;
    bool onLevelBoard = true;
    std::string templateName;
    std::string type;
    std::string subtype;
    std::string itemName;
    std::map<std::string, std::string> attributes;
    std::map<std::string, std::string> gameValues;
    std::vector<TileOffset> tiles;
    TemplateBounds bounds;
    ResourceAmounts gives;
    ResourceAmounts needs;
    int32_t row = 0;
    int32_t column = 0;
    ItemPoint position;  // pixels: the anchor cell's top-left corner
    ItemPoint imagePoint;
    ItemPoint animPoint;
    ItemPoint unitAnimPoint;
    std::string tag;
    bool visible = true;
    bool active = true;
    bool unplaced = true;
    std::vector<TileOffset> occupiedCells; // absolute (column, row)
    int32_t gridColumns = 64;
    int32_t gridRows = 44;
};
