/*
 * Turns a click on an item into a worker's errand. The click first finds an idle worker at the
 * nearest home, then checks the item and the stock, and passes both on by the item's kind.
 * SendUnit plans the route and pays once it is known to lead somewhere, so a refused click costs
 * nothing. Path searches here name the target first and the home second, and an empty result means
 * there is no way.
 */
#include "game/logic/units/UnitsManager.h"

#include "game/board/board/LevelBoard.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/stock/Resources.h"
#include "game/items/LevelItem.h"
#include "game/items/buildings/Building.h"
#include "game/logic/units/UserUnit.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

// From a click to an errand: the nearest home, the cost and the path.

namespace {

bool IsOneOf(const LevelItem& item, std::initializer_list<const char*> kinds)
{
    for (const char* kind : kinds)
        if (item.IsKind(kind))
            return true;
    return false;
}

} // namespace

bool UnitsManager::OnItemClicked(const counted::ptr<LevelItem>& item)
{
    const UnitPtr worker = FindUnitForItem(item->GetCenterCell(), item);
    if (!worker.IsValid())
        return false;
    if (!item->IsActive() || item->breakPending)
        return false;
    if (!board->IsValleyMode()) {
        const ResourceAmounts needs = item->GetNeeds();
        const Resources& stock = Resources::Instance();
        if (!stock.HasEnough(needs.food, needs.wood, needs.stones, needs.gold, needs.water)) {
            // The sources of what is missing blink, for example wood alone when the rest of the
            // cost is covered.
            board->BlinkNearestSources(
                stock.GetShortage(needs.food, needs.wood, needs.stones, needs.gold, needs.water));
            return false;
        }
    }
    return SendToKind(item, worker);
}

// True means the click was taken, not that a worker left: kinds not named here return true with
// nobody sent.
bool UnitsManager::SendToKind(const counted::ptr<LevelItem>& item, const UnitPtr& worker)
{
    if (IsOneOf(*item, {"TREE", "RESOURCE", "BONUS", "KEY", "OBSTACLE", "BRIDGE", "LADDER", "ROPE", "ARTEFAKT",
                        "GUARD"}))
        return SendUnit(worker, item);
    if (item->IsKind("BUILDING")) {
        auto* building = dynamic_cast<Building*>(item.operator->());
        // Pending work is tested before SendUnit because sending already spends the cost. The
        // button sound waits until the worker has really gone.
        if (!building || !building->HasPendingWork() || !SendUnit(worker, item))
            return false;
        PlaySound("SND_B_BUILD_BTN");
        return true;
    }
    if (item->IsKind("RES_GENERATOR")) {
        const GeneratorFacts facts = item->GetGeneratorFacts();
        const bool ripeBush = facts.bush && facts.productPresent;
        return ripeBush && SendUnit(worker, item);
    }
    // A teleport opens only once a worker has brought a key home (the level
    // manager keeps that); before that the click is taken and nobody goes.
    if (item->IsKind("TELEPORT")) {
        auto* level = dynamic_cast<ILevelClock*>(RawPtr(board->GetLevelManager()));
        return level && level->HasKey() ? SendUnit(worker, item) : true;
    }
    return true;
}

UnitsManager::UnitPtr UnitsManager::FindUnitForItem(NCell cell, const counted::ptr<LevelItem>& item)
{
    const HomeChoice home = FindNearestHome(cell, item);
    if (!home.building)
        return {};
    // The home knows its workers as IHomeUnit, so the record is matched back to the counted
    // pointer in units. Both sides are compared as IHomeUnit pointers, since a base class may sit
    // at another address than the whole object. A null record matches nobody.
    const IHomeUnit* idle = home.building->FindFreeRecord();
    for (const UnitPtr& unit : units)
        if (idle && static_cast<const IHomeUnit*>(unit.operator->()) == idle)
            return unit;
    return {};
}

std::vector<HomeChoice> UnitsManager::HomeCandidates(bool wayHome) const
{
    std::vector<HomeChoice> candidates;
    for (const counted::ptr<BoardItem>& item : board->GetItems()) {
        auto* store = dynamic_cast<Building*>(RawPtr(item));
        // A storehouse with no unit on its list is left out, on the way home as well.
        if (store && item->IsTypeAndSubtype("building", "storehouse") && !store->GetHomeUnits().empty())
            candidates.push_back({store->GetStartCell(), store});
    }
    // A worker on its way home may be the castle's only one: the castle
    // still takes it in.
    if (wayHome || !castle->GetHomeUnits().empty())
        candidates.push_back({startCell, castle});
    return candidates;
}

HomeChoice UnitsManager::FindNearestHome(NCell cell, const counted::ptr<LevelItem>& item)
{
    HomeChoice best;
    size_t bestSteps = 0;
    const counted::ptr<BoardItem> pathTarget(item);
    for (const HomeChoice& candidate : HomeCandidates(!item.IsValid())) {
        // A home on the cell itself wins at once, even over one already measured, without a path
        // search.
        if (candidate.cell == cell)
            return candidate;
        const size_t steps =
            board->FindPath(false, cell.row, cell.column, candidate.cell.row, candidate.cell.column, pathTarget)
                .size();
        // A home without a path is no home for this errand.
        if (steps == 0)
            continue;
        // The strict comparison keeps the earlier home on a tie: with 7, 5 and 5 steps the second
        // is chosen.
        if (!best.building || steps < bestSteps) {
            best = candidate;
            bestSteps = steps;
        }
    }
    return best;
}

bool UnitsManager::SendUnit(const UnitPtr& worker, const counted::ptr<LevelItem>& item)
{
    if (board->IsWaitingForUnits())
        return false;
    // The route starts from the worker's cell, so the worker is placed at its home's cell before
    // the search. It stays there even if no route is found.
    worker->MoveToCell(GetHomeCell(worker->home));
    const std::vector<NCell> route = board->FindPathToItem(*worker, counted::ptr<BoardItem>(item), 0);
    // A route that never leaves the home cell sends nobody: nothing is paid.
    const bool leaves = std::any_of(route.begin(), route.end(),
                                    [&worker](const NCell& node) { return !(node == worker->GetCell()); });
    if (!leaves)
        return false;
    // The stock is not checked again here; callers must have done so, as OnItemClicked does.
    if (!board->IsValleyMode())
        Resources::Instance().Spend(item->GetNeeds());
    EventsManager* events = EventsManager::Instance();
    events->PostCompleteEvent(GameEventId::kFirstClick, this, item->GetTag(), 0);
    // Road objects post the event a second time under a shared tag, so a listener can react to the
    // first road object of whatever tag.
    if (item->IsRoadObject())
        events->PostCompleteEvent(GameEventId::kFirstClick, this, GameEventId::kRoadObjectTag, 0);
    // Makes OnItemClicked refuse further clicks, so a second worker is not sent and paid for while
    // this one is on its way.
    item->SetActive(false);
    worker->GoTo(route, item);
    return true;
}
