/*
 * Answers questions about the board: finds items, adds up what they give and need, and measures
 * paths. Searches walk the items in list order and return the first match, or an empty pointer if
 * there is none. Path calls store their target in pathTarget and leave the search to FindCellPath.
 * Many of the sums look at accessible items alone, so their results change whenever access is
 * refreshed.
 */
#include "game/board/board/LevelBoard.h"

#include "framework/app/FatalError.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IInteractionRules.h"

#include <algorithm>

namespace {

// Empty list entries raise, as every checked access does.
const BoardItem& Checked(const LevelBoard::ItemPtr& item)
{
    return *item;
}

} // namespace

// Takes the row first, while GetCell wants the column first. The result is empty when nothing
// stands on the cell.
LevelBoard::ItemPtr LevelBoard::GetItemAt(int32_t row, int32_t column) const
{
    const CellPtr cell = GetCell(column, row);
    return cell->occupant; // a cell outside the grid raises
}

LevelBoard::ItemPtr LevelBoard::GetCellObjectAt(int32_t row, int32_t column) const
{
    const CellPtr cell = GetCell(column, row);
    return cell->secondObject;
}

bool LevelBoard::IsSelectedItem(const BoardItem* item) const
{
    return highlightedItem.IsValid() && RawPtr(highlightedItem) == item;
}

bool LevelBoard::CanInteractWith(const BoardItem* item)
{
    auto* rules = dynamic_cast<IInteractionRules*>(RawPtr(GetManager(ManagerSlot::Interaction)));
    // The exception is thrown as a pointer, so a handler must catch it by pointer. DropTooltip, in
    // contrast, treats the same manager as optional.
    if (!rules)
        throw new counted::NullPointerException();
    return rules->CanInteract(item);
}

// The new item knows its board but is not on it yet: it holds no cells and is in no list until the
// caller queues it, for example with QueueNewItem.
LevelBoard::ItemPtr LevelBoard::CreateLevelItem(const std::string& templateName)
{
    const LevelDescription& level = *description;
    ItemPtr item = level.CreateItem(this, !valleyMode, templateName);
    if (!item.IsValid())
        Vela::FatalError("LevelBoard::CreateLevelItem Invalid LevelItem in XML");
    item->SetBoard(this);
    return item;
}

counted::ptr<ItemTemplate> LevelBoard::GetTemplate(const std::string& name) const
{
    return description->GetTemplate(name);
}

LevelBoard::ItemPtr LevelBoard::GetCastle()
{
    // A castle once found is kept for later calls. A failed search is not remembered, so the next
    // call looks again.
    if (castleCache.IsValid())
        return castleCache;
    for (const ItemPtr& item : items) {
        if (item.IsValid() && item->GetSubtype() == "castle") {
            castleCache = item;
            break;
        }
    }
    return castleCache;
}

BoardPoint LevelBoard::GetCastleCenter()
{
    // Needs a castle on the board: with an empty pointer the access below raises.
    const ItemPtr castle = GetCastle();
    const ItemPoint center = castle->GetImageCenter();
    return {static_cast<float>(center.x), static_cast<float>(center.y)};
}

LevelBoard::ItemPtr LevelBoard::FindItemByTag(const std::string& name) const
{
    for (const ItemPtr& item : items)
        if (Checked(item).GetTag() == name)
            return item;
    return ItemPtr();
}

LevelBoard::ItemPtr LevelBoard::FindItemByOverTag(const std::string& name) const
{
    for (const ItemPtr& item : items)
        if (Checked(item).GetOverTag() == name)
            return item;
    return ItemPtr();
}

// Skips empty entries, while the searches by tag raise on them.
LevelBoard::ItemPtr LevelBoard::FindItemByTemplateName(const std::string& name) const
{
    for (const ItemPtr& item : items)
        if (item.IsValid() && item->GetTemplateName() == name)
            return item;
    return ItemPtr();
}

// An empty subtype matches any subtype. Access plays no part here, so this also finds items that
// FindItem passes over.
LevelBoard::ItemPtr LevelBoard::FindItemByType(const std::string& type, const std::string& subtype) const
{
    for (const ItemPtr& item : items)
        if (item.IsValid() && item->GetType() == type && (subtype.empty() || item->GetSubtype() == subtype))
            return item;
    return ItemPtr();
}

// Like FindItemByType, but for accessible items only, and an empty entry raises.
LevelBoard::ItemPtr LevelBoard::FindItem(const std::string& type, const std::string& subtype) const
{
    for (const ItemPtr& item : items) {
        const BoardItem& entry = Checked(item);
        if (entry.IsAccessible() && entry.GetType() == type && (subtype.empty() || entry.GetSubtype() == subtype))
            return item;
    }
    return ItemPtr();
}

// Adds to the list without clearing it, so a caller can gather several types in one list.
void LevelBoard::CollectItemsByType(const std::string& type, const std::string& subtype, ItemList& out) const
{
    for (const ItemPtr& item : items)
        if (Checked(item).IsTypeAndSubtype(type, subtype))
            out.push_back(item);
}

int32_t LevelBoard::CountPendingRoadObjects() const
{
    return static_cast<int32_t>(std::count_if(items.begin(), items.end(), [](const ItemPtr& item) {
        return Checked(item).IsRoadObject() && !item->IsCompleted();
    }));
}

void LevelBoard::SumTreeAndObstacleYields(ResourceAmounts& gives, ResourceAmounts& needs) const
{
    gives = {};
    needs = {};
    for (const ItemPtr& item : items) {
        if (!item->IsAccessible() || (item->GetType() != "tree" && item->GetType() != "obstacle"))
            continue;
        // An item that gives nothing is left out of both sums. A tree that gives 3 wood for 1 food
        // adds to both, while an obstacle that costs 2 food and gives nothing adds to neither.
        if (item->GetGives().IsZero())
            continue;
        gives.Add(item->GetGives());
        needs.Add(item->GetNeeds());
    }
}

