/*
 * Turns drawn ground text into a checked grid of cells and derives passability from it. Loading
 * runs in a fixed order: the map's text is read, the look is taken from the level file beside it,
 * and only then is the text parsed. A missing look falls back to an empty episode and number 0,
 * while unreadable or malformed map text makes the load fail with a message for the caller.
 */
#include "tools/levelgen/GroundMap.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

bool IsGroundKind(char kind)
{
    return std::string_view(".=TR~^H").find(kind) != std::string_view::npos;
}

} // namespace

bool GroundMap::Parse(const std::string& text, std::string& problem)
{
    rows.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        // Files are read in binary, so a CRLF ending leaves a '\r' that would count as a 65th
        // cell.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (static_cast<int>(line.size()) != kColumns) {
            problem = where + std::to_string(line.size()) + " cells, not " + std::to_string(kColumns);
            return false;
        }
        // The reported column counts from 0, while the line number counts from 1 and includes
        // skipped blank and comment lines.
        const auto bad = std::find_if_not(line.begin(), line.end(), IsGroundKind);
        if (bad != line.end()) {
            problem = where + "unknown ground '" + std::string(1, *bad) + "' in column "
                + std::to_string(bad - line.begin());
            return false;
        }
        rows.push_back(line);
    }
    if (static_cast<int>(rows.size()) != kRows) {
        problem = std::to_string(rows.size()) + " rows, not " + std::to_string(kRows);
        rows.clear();
        return false;
    }
    return true;
}

bool GroundMap::ReadText(const std::string& path, std::string& text, std::string& problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return false;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return true;
}

bool GroundMap::Load(const std::string& path, std::string& problem)
{
    std::string text;
    if (!ReadText(path, text, problem))
        return false;
    // The look comes from the level file beside the map ("<level>.xml" by
    // "<level>.ground"); a map without one paints the meadow.
    const size_t extension = path.rfind(".ground");
    std::string ignored;
    // Resetting here keeps a reused map from carrying over the look of the level loaded before;
    // the lookup's own message is dropped because a missing look is no failure.
    if (extension == std::string::npos || !ReadLook(path.substr(0, extension) + ".xml", ignored))
        SetLook("", 0);
    return Parse(text, problem);
}

std::string GroundMap::PassabilityRow(int row) const
{
    std::string out(kColumns, '0');
    for (int column = 0; column < kColumns; column++)
        out[static_cast<size_t>(column)] = IsWalkable(row, column) ? '1' : '0';
    return out;
}

int GroundMap::BlockedCount() const
{
    int count = 0;
    for (int row = 0; row < kRows; row++)
        for (int column = 0; column < kColumns; column++)
            count += IsWalkable(row, column) ? 0 : 1;
    return count;
}

bool GroundMap::ReadLook(const std::string& levelPath, std::string& problem)
{
    std::ifstream in(levelPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string level = text.str();
    const std::string key = "episode_section=\"";
    const size_t at = level.find(key);
    // An absent key and a value without its closing quote both end as npos, as does a file that
    // can't be opened, since its text stays empty.
    const size_t end = at == std::string::npos ? at : level.find('"', at + key.size());
    if (end == std::string::npos) {
        problem = levelPath + " names no episode_section";
        return false;
    }
    const std::string stem = std::filesystem::path(levelPath).stem().string();
    const size_t digits = stem.find_first_of("0123456789");
    // The number is the first run of digits in the file's stem: "level07.xml" gives 7, a stem
    // without digits 0.
    SetLook(level.substr(at + key.size(), end - at - key.size()),
            digits == std::string::npos ? 0 : std::atoi(stem.c_str() + digits));
    return true;
}

void GroundMap::SetLook(const std::string& episodeSection, int number)
{
    episode = episodeSection;
    levelNumber = number;
}
