/*
 * Load lists the campaign's level files, reads the tutorial once into a map by level number, and
 * joins the two into one Level record per file.
 */
#include "tools/contentcheck/LevelTexts.h"

#include "framework/util/XmlFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

namespace {

constexpr const char* kLevelsFolder = "res/xml/levels";
constexpr const char* kTutorialPath = "res/xml/tutorial.xml";

// The tutorial's step texts by level number.
std::map<int, std::vector<std::string>> TutorialSteps()
{
    // Steps keep their document order within a level. An unreadable tutorial gives an empty map,
    // so the levels simply have no steps.
    std::map<int, std::vector<std::string>> steps;
    pugi::xml_document document;
    if (!Vela::LoadXmlFile(document, kTutorialPath))
        return steps;
    for (const pugi::xml_node& level : document.child("tutorials").children("level"))
        for (const pugi::xml_node& step : level.children("t"))
            steps[level.attribute("index").as_int()].push_back(step.attribute("text").value());
    return steps;
}

} // namespace

std::vector<LevelTexts::Level> LevelTexts::Load()
{
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    // The whole name must match: "level07.xml" does, "level7.xml" does not.
    for (const auto& entry : std::filesystem::directory_iterator(kLevelsFolder, failure))
        if (std::regex_match(entry.path().filename().string(), std::regex("level[0-9]{2}\\.xml")))
            files.push_back(entry.path());
    // Directory order is unspecified; with two digits in each name, sorting by path is sorting by
    // number.
    std::sort(files.begin(), files.end());
    const std::map<int, std::vector<std::string>> steps = TutorialSteps();
    std::vector<Level> levels;
    for (const std::filesystem::path& file : files) {
        pugi::xml_document document;
        if (!Vela::LoadXmlFile(document, file.string().c_str()))
            continue;
        Level level { file.generic_string(), {}, {} };
        const pugi::xml_node root = document.child("root");
        if (const char* pretext = root.child("settings").attribute("pretext").value(); *pretext)
            level.shown.push_back(pretext);
        // Dropping the five letters of "level" leaves "07", which becomes 7. The name pattern
        // above guarantees digits here, so `stoi` cannot throw.
        const auto own = steps.find(std::stoi(file.stem().string().substr(5)));
        if (own != steps.end())
            level.shown.insert(level.shown.end(), own->second.begin(), own->second.end());
        for (const pugi::xml_node& task : root.child("taskslist").children("task"))
            level.tasks.push_back(task.attribute("text").value());
        levels.push_back(std::move(level));
    }
    return levels;
}
