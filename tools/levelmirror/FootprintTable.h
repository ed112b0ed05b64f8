#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

// The cells each item kind covers, from the item templates' text, as a level
// of one episode registers them: its episode's group first, then the
// templates outside any group, the first template of a name winning.
class FootprintTable {
public:
    // Offsets from an item's cell, column first, as "start_cell" writes them.
    using Offset = std::pair<int, int>;
    struct Footprint {
        int firstColumn = 0;
        int lastColumn = 0;
        int firstRow = 0;
        int lastRow = 0;
        // The template's "start_cell": a building's door, the cell a guard
        // shuts.
        std::optional<Offset> start;
    };

    // templatesText: the whole templates file; episode: the level's
    // `episode_section`, empty for none.
    void Read(const std::string& templatesText, const std::string& episode);
    // Null for a kind no template names.
    const Footprint* Find(const std::string& kind) const;
    // "1;-2" as the level files write a cell offset; nothing when it is not one.
    static std::optional<Offset> ParseOffset(const std::string& text);
    // A whole decimal number that fits an int; nothing otherwise.
    static std::optional<int> ParseNumber(const std::string& text);

private:
    void ReadTemplates(const std::string& text);

    std::map<std::string, Footprint> kinds;
};
