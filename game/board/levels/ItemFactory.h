#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"
#include "game/board/levels/ItemTemplate.h"

#include <string>

class LevelBoard;
class LevelDescription;

// Makes the item a level record (or a template) stands for: the class the
// named template's type and subtype select (ItemMakerTable), tied to its
// board and initialised; buildings also get their upgrade chain's first
// template and drawing points. A name the description does not know, a
// class without a registered maker and an upgrade chain that runs in a
// circle are fatal. Empty when the type makes no item at all.
counted::ptr<BoardItem> CreateItemFromTemplate(LevelBoard* board, const LevelDescription& description,
                                               bool onLevelBoard, const counted::ptr<ItemTemplate>& record);
// The same, where an item that cannot be made is broken content: fatal,
// naming the template.
counted::ptr<BoardItem> CreateRequiredItem(LevelBoard* board, const LevelDescription& description,
                                           bool onLevelBoard, const counted::ptr<ItemTemplate>& record);

// Upgrade chains run along the game value "next_level"; a level's broken
// form has the game value "status" "broken" and is never a previous level.
// The template, of those in ascending name order, whose next level is name;
// empty when none.
counted::ptr<ItemTemplate> FindPreviousLevelTemplate(const LevelDescription& description, const std::string& name);
// The first level of name's chain; empty when name is itself a first level.
counted::ptr<ItemTemplate> FindFirstLevelTemplate(const LevelDescription& description, const std::string& name);
// The item's own point under key, else the nearest earlier level's; (0, 0)
// when no level has it.
ItemPoint GetPointFromUpgradeChain(const LevelDescription& description, const BoardItem& item, const std::string& key);
ItemPoint GetBuildingImagePoint(const LevelDescription& description, const BoardItem& item);
ItemPoint GetBuildingAnimPoint(const LevelDescription& description, const BoardItem& item);
// "x;y" with each part read as a leading decimal; (0, 0) without a ';'.
ItemPoint ParsePoint(const std::string& text);
