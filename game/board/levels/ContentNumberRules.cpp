#include "game/board/levels/ContentNumberRules.h"

#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

using Place = ContentNumberRules::Place;
using Form = ContentNumberRules::Form;
using Rule = ContentNumberRules::Rule;

// A stock holds at most 999 of a resource, so no amount an item gives or
// needs can be larger; times stay within an hour, counts within a thousand,
// which keeps every sum and product the game makes of them far from the
// 32-bit limits.
constexpr double kStock = 999;
constexpr double kHourMs = 3600000;
constexpr double kCount = 1000;
// Ten times the usual walking speed: faster, a worker passes several cells
// in one tick.
constexpr double kSpeed = 320;
// A level's board and the episode map below its top bar are 1024 by 714
// pixels; the map's decorations stand on 16-pixel cells.
constexpr double kBoardWidth = 1024;
constexpr double kBoardHeight = 714;
// What an item draws and is hit over lies near it: a point within twice the
// board's width of the item, a cell offset within the widest grid (64 by
// 44 cells), a cel within a thousand of a picture sheet. The hit tests square
// the distances these make, which stays far from the 32-bit limits.
constexpr double kOffsetPixels = 2048;
constexpr double kOffsetCells = 64;

constexpr Rule kRules[] = {
    // The opening stock, the level clock and the speeds of <settings>.
    { Place::Settings, "food", Form::CLiteral, 0, kStock },
    { Place::Settings, "wood", Form::CLiteral, 0, kStock },
    { Place::Settings, "stones", Form::CLiteral, 0, kStock },
    { Place::Settings, "gold", Form::CLiteral, 0, kStock },
    { Place::Settings, "water", Form::CLiteral, 0, kStock },
    { Place::Settings, "leveltime_ms", Form::CLiteral, 1, 1000000000 },
    { Place::Settings, "hourtime_ms", Form::CLiteral, 1, kHourMs },
    { Place::Settings, "bootstime_ms", Form::CLiteral, 0, kHourMs },
    { Place::Settings, "bonustime_ms", Form::CLiteral, 0, kHourMs },
    { Place::Settings, "weather_latency_ms", Form::CLiteral, 0, kHourMs },
    { Place::Settings, "weather_duration_ms", Form::CLiteral, 0, kHourMs },
    { Place::Settings, "weather_pause_min_ms", Form::CLiteral, 0, kHourMs },
    { Place::Settings, "weather_pause_max_ms", Form::CLiteral, 0, kHourMs },
    { Place::Settings, "min_time_worker_in_building", Form::CLiteral, 0, kHourMs },
    // 0 stands for the usual speed.
    { Place::Settings, "worker_speed", Form::Fraction, 0, kSpeed },
    { Place::Settings, "bonus_speed", Form::Fraction, 0, kSpeed },

    // What items give and cost, how long they work, how many they hold.
    { Place::GameValues, "need_food", Form::Decimal, 0, kStock },
    { Place::GameValues, "need_wood", Form::Decimal, 0, kStock },
    { Place::GameValues, "need_stones", Form::Decimal, 0, kStock },
    { Place::GameValues, "need_gold", Form::Decimal, 0, kStock },
    { Place::GameValues, "need_water", Form::Decimal, 0, kStock },
    { Place::GameValues, "r_need_food", Form::Decimal, 0, kStock },
    { Place::GameValues, "r_need_wood", Form::Decimal, 0, kStock },
    { Place::GameValues, "r_need_stones", Form::Decimal, 0, kStock },
    { Place::GameValues, "r_need_gold", Form::Decimal, 0, kStock },
    { Place::GameValues, "r_need_water", Form::Decimal, 0, kStock },
    { Place::GameValues, "gives_food", Form::Decimal, 0, kStock },
    { Place::GameValues, "gives_wood", Form::Decimal, 0, kStock },
    { Place::GameValues, "gives_stones", Form::Decimal, 0, kStock },
    { Place::GameValues, "gives_gold", Form::Decimal, 0, kStock },
    { Place::GameValues, "gives_water", Form::Decimal, 0, kStock },
    { Place::GameValues, "add_value", Form::Decimal, 0, kStock },
    { Place::GameValues, "time_for_action_ms", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "build_time_ms", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "gen_time", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "gen_time_min_ms", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "gen_time_max_ms", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "start_latency", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "start_latency_min", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "start_latency_max", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "no_anim_time_min", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "no_anim_time_max", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "effect_gen_time_min", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "effect_gen_time_max", Form::Decimal, 0, kHourMs },
    { Place::GameValues, "units", Form::Decimal, 0, kCount },
    { Place::GameValues, "anim_count", Form::Decimal, 0, kCount },
    { Place::GameValues, "repeat_count*", Form::Decimal, 0, kCount },
    { Place::GameValues, "bonus_count", Form::Decimal, 0, kCount },
    { Place::GameValues, "dialog_frame", Form::Decimal, 0, kCount },
    { Place::GameValues, "index", Form::Decimal, 0, kCount },
    { Place::GameValues, "level", Form::Decimal, 0, 100 },
    { Place::GameValues, "max_level", Form::Decimal, 0, 100 },
    // Column and row offsets from the item's cell. A transport cell at -1000
    // or less would stand for a cell of the board counted from its corner,
    // which such a number never names.
    { Place::GameValues, "start_cell", Form::Point, -kOffsetCells, kOffsetCells },
    { Place::GameValues, "top_cell", Form::Point, -kOffsetCells, kOffsetCells },
    { Place::GameValues, "transport_cell", Form::Point, -kOffsetCells, kOffsetCells },
    // A spawner's weights are summed and drawn from.
    { Place::GameValues, "probabilities", Form::List, 0, kCount },

    // The picture's cels and rows, the row it is drawn in and the points
    // the item draws and is clicked at, relative to its cell.
    { Place::Item, "floor_y", Form::Decimal, -kOffsetCells, kOffsetCells },
    { Place::Item, "frame", Form::Decimal, 0, kCount },
    { Place::Item, "frame2", Form::Decimal, 0, kCount },
    { Place::Item, "frames_seq", Form::Decimal, 0, kCount },
    { Place::Item, "anim_pnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "bar_pnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "check_pnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "effect_pnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "gbar_pnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "image_spnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "mpoint1", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "sel_pnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    { Place::Item, "uanim_pnt", Form::Point, -kOffsetPixels, kOffsetPixels },
    // A cell of the largest grid; the level's own grid is held to its items
    // once it is read.
    { Place::LevelItem, "x", Form::Decimal, 0, kOffsetCells - 1 },
    { Place::LevelItem, "y", Form::Decimal, 0, 43 },
    // Tiles and boxes are read as C literals, as every plain XML integer.
    { Place::Tile, "sx", Form::CLiteral, -kOffsetCells, kOffsetCells },
    { Place::Tile, "sy", Form::CLiteral, -kOffsetCells, kOffsetCells },
    { Place::Bounds, "x", Form::CLiteral, -kOffsetPixels, kOffsetPixels },
    { Place::Bounds, "y", Form::CLiteral, -kOffsetPixels, kOffsetPixels },
    { Place::Bounds, "w", Form::CLiteral, 0, kOffsetPixels },
    { Place::Bounds, "h", Form::CLiteral, 0, kOffsetPixels },

    // 0 or nothing counts to 1 for the game; written, a count says what it means.
    { Place::Task, "complete_count", Form::CLiteral, 1, 1000000 },
    { Place::Animals, "gen_min_ms", Form::CLiteral, 0, kHourMs },
    { Place::Animals, "gen_max_ms", Form::CLiteral, 0, kHourMs },
    { Place::Animals, "latency_ms", Form::CLiteral, 0, kHourMs },
    { Place::Animals, "shots_count", Form::CLiteral, 0, kCount },

    { Place::Globals, "LAVA_ALPHA", Form::CLiteral, 0, 255 },
    { Place::Globals, "SHADE_COLOR_VALUE", Form::CLiteral, 0, 255 },
    { Place::Globals, "S_*", Form::CLiteral, 0, 100000 },
    { Place::Globals, "TELEPORT_TIME", Form::CLiteral, 0, kHourMs },
    { Place::Globals, "TIMEBAR_TUT_WAIT_TIME", Form::CLiteral, 0, kHourMs },
    { Place::Globals, "BOOST_PER_BUILDING_LEVEL", Form::Fraction, 0, 10 },
    // A transport's factor on the walk: 0 would stop the worker for ever.
    { Place::Globals, "*_COEFF", Form::Fraction, 0.01, 1000 },
    { Place::Globals, "TIMEBAR_TUT_X", Form::Fraction, 0, kBoardWidth },
    { Place::Globals, "TIMEBAR_TUT_Y", Form::Fraction, 0, kBoardHeight },

    { Place::MapPoint, "x", Form::Fraction, 0, kBoardWidth },
    { Place::MapPoint, "y", Form::Fraction, 0, kBoardHeight },
    { Place::MapItem, "x", Form::Decimal, 0, kBoardWidth / 16 },
    { Place::MapItem, "y", Form::Decimal, 0, 44 }, // whole cells: 714 / 16

    // A page lasts a moment at least: its layers move by their way over its time.
    { Place::ComicsPage, "time_ms", Form::Decimal, 1, 600000 },
    { Place::ComicsPage, "latency_ms", Form::Decimal, 0, 600000 },
    // Percent of the picture's size; 0 stands for 100.
    { Place::ComicsLayer, "zoom_start", Form::Fraction, 0, 1000 },
    { Place::ComicsLayer, "zoom_end", Form::Fraction, 0, 1000 },

    { Place::Achievements, "index", Form::Decimal, 1, 43 },
};

// "repeat_count*" matches "repeat_count2", "*_COEFF" matches "ROPE_COEFF".
bool KeyMatches(std::string_view pattern, std::string_view key)
{
    if (!pattern.empty() && pattern.back() == '*') {
        pattern.remove_suffix(1);
        return key.size() > pattern.size() && key.substr(0, pattern.size()) == pattern;
    }
    if (!pattern.empty() && pattern.front() == '*') {
        pattern.remove_prefix(1);
        return key.size() > pattern.size() && key.substr(key.size() - pattern.size()) == pattern;
    }
    return pattern == key;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A sign and up to 18 digits, nothing else: no blanks, no trailing text.
bool ReadDecimal(std::string_view text, double& value)
{
    size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == start || text.size() - start > 18)
        return false;
    long long number = 0;
    for (size_t i = start; i < text.size(); i++) {
        if (!IsDigit(text[i]))
            return false;
        number = number * 10 + (text[i] - '0');
    }
    value = static_cast<double>(text[0] == '-' ? -number : number);
    return true;
}

// As the C library reads a literal with base detection, all of the text.
bool ReadCLiteral(std::string_view text, double& value)
{
    const std::string copy(text);
    if (copy.empty() || !(IsDigit(copy[0]) || copy[0] == '-' || copy[0] == '+'))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(copy.c_str(), &end, 0);
    if (errno != 0 || end != copy.c_str() + copy.size())
        return false;
    value = static_cast<double>(number);
    return true;
}

bool ReadFraction(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 40)
        return false;
    return Vela::StringToDouble(text, value) && std::isfinite(value);
}

