/*
 * Turns a template record into a ready board item and answers questions about upgrade chains.
 * Creation goes from the record's name to the description's template, from its type and subtype to
 * a class name, and from there to a registered maker. The new item is then set up in a fixed
 * order, buildings last. Chains are linked forwards only, so each step back searches the whole
 * template map.
 */
#include "game/board/levels/ItemFactory.h"

#include "framework/app/FatalError.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "ui/xml/XmlValues.h"

#include <algorithm>

namespace {

// Every chain walk ends after as many steps as there are templates: more
// steps mean the "next_level" links run in a circle.
[[noreturn]] void ChainCycle(const std::string& name)
{
    Vela::FatalError("Template '" + name + "': its next_level links run in a circle");
}

// Called after Init, because each step here asks the item for its template name, attributes or
// game values.
void SetUpBuilding(const LevelDescription& description, BoardItem& item)
{
    // Empty for a building that is itself the first level of its chain.
    item.SetFirstLevelTemplate(FindFirstLevelTemplate(description, item.GetTemplateName()));
    item.SetImagePoint(GetBuildingImagePoint(description, item));
    item.SetAnimPoint(GetBuildingAnimPoint(description, item));
    item.SetUnitAnimPoint(GetPointFromUpgradeChain(description, item, "uanim_pnt"));
    // Exactly "true": other spellings leave the building whole.
    if (item.GetGameValue("broken_at_start") == "true")
        item.BreakAtStart();
}

} // namespace

counted::ptr<BoardItem> CreateItemFromTemplate(LevelBoard* board, const LevelDescription& description,
                                               bool onLevelBoard, const counted::ptr<ItemTemplate>& record)
{
    // A level's item record carries a name and overrides but no type or subtype of its own, so the
    // class is chosen from the template found under that name.
    counted::ptr<ItemTemplate> found = description.GetTemplate(record->name);
    if (!found.IsValid())
        Vela::FatalError("Template '" + record->name + "' was not found in XML");
    std::string className = ItemMakerTable::ClassFor(found->type, found->subtype);
    // Not an error here: a "unit" with a subtype other than "viking", for example, has no row and
    // makes nothing. CreateRequiredItem is the caller that refuses this.
    if (className.empty())
        return counted::ptr<BoardItem>();
    const ItemMakerTable::Maker* maker = ItemMakerTable::Find(className);
    if (!maker)
        Vela::FatalError("Template '" + record->name + "' makes a " + className + ", and no maker of it is registered");
    counted::ptr<BoardItem> item = (*maker)();
    if (!item.IsValid())
        Vela::FatalError("Template '" + record->name + "': the maker of " + className + " made nothing");

    // The board and the flag are set before Init runs. Init gets the record rather than the found
    // template, so a level item's overrides reach the item.
    item->SetBoard(board);
    item->SetOnLevelBoard(onLevelBoard);
    item->Init(description.templates, record);
    if (className == "DestPoint" || className == "NotifyPoint") {
        item->SetVisible(false);
        item->SetActive(false);
        if (className == "NotifyPoint")
            item->OccupyCells(item);
    }
    // Tests the type, not the class, so a Castle or a Farm is set up just like a plain Building.
    if (found->type == "building")
        SetUpBuilding(description, *item);
    return item;
}

counted::ptr<BoardItem> CreateRequiredItem(LevelBoard* board, const LevelDescription& description,
                                           bool onLevelBoard, const counted::ptr<ItemTemplate>& record)
{
    // The other failures have already ended in FatalError, which does not return, so an empty
    // pointer can only mean that the type makes no item.
    counted::ptr<BoardItem> item = CreateItemFromTemplate(board, description, onLevelBoard, record);
    if (!item.IsValid())
        Vela::FatalError("LevelBoard::CreateLevelItem Invalid LevelItem in XML: template '" + record->name + "'");
    return item;
}

counted::ptr<ItemTemplate> FindPreviousLevelTemplate(const LevelDescription& description, const std::string& name)
{
    // The map is ordered by name, so the first match is the lowest name.
    for (const auto& [key, candidate] : description.templates)
        if (candidate->GetGameValue("next_level") == name && candidate->GetGameValue("status") != "broken")
            return candidate;
    return counted::ptr<ItemTemplate>();
}

counted::ptr<ItemTemplate> FindFirstLevelTemplate(const LevelDescription& description, const std::string& name)
{
    counted::ptr<ItemTemplate> previous = FindPreviousLevelTemplate(description, name);
    // With a to b to c and the name c, previous starts at b, moves to a, and a is returned because
    // nothing leads to it.
    for (size_t steps = 0; previous.IsValid(); steps++) {
        // A sound chain has fewer links than there are templates, so this limit is reached only in
        // a circle.
        if (steps > description.templates.size())
            ChainCycle(name);
        counted::ptr<ItemTemplate> earlier = FindPreviousLevelTemplate(description, previous->name);
        if (!earlier.IsValid())
            return previous;
        previous = earlier;
    }
    // Reached only when the first search found nothing, so this returns the empty pointer.
    return previous;
}

ItemPoint GetPointFromUpgradeChain(const LevelDescription& description, const BoardItem& item, const std::string& key)
{
    // Tests the text, not the parsed point: a written "0;0" counts as the item's own point and
    // stops the search.
    if (!item.GetTemplateAttr(key).empty())
        return item.GetPointTemplateAttr(key);
    counted::ptr<ItemTemplate> level = FindPreviousLevelTemplate(description, item.GetTemplateName());
    for (size_t steps = 0; level.IsValid() && level->GetAttribute(key).empty(); steps++) {
        if (steps > description.templates.size())
            ChainCycle(item.GetTemplateName());
        level = FindPreviousLevelTemplate(description, level->name);
    }
    // The walk ended either at a level that has the text or past the first level, which leaves the
    // default point.
    return level.IsValid() ? ParsePoint(level->GetAttribute(key)) : ItemPoint();
}

ItemPoint GetBuildingImagePoint(const LevelDescription& description, const BoardItem& item)
{
    return GetPointFromUpgradeChain(description, item, "image_spnt");
}

ItemPoint GetBuildingAnimPoint(const LevelDescription& description, const BoardItem& item)
{
    return GetPointFromUpgradeChain(description, item, "anim_pnt");
}

ItemPoint ParsePoint(const std::string& text)
{
    size_t separator = text.find(';');
    if (separator == std::string::npos)
        return ItemPoint();
    // Points are cell offsets and pixel positions on a board of 2048 x 1408
    // pixels; past a million either way they only overflow the sums and
    // products made of them, so they stop there.
    static constexpr int32_t kFarthest = 1000000;
    auto part = [](const char* digits) {
        return std::clamp(Vela::ParseDecimalPrefix(digits), -kFarthest, kFarthest);
    };
    // "32;-8" gives 32 and -8, and "5000000;3" gives 1000000 and 3. The substr temporary lives
    // until the call has returned, so its pointer stays good while it is read.
    return { part(text.substr(0, separator).c_str()), part(text.c_str() + separator + 1) };
}
