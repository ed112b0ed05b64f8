#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"

#include <functional>
#include <string>
#include <vector>

// Which item class a template's type and subtype select, and the makers of
// those classes. The classes live above the board, so the board knows them
// by name only: the item layer (and the level logic, for its units)
// registers one maker per class name when the game is assembled.
class ItemMakerTable {
public:
    using Maker = std::function<counted::ptr<BoardItem>()>;

    // The class the pair selects ("Castle", "Guard" ...); empty when the pair
    // makes no item. Names are compared exactly.
    static std::string ClassFor(const std::string& type, const std::string& subtype);
    // Every class name the table can give, in table order.
    static const std::vector<std::string>& ClassNames();

    // A later registration of a name replaces the earlier maker.
    static void Register(const std::string& className, Maker maker);
    // Null when no maker is registered for the name.
    static const Maker* Find(const std::string& className);
    static void Clear();
};
