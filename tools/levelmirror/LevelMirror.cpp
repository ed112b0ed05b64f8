/*
 * Mirrors a level by editing its texts in place: regular expressions find the elements to change,
 * EachMatch swaps each for its rewritten form, and the text between them is copied through.
 * Ground, Level and Tutorial each work on a text of their own and share only the axes and the
 * footprint table, which is held by reference and must be filled first and outlive the mirror.
 * Level turns the items one at a time by their footprints, then the grids.
 */
#include "tools/levelmirror/LevelMirror.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <vector>

namespace {

std::string Attribute(const std::string& element, const std::string& name)
{
    // The word boundary keeps a search for x from matching inside sx. A missing attribute and an
    // empty one both give an empty string.
    const std::regex value("\\b" + name + R"re(="([^"]*)")re");
    std::smatch found;
    return std::regex_search(element, found, value) ? found[1].str() : std::string();
}

// Sets the attribute on the element's own tag, adding it before the tag's end.
void SetAttribute(std::string& tag, const std::string& name, const std::string& value)
{
    const std::regex present("\\b" + name + R"re(="[^"]*")re");
    if (std::regex_search(tag, present)) {
        // The value is read as a replacement format, where a dollar sign is special; the callers
        // here pass only digits, minus signs and semicolons.
        tag = std::regex_replace(tag, present, name + "=\"" + value + "\"", std::regex_constants::format_first_only);
        return;
    }
    const size_t end = tag.size() - (tag.ends_with("/>") ? 2 : 1);
    tag.insert(end, " " + name + "=\"" + value + "\"");
}

// Replaces each match of `pattern` in `text` by what `change` makes of it.
template <typename Change>
void EachMatch(std::string& text, const std::regex& pattern, Change change)
{
    // The result grows in a string of its own because the matches point into text, which must not
    // change before the loop ends.
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        out.append(from, (*it)[0].first);
        out += change(*it);
        from = (*it)[0].second;
    }
    out.append(from, text.cend());
    text = std::move(out);
}

} // namespace

bool LevelMirror::Ground(std::string& mapText, std::string& problem) const
{
    std::istringstream in(mapText);
    std::vector<std::string> comments, cells;
    for (std::string line; std::getline(in, line);)
        (line.starts_with("#") ? comments : cells).push_back(line);
    // Blank lines at the end are not rows; one between rows fails the width check, as does a map
    // with no rows. On failure mapText is untouched.
    while (!cells.empty() && cells.back().empty())
        cells.pop_back();
    if (cells.empty() || std::any_of(cells.begin(), cells.end(), [&](const std::string& row) {
            return row.size() != cells.front().size();
        })) {
        problem = "the map's rows are not all as wide as its first";
        return false;
    }
    if (axes.leftRight)
        for (std::string& row : cells)
            std::reverse(row.begin(), row.end());
    if (axes.topBottom)
        std::reverse(cells.begin(), cells.end());
    mapText.clear();
    for (const std::vector<std::string>* part : { &comments, &cells })
        for (const std::string& line : *part)
            mapText += line + "\n";
    return true;
}

bool LevelMirror::Level(std::string& levelText, std::string& problem) const
{
    // An item is its own tag, with its gamevalues when it has any.
    static const std::regex item(R"re(<item\b[^>]*/>|<item\b[^>]*>[\s\S]*?</item>)re");
    bool known = true;
    EachMatch(levelText, item, [&](const std::smatch& found) {
        std::string element = found[0].str();
        // Item runs before known is tested, so one failure does not stop the other items. After a
        // false result problem names the last item that failed, and the text is already partly
        // mirrored.
        known = Item(element, problem) && known;
        return element;
    });
    Grids(levelText);
    return known;
}

bool LevelMirror::Item(std::string& element, std::string& problem) const
{
    const std::string kind = Attribute(element.substr(0, element.find('>')), "name");
    const FootprintTable::Footprint* print = kinds.Find(kind);
    if (!print) {
        problem = "item '" + kind + "' has no template: its cells are not known";
        return false;
    }
    const size_t tagEnd = element.find('>') + 1;
    std::string tag = element.substr(0, tagEnd), body = element.substr(tagEnd);
    const std::optional<int> x = FootprintTable::ParseNumber(Attribute(tag, "x"));
    const std::optional<int> y = FootprintTable::ParseNumber(Attribute(tag, "y"));
    if (!x || !y) {
        problem = "item '" + kind + "' has no cell (whole numbers x and y)";
        return false;
    }
    const std::optional<std::string> start = StartCell(*print, element);
    // The cells the item covers land where the mirror puts them.
    if (axes.leftRight)
        SetAttribute(tag, "x", std::to_string(columns - 1 - *x - print->firstColumn - print->lastColumn));
    // The covered rows swap ends, so both offsets are subtracted. With 10 rows, an item at y 2
    // with offsets 0 to 1 fills rows 2 and 3; they land on 6 and 7, and 10 - 1 - 2 - 0 - 1 gives y
    // 6.
    if (axes.topBottom)
        SetAttribute(tag, "y", std::to_string(rows - 1 - *y - print->firstRow - print->lastRow));
    if (start)
        WriteStartCell(tag, body, *start);
    element = tag + body;
    return true;
}

// The item's start cell where the mirror puts it, as an offset to write on
// the item, empty where the template's own is right again; nothing when the
// item has none or keeps the one it has.
std::optional<std::string> LevelMirror::StartCell(const FootprintTable::Footprint& print, const std::string& element) const
{
    const std::string own = Attribute(element.substr(element.find('>')), "start_cell");
    const std::optional<FootprintTable::Offset> start = own.empty() ? print.start : FootprintTable::ParseOffset(own);
    if (!start)
        return std::nullopt;
    // The offset turns within the footprint, as the item's cell moves too: over columns 0 to 2, a
    // start at -1, just left of the item, becomes 2 - (-1) = 3, just right of it.
    FootprintTable::Offset turned = *start;
    if (axes.leftRight)
        turned.first = print.firstColumn + print.lastColumn - start->first;
    if (axes.topBottom)
        turned.second = print.firstRow + print.lastRow - start->second;
    // At the template's own offset nothing needs writing, unless the item carries an override,
    // which the empty string tells WriteStartCell to remove.
    if (turned == print.start)
        return own.empty() ? std::nullopt : std::optional<std::string>(std::string());
    return std::to_string(turned.first) + ";" + std::to_string(turned.second);
}

// Sets the item's start cell in its gamevalues, or takes it out when
// `start` is empty; an item left with no gamevalues closes its own tag.
void LevelMirror::WriteStartCell(std::string& tag, std::string& body, const std::string& start)
{
    static const std::regex values(R"re(<gamevalues\b[^>]*>)re");
    // The leading space is part of the match, so taking out the only attribute leaves exactly the
    // bare element that the last test compares with.
    static const std::regex startCell(R"re( start_cell="[^"]*")re");
    std::smatch found;
    if (std::regex_search(body, found, values)) {
        std::string own = found[0].str();
        if (start.empty())
            own = std::regex_replace(own, startCell, "");
        else
            SetAttribute(own, "start_cell", start);
        body = found.prefix().str() + own + found.suffix().str();
    } else if (!start.empty()) {
        tag.replace(tag.size() - 2, 2, ">");
        body = "<gamevalues start_cell=\"" + start + "\"/></item>";
    }
    if (body == "<gamevalues/></item>") {
        tag.replace(tag.size() - 1, 1, "/>");
        body.clear();
    }
}

void LevelMirror::Grids(std::string& levelText) const
{
    // The back reference ends a grid at the closing tag of its own name.
    static const std::regex grid(R"re(<(\w+) columns="\d+" rows="\d+">[\s\S]*?</\1>)re");
    static const std::regex row(R"re(<row tiles="([^"]*)"/>)re");
    EachMatch(levelText, grid, [&](const std::smatch& found) {
        std::string block = found[0].str();
        std::vector<std::string> tiles;
        for (std::sregex_iterator it(block.begin(), block.end(), row), end; it != end; ++it)
            tiles.push_back((*it)[1].str());
        if (axes.leftRight)
            for (std::string& line : tiles)
                std::reverse(line.begin(), line.end());
        if (axes.topBottom)
            std::reverse(tiles.begin(), tiles.end());
        size_t next = 0;
        // The same pattern finds the rows again in the same order, so next stays within tiles.
        EachMatch(block, row, [&](const std::smatch&) { return "<row tiles=\"" + tiles[next++] + "\"/>"; });
        return block;
    });
}

void LevelMirror::Tutorial(std::string& tutorialText, int levelNumber) const
{
    if (!axes.leftRight)
        return;
    // The quote after the number keeps level 1 from matching level 10.
    const std::regex level("<level index=\"" + std::to_string(levelNumber) + R"re("[\s\S]*?</level>)re");
    static const std::regex side(R"re((arrow_side\d*=")(left|right)")re");
    EachMatch(tutorialText, level, [&](const std::smatch& found) {
        std::string block = found[0].str();
        // Both sides change in one pass; replacing left by right and then right by left would
        // leave all these arrows pointing the same way.
        EachMatch(block, side, [](const std::smatch& arrow) {
            return arrow[1].str() + (arrow[2].str() == "left" ? "right" : "left") + "\"";
        });
        return block;
    });
}
