/*
 * Checks the references held by the XML files around the levels, and adds a fault under a file's
 * path for each one that leads nowhere. Run starts the checks one after another; each opens its
 * own document and returns early when it cannot be read, so one bad file does not keep the next
 * check from running. References to texts, pictures and comics pages go through the ContentIndex,
 * while level files and splash pictures are looked up on disk. The achievements and the breaking
 * schedule are instead held against a level description loaded for the purpose.
 */
#include "tools/contentcheck/StoryFileCheck.h"

#include "framework/util/XmlFile.h"
#include "game/board/levels/LevelDescription.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <regex>

namespace {

constexpr const char* kMapPath = "res/xml/levels/map.xml";
constexpr const char* kAchievementsPath = "res/xml/levels/achievements.xml";
constexpr const char* kBrokenPath = "res/xml/broken.xml";
constexpr const char* kSplashPath = "res/splash.xml";
constexpr const char* kLevelListPath = "res/xml/levels/load_level.xml";

// The document, or a fault and false; a missing optional file is no fault.
bool Read(pugi::xml_document& document, const char* path, FaultList& faults, bool optional = false)
{
    pugi::xml_parse_result read = Vela::LoadXmlFile(document, path);
    // An optional file that is missing still gives false, only without a fault, so callers leave
    // their check in both cases. One that is there but does not parse is a fault like any other.
    if (read || (optional && read.status == pugi::status_file_not_found))
        return static_cast<bool>(read);
    faults.Add(path, std::string(read.description()) + " at byte " + std::to_string(read.offset));
    return false;
}

// Level numbers are plain decimals: "02" matches no level.
bool IsLevelNumber(const std::string& text)
{
    // The pattern has to match the whole text, so std::stoi sees one or two digits at most and can
    // neither throw nor overflow. "7" passes and "07", "0" and "7a" do not; the bound then drops
    // two-digit numbers past the last level.
    return std::regex_match(text, std::regex("[1-9][0-9]?")) && std::stoi(text) <= LevelDescription::kLastLevel;
}

// The tags a level's items carry, their own or their template's.
std::set<std::string> LevelTags(const LevelDescription& level)
{
    std::set<std::string> tags;
    for (const auto& item : level.items) {
        counted::ptr<ItemTemplate> base = level.GetTemplate(item->name);
        std::string tag = item->GetAttribute("tag");
        if (tag.empty() && base.IsValid())
            tag = base->GetAttribute("tag");
        if (!tag.empty())
            tags.insert(tag);
    }
    return tags;
}

// A description read without ending the program over its faults (the
// level checks report those).
bool LoadQuietly(LevelDescription& level, const std::string& name)
{
    std::vector<std::string> ignored;
    level.CollectContentErrors(&ignored);
    return level.LoadLevelFile(name);
}

} // namespace

void StoryFileCheck::Run(const ContentIndex& index, FaultList& faults)
{
    CheckComics(index, faults);
    // Called for its faults alone; the list of names is dropped here.
    MapLevels(faults);
    CheckAchievements(faults);
    CheckBrokenSchedule(faults);
    CheckSplash(faults);
    CheckLevelList(index, faults);
}

void StoryFileCheck::CheckComics(const ContentIndex& index, FaultList& faults)
{
    using Kind = ContentIndex::Kind;
    std::error_code failure;
    std::vector<std::filesystem::path> pages;
    // Given an error code, the iterator's constructor yields the end iterator instead of throwing,
    // so a folder that cannot be opened leaves the list of pages empty.
    for (const auto& entry : std::filesystem::directory_iterator(ContentIndex::kComicsFolder, failure))
        if (entry.path().extension() == ".xml")
            pages.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the faults in the same order from run to run.
    std::sort(pages.begin(), pages.end());
    for (const std::filesystem::path& file : pages) {
        const std::string where = file.generic_string();
        pugi::xml_document document;
        if (!Read(document, where.c_str(), faults))
            continue;
        pugi::xml_node page = document.child("comics");
        if (!page) {
            faults.Add(where, "has no <comics> element");
            continue;
        }
        // pugixml gives an empty string, not a null pointer, for an absent attribute, so reading
        // the first character tells both absent and empty. A page may therefore go without a
        // caption or a next page.
        if (*page.attribute("text").value())
            index.Check(Kind::Text, where, page.attribute("text").value(), faults);
        if (*page.attribute("next").value())
            index.Check(Kind::Comics, where, page.attribute("next").value(), faults);
        for (pugi::xml_node layer : page.children("layer"))
            if (*layer.attribute("image").value())
                index.Check(Kind::Image, where, layer.attribute("image").value(), faults);
    }
}