bool Read(Form form, std::string_view text, double& value)
{
    switch (form) {
    case Form::CLiteral:
        return ReadCLiteral(text, value);
    case Form::Fraction:
        return ReadFraction(text, value);
    default:
        return ReadDecimal(text, value);
    }
}

bool FitsOne(const Rule& rule, std::string_view text)
{
    double value = 0;
    return Read(rule.form, text, value) && value >= rule.least && value <= rule.most;
}

// Every piece between the separators, none empty, within the range.
bool FitsEach(const Rule& rule, std::string_view text, char separator)
{
    for (;;) {
        const size_t end = text.find(separator);
        if (!FitsOne(rule, text.substr(0, end)))
            return false;
        if (end == std::string_view::npos)
            return true;
        text.remove_prefix(end + 1);
    }
}

bool Fits(const Rule& rule, std::string_view text)
{
    switch (rule.form) {
    case Form::Point: {
        const size_t split = text.find(';');
        return split != std::string_view::npos && FitsEach(rule, text, ';') && text.find(';', split + 1) == text.npos;
    }
    case Form::List:
        return FitsEach(rule, text, ',');
    default:
        return FitsOne(rule, text);
    }
}

const char* FormWords(Form form)
{
    switch (form) {
    case Form::Fraction:
        return "a number";
    case Form::Point:
        return "two whole numbers";
    case Form::List:
        return "whole numbers";
    default:
        return "a whole number";
    }
}

