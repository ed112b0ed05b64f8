#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ItemTemplate;
class LevelDescription;

// Which levels meet each kind of item the game makes: a kind is met on a
// level when an item of it is placed there, when a building or a generator
// placed there makes it, or when it is the level's animal. A kind that no
// level meets is a kind nobody ever plays.
class KindTable {
public:
    // Type and subtype; "*" stands for a subtype none of the named ones of
    // the type, the catch-all every dispatch on subtypes has.
    using Kind = std::pair<std::string, std::string>;

    // Every kind the game makes, in the order the table prints them.
    static const std::vector<Kind>& Wanted();
    static Kind KindOf(const ItemTemplate& record);

    // Adds what one loaded level meets; item names no template matches are
    // added to unknownNames as "<level>: <name>".
    void AddLevel(const std::string& levelName, const LevelDescription& level, std::vector<std::string>& unknownNames);
    // The levels that meet a kind, by file stem, in order.
    std::set<std::string> LevelsOf(const Kind& kind) const;
    // The wanted kinds no level meets.
    std::vector<Kind> Missing() const;
    // One line per wanted kind: "type / subtype: level01 level04" or
    // "type / subtype: -" for a kind used nowhere.
    std::vector<std::string> Lines() const;

private:
    void Meet(const Kind& kind, const std::string& levelName);

    std::map<Kind, std::set<std::string>> levels;
};
