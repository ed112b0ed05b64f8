#pragma once

#include <string>
#include <utility>
#include <vector>

// What the valleys gain per level: for each level number 0 to 43 the pairs
// (base, new) of "res/xml/levels/achievements.xml", in file order. A valley
// item named base is replaced by the item named new once the level counts.
class AchievementsTable {
public:
    using Pair = std::pair<std::string, std::string>;
    static constexpr int kLevels = 44;
    static constexpr const char* kPath = "res/xml/levels/achievements.xml";

    AchievementsTable() : lists(kLevels) {}

    // Reads the file through the content files. When it cannot be loaded or
    // parsed the table stays as it was and false is returned. Pairs with an
    // empty text are skipped, and so are levels whose index the content's
    // rules refuse (logged; a level without an index is level 0).
    bool Load(const char* path = kPath);
    // The pairs of a level; empty for a number outside the table.
    const std::vector<Pair>& ForLevel(int level) const;

private:
    std::vector<std::vector<Pair>> lists;
};
