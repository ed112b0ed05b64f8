/*
 * Builds the tooltip text of a building from its templates, its status and its work state.
 * GetTooltip picks one source: a custom text, the work in progress, the reason a click is refused,
 * or the plain description. The plain description is put together in order, from title and level
 * to the kind's own lines, the needs and gifts of the next step, and what is missing from the
 * stock. The texts come from the string table by id, and the second tooltip value selects the
 * background, 1 where something stands in the way.
 */
#include "game/items/buildings/Building.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemTexts.h"
#include "game/items/ItemWorld.h"
#include "ui/xml/XmlValues.h"

#include <array>

// The building's tooltip: its title with the level suffix, what the work
// under way is, why a click would be refused, and the needs and gifts of the
// next step.

namespace {

std::wstring Text(const std::string& id)
{
    return Vela::GetStringById(id);
}

int32_t ParseAmount(const std::string& text)
{
    return Vela::ParseDecimalPrefix(text.c_str());
}

// Negative amounts count against the others: 3 food and -3 wood give 0, while AnyAbove0 says true
// for the same amounts.
int32_t Sum(const ResourceAmounts& a)
{
    return a.food + a.wood + a.stones + a.gold + a.water;
}

bool AnyAbove0(const ResourceAmounts& a)
{
    return a.food > 0 || a.wood > 0 || a.stones > 0 || a.gold > 0 || a.water > 0;
}

ResourceAmounts GivesOf(const ItemTemplate& source)
{
    auto value = [&source](const char* key) { return ParseAmount(source.GetGameValue(key)); };
    // The values are matched to the fields by position, so this order must stay that of the fields
    // in ResourceAmounts.
    return { value("gives_food"), value("gives_wood"), value("gives_stones"), value("gives_gold"),
             value("gives_water") };
}

// The string table's text is used as a format for one number: only a text
// with exactly one "%d" and no other conversion gets it, anything else is
// shown as it stands.
std::wstring FormatOneNumber(const std::wstring& format, int32_t number)
{
    size_t at = std::wstring::npos;
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] != L'%')
            continue;
        // A second "%d", a "%%" or a lone "%" at the end fails this test, and the text is returned
        // unchanged.
        if (i + 1 < format.size() && format[i + 1] == L'd' && at == std::wstring::npos) {
            at = i;
            i++;
            continue;
        }
        return format;
    }
    if (at == std::wstring::npos)
        return format;
    // The two characters of "%d" are cut out and the number put in their place: "+%d men" with 3
    // gives "+3 men".
    return format.substr(0, at) + std::to_wstring(number) + format.substr(at + 2);
}

} // namespace

// Works by exclusion: the cases without a number return first, then the number is chosen. A broken
// building not under repair shows the fire text if it burns and nothing otherwise.
std::wstring Building::GetLevelText() const
{
    bool building = InState(BuildingState::Building);
    bool repairing = InState(BuildingState::Repairing);
    if (status == BuildingStatus::Place && InState(BuildingState::Idle))
        return std::wstring();
    if (status == BuildingStatus::Broken && !repairing)
        return IsBurning() ? L" " + Text("GAME_BUILDING_IN_FIRE") : std::wstring();
    if (status != BuildingStatus::Normal && !repairing && !building)
        return std::wstring();
    // A building with a single level and no further step gets no number.
    if (!HasPendingWork() && level <= 1)
        return std::wstring();
    counted::ptr<ItemTemplate> next = GetNextTemplate();
    bool nextGoesOn = next.IsValid() && !next->GetGameValue("next_level").empty();
    int32_t shown = level;
    // The repair leads to a template with no step after it, so there is no row of levels to place
    // it in.
    if (repairing && status == BuildingStatus::Broken && next.IsValid() && !nextGoesOn)
        return std::wstring();
    // Work in progress shows the level being reached: an upgrade from 2 shows 3. A place at level
    // 0 shows 1 if its next template can itself be upgraded; otherwise it stays at 0 and gets no
    // suffix.
    if (building && (level >= 1 || nextGoesOn))
        shown = level + 1;
    // Text ids are formed for levels 1 to 4 only; any other number leaves the title without a
    // suffix.
    if (shown < 1 || shown > 4)
        return std::wstring();
    return L" " + Text("GAME_BUILDING_LEVEL_" + std::to_string(shown));
}

// The building's name: a burning fence may have a name of its own; the
// next template names what is being built (always, or only for a burning
// building that is no fence).
std::wstring Building::BuildingTitle(bool nextNamesAlways) const
{
    std::wstring title = Text(GetTemplateAttr("text"));
    if (IsBurning() && IsFence() && HasTemplateAttr("r_text"))
        title = Text(GetTemplateAttr("r_text"));
    counted::ptr<ItemTemplate> next = GetNextTemplate();
    // This assignment comes last, so while work is under way the next template's name also
    // replaces the r_text of a burning fence.
    if (next.IsValid() && (nextNamesAlways || (IsBurning() && !IsFence())))
        title = Text(next->GetAttribute("text"));
    return title + GetLevelText();
}

std::wstring Building::ProgressTooltip() const
{
    // An ordinary repair shares the building text; only a fire has wording of its own.
    return Text("HEAD_COLOR") + BuildingTitle(true) + L"\n" + Text("LINES_COLOR")
        + Text(IsBurning() ? "GAME_IS_EXTINGUISH" : "GAME_IS_BUILDING");
}

