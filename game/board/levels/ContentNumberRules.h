#pragma once

#include <map>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one rule set for every number the content writes: for each place a
// number is written (a level's settings, a template's or level item's game
// values, ...) and each attribute there, how the game reads the text and the
// range it can compute with. The game's loaders refuse a value outside its
// rule as broken content before anything computes with it, and the content
// validator reports the same values with the same words, so what the
// validator calls sound is what the game plays.
class ContentNumberRules {
public:
    // Where a number is written; each place reads its numbers its own way.
    enum class Place {
        Settings,     // a level's <settings>
        GameValues,   // a template's or a level item's <gamevalues>
        Item,         // a template's or a level item's own attributes
        LevelItem,    // a level item's cell ("x", "y")
        Tile,         // a template's <tiles><tile>
        Bounds,       // a template's <bounds>
        Task,         // a level's <taskslist><task>
        Animals,      // a level's <animals>
        Globals,      // "res/xml/globals.xml", by id
        MapPoint,     // a point of the episode map, in pixels
        MapItem,      // a decoration of the episode map, in cells
        ComicsPage,   // a comics page's <comics>
        ComicsLayer,  // a comics page's <layer>
        Achievements, // "res/xml/levels/achievements.xml" <level>
    };
    // How the game turns the text into a number.
    enum class Form {
        Decimal,  // a whole decimal number ("12")
        CLiteral, // a C integer literal, base by prefix ("0x1F", "017", "12")
        Fraction, // a decimal number with an optional fraction ("2.5")
        Point,    // two whole decimal numbers split by ';' ("32;-8")
        List,     // whole decimal numbers split by ',' ("2,1,1")
    };
    struct Rule {
        Place place;
        // The attribute's name (a global's id); a trailing '*' stands for
        // any ending ("repeat_count*" is "repeat_count1", ...).
        const char* key;
        Form form;
        double least;
        double most;
    };

    // Every rule, for tools that make content to test the rules against.
    static std::span<const Rule> All();
    // The rule of a key at a place; null when the game reads no number there.
    static const Rule* Find(Place place, std::string_view key);
    // Empty when the text is a number of the rule's form within its range;
    // otherwise "<key> '<text>' is not a whole number from <least> to <most>"
    // ("not a number" for fractions; points and lists name their form).
    static std::string Problem(const Rule& rule, std::string_view key, std::string_view text);

    // The problems of every attribute of the element with a rule at the
    // place, each prefixed with `what` and a blank ("settings food '-1' ...";
    // no prefix for an empty `what`).
    static std::vector<std::string> CheckAttributes(Place place, const pugi::xml_node& element, const std::string& what);
    // The same for a map of values by key (an item's game values).
    static std::vector<std::string> CheckValues(Place place, const std::map<std::string, std::string>& values,
                                                const std::string& what);
    // Every number a template's element (or a level item's, with its cell)
    // writes: its attributes, its game values, its tiles and its box, each
    // problem prefixed with `what` ("template 'farm' gamevalues units ...").
    static std::vector<std::string> CheckItemElement(const pugi::xml_node& element, bool levelItem,
                                                     const std::string& what);
    // Every Integer and Float of a globals document's root, by id.
    static std::vector<std::string> CheckGlobals(const pugi::xml_node& globals);
    // The same for the globals file at the path; none when it cannot be read
    // (the game then has no globals at all).
    static std::vector<std::string> CheckGlobalsFile(const std::string& path);
};
