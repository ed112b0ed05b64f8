// The checks of one level's sections.
#include "game/board/levels/LevelContentCheck.h"

#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/ItemMakerTable.h"
#include "ui/xml/XmlValues.h"

#include <algorithm>
#include <map>

namespace {

// The step conditions a tutorial may use. A type the game learns has to be added here too, or
// CheckTutorial reports it as unknown.
const std::set<std::string>& ConditionTypes()
{
    static const std::set<std::string> types = {
        "on_start", "first_click", "on_break", "resource_food", "resource_wood", "resource_stones", "resource_gold",
        "resource_water", "is_accessible", "on_animal", "building_complete", "clicks_action_complete",
        "bonus_generated",
    };
    return types;
}

} // namespace

void LevelContentCheck::CheckSettings(const std::string& where, const LevelDescription& level)
{
    for (const std::string* group : { &level.episodeSection, &level.resSection }) {
        if (group->empty())
            Error(where, "settings lack episode_section or res_section");
        else if (manifest->GetGroupResourceCount(Vela::ConvertToWString(*group)) == 0)
            Error(where, "resource group '" + *group + "' is not in the resource manifest");
    }
    // CheckTutorialImage counts on EP01 being loaded on every level, which would no longer hold
    // once a level had unloaded it.
    if (level.resSection == "EP01")
        Error(where, "res_section must not be EP01: the level's group is unloaded after the level");
    // Looked up even when empty, unlike the optional settings below: a level needs its background.
    CheckImage(where, level.bgImageId);
    // Gives an empty string for an absent setting, so that absent and empty are treated alike:
    // both mean the level goes without.
    auto setting = [&level](const char* key) {
        auto found = level.settings.find(key);
        return found == level.settings.end() ? std::string() : found->second->AsString();
    };
    if (!setting("pretext").empty())
        CheckText(where, setting("pretext"));
    std::string sound = setting("fon_sound");
    if (!sound.empty() && !manifest->FindResource(Vela::ResourceManager::kSound, Vela::ConvertToWString(sound)))
        Error(where, "sound id '" + sound + "' is not in the resource manifest");
    for (const counted::ptr<LevelTask>& task : level.tasks)
        if (task->tag.empty())
            Error(where, "a task has no complete_tag");
    // The ids are taken from the XML again because LevelTask::text is the wide text
    // FormatTasksText puts out, not the id. The document is still at hand, as the description
    // keeps it after the load.
    const pugi::xml_node tasks = level.levelDocument->child("root").child("taskslist");
    for (pugi::xml_node task = tasks.child("task"); task; task = task.next_sibling())
        CheckText(where, task.attribute("text").value());
    for (const counted::ptr<OverImageRecord>& image : level.overImages)
        CheckImage(where, image->imageId);
}

// Swift boots add the level's "bonus_speed" to a worker's pace: on a level
// without one a player would fetch them for nothing.
void LevelContentCheck::CheckBootsPace(const std::string& where, const LevelDescription& level)
{
    auto pace = level.settings.find("bonus_speed");
    if (pace != level.settings.end() && pace->second->AsFloat() > 0.0f)
        return;
    // What an item sets out is read from its template, not from the item in the level. Items
    // without a template are skipped here because CheckItems reports them.
    for (const counted::ptr<ItemTemplate>& item : level.items)
        if (counted::ptr<ItemTemplate> base = level.GetTemplate(item->name);
            base.IsValid() && base->GetGameValue("resources").find("bonus_boots") != std::string::npos) {
            Error(where, "item '" + item->name + "' sets out swift boots, but no \"bonus_speed\" setting gives them "
                                                  "a pace to add");
            // One line is enough: a single missing setting is behind every such item.
            return;
        }
}

