#pragma once

#include "tools/levelgen/GroundMap.h"
#include "tools/levelmirror/FootprintTable.h"

#include <optional>
#include <string>

// A whole level turned over as in a mirror, left to right, top to bottom or
// both, so that a board can be laid out anew without a route changing its
// length: the ground map, every item, every cell grid of the level file
// (haze, fire zones, passabilities) and the level's tutorial arrows together.
// Items keep their pictures (they are lit from the top left and must not be
// flipped); each stands where the mirror puts the cells it covers, and a
// door or shut cell ("start_cell") that the mirror moves to the item's
// other side is written on the item. Everything else in the texts stays as
// it is; the ground pictures are painted again from the map afterwards.
class LevelMirror {
public:
    struct Axes {
        bool leftRight = false;
        bool topBottom = false;
    };

    LevelMirror(Axes axes, const FootprintTable& kinds) : axes(axes), kinds(kinds) {}

    // The map's cell rows turned over; comment lines stay first. False with
    // a problem when the map is not whole (every row as wide as the first).
    bool Ground(std::string& mapText, std::string& problem) const;
    // Items and cell grids of the level file. False with a problem naming an
    // item whose kind has no template, since its cells are not known.
    bool Level(std::string& levelText, std::string& problem) const;
    // The arrow sides of the level's steps in the tutorial file: left and
    // right change places; arrows come only from the sides or below, so a
    // top-bottom mirror keeps them.
    void Tutorial(std::string& tutorialText, int levelNumber) const;

private:
    bool Item(std::string& element, std::string& problem) const;
    std::optional<std::string> StartCell(const FootprintTable::Footprint& print, const std::string& element) const;
    static void WriteStartCell(std::string& tag, std::string& body, const std::string& start);
    void Grids(std::string& levelText) const;

    Axes axes;
    const FootprintTable& kinds;
    static constexpr int columns = GroundMap::kColumns;
    static constexpr int rows = GroundMap::kRows;
};
