/*
 * Answers the valley's calls on plain board items by casting each item to the class that holds the
 * value and passing the call on. An item of another class is no error: setters and actions do
 * nothing, and getters return an empty or zero value. No state is kept here, so the calls need no
 * order among themselves.
 */
#include "game/items/ValleyItemOps.h"

#include "game/items/LevelItem.h"
#include "game/items/buildings/Building.h"

namespace {

// A dynamic_cast on a pointer yields null for an item of another class instead of throwing, and
// the callers rely on that null. The const overloads let the getters take const items.
LevelItem* AsItem(BoardItem& item) { return dynamic_cast<LevelItem*>(&item); }
const LevelItem* AsItem(const BoardItem& item) { return dynamic_cast<const LevelItem*>(&item); }
Building* AsBuilding(BoardItem& item) { return dynamic_cast<Building*>(&item); }
const Building* AsBuilding(const BoardItem& item) { return dynamic_cast<const Building*>(&item); }

} // namespace

void ValleyItemOps::SetTemplateAttr(BoardItem& item, const std::string& key, const std::string& value)
{
    if (LevelItem* levelItem = AsItem(item))
        levelItem->SetTemplateAttr(key, value);
}

void ValleyItemOps::SetCustomText(BoardItem& item, const std::wstring& text)
{
    if (LevelItem* levelItem = AsItem(item))
        levelItem->SetCustomText(text);
}

void ValleyItemOps::CompleteAction(BoardItem& item)
{
    if (LevelItem* levelItem = AsItem(item))
        levelItem->CompleteAction();
}

std::string ValleyItemOps::GetRoadTextId(const BoardItem& item)
{
    // Read from the board item itself, without a cast, so it works for any item. An empty
    // "road_text" falls back to "text".
    const std::string road = item.GetTemplateAttr("road_text");
    return road.empty() ? item.GetTemplateAttr("text") : road;
}

std::wstring ValleyItemOps::GetTooltip(BoardItem& item)
{
    LevelItem* levelItem = AsItem(item);
    return levelItem ? levelItem->GetTooltip(false).text : std::wstring();
}

int32_t ValleyItemOps::GetFrame(const BoardItem& item)
{
    const LevelItem* levelItem = AsItem(item);
    return levelItem ? levelItem->frame : 0;
}

void ValleyItemOps::SetFrame(BoardItem& item, int32_t frame)
{
    if (LevelItem* levelItem = AsItem(item))
        levelItem->frame = frame;
}

ItemPoint ValleyItemOps::GetDrawOrigin(const BoardItem& item)
{
    const LevelItem* levelItem = AsItem(item);
    if (!levelItem)
        return {};
    // The picture's offset is added to the item's position: an item at 120, 80 with an offset of
    // 5, -10 gives 125, 70.
    return {levelItem->pixelX + levelItem->imageOffset.x, levelItem->pixelY + levelItem->imageOffset.y};
}

ItemPoint ValleyItemOps::GetEffectPoint(const BoardItem& item)
{
    const LevelItem* levelItem = AsItem(item);
    if (!levelItem)
        return {};
    return {levelItem->pixelX + levelItem->effectPoint.x, levelItem->pixelY + levelItem->effectPoint.y};
}

bool ValleyItemOps::HasSubKind(const BoardItem& item, const std::vector<std::string>& kinds)
{
    const LevelItem* levelItem = AsItem(item);
    return levelItem && levelItem->ContainsItemSubKind(kinds);
}

std::string ValleyItemOps::GetFireSpotTag(const BoardItem& item)
{
    const LevelItem* levelItem = AsItem(item);
    return levelItem ? levelItem->fireSpotTag : std::string();
}

int32_t ValleyItemOps::GetStartLatency(const BoardItem& item)
{
    const Building* building = AsBuilding(item);
    // A building whose latency has run out can hold a negative number, as Building::Update
    // subtracts whole ticks; it is passed on as it is.
    return building ? building->startLatencyMs : 0;
}

void ValleyItemOps::SetStartLatency(BoardItem& item, int32_t ms)
{
    if (Building* building = AsBuilding(item))
        building->startLatencyMs = ms;
}

void ValleyItemOps::ApplyNextLevel(BoardItem& item)
{
    if (Building* building = AsBuilding(item))
        building->ApplyNextLevel();
}

void ValleyItemOps::ReloadEffectPoint(BoardItem& item)
{
    if (LevelItem* levelItem = AsItem(item))
        levelItem->ReloadEffectPoint();
}

void ValleyItemOps::OnWorkComplete(BoardItem& item)
{
    if (LevelItem* levelItem = AsItem(item))
        levelItem->OnWorkComplete();
}