const char* FormEnding(Form form)
{
    return form == Form::Point ? " written \"x;y\"" : form == Form::List ? " split by ','" : "";
}

std::string Prefixed(const std::string& what, const std::string& problem)
{
    return what.empty() ? problem : what + " " + problem;
}

std::string Shown(double bound)
{
    std::string text = std::to_string(bound);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

std::span<const ContentNumberRules::Rule> ContentNumberRules::All()
{
    return kRules;
}

const ContentNumberRules::Rule* ContentNumberRules::Find(Place place, std::string_view key)
{
    for (const Rule& rule : kRules)
        if (rule.place == place && KeyMatches(rule.key, key))
            return &rule;
    return nullptr;
}

std::string ContentNumberRules::Problem(const Rule& rule, std::string_view key, std::string_view text)
{
    if (Fits(rule, text))
        return std::string();
    return std::string(key) + " '" + std::string(text) + "' is not " + FormWords(rule.form) + " from "
        + Shown(rule.least) + " to " + Shown(rule.most) + FormEnding(rule.form);
}

std::vector<std::string> ContentNumberRules::CheckAttributes(Place place, const pugi::xml_node& element,
                                                             const std::string& what)
{
    std::vector<std::string> problems;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const Rule* rule = Find(place, attribute.name());
        if (!rule)
            continue;
        std::string problem = Problem(*rule, attribute.name(), attribute.value());
        if (!problem.empty())
            problems.push_back(Prefixed(what, problem));
    }
    return problems;
}

