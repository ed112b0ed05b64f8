/*
 * Goes through the game's level content and gathers its faults as lines of text. Run first loads
 * the resource manifest and the string tables, because the id checks that follow look everything
 * up there; then it takes the template file, the tutorial's level numbers and the level files in
 * name order. CheckLevel loads a level through LevelDescription with a collector set, then hands
 * the result to the section checks. Faults end up in one shared list through Error, and Run
 * succeeds when that list is empty.
 */
#include "game/board/levels/LevelContentCheck.h"

#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "game/board/levels/ContentNumberRules.h"
#include "game/board/levels/ItemMakerTable.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

namespace {

constexpr const char* kLevelsFolder = "res/xml/levels";
constexpr const char* kTemplatesPath = "res/xml/levels/templates.xml";

// Template attributes that name pictures, texts and particle effects.
const char* const kImageKeys[] = { "image",       "image2",        "image_shadow", "animate_image",
                                   "doors_image", "animation",     "unit_animation" };
const char* const kTextKeys[] = { "text", "road_text", "r_text", "extra_text" };

// problem is filled in when the file cannot be read and is left alone otherwise, which is how the
// caller tells a broken file from one without ids. A file with no "Properties" element gives an
// empty set and no problem.
std::set<std::string> ReadStringIds(const std::string& path, std::string& problem)
{
    std::set<std::string> ids;
    pugi::xml_document document;
    pugi::xml_parse_result read = Vela::LoadXmlFile(document, path.c_str());
    if (!read) {
        problem = read.description();
        return ids;
    }
    for (pugi::xml_node entry : document.child("Properties").children())
        ids.insert(entry.attribute("id").value());
    return ids;
}

} // namespace

// Defined here because the header merely declares ResourceManager, and the unique_ptr member needs
// the complete class to delete it.
LevelContentCheck::LevelContentCheck() = default;
LevelContentCheck::~LevelContentCheck() = default;

void LevelContentCheck::Error(const std::string& where, const std::string& problem)
{
    errors.push_back(where + ": " + problem);
}

// Neither the errors nor the string tables are emptied at the start, so each run wants a fresh
// object: errors left from before would make LoadReferences return false.
bool LevelContentCheck::Run()
{
    if (LoadReferences()) {
        CheckTemplateFile();
        CheckTutorialFile();
        std::vector<std::string> names;
        std::error_code failure;
        // The error_code form turns a folder that cannot be opened into an empty loop with failure
        // set, where the plain form would throw.
        for (const auto& entry : std::filesystem::directory_iterator(kLevelsFolder, failure)) {
            std::string stem = entry.path().stem().string();
            // rfind with position 0 is a prefix test, so templates.xml is passed over. A file such
            // as level7.xml does get in, and CheckLevel then reports its name.
            if (entry.path().extension() == ".xml" && stem.rfind("level", 0) == 0)
                names.push_back(stem);
        }
        if (failure || names.empty())
            Error(kLevelsFolder, "no level files");
        // Directory order is unspecified; sorting keeps the order of the report the same from one
        // run to the next.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            CheckLevel(name);
    }
    return errors.empty();
}

bool LevelContentCheck::LoadReferences()
{
    // The id checks use the manifest without a null test, so LoadReferences has to come before
    // CheckTemplateFile and CheckLevel when the steps are called singly.
    manifest = std::make_unique<Vela::ResourceManager>();
    if (!manifest->ParseResourcesFile(L"res/xml/resources.xml")) {
        Error("res/xml/resources.xml", Vela::ConvertToString(manifest->GetErrorText()));
        return false;
    }
    pugi::xml_document languages;
    if (!Vela::LoadXmlFile(languages, "res/xml/languages.xml")) {
        Error("res/xml/languages.xml", "cannot be read");
        return false;
    }
    for (pugi::xml_node language : languages.child("languages").children("lang")) {
        std::string path = std::string("res/xml/") + language.attribute("filename").value();
        std::string problem;
        std::set<std::string> ids = ReadStringIds(path, problem);
        if (!problem.empty())
            Error(path, problem);
        // A table that could not be read is stored as well, with no ids. Its error makes the
        // return value false, and Run then compares no text with it.
        stringTables.emplace_back(path, std::move(ids));
    }
    return errors.empty();
}

