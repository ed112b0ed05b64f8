#pragma once

#include <string>
#include <vector>

// A level's ground as its author draws it: one character per board cell,
// the one source the level's passability rows and its background picture
// are both made from, so that what a player sees walkable is walkable.
//   .  open ground (grass)     =  road
//   T  forest   R  rock   ~  water   ^  cliff   (all blocked)
// Lines starting with '#' are comments.
class GroundMap {
public:
    static constexpr int kColumns = 64;
    static constexpr int kRows = 44;

    // False with a line-numbered problem when the text is not a whole map.
    bool Parse(const std::string& text, std::string& problem);
    // Also reads the episode from the level file beside the map.
    bool Load(const std::string& path, std::string& problem);
    const std::string& Episode() const { return episode; }

    // Off the map counts as the nearest cell on it, so edges paint plainly.
    char At(int row, int column) const;
    static bool IsWalkableKind(char kind) { return kind == '.' || kind == '='; }
    bool IsWalkable(int row, int column) const { return IsWalkableKind(At(row, column)); }
    // The row as the level file's passabilities carry it: '1' walkable.
    std::string PassabilityRow(int row) const;
    int BlockedCount() const;

private:
    std::vector<std::string> rows;
    std::string episode;
};