std::wstring Building::ClickRefusalText() const
{
    // The first obstacle found is the one shown, so the order sets their priority. An empty result
    // means nothing here stands against the click, and GetTooltip then falls back to the plain
    // description.
    ItemWorld& world = GetItemWorld();
    if (!accessible)
        return UnreachableText();
    if (!world.CanAfford(needs) && IsActive())
        return Text("GAME_NOT_ENOUGH_RESOURCES") + FormatMissingResources(L"", needs, world.GetStock());
    if (world.GetFreeUnitsCount(board) <= 0)
        return Text("GAME_NOT_ENOUGH_UNITS");
    if (world.IsAnimalOnMap(board))
        return Text("GAME_ANIMAL_ON_MAP");
    return std::wstring();
}

Vela::TooltipText Building::GetTooltip(bool forClick)
{
    // A custom text wins over everything, even over work in progress.
    if (customTextSet)
        return { customText, 0 };
    if (InState(BuildingState::Building) || InState(BuildingState::Repairing))
        return { ProgressTooltip(), 0 };
    if (forClick && active && HasPendingWork()) {
        std::wstring refusal = ClickRefusalText();
        if (!refusal.empty())
            return { Text("LINES_COLOR") + refusal, 1 };
    }
    Vela::TooltipText tip { std::wstring(), 0 };
    AppendPlainTooltip(tip);
    return tip;
}

void Building::AppendPlainTooltip(Vela::TooltipText& tip)
{
    std::wstring& text = tip.text;
    std::wstring lines = Text("LINES_COLOR");
    text = (interactive ? Text("HEAD_COLOR") : std::wstring()) + BuildingTitle(false);
    std::wstring separator = status == BuildingStatus::Place ? L"\n" : L" ";
    // A building marked as both township and fencing is described as township.
    if (GetGameValue("is_township") == "true")
        text += separator + Text("GAME_PART_OF_TOWNSHIP");
    else if (GetGameValue("is_fencing") == "true")
        text += separator + Text("GAME_PART_OF_FENCING");
    // Derived kinds add their lines here, after the title and before the needs of the next step.
    GetInfoText(text, lines);
    bool pending = HasPendingWork();
    if (pending && interactive)
        AppendNextStep(text);
    if (interactive && status == BuildingStatus::Normal && Sum(gives) > 0)
        text += FormatResourceList(Text("GAME_TIP_GIVES"), gives);
    if (pending && interactive && isCastle)
        text += L"\n" + lines + FormatOneNumber(Text("GAME_CASTLE_EXTRA"), NextLevelUnits());
    if (pending && interactive && HasTemplateAttr("extra_text"))
        text += L"\n" + lines + Text(GetTemplateAttr("extra_text"));
    if (pending && interactive && active) {
        ItemWorld& world = GetItemWorld();
        text += FormatMissingResources(Text("GAME_NOT_ENOUGH_RESOURCES"), needs, world.GetStock());
        // The background warns of missing resources only while the building is active; otherwise
        // the index stays 0.
        tip.backgroundIndex = world.CanAfford(needs) ? 0 : 1;
    }
}

int32_t Building::NextLevelUnits() const
{
    if (!templates)
        return 0;
    auto found = templates->find(nextLevel);
    // An unknown next level counts as 0 units instead of being dereferenced.
    return found == templates->end() ? 0 : ParseAmount(found->second->GetGameValue("units"));
}

// What the next step costs, and what the next level gives.
void Building::AppendNextStep(std::wstring& text) const
{
    // A free step gets no needs line at all, not an empty heading.
    if (AnyAbove0(needs)) {
        const char* title = status == BuildingStatus::Broken ? (IsBurning() ? "GAME_TIP_BUILD_NEED_FOR_FIREFIGHT"
                                                                            : "GAME_TIP_BUILD_NEED_FOR_REPAIR")
            : status == BuildingStatus::Place                ? "GAME_TIP_BUILD_NEED"
                                                             : "GAME_TIP_BUILD_NEED_FOR_UPGRADE";
        text += FormatResourceList(Text(title), needs);
    }
    // Gifts are left out for a broken building, whose next step is a repair or putting out a fire.
    if (status != BuildingStatus::Broken)
        AppendNextGifts(text);
}

void Building::AppendNextGifts(std::wstring& text) const
{
    counted::ptr<ItemTemplate> next = GetNextTemplate();
    if (!next.IsValid())
        return;
    ResourceAmounts gifts = GivesOf(*next);
    // With a sum above 0 at least one entry is positive, so the heading below is followed by at
    // least one amount.
    if (Sum(gifts) <= 0)
        return;
    struct Entry {
        int32_t amount;
        const wchar_t* icon;
    };
    const std::array<Entry, 5> entries { { { gifts.food, L"|IMG_II_FOOD|" },
                                           { gifts.wood, L"|IMG_II_WOOD|" },
                                           { gifts.gold, L"|IMG_II_GOLD|" },
                                           { gifts.stones, L"|IMG_II_STONES|" },
                                           { gifts.water, L"|IMG_II_WATER|" } } };
    text += L"\n" + Text("LINES_COLOR") + Text("GAME_TIP_BUILD_GIVES");
    bool first = true;
    for (const Entry& entry : entries) {
        if (entry.amount <= 0)
            continue;
        // The comma depends on what was already written, not on the index, so skipped amounts
        // leave no stray separators: 5 food and 2 gold are joined by one comma although wood lies
        // between them.
        if (!first)
            text += L", ";
        text += L"  " + std::to_wstring(entry.amount) + entry.icon;
        first = false;
    }
}