void LevelContentCheck::CheckImage(const std::string& where, const std::string& id)
{
    if (!manifest->FindResource(Vela::ResourceManager::kImage, Vela::ConvertToWString(id)))
        Error(where, "image id '" + id + "' is not in the resource manifest");
}

void LevelContentCheck::CheckText(const std::string& where, const std::string& id)
{
    for (const auto& [path, ids] : stringTables)
        if (!ids.count(id))
            Error(where, "text id '" + id + "' is missing from " + path);
}

void LevelContentCheck::CheckTemplateFile()
{
    pugi::xml_document document;
    pugi::xml_parse_result read = Vela::LoadXmlFile(document, kTemplatesPath);
    if (!read) {
        Error(kTemplatesPath, read.description());
        return;
    }
    std::vector<ItemTemplate> all;
    pugi::xml_node root = document.child("root");
    for (pugi::xml_node group = root.child("templates"); group; group = group.next_sibling()) {
        for (const char* section : { "buildings", "resources", "different", "animals" }) {
            for (pugi::xml_node element = group.child(section).child("template"); element;
                 element = element.next_sibling()) {
                ItemTemplate record;
                record.ReadTemplateElement(element);
                std::string where = std::string(kTemplatesPath) + ": template '" + record.name + "'";
                if (record.name.empty())
                    Error(where, "has no name");
                // Animals are made by the animals' manager, not by the item factory.
                if (std::string(section) != "animals" && ItemMakerTable::ClassFor(record.type, record.subtype).empty())
                    Error(where, "type '" + record.type + "' and subtype '" + record.subtype + "' make no item");
                for (const char* key : kImageKeys)
                    if (!record.GetAttribute(key).empty())
                        CheckImage(where, record.GetAttribute(key));
                for (const char* key : kTextKeys)
                    if (!record.GetAttribute(key).empty())
                        CheckText(where, record.GetAttribute(key));
                for (const std::string& problem : ContentNumberRules::CheckItemElement(element, false, ""))
                    Error(where, problem);
                const std::string particle = record.GetAttribute("effect_name");
                if (!particle.empty() && !std::filesystem::is_regular_file("res/fx/" + particle + ".spray"))
                    Error(where, "particle effect '" + particle + "' has no file res/fx/" + particle + ".spray");
                all.push_back(record);
            }
        }
    }
    if (all.empty())
        Error(kTemplatesPath, "holds no templates");
    CheckUpgradeChains(all);
}

// Every next_level names a template, and no chain comes back to where it began.
void LevelContentCheck::CheckUpgradeChains(const std::vector<ItemTemplate>& all)
{
    // emplace keeps the first record of a name, so where several templates share one, the chain
    // follows the first in the file. An empty value marks the end of a chain.
    std::map<std::string, std::string> next;
    for (const ItemTemplate& record : all)
        next.emplace(record.name, record.GetGameValue("next_level"));
    for (const auto& [name, following] : next) {
        std::string where = std::string(kTemplatesPath) + ": template '" + name + "'";
        if (!following.empty() && !next.count(following))
            Error(where, "next_level '" + following + "' is no template");
        std::string current = following;
        // With A to B to C to A, the walk from A comes back to A and is reported. With D to B to C
        // to B, the walk from D never meets D again; the map holds three names, so it is stopped
        // once the step count passes 3. A name without a template ends the walk, as the entry
        // linking to it gets the error above.
        for (size_t steps = 0; !current.empty() && next.count(current); steps++) {
            if (current == name || steps > next.size()) {
                Error(where, "next_level links run in a circle");
                break;
            }
            // The loop's condition has just found current, so operator[] reads here and adds
            // nothing to the map being iterated.
            current = next[current];
        }
    }
}

