#pragma once

#include "tests/support/DialogLayout.h"

#include <pugixml.hpp>

#include <string>

// Where the items of a level file stand on the game screen: the item's
// anchor cell from the level, its hit box from its template, the board
// below the head-up display bar. A click there is a click on the item.
class BoardPoints {
public:
    // Reads the level file and the templates file; Loaded() tells whether
    // both could be read.
    BoardPoints(const std::string& levelPath, const std::string& templatesPath);
    bool Loaded() const { return loaded; }

    // The middle of the hit box of the item with the tag / of the n-th item
    // (from 0) of the name; invalid when there is none.
    k3test::ScreenPoint ItemByTag(const std::string& tag) const;
    k3test::ScreenPoint ItemByName(const std::string& name, int index) const;
    // How many items of the name the level places.
    int CountOf(const std::string& name) const;

private:
    k3test::ScreenPoint Centre(const pugi::xml_node& item) const;

    pugi::xml_document level;
    pugi::xml_document templates;
    bool loaded = false;
};
