// k3_levelmirror <folder holding xml/> <level, e.g. level22> <lr|tb|both>
// Turns the level over in place: its ground map, its level file and its
// steps in the tutorial file. Paint its ground again afterwards:
//   k3_levelgen --only <level> <folder>

#include "tools/levelgen/GroundMap.h"
#include "tools/levelmirror/FootprintTable.h"
#include "tools/levelmirror/LevelMirror.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace {

// Replaces the whole file, in binary mode so that line ends go out exactly as text holds them. The
// flush comes before the result is taken, because a write error may show only when the buffer is
// emptied; a file that could not be opened gives false too.
bool Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "k3_levelmirror: %s\n", what.c_str());
    return 1;
}

// Takes the first episode_section attribute in the text, so episode_section="3" gives 3; a level
// without one gives an empty string.
std::string Episode(const std::string& levelText)
{
    static const std::regex section(R"re(episode_section="([^"]*)")re");
    std::smatch found;
    return std::regex_search(levelText, found, section) ? found[1].str() : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong number of arguments leaves the name empty, so it fails the same test as a misspelt
    // axis and argv[1] and argv[2] are not touched.
    const std::string axesName = argc == 4 ? argv[3] : "";
    if (axesName != "lr" && axesName != "tb" && axesName != "both") {
        std::fprintf(stderr, "usage: k3_levelmirror <folder holding xml/> <level> <lr|tb|both>\n");
        return 2;
    }
    const std::string root = argv[1], level = argv[2];
    const std::string mapPath = root + "/xml/levels/" + level + ".ground", levelPath = root + "/xml/levels/" + level + ".xml";
    const std::string templatesPath = root + "/xml/levels/templates.xml", tutorialPath = root + "/xml/tutorial.xml";
    std::string map, levelText, templates, tutorial, problem;
    for (const auto& [path, text] : { std::pair { &mapPath, &map }, { &levelPath, &levelText },
                                      { &templatesPath, &templates }, { &tutorialPath, &tutorial } })
        if (!GroundMap::ReadText(*path, *text, problem))
            return Fail(*path + ": " + problem);

    FootprintTable kinds;
    kinds.Read(templates, Episode(levelText));
    // The first flag is set for lr and both, the second for tb and both: lr gives { true, false }.
    const LevelMirror mirror({ axesName != "tb", axesName != "lr" }, kinds);
    if (!mirror.Ground(map, problem))
        return Fail(mapPath + ": " + problem);
    if (!mirror.Level(levelText, problem))
        return Fail(levelPath + ": " + problem);
    // Keeps just the digits, so level22 gives 22. If they yield no number, the tutorial text is
    // written back as it was read.
    const std::string digits = std::regex_replace(level, std::regex(R"re(\D)re"), "");
    if (const std::optional<int> number = FootprintTable::ParseNumber(digits))
        mirror.Tutorial(tutorial, *number);
    // Writing waits until the ground map and the level have both been turned over in memory, so a
    // failure in either leaves the files on disk as they were.
    if (!Write(mapPath, map) || !Write(levelPath, levelText) || !Write(tutorialPath, tutorial))
        return Fail("cannot write the level's files under " + root);
    std::printf("%s turned over; paint its ground again: k3_levelgen --only %s %s\n", level.c_str(), level.c_str(),
                root.c_str());
    return 0;
}
