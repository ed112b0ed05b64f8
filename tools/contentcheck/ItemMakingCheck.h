#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FaultList.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class LevelDescription;

// Makes the items the game would make from the content, through the item
// factory and the makers the game registers: every template of each level's
// episode, every item a level places (with its own attributes over its
// template's) and the map's decorations. A maker that is missing, throws or
// ends the game is reported with the template it was making. Needs the
// makers registered and a FatalAsException alive.
class ItemMakingCheck {
public:
    // levels: level file names without ".xml" ("level01", "level_valley").
    static void Run(const ContentIndex& index, const std::vector<std::string>& levels, FaultList& faults);

private:
    using Making = std::function<counted::ptr<BoardItem>()>;

    static void MakeLevel(const ContentIndex& index, const std::string& name, std::set<std::string>& madeTemplates,
                          FaultList& faults);
    static void MakeMapDecorations(const ContentIndex& index, FaultList& faults);
    // Empty when the item was made (or the template makes none and may not);
    // otherwise why it was not. Pictures and sounds are not loaded here: a
    // lookup of one the manifest has is no fault, and ends the making early.
    static std::string Attempt(const ContentIndex& index, const Making& making, bool required);
};
