/*
 * Turns the text of the item templates into a map from kind to footprint: the bounding box of the
 * cells its patterns mark, plus an optional start cell. Read separates the level's own group from
 * the ungrouped templates and passes both through ReadTemplates; the first entry of a name stays,
 * so the order of the two passes decides which template wins. Matching is by regular expression,
 * so attributes must stand in the order the patterns spell.
 */
#include "tools/levelmirror/FootprintTable.h"

#include <charconv>
#include <regex>

namespace {

// The groups other than the level's own are taken out, so their templates
// cannot stand in for the ones the level registers.
std::string WithoutOtherEpisodes(const std::string& text, const std::string& episode, std::string& own)
{
    static const std::regex group(R"re(<templates episode="([^"]*)">[\s\S]*?</templates>)re");
    std::string rest;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), group), end; it != end; ++it) {
        rest.append(from, (*it)[0].first);
        if ((*it)[1].str() == episode)
            own += (*it)[0].str();
        // Skips the group even when it is the level's own, so the rest holds only ungrouped
        // templates.
        from = (*it)[0].second;
    }
    rest.append(from, text.cend());
    return rest;
}

FootprintTable::Footprint FootprintOf(const std::string& body)
{
    static const std::regex tile(R"re(<tile sx="(-?\d+)" sy="(-?\d+)" pattern="([01]+)")re");
    static const std::regex start(R"re(start_cell="([^"]*)")re");
    FootprintTable::Footprint print;
    bool any = false;
    for (std::sregex_iterator it(body.begin(), body.end(), tile), end; it != end; ++it) {
        const std::optional<int> column = FootprintTable::ParseNumber((*it)[1].str());
        const std::optional<int> row = FootprintTable::ParseNumber((*it)[2].str());
        if (!column || !row)
            continue;
        const std::string pattern = (*it)[3].str();
        for (size_t i = 0; i < pattern.size(); i++) {
            if (pattern[i] != '1')
                continue;
            // Cells count rightwards from sx: sx -1 with pattern 011 covers columns 0 and 1.
            const int at = *column + static_cast<int>(i);
            // The first covered cell sets the box outright; merging it with the zero defaults
            // would stretch columns 2 to 3 back to 0. With no covered cell the box stays the
            // item's own cell.
            print.firstColumn = any ? std::min(print.firstColumn, at) : at;
            print.lastColumn = any ? std::max(print.lastColumn, at) : at;
            print.firstRow = any ? std::min(print.firstRow, *row) : *row;
            print.lastRow = any ? std::max(print.lastRow, *row) : *row;
            any = true;
        }
    }
    std::smatch found;
    if (std::regex_search(body, found, start))
        print.start = FootprintTable::ParseOffset(found[1].str());
    return print;
}

} // namespace

void FootprintTable::Read(const std::string& templatesText, const std::string& episode)
{
    kinds.clear();
    std::string own;
    const std::string rest = WithoutOtherEpisodes(templatesText, episode, own);
    ReadTemplates(own);
    ReadTemplates(rest);
}

void FootprintTable::ReadTemplates(const std::string& text)
{
    // The self-closed form is tried first, so such a template does not swallow the next one.
    static const std::regex entry(R"re(<template name="([^"]+)"[^>]*?(/>|>([\s\S]*?)</template>))re");
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
        kinds.try_emplace((*it)[1].str(), FootprintOf((*it)[0].str()));
}

const FootprintTable::Footprint* FootprintTable::Find(const std::string& kind) const
{
    // The pointer leads into the map and holds until the next Read.
    const auto found = kinds.find(kind);
    return found == kinds.end() ? nullptr : &found->second;
}

std::optional<FootprintTable::Offset> FootprintTable::ParseOffset(const std::string& text)
{
    static const std::regex offset(R"re(\s*(-?\d+)\s*;\s*(-?\d+)\s*)re");
    std::smatch found;
    if (!std::regex_match(text, found, offset))
        return std::nullopt;
    const std::optional<int> column = ParseNumber(found[1].str()), row = ParseNumber(found[2].str());
    if (!column || !row)
        return std::nullopt;
    return Offset { *column, *row };
}

std::optional<int> FootprintTable::ParseNumber(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Leftover characters, as in 12a, and values beyond an int are refused.
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}