void LevelBoard::SumFreeResourceYields(ResourceAmounts& gives) const
{
    gives = {};
    // Counts what can be picked up at no cost: a resource with any needs is left out, and so is a
    // cave.
    for (const ItemPtr& item : items)
        if (item->IsAccessible() && item->GetType() == "resource" && item->GetSubtype() != "cave" &&
            item->GetNeeds().IsZero())
            gives.Add(item->GetGives());
}

int32_t LevelBoard::SumBushFoodYield() const
{
    int32_t food = 0;
    for (const ItemPtr& item : items) {
        if (!item->IsAccessible() || !item->IsTypeAndSubtype("res_generator", "bush"))
            continue;
        const GeneratorFacts facts = item->GetGeneratorFacts();
        // A bush counts when its product is there or due within 5000 ms. With a period of 20000,
        // 15000 elapsed leaves exactly 5000 and counts, while 14000 leaves 6000 and does not.
        if (facts.bush && (facts.productPresent || facts.periodMs - facts.elapsedMs <= 5000))
            food += item->GetGives().food;
    }
    return food;
}

// Takes the highest need of each resource separately, not a sum: items that need 5 wood, and 2
// wood with 3 gold, give 5 wood and 3 gold. That covers whichever one is started first, but not
// necessarily both.
ResourceAmounts LevelBoard::GetMaxItemNeeds() const
{
    ResourceAmounts most;
    for (const ItemPtr& item : items) {
        if (!item->IsAccessible() || !item->CanStartAction())
            continue;
        const ResourceAmounts needs = item->GetNeeds();
        most.food = std::max(most.food, needs.food);
        most.wood = std::max(most.wood, needs.wood);
        most.stones = std::max(most.stones, needs.stones);
        most.gold = std::max(most.gold, needs.gold);
        most.water = std::max(most.water, needs.water);
    }
    return most;
}

bool LevelBoard::HasWorkingFoodBuilding() const
{
    for (const ItemPtr& item : items) {
        if (!item->IsAccessible() || item->GetType() != "building")
            continue;
        // The first accessible farm or fisher in the list decides the answer; later ones are not
        // looked at.
        if (item->GetSubtype() == "farm" || item->GetSubtype() == "fisher")
            return item->GetBuildingStatus() == 3 || item->IsWorkInProgress();
    }
    return false;
}

bool LevelBoard::IsBuildingWorking(const std::string& subtype) const
{
    // FindItem sees accessible items only, so a building that cannot be reached counts as not
    // working.
    const ItemPtr building = FindItem("building", subtype);
    return building.IsValid() && (building->GetBuildingStatus() == 3 || building->IsWorkInProgress());
}

// The goal comes before the start, and rows before columns. The result is a reference, so a caller
// that must keep the route beyond another search should copy it, as GetRoadNeedsToCastle does.
const std::vector<NCell>& LevelBoard::FindPath(bool passPickUps, int32_t goalRow, int32_t goalColumn,
                                               int32_t startRow, int32_t startColumn, const ItemPtr& target)
{
    pathTarget = target;
    return FindCellPath(passPickUps, goalRow, goalColumn, startRow, startColumn, false);
}

// The flag has two effects: a nonzero value lets the path pass pick-ups, and it also rules out
// keeping a rope's path whole.
const std::vector<NCell>& LevelBoard::FindPathToItem(const BaseElement& unit, const ItemPtr& item, int flag)
{
    const NCell goal = item->GetCenterCell();
    const NCell start = unit.GetCell();
    pathTarget = item;
    // A rope is walked whole when the units manager asks.
    const bool keepWhole = flag == 0 && item->IsKind("ROPE");
    return FindCellPath(flag != 0, goal.row, goal.column, start.row, start.column, !keepWhole);
}

float LevelBoard::GetPathLength(const std::vector<NCell>& path, const ItemPtr& item) const
{
    if (!item.IsValid())
        return BoardPathGraph::GetPathLength(path);
    // The predicate lets the graph tell the item's own cells from the others along the path.
    return BoardPathGraph::GetPathLength(
        path, [this, &item](const NCell& cell) { return IsItemOnCell(cell.row, cell.column, item); });
}

void LevelBoard::LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY)
{
    scene->LaunchTaskComet(tag, x, y, targetX, targetY);
}

void LevelBoard::LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY)
{
    scene->LaunchTeleportComet(tag, x, y, targetX, targetY);
}

NSprayEffect* LevelBoard::CreateSprayEffect(const std::string& name, float x, float y)
{
    return scene->CreateSprayEffect(name, x, y);
}

void LevelBoard::HideAfterfireByTag(const std::string& tag, int ms)
{
    // Without this check an empty tag would match each AFTERFIRE item that has no tag.
    if (tag.empty())
        return;
    // Walks a copy of the list, so the loop stays valid if hiding an item changes it.
    for (const ItemPtr& item : ItemList(items))
        if (Checked(item).IsKind("AFTERFIRE") && item->GetTag() == tag)
            item->StartHide(ms);
}

void LevelBoard::HideAfterfireNowByTag(const std::string& tag)
{
    if (tag.empty())
        return;
    // The copy matters for the same reason as in HideAfterfireByTag.
    for (const ItemPtr& item : ItemList(items))
        if (Checked(item).IsKind("AFTERFIRE") && item->GetTag() == tag)
            item->HideNow();
}
