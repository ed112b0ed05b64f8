/*
 * Turns a level's XML into the fields its board is built from, and makes board items from its
 * templates. LoadLevelFile empties the description, parses the level, gets the template file and
 * then reads the sections, the settings first because they name the episode whose templates are
 * used. LoadLevel wraps this for campaign levels and adds the number and the tutorial steps.
 * Problems in the content pass through ContentErrorIn, which collects them when a collector is set
 * and is fatal otherwise.
 */
#include "game/board/levels/LevelDescription.h"

#include "engine/system/KLog.h"
#include "framework/app/FatalError.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "game/board/levels/ContentNumberRules.h"
#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/TemplateCache.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kTemplatesPath = "res/xml/levels/templates.xml";

// Level names come from the game's own code, but they end up in a path:
// only letters, digits and '_' are let through.
bool IsPlainName(const std::string& name)
{
    // The empty test is needed because all_of is true for an empty string. The parameter is
    // unsigned char since isalnum is undefined for most negative values. "level_valley" passes; a
    // name with a dot or a slash does not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_';
    });
}

} // namespace

LevelDescription::LevelDescription() = default;

// Keeps the file name, the two documents, relaxedMode and the error collector, so what
// SetRelaxedMode and CollectContentErrors set before a load still holds during it.
void LevelDescription::Clear()
{
    levelIndex = -1;
    settings.clear();
    templates.clear();
    items.clear();
    passabilityRows.clear();
    // A level without its own counts must never inherit the previous level's.
    passabilityColumnCount = kDefaultColumns;
    passabilityRowCount = kDefaultRows;
    fogRows.clear();
    overImages.clear();
    tasks.clear();
    helpItemTags.clear();
    tutorialSteps.clear();
    resSection.clear();
    episodeSection.clear();
    bgImageId.clear();
    bgAlphaImageId.clear();
    // A load that fails must not leave the previous level's animals behind.
    animalCells.clear();
    animalName.clear();
    animalTooltip.clear();
    animalGenMinMs = animalGenMaxMs = animalLatencyMs = animalShotsCount = 0;
}

bool LevelDescription::LoadLevel(int index, const std::string& name)
{
    Clear();
    if (index < kFirstLevel || index > kLastLevel) {
        logMessage("LevelDescription: level number %d is outside %d..%d, not loaded", index, kFirstLevel, kLastLevel);
        return false;
    }
    // Index 7 with the name "07" reads level07.xml. The call clears the description again, so the
    // number and the tutorial steps have to be set after it.
    if (!LoadLevelFile("level" + name))
        return false;
    levelIndex = index;
    LoadTutorials(index);
    return true;
}

bool LevelDescription::LoadLevelFile(const std::string& name)
{
    Clear();
    // New documents for each load, so anyone still sharing the previous ones keeps them unchanged.
    levelDocument = std::make_shared<pugi::xml_document>();
    templatesDocument = std::make_shared<pugi::xml_document>();
    if (!IsPlainName(name)) {
        logMessage("LevelDescription: \"%s\" is not a level name", name.c_str());
        return false;
    }
    fileName = name + ".xml";
    std::string path = "res/xml/levels/" + fileName;
    pugi::xml_parse_result levelRead = Vela::LoadXmlFile(*levelDocument, path.c_str());
    pugi::xml_parse_result templatesRead;
    // Asked for even when the level file failed, so that the log line can give the state of both
    // files.
    const std::shared_ptr<TemplateCache> templateFile = TemplateCache::Load(kTemplatesPath, templatesRead);
    if (!levelRead || !templateFile) {
        logMessage("LevelDescription: %s: %s; %s: %s", path.c_str(), levelRead.description(), kTemplatesPath,
                   templatesRead.description());
        return false;
    }
    templatesDocument = templateFile->Document();
    pugi::xml_node root = levelDocument->child("root");
    // Has to come first: it sets episodeSection, which picks the templates on the next line.
    ReadSettings(root.child("settings"));
    UseTemplates(*templateFile->ForEpisode(episodeSection));
    ReadLevelItems(root.child("items"));
    ReadTasks(root.child("taskslist"));
    ReadHelp(root.child("helplist"));
    ReadAnimals(root.child("animals"));
    ReadPassabilities(root.child("passabilities"));
    ReadFog(root.child("fog_tiles"));
    ReadOverImages(root.child("over_images"));
    CheckCoordinates();
    return true;
}