std::vector<std::string> ContentNumberRules::CheckValues(Place place, const std::map<std::string, std::string>& values,
                                                         const std::string& what)
{
    std::vector<std::string> problems;
    for (const auto& [key, text] : values) {
        const Rule* rule = Find(place, key);
        if (!rule)
            continue;
        std::string problem = Problem(*rule, key, text);
        if (!problem.empty())
            problems.push_back(Prefixed(what, problem));
    }
    return problems;
}

std::vector<std::string> ContentNumberRules::CheckItemElement(const pugi::xml_node& element, bool levelItem,
                                                             const std::string& what)
{
    std::vector<std::string> problems = CheckAttributes(Place::Item, element, what);
    auto add = [&problems](std::vector<std::string> more) {
        problems.insert(problems.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    if (levelItem)
        add(CheckAttributes(Place::LevelItem, element, what));
    add(CheckAttributes(Place::GameValues, element.child("gamevalues"), Prefixed(what, "gamevalues")));
    add(CheckAttributes(Place::Bounds, element.child("bounds"), Prefixed(what, "bounds")));
    for (const pugi::xml_node& tile : element.child("tiles").children("tile"))
        add(CheckAttributes(Place::Tile, tile, Prefixed(what, "tile")));
    return problems;
}

std::vector<std::string> ContentNumberRules::CheckGlobals(const pugi::xml_node& globals)
{
    std::vector<std::string> problems;
    for (const pugi::xml_node& element : globals.children()) {
        const std::string kind = element.name();
        if (kind != "Integer" && kind != "Float")
            continue;
        const std::string id = element.attribute("id").value();
        const Rule* rule = Find(Place::Globals, id);
        if (!rule)
            continue;
        std::string problem = Problem(*rule, "value", element.attribute("value").value());
        if (!problem.empty())
            problems.push_back(kind + " '" + id + "' " + problem);
    }
    return problems;
}

std::vector<std::string> ContentNumberRules::CheckGlobalsFile(const std::string& path)
{
    pugi::xml_document document;
    if (!Vela::LoadXmlFile(document, path.c_str()))
        return {};
    return CheckGlobals(document.child("globals"));
}
