/*
 * Builds the text shown when the player hovers over or clicks a level item. GetTooltip tries its
 * sources in order: a custom text, then, for a click on an active item, the reason ClickRefusal
 * finds, then a tip pieced together from title, needs, gives and shortages. The background index
 * travels with the text: 1 goes with a refused click or needs the stock cannot cover, 0 with the
 * rest.
 */
#include "game/items/LevelItem.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemTexts.h"
#include "game/items/ItemWorld.h"

namespace {

bool Any(const ResourceAmounts& a)
{
    return a.food != 0 || a.wood != 0 || a.stones != 0 || a.gold != 0 || a.water != 0;
}

std::wstring Text(const std::string& id)
{
    return Vela::GetStringById(id);
}

// "\n" written as two characters in the string table starts a new line in
// the tooltip's line colour.
std::wstring ExpandLineBreaks(const std::wstring& text)
{
    std::wstring result;
    std::wstring breakText = Text("LINES_COLOR") + L"\n";
    for (size_t i = 0; i < text.size(); i++) {
        // A backslash that ends the text has no partner and is copied as it stands. The extra i++
        // skips the 'n', so a\nb gives a, the colour code, a real line break and b.
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            result += breakText;
            i++;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

Vela::TooltipText LevelItem::GetTooltip(bool forClick)
{
    if (customTextSet)
        return { customText, 0 };
    if (forClick && active) {
        std::wstring refusal = ClickRefusal();
        if (!refusal.empty())
            return { Text("LINES_COLOR") + refusal, 1 };
    }
    ItemWorld& world = GetItemWorld();
    std::wstring title = GetGameValue("filled_up_cave") == "true" ? Text("GAME_OBSTACLE_CAVE") : GetTitle();
    Vela::TooltipText tip { interactive ? Text("HEAD_COLOR") + title : title, 0 };
    if (!interactive)
        return tip;
    if (Any(needs))
        tip.text += FormatResourceList(Text("GAME_TIP_NEED"), needs);
    if (Any(gives) && !IsSubtype("cave"))
        tip.text += FormatResourceList(Text("GAME_TIP_GIVES"), gives);
    // Only an active item is compared with the stock; an inactive one lists its needs on
    // background 0.
    if (active) {
        tip.text += FormatMissingResources(Text("GAME_NOT_ENOUGH_RESOURCES"), needs, world.GetStock());
        tip.backgroundIndex = world.CanAfford(needs) ? 0 : 1;
    }
    if (HasTemplateAttr("extra_text"))
        tip.text += L"\n" + ExpandLineBreaks(Text(GetTemplateAttr("extra_text")));
    return tip;
}

// The first reason a click on the item would be refused; empty when none.
std::wstring LevelItem::ClickRefusal()
{
    ItemWorld& world = GetItemWorld();
    if (!accessible)
        return UnreachableText();
    if (!world.CanAfford(needs))
        return Text("GAME_NOT_ENOUGH_RESOURCES") + FormatMissingResources(L"", needs, world.GetStock());
    if (world.GetFreeUnitsCount(board) <= 0)
        return Text("GAME_NOT_ENOUGH_UNITS");
    if (world.IsAnimalOnMap(board))
        return Text("GAME_ANIMAL_ON_MAP");
    return std::wstring();
}

std::wstring LevelItem::UnreachableText() const
{
    return Text(GetItemWorld().IsCutOffByRide(board, *this) ? "GAME_CROSSING_BUSY" : "GAME_PATH_BLOCKED");
}

std::wstring LevelItem::GetTitle()
{
    if (roadObject && HasTemplateAttr("road_text"))
        return Text(GetTemplateAttr("road_text"));
    if (roadObject)
        return Text(GetTemplateAttr("text")) + L" " + Text("GAME_PART_OF_ROAD");
    return Text(GetTemplateAttr("text"));
}