std::vector<std::string> StoryFileCheck::MapLevels(FaultList& faults)
{
    std::vector<std::string> levels;
    pugi::xml_document document;
    if (!Read(document, kMapPath, faults))
        return levels;
    auto points = document.child("map").child("dots").children("point");
    // Only the points' number counts, not what they hold: the third point stands for level03. A
    // missing <map> or <dots> gives an empty range, which ends in the "no points" fault below.
    const long count = std::distance(points.begin(), points.end());
    for (int number = 1; number <= count; number++) {
        // One fault covers all the surplus points, and leaving the loop keeps names past the last
        // level out of the list.
        if (number > LevelDescription::kLastLevel) {
            faults.Add(kMapPath, "has more points than the 43 levels");
            break;
        }
        char name[16];
        std::snprintf(name, sizeof name, "level%02d", number);
        // Added before the file is looked for, so the returned list also names levels whose file
        // is missing.
        levels.push_back(name);
        std::string file = std::string("res/xml/levels/") + name + ".xml";
        if (!std::filesystem::is_regular_file(file))
            faults.Add(kMapPath, "point " + std::to_string(number) + " stands for " + file + ", which is not there");
    }
    if (levels.empty())
        faults.Add(kMapPath, "has no points: no level can be opened");
    return levels;
}

void StoryFileCheck::CheckAchievements(FaultList& faults)
{
    pugi::xml_document document;
    LevelDescription valley;
    if (!Read(document, kAchievementsPath, faults) || !LoadQuietly(valley, "level_valley"))
        return;
    std::set<std::string> places;
    for (const auto& item : valley.items)
        places.insert(item->name);
    // The level numbers are checked with the other numbers (NumberFileCheck).
    for (pugi::xml_node level : document.child("root").child("levels").children("level")) {
        for (pugi::xml_node pair : level.children("a")) {
            std::string base = pair.attribute("base").value();
            std::string next = pair.attribute("new").value();
            // The two names are held to different rules: the base has to be an item placed in the
            // valley, while the new one needs only a template there.
            if (!places.count(base))
                faults.Add(kAchievementsPath, "base '" + base + "' is no item of level_valley.xml");
            if (!valley.GetTemplate(next).IsValid())
                faults.Add(kAchievementsPath, "new '" + next + "' names no template of the valley");
        }
    }
}

void StoryFileCheck::CheckBrokenSchedule(FaultList& faults)
{
    pugi::xml_document document;
    if (!Read(document, kBrokenPath, faults, true))
        return;
    for (pugi::xml_node level : document.child("broken").children("level")) {
        std::string index = level.attribute("index").value();
        LevelDescription description;
        char name[16];
        // A bad index is turned into 0 so that std::stoi is not run on it; the name "level00" that
        // results is not loaded, because the next condition tests the index first. Index "7" gives
        // "level07".
        std::snprintf(name, sizeof name, "level%02d", IsLevelNumber(index) ? std::stoi(index) : 0);
        if (!IsLevelNumber(index) || !LoadQuietly(description, name)) {
            faults.Add(kBrokenPath, "level index '" + index + "' names no level file");
            continue;
        }
        std::set<std::string> tags = LevelTags(description);
        // LevelTags leaves empty tags out, so an entry without a building_tag is a fault too.
        for (pugi::xml_node entry : level.children("b"))
            if (!tags.count(entry.attribute("building_tag").value()))
                faults.Add(kBrokenPath, std::string("building_tag '") + entry.attribute("building_tag").value()
                                            + "' is carried by no item of " + name + ".xml");
    }
}

void StoryFileCheck::CheckSplash(FaultList& faults)
{
    pugi::xml_document document;
    if (!Read(document, kSplashPath, faults))
        return;
    for (pugi::xml_node frame : document.child("splash").children("frame")) {
        std::string path = frame.attribute("image_path").value();
        // The path is used as written, relative to the working directory. A frame without an
        // image_path is a fault here, unlike a comics layer without an image.
        if (!std::filesystem::is_regular_file(path))
            faults.Add(kSplashPath, "picture file '" + path + "' is not there");
    }
}

void StoryFileCheck::CheckLevelList(const ContentIndex& index, FaultList& faults)
{
    pugi::xml_document document;
    if (!Read(document, kLevelListPath, faults, true))
        return;
    for (pugi::xml_node level : document.child("root").child("levels").children("level")) {
        // Picture and text are both optional: only a name that is given has to be known to the
        // index.
        if (*level.attribute("image").value())
            index.Check(ContentIndex::Kind::Image, kLevelListPath, level.attribute("image").value(), faults);
        if (*level.attribute("text").value())
            index.Check(ContentIndex::Kind::Text, kLevelListPath, level.attribute("text").value(), faults);
    }
}