// The board is 64 x 44 cells; the reachability and fog grids are built for
// that size only.
void LevelContentCheck::CheckGrid(const std::string& where, const LevelDescription& level)
{
    const int32_t columns = LevelDescription::kDefaultColumns;
    const int32_t rows = LevelDescription::kDefaultRows;
    // Clear presets 64 and 44, so a file without counts of its own passes this test; the real rows
    // are measured separately below.
    if (level.passabilityColumnCount != columns || level.passabilityRowCount != rows)
        Error(where, "passabilities must be 64 columns by 44 rows");
    // Counts the rows, then measures each row that is there, so one grid can give several errors:
    // with 43 rows and the row at index 5 one character short it reports "has 43 rows, not 44" and
    // "row 5 has 63 characters, not 64". Row numbers start at 0.
    auto checkRows = [&](const std::vector<std::string>& texts, const char* what) {
        if (texts.size() != static_cast<size_t>(rows))
            Error(where, std::string(what) + " has " + std::to_string(texts.size()) + " rows, not 44");
        for (size_t i = 0; i < texts.size(); i++)
            if (texts[i].size() != static_cast<size_t>(columns))
                Error(where, std::string(what) + " row " + std::to_string(i) + " has " + std::to_string(texts[i].size())
                                 + " characters, not 64");
    };
    checkRows(level.passabilityRows, "passabilities");
    // '0' closes a cell; with every cell closed no worker leaves the castle.
    const bool anyOpen = std::any_of(level.passabilityRows.begin(), level.passabilityRows.end(),
                                     [](const std::string& row) { return row.find_first_not_of('0') != row.npos; });
    // any_of is false for an empty list, so a level with no passability rows gets this line as
    // well as the one about its row count.
    if (!anyOpen)
        Error(where, "passabilities close every cell: no worker can walk");
    if (!level.fogRows.empty())
        checkRows(level.fogRows, "fog_tiles");
}

// Returns the tags the level's items carry.
std::set<std::string> LevelContentCheck::CheckItems(const std::string& where, const LevelDescription& level)
{
    std::set<std::string> tags;
    std::set<std::string> destinations;
    // Maps a (column, row) cell to a description of the item that took it first. It is passed to
    // each CheckCoveredCells call so that items are compared across the whole level.
    std::map<std::pair<int32_t, int32_t>, std::string> owners;
    int castles = 0;
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        counted::ptr<ItemTemplate> base = level.GetTemplate(item->name);
        if (!base.IsValid()) {
            Error(where, "item '" + item->name + "' names no template of episode '" + level.episodeSection + "'");
            // The checks below need the template. The item's tag is not collected either, so a
            // help tag or arrow that relies on it is reported too.
            continue;
        }
        CheckCoveredCells(where, *item, *base, owners);
        // Two lookups: the type and subtype give a class name, and that name must have a
        // registered maker. A maker nobody registered therefore looks like an unknown kind.
        std::string className = ItemMakerTable::ClassFor(base->type, base->subtype);
        castles += className == "Castle";
        if (className.empty() || !ItemMakerTable::Find(className))
            Error(where, "item '" + item->name + "' is of a kind the item factory cannot make");
        // The item's own tag wins over its template's: "gate1" on an item whose template says
        // "gate" is collected as "gate1" alone. dest_tag below works the same way.
        std::string tag = item->GetAttribute("tag").empty() ? base->GetAttribute("tag") : item->GetAttribute("tag");
        if (!tag.empty())
            tags.insert(tag);
        std::string destination = item->GetAttribute("dest_tag").empty() ? base->GetAttribute("dest_tag")
                                                                          : item->GetAttribute("dest_tag");
        if (!destination.empty())
            destinations.insert(destination);
    }
    // The workers start from the castle.
    if (castles == 0)
        Error(where, "has no castle");
    if (!level.animalName.empty()) {
        if (!level.GetTemplate(level.animalName).IsValid())
            Error(where, "animal '" + level.animalName + "' names no template");
        CheckText(where, level.animalTooltip);
    }
    // Comes after the loop, since a dest_tag may name an item listed later in the file.
    CheckTags(where, level, tags, destinations);
    return tags;
}

