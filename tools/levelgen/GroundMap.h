#pragma once

#include <algorithm>
#include <string>
#include <vector>

// A level's ground as its author draws it: one character per board cell,
// the one source the level's passability rows and its background picture
// are both made from, so that what a player sees walkable is walkable.
//   .  open ground (grass)     =  road
//   T  forest   R  rock   ~  water   ^  cliff   (all blocked)
//   H  a bridge's deck over water: blocked ground like the water under it,
//      since the level's bridge item carries the workers across; its front
//      rail stands in the over-image, over whoever crosses
// Lines starting with '#' are comments.
class GroundMap {
public:
    static constexpr int kColumns = 64;
    static constexpr int kRows = 44;

    // False with a line-numbered problem when the text is not a whole map.
    bool Parse(const std::string& text, std::string& problem);
    // Also reads the episode from the level file beside the map
    // ("<level>.xml" by "<level>.ground"), which chooses the ground's look.
    bool Load(const std::string& path, std::string& problem);

    // Off the map counts as the nearest cell on it, so edges paint plainly.
    // Inline: the painters ask it many times for every pixel.
    char At(int row, int column) const
    {
        if (rows.empty())
            return 'R';
        row = std::clamp(row, 0, kRows - 1);
        column = std::clamp(column, 0, kColumns - 1);
        return rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
    // A bridge's deck is walkable ground under the bridge item, which holds
    // its cells until a worker has built it and it leaves the board.
    static bool IsWalkableKind(char kind) { return kind == '.' || kind == '=' || kind == 'H'; }
    // Water, open or under a bridge's deck.
    static bool IsWaterKind(char kind) { return kind == '~' || kind == 'H'; }
    bool IsWalkable(int row, int column) const { return IsWalkableKind(At(row, column)); }
    // The row as the level file's passabilities carry it: '1' walkable.
    std::string PassabilityRow(int row) const;
    int BlockedCount() const;

    // The episode look the level's settings choose: its episode section and
    // number, read from the level file beside the map ("levelNN.xml").
    // Without them the map paints the first episode's meadow.
    bool ReadLook(const std::string& levelPath, std::string& problem);
    void SetLook(const std::string& episodeSection, int levelNumber);
    // The level's `episode_section`; empty when the map was given as text
    // or its level file names none.
    const std::string& Episode() const { return episode; }
    int LevelNumber() const { return levelNumber; }

private:
    std::vector<std::string> rows;
    std::string episode;
    int levelNumber = 0;
};