void LevelContentCheck::CheckTutorialFile()
{
    const char* path = "res/xml/tutorial.xml";
    pugi::xml_document document;
    pugi::xml_parse_result read = Vela::LoadXmlFile(document, path);
    // The tutorial is optional; a file that is there must be readable.
    if (read.status == pugi::status_file_not_found)
        return;
    if (!read) {
        Error(path, read.description());
        return;
    }
    for (pugi::xml_node entry = document.child("tutorials").child("level"); entry; entry = entry.next_sibling()) {
        std::string index = entry.attribute("index").value();
        static const std::regex kPlainNumber("[1-9][0-9]?");
        bool plain = std::regex_match(index, kPlainNumber);
        // plain is tested first so that stoi sees one or two digits and cannot throw. "43" passes,
        // "50" is plain but too large, and a missing index arrives as an empty string and fails
        // the pattern.
        if (!plain || std::stoi(index) > LevelDescription::kLastLevel)
            Error(path, "level index '" + index + "' matches no level number (1 to 43, no leading zeros)");
    }
}

void LevelContentCheck::CheckLevel(const std::string& name)
{
    std::string where = std::string(kLevelsFolder) + "/" + name + ".xml";
    pugi::xml_document document;
    // The file is parsed once on its own for the byte offset of a fault, since LoadLevelFile below
    // answers with just true or false.
    pugi::xml_parse_result read = Vela::LoadXmlFile(document, where.c_str());
    if (!read) {
        Error(where, std::string(read.description()) + " at byte " + std::to_string(read.offset));
        return;
    }
    // Stays 0 for level_valley and for a misnamed file, which turns off the campaign rules and the
    // tutorial check below. A misnamed file still goes through the other checks.
    int number = 0;
    std::smatch digits;
    static const std::regex kCampaignLevel("level([0-9]{2})");
    if (std::regex_match(name, digits, kCampaignLevel)) {
        number = std::stoi(digits[1]);
        if (number < LevelDescription::kFirstLevel || number > LevelDescription::kLastLevel)
            Error(where, "level numbers run from 1 to 43");
    } else if (name != "level_valley") {
        Error(where, "is neither \"levelNN\" nor \"level_valley\"");
    }
    LevelDescription level;
    std::vector<std::string> contentErrors;
    // Set before the load, because without a collector the first broken value is fatal. Clear
    // leaves the collector alone, so it survives the load's own reset.
    level.CollectContentErrors(&contentErrors);
    if (!level.LoadLevelFile(name)) {
        Error(where, "the level or the template file cannot be read");
        return;
    }
    // The template file's faults are the template check's, once for all levels.
    const std::string templateFault = std::string(LevelDescription::kTemplatesFileName) + ": ";
    // Collected lines begin with their file's name: "level07.xml: some problem" is cut after its
    // first ": " since where already names the file.
    for (const std::string& problem : contentErrors)
        if (problem.rfind(templateFault, 0) != 0)
            Error(where, problem.substr(problem.find(": ") + 2));
    CheckSettings(where, level);
    CheckBootsPace(where, level);
    CheckNumbers(where, level, number > 0);
    CheckGrid(where, level);
    std::set<std::string> tags = CheckItems(where, level);
    if (number > 0) {
        level.LoadTutorials(number);
        CheckTutorial(where, level, tags);
    }
}

// What a level must hold beyond the numbers' rules (ContentNumberRules),
// which the load itself reports with its items' cells: the clock of a
// campaign level and its tasks.
void LevelContentCheck::CheckNumbers(const std::string& where, const LevelDescription& level, bool campaign)
{
    if (campaign && !level.settings.count("leveltime_ms"))
        Error(where, "settings lack leveltime_ms: a campaign level runs against its clock");
    // A campaign level is won once its tasks are done: with none of its own,
    // at the first look, or as soon as its road is clear.
    if (campaign && level.tasks.empty())
        Error(where, "has no task in its taskslist");
}