void LevelDescription::ReadSettings(const pugi::xml_node& node)
{
    resSection = node.attribute("res_section").value();
    episodeSection = node.attribute("episode_section").value();
    bgImageId = node.attribute("bgimage_id").value();
    bgAlphaImageId = bgImageId + "_ALPHA";
    for (const pugi::xml_attribute& attribute : node.attributes())
        settings.emplace(attribute.name(), counted::ptr<Vela::XmlAttribute>(new Vela::XmlAttribute(attribute)));
    ContentErrors(ContentNumberRules::CheckAttributes(ContentNumberRules::Place::Settings, node, "settings"));
}

void LevelDescription::LoadLevelTemplates(const pugi::xml_node& templateRoot, const std::string& episode)
{
    UseTemplates(TemplateCache::ReadEpisode(templateRoot, episode));
}

void LevelDescription::UseTemplates(const TemplateCache::Episode& read)
{
    // Replaces what was registered, where AddTemplatesOfSection adds to it. Copying the map copies
    // counted pointers, so the records themselves are shared with the episode they came from.
    templates = read.templates;
    for (const std::string& problem : read.problems)
        TemplateError(problem);
}

void LevelDescription::AddTemplatesOfSection(const pugi::xml_node& section)
{
    TemplateCache::Episode read;
    TemplateCache::ReadSection(section, episodeSection, read);
    for (const std::string& problem : read.problems)
        TemplateError(problem);
    // merge moves over just the names not yet registered, so an earlier template wins over a later
    // one of the same name.
    templates.merge(read.templates);
}

bool LevelDescription::LoadTemplates()
{
    templatesDocument = std::make_shared<pugi::xml_document>();
    if (!Vela::LoadXmlFile(*templatesDocument, kTemplatesPath))
        return false;
    pugi::xml_node root = templatesDocument->child("root");
    for (pugi::xml_node group = root.child("templates"); group; group = group.next_sibling()) {
        std::string episode = group.attribute("episode").value();
        if (episode.empty() || episode == "EP01")
            AddTemplatesOfSection(group.child("different"));
    }
    return true;
}

counted::ptr<ItemTemplate> LevelDescription::GetTemplate(const std::string& name) const
{
    auto found = templates.find(name);
    return found == templates.end() ? counted::ptr<ItemTemplate>() : found->second;
}

counted::ptr<BoardItem> LevelDescription::CreateItem(LevelBoard* board, bool onLevelBoard,
                                                     const std::string& name) const
{
    counted::ptr<ItemTemplate> found = GetTemplate(name);
    if (!found.IsValid())
        Vela::FatalError("Template '" + name + "' was not found");
    return CreateItemFromTemplate(board, *this, onLevelBoard, found);
}

std::wstring LevelDescription::FormatTasksText() const
{
    static const std::wstring star = L"|IMAGE_II_STAR|  ";
    // Builds one starred line per task, with a line break between lines and none after the last:
    // the road task plus two tasks makes three lines and two breaks. The road task depends on
    // levelIndex, which LoadLevel sets and LoadLevelFile alone leaves at -1.
    std::wstring text;
    // Early levels start with the level logic's own road task.
    if (LevelTask::HasRoadTask(levelIndex)) {
        text = star + Vela::GetStringById(LevelTask::RoadTaskTextId(levelIndex));
        if (!tasks.empty())
            text += L"\n";
    }
    for (size_t i = 0; i < tasks.size(); i++) {
        text += star + tasks[i]->text;
        if (i + 1 < tasks.size())
            text += L"\n";
    }
    return text;
}

void LevelDescription::ContentError(const std::string& problem) const
{
    ContentErrorIn(fileName, problem);
}

void LevelDescription::ContentErrors(const std::vector<std::string>& problems) const
{
    for (const std::string& problem : problems)
        ContentError(problem);
}

void LevelDescription::TemplateError(const std::string& problem) const
{
    ContentErrorIn(kTemplatesFileName, problem);
}

void LevelDescription::ContentErrorIn(const std::string& file, const std::string& problem) const
{
    if (contentErrors) {
        // LevelContentCheck::CheckLevel tells template faults from level faults by this "file: "
        // beginning and cuts it off, so the two must stay in step.
        contentErrors->push_back(file + ": " + problem);
        return;
    }
    Vela::FatalError("LevelBoard: error in " + file + " - " + problem);
}