// A tile outside the grid would be no cell, or a cell of the next row; two
// items on one cell would each claim it and one would be lost to the board.
void LevelContentCheck::CheckCoveredCells(const std::string& where, const ItemTemplate& item, const ItemTemplate& base,
                                          std::map<std::pair<int32_t, int32_t>, std::string>& owners)
{
    int32_t column = Vela::ParseDecimalPrefix(item.GetAttribute("x").c_str());
    int32_t row = Vela::ParseDecimalPrefix(item.GetAttribute("y").c_str());
    std::string at = "item '" + item.name + "' at column " + std::to_string(column) + ", row " + std::to_string(row);
    // A template without tiles gets one default offset, so its item still claims a cell.
    std::vector<TileOffset> offsets = base.tiles.empty() ? std::vector<TileOffset> { TileOffset {} } : base.tiles;
    for (const TileOffset& tile : offsets) {
        int32_t c = column + tile.column;
        int32_t r = row + tile.row;
        // An item at column 63 with a tile one to the right reaches column 64, past the last one,
        // 63. The return keeps it to one line per item; cells it took before stay claimed.
        if (c < 0 || r < 0 || c >= LevelDescription::kDefaultColumns || r >= LevelDescription::kDefaultRows) {
            Error(where, at + " covers cells outside the grid");
            return;
        }
        // emplace leaves a taken cell with its first owner and hands back that entry, so the
        // message names both items. A template that lists one offset twice overlaps itself.
        auto [owner, fresh] = owners.emplace(std::make_pair(c, r), at);
        if (!fresh) {
            Error(where, at + " overlaps " + owner->second);
            return;
        }
    }
}

// Every tag a level refers to is carried by one of its items.
void LevelContentCheck::CheckTags(const std::string& where, const LevelDescription& level,
                                  const std::set<std::string>& tags, const std::set<std::string>& destinations)
{
    for (const std::string& tag : level.helpItemTags)
        if (!tags.count(tag))
            Error(where, "help tag '" + tag + "' is carried by no item");
    for (const std::string& tag : destinations)
        if (!tags.count(tag))
            Error(where, "dest_tag '" + tag + "' is carried by no item");
}

// A step's picture is drawn while its level plays, so it must be in one of
// the groups loaded then: the level's own two, or the first episode's, which
// stays loaded from the start to the end of the game.
void LevelContentCheck::CheckTutorialImage(const std::string& where, const LevelDescription& level,
                                           const std::string& id)
{
    const Vela::ResourceManager::BaseRes* image =
        manifest->FindResource(Vela::ResourceManager::kImage, Vela::ConvertToWString(id));
    if (!image) {
        Error(where, "image id '" + id + "' is not in the resource manifest");
        return;
    }
    const std::string group = Vela::ConvertToString(image->group);
    if (group != level.episodeSection && group != level.resSection && group != "EP01")
        Error(where, "image id '" + id + "' is in the group '" + group + "', which is not loaded on the level"
                         + " (its groups: " + level.episodeSection + ", " + level.resSection + ", EP01)");
}

void LevelContentCheck::CheckTutorial(const std::string& where, const LevelDescription& level,
                                      const std::set<std::string>& tags)
{
    const std::string tutorial = where + " (res/xml/tutorial.xml)";
    // The steps are there because CheckLevel calls LoadTutorials after LoadLevelFile, whose Clear
    // empties them; tags is what CheckItems returned.
    for (const counted::ptr<TutorialTask>& step : level.tutorialSteps) {
        if (!step->image.empty())
            CheckTutorialImage(tutorial, level, step->image);
        // Looked up even when empty, unlike the image and the road tag, which a step may leave
        // out.
        CheckText(tutorial, step->text);
        if (!step->roadTag.empty() && !tags.count(step->roadTag))
            Error(tutorial, "road_tag '" + step->roadTag + "' is carried by no item");
        // first is the tag an arrow points at. An empty one, "time_bar" and, on a level with
        // animals, "animal" pass without an item; anything else must be carried by one.
        for (const TutorialTask::Arrow& arrow : step->arrows) {
            // "animal" points at whichever animal has come out, on a level
            // that lets them come.
            if (arrow.first == "animal" && level.animalName.empty())
                Error(tutorial, "arrow tag 'animal' points at an animal, and no animal comes on the level");
            else if (!arrow.first.empty() && arrow.first != "time_bar" && arrow.first != "animal"
                     && !tags.count(arrow.first))
                Error(tutorial, "arrow tag '" + arrow.first + "' is carried by no item");
        }
        for (const counted::ptr<TutorialCondition>& condition : step->conditions) {
            if (!ConditionTypes().count(condition->type))
                Error(tutorial, "condition type '" + condition->type + "' is unknown");
        }
    }
}
