/*
 * Tries out item making and turns whatever goes wrong into fault texts. Run takes the levels in
 * turn and then the map, and all making passes through Attempt, which catches the exceptions and
 * answers with a text that is empty when there is no fault. One set of keys travels through all
 * the levels, so a template that several levels of an episode share is made once, while placed
 * items are made again on each level because their own attributes may differ.
 */
#include "tools/contentcheck/ItemMakingCheck.h"

#include "framework/resources/ResourceManagerException.h"
#include "framework/util/XmlFile.h"
#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/LevelDescription.h"
#include "tools/contentcheck/FatalAsException.h"

namespace {

constexpr const char* kTemplatesPath = "res/xml/levels/templates.xml";
constexpr const char* kDecorationsFile = "res/xml/levels/map.xml";

// What the player sees on the board gets a tooltip headed by its title; the
// figures that walk and the animations that only play have none.
bool ShowsATooltip(const ItemTemplate& kind)
{
    return !kind.GetAttribute("image").empty() && kind.GetType() != "unit" && kind.GetType() != "animation";
}

} // namespace

void ItemMakingCheck::Run(const ContentIndex& index, const std::vector<std::string>& levels, FaultList& faults)
{
    std::set<std::string> madeTemplates;
    for (const std::string& level : levels)
        MakeLevel(index, level, madeTemplates, faults);
    MakeMapDecorations(index, faults);
}

void ItemMakingCheck::MakeLevel(const ContentIndex& index, const std::string& name,
                                std::set<std::string>& madeTemplates, FaultList& faults)
{
    LevelDescription level;
    // The level checks report the level's own faults; here only the making counts.
    std::vector<std::string> ignored;
    level.CollectContentErrors(&ignored);
    // A level that cannot be loaded adds no fault and has none of its items made.
    try {
        if (!level.LoadLevelFile(name))
            return;
    } catch (const FatalAsException::ContentFatal&) {
        return;
    }
    for (const auto& [templateName, record] : level.templates) {
        // The episode is part of the key because two episodes may use one template name for
        // different records. With section "ep" and template "oak" the key is "ep/oak"; the second
        // level of that episode finds it in the set and skips the making.
        if (!madeTemplates.insert(level.episodeSection + "/" + templateName).second)
            continue;
        // Named, not a binding: some compilers cannot capture a binding.
        const auto& made = record;
        Making making = [&] { return CreateItemFromTemplate(nullptr, level, false, made); };
        // A template that yields no item passes here (required is false); for the placed items
        // below the same result is a fault.
        std::string problem = Attempt(index, making, false);
        if (!problem.empty())
            faults.Add(kTemplatesPath, "template '" + templateName + "' of episode '" + level.episodeSection
                                           + "' cannot be made: " + problem);
    }
    const std::string where = "res/xml/levels/" + name + ".xml";
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        const counted::ptr<ItemTemplate> kind = level.GetTemplate(item->name);
        if (!kind.IsValid())
            continue; // reported by the level checks
        // The insert stands last so that a key enters the set only when a title is really missing.
        // The "untitled/" key has no episode in it, so an item name is reported once for the whole
        // run, with the first level that places it.
        if (ShowsATooltip(*kind) && kind->GetAttribute("text").empty()
            && madeTemplates.insert("untitled/" + item->name).second)
            faults.Add(kTemplatesPath, "template '" + item->name + "' is placed on " + where
                                           + " and shows a tooltip, but names no title text (\"text\")");
        std::string problem = Attempt(index, [&] { return CreateItemFromTemplate(nullptr, level, false, item); }, true);
        if (!problem.empty())
            faults.Add(where, "item '" + item->name + "' cannot be made: " + problem);
    }
}

void ItemMakingCheck::MakeMapDecorations(const ContentIndex& index, FaultList& faults)
{
    pugi::xml_document document;
    if (!Vela::LoadXmlFile(document, kDecorationsFile))
        return; // reported by the story checks
    LevelDescription map;
    std::vector<std::string> ignored;
    map.CollectContentErrors(&ignored);
    try {
        // The decorations need the templates but no level file. A fatal error here is reported,
        // unlike in MakeLevel, and ends the check, since no decoration could be looked up.
        map.LoadTemplates();
    } catch (const FatalAsException::ContentFatal& fatal) {
        faults.Add(kTemplatesPath, fatal.what());
        return;
    }
    // In pugixml a missing "map" or "items" element is a null node without children, so the loop
    // then does nothing.
    for (pugi::xml_node entry : document.child("map").child("items").children("item")) {
        std::string name = entry.attribute("name").value();
        std::string problem = Attempt(index, [&] { return map.CreateItem(nullptr, false, name); }, true);
        if (!problem.empty())
            faults.Add(kDecorationsFile, "decoration '" + name + "' cannot be made: " + problem);
    }
}

std::string ItemMakingCheck::Attempt(const ContentIndex& index, const Making& making, bool required)
{
    try {
        counted::ptr<BoardItem> item = making();
        if (required && !item.IsValid())
            return "its type and subtype make no item";
        return std::string();
    } catch (const FatalAsException::ContentFatal& fatal) {
        return fatal.what();
    } catch (const Vela::ResourceManagerException& failure) {
        // The lookup's message ends with the id ("... not found: IMG_X").
        std::string message = failure.what();
        // From "... not found: IMG_X" the text two characters past the last ": " is taken, giving
        // "IMG_X". The npos test has to come first, or substr would start at a meaningless
        // position. A message without a colon is returned whole as a fault.
        size_t colon = message.rfind(": ");
        bool known = colon != std::string::npos && index.HasResource(message.substr(colon + 2));
        return known ? std::string() : message;
    } catch (const std::exception& failure) {
        // Handlers are tried in order, so this general one must stay below the two above: placed
        // first, it would take any of their exceptions that derive from std::exception.
        return failure.what();
    } catch (...) {
        return "its maker threw something that is no exception";
    }
}
