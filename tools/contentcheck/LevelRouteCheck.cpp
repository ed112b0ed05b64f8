/*
 * Turns a level's items into Placed records, then answers questions about them by flood-filling
 * the passability grid from the castle's start cell. Run must place the items first, because the
 * later steps refer to them by index in `items` and the walk begins at `start`. Reached repeats
 * Walk until no more guards give way, and the task, guard and road checks differ only in which
 * items they pass to it as cleared. Problems go to the fault list, while the road objects found to
 * close a way go to the notes.
 */
#include "tools/contentcheck/LevelRouteCheck.h"

#include "framework/util/StringUtils.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/levels/LevelTask.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/xml/XmlValues.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// These names are joined to "gives_" to read an item's game values and compared with what follows
// "resource_" in a task's tag, so they must be spelled as the content spells both.
const char* const kResourceNames[] = { "food", "wood", "stones", "gold", "water" };
constexpr const char* kResourceTaskPrefix = "resource_";
// The class of the guards that hold a cell shut until they are dealt with.
constexpr const char* kHoldingGuardClass = "IdolGuard";

int RouteNumber(const std::string& text)
{
    return Vela::ParseDecimalPrefix(text.c_str());
}

// A cell offset as the game writes it, "column;row".
std::optional<std::pair<int, int>> CellOffset(const std::string& text)
{
    // "2;-1" gives column 2, row -1. Empty text or a missing row fails the extraction and gives
    // nullopt, which callers take as having no such cell.
    std::istringstream offset(text);
    int column = 0, row = 0;
    char separator = 0;
    if (offset >> column >> separator >> row)
        return std::make_pair(column, row);
    return std::nullopt;
}

// A level's item may set a game value of its own over its template's, as
// the game reads it.
std::string PlacedGameValue(const ItemTemplate& item, const ItemTemplate& kind, const std::string& key)
{
    // An empty value counts as not set, so an item cannot blank out its template's value.
    const std::string own = item.GetGameValue(key);
    return own.empty() ? kind.GetGameValue(key) : own;
}

} // namespace

LevelRouteCheck::LevelRouteCheck(const LevelDescription& level, std::string where, int number)
    : level(level), where(std::move(where)), number(number)
{
}

void LevelRouteCheck::Run(bool roadNetwork, FaultList& faults, std::vector<std::string>& notes)
{
    PlaceItems();
    // A negative column is the mark of a start never set; without a start no walk means anything,
    // so the other checks are skipped.
    if (start.first < 0) {
        faults.Add(where, "the castle has no start cell to walk from");
        return;
    }
    std::set<size_t> everyRoadObject;
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].roadObject)
            everyRoadObject.insert(i);
    // This is the most open the level can get: an item not reached here is out of reach whatever
    // the player clears.
    const std::vector<bool> reachable = Reached(everyRoadObject);
    for (const counted::ptr<LevelTask>& task : level.tasks)
        CheckTask(task->tag, task->target, reachable, faults);
    // This task is not in the level's own list, so it is checked apart, with all the road objects
    // as its count.
    if (number > 0 && LevelTask::HasRoadTask(number) && !everyRoadObject.empty())
        CheckTask(GameEventId::kRoadObjectTag, static_cast<int>(everyRoadObject.size()), reachable, faults);
    CheckGuards(everyRoadObject, faults);
    // The search stands first in the condition so that its notes are written for levels that are
    // not road networks too.
    if (!FindClosingRoadObject(everyRoadObject, notes) && roadNetwork)
        faults.Add(where, "no road object stands on every route from the castle to a task item");
}

void LevelRouteCheck::PlaceItems()
{
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        const counted::ptr<ItemTemplate> kind = level.GetTemplate(item->name);
        if (!kind.IsValid() || kind->GetType() == "unit")
            continue; // unknown kinds are reported by the level checks; walkers take no cells
        Placed placed = Place(*item, *kind);
        // The first castle with a readable start cell wins. The cell is an offset from the castle:
        // one at column 10, row 5 with "1;2" starts the walk at column 11, row 7.
        if (kind->GetSubtype() == "castle" && start.first < 0)
            if (const auto offset = CellOffset(kind->GetGameValue("start_cell")))
                start = { placed.at.first + offset->first, placed.at.second + offset->second };
        items.push_back(std::move(placed));
    }
}

LevelRouteCheck::Placed LevelRouteCheck::Place(const ItemTemplate& item, const ItemTemplate& kind) const
{
    Placed placed;
    placed.name = item.name;
    placed.tag = item.GetAttribute("tag").empty() ? kind.GetAttribute("tag") : item.GetAttribute("tag");
    placed.at = { RouteNumber(item.GetAttribute("x")), RouteNumber(item.GetAttribute("y")) };
    for (const TileOffset& tile : kind.tiles)
        placed.cells.push_back({ placed.at.first + tile.column, placed.at.second + tile.row });
    // A kind without tiles still takes the cell it stands on, otherwise the walk could never meet
    // it.
    if (placed.cells.empty())
        placed.cells.push_back(placed.at);
    // A completed item (a bridge placed built) stands on nothing, as on the
    // board.
    if (PlacedGameValue(item, kind, "action_complete") == "true")
        placed.cells.clear();
    placed.roadObject = PlacedGameValue(item, kind, "road_object") == "true";
    if (!kind.GetGameValue("transport_cell").empty())
        placed.rideTo = item.GetAttribute("dest_tag");
    for (const char* resource : kResourceNames)
        if (Vela::ParseDecimalPrefix(PlacedGameValue(item, kind, std::string("gives_") + resource).c_str()) > 0)
            placed.gives.insert(resource);
    // A guard without a start cell is a fault of the item checks.
    if (ItemMakerTable::ClassFor(kind.GetType(), kind.GetSubtype()) == kHoldingGuardClass)
        if (const auto offset = CellOffset(PlacedGameValue(item, kind, "start_cell")))
            placed.holds = Cell { placed.at.first + offset->first, placed.at.second + offset->second };
    return placed;
}

// Each pass walks again with the guards met so far gone, since a cell one guard opened may lead to
// the next. Every further pass adds at least one index to `gone`, so the loop ends. The default
// `kept` equals no index, so then no guard is spared.
std::vector<bool> LevelRouteCheck::Reached(const std::set<size_t>& cleared, size_t kept) const
{
    std::set<size_t> gone = cleared;
    for (;;) {
        const std::vector<bool> touched = Walk(gone);
        bool paid = false;
        // The insert comes before `|| paid` so that it is carried out for each guard touched, even
        // after the first has set `paid`.
        for (size_t i = 0; i < items.size(); i++)
            if (touched[i] && items[i].holds && i != kept)
                paid = gone.insert(i).second || paid;
        if (!paid)
            return touched;
    }
}

// Gone items are still met on the way (a road object cleared is one
// reached), but the walk goes on over their open ground; a guard gone has
// opened the cell it held, whatever the ground there.
std::vector<bool> LevelRouteCheck::Walk(const std::set<size_t>& gone) const
{
    // `emplace` keeps the first entry, so a cell covered by two items belongs to the one earlier
    // in `items`.
    std::map<Cell, size_t> owner;
    std::set<Cell> held, opened;
    for (size_t i = 0; i < items.size(); i++) {
        for (const Cell& cell : items[i].cells)
            owner.emplace(cell, i);
        if (items[i].holds)
            (gone.count(i) ? opened : held).insert(*items[i].holds);
    }
    // `held` is asked first: a cell held by two guards stays shut until both are gone.
    auto walkable = [&](Cell c) { return !held.count(c) && (opened.count(c) || OnOpenGround(c)); };
    std::vector<bool> touched(items.size(), false);
    // The start cell is taken as walked without testing its ground.
    std::set<Cell> seen { start };
    std::vector<Cell> todo { start };
    while (!todo.empty()) {
        const Cell cell = todo.back();
        todo.pop_back();
        // Steps go to the four sides only, so a diagonal gap between blocked cells does not let
        // the walk through.
        for (const Cell& step : { Cell { 1, 0 }, Cell { -1, 0 }, Cell { 0, 1 }, Cell { 0, -1 } }) {
            const Cell next { cell.first + step.first, cell.second + step.second };
            if (seen.count(next))
                continue;
            // An item is touched before the ground is tested, because a worker only has to stand
            // beside it; an item on blocked ground can thus be reached. If it is not gone, its
            // cell is not entered and stays out of `seen`, so it may be met again from another
            // side.
            if (auto found = owner.find(next); found != owner.end()) {
                touched[found->second] = true;
                RideOn(items[found->second], seen, todo);
                if (!gone.count(found->second))
                    continue;
            }
            if (walkable(next)) {
                seen.insert(next);
                todo.push_back(next);
            }
        }
    }
    return touched;
}

bool LevelRouteCheck::OnOpenGround(Cell c) const
{
    // The bounds must be tested before the casts below, which would turn a negative column or row
    // into a huge index. The row texts are measured as well, since they may be shorter than the
    // stated counts. Any character but '0' is open.
    const bool inside = c.first >= 0 && c.second >= 0 && c.first < level.passabilityColumnCount
        && c.second < level.passabilityRowCount;
    return inside && static_cast<size_t>(c.second) < level.passabilityRows.size()
        && level.passabilityRows[static_cast<size_t>(c.second)].size() > static_cast<size_t>(c.first)
        && level.passabilityRows[static_cast<size_t>(c.second)][static_cast<size_t>(c.first)] != '0';
}

// The walk goes on from a transport station's destination point.
void LevelRouteCheck::RideOn(const Placed& station, std::set<Cell>& seen, std::vector<Cell>& todo) const
{
    // Without this return, an empty destination would match every item that has no tag.
    if (station.rideTo.empty())
        return;
    // The destination's cells join the walk directly, with no test of ground or owner. `seen`
    // keeps a station met twice, or two stations leading to each other, from adding them again.
    for (const Placed& point : items)
        if (point.tag == station.rideTo)
            for (const Cell& cell : point.cells)
                if (seen.insert(cell).second)
                    todo.push_back(cell);
}

// A task counts the items of its tag; a resource task the items that give
// the resource; the road task every road object.
std::vector<size_t> LevelRouteCheck::TaskItems(const std::string& tag) const
{
    std::vector<size_t> found;
    // `rfind` with position 0 matches only at the beginning of the text: "resource_wood" is a
    // resource task and leaves "wood" to look up in `gives`.
    const bool resource = tag.rfind(kResourceTaskPrefix, 0) == 0;
    const bool road = tag == GameEventId::kRoadObjectTag;
    const std::string given = resource ? tag.substr(std::string(kResourceTaskPrefix).size()) : "";
    for (size_t i = 0; i < items.size(); i++)
        if (resource ? items[i].gives.count(given) > 0 : road ? items[i].roadObject : items[i].tag == tag)
            found.push_back(i);
    return found;
}

void LevelRouteCheck::CheckTask(const std::string& tag, int count, const std::vector<bool>& reachable,
                                FaultList& faults)
{
    const std::vector<size_t> counted = TaskItems(tag);
    const bool resource = tag.rfind(kResourceTaskPrefix, 0) == 0;
    const auto reached = std::count_if(counted.begin(), counted.end(), [&](size_t i) { return reachable[i]; });
    // A resource task's count is an amount of the resource, not a number of items, so one item
    // that gives it is enough here and below. For other tasks a count of 3 with 2 such items is a
    // fault.
    if (counted.empty() || (!resource && static_cast<int>(counted.size()) < count)) {
        faults.Add(where, "task '" + tag + "' wants " + std::to_string(count) + " but the level has "
                              + std::to_string(counted.size()) + " items it counts");
        // Too few items also means too few reachable ones, so stopping here keeps the task from
        // being reported twice.
        return;
    }
    if (reached == 0 || (!resource && reached < count))
        faults.Add(where, "task '" + tag + "': only " + std::to_string(reached) + " of the " + std::to_string(counted.size())
                              + " items it counts can be reached from the castle, even with every road object cleared");
}

// A guard no worker gets to is never dealt with: the cell it holds stays
// shut, and whatever lies behind it.
void LevelRouteCheck::CheckGuards(const std::set<size_t>& roadObjects, FaultList& faults) const
{
    for (size_t i = 0; i < items.size(); i++) {
        if (!items[i].holds)
            continue;
        // The guard under test must stay in place: it is taken out of the cleared set in case it
        // is a road object too, and passed as `kept` so that Reached does not remove it. Its own
        // cell thus remains shut while the walk tries to get to it.
        std::set<size_t> others = roadObjects;
        others.erase(i);
        if (!Reached(others, i)[i])
            faults.Add(where, "guard " + Describe(items[i]) + " cannot be reached from the castle while it holds column "
                                  + std::to_string(items[i].holds->first) + ", row " + std::to_string(items[i].holds->second)
                                  + " shut, even with every road object cleared: it is never paid and the cell never opens");
    }
}

// A road object closes the way to a task item when, with every other road
// object cleared, that item is still out of reach.
bool LevelRouteCheck::FindClosingRoadObject(const std::set<size_t>& roadObjects, std::vector<std::string>& notes) const
{
    // The walk with everything cleared is the yardstick: an item out of reach even then is not
    // blamed on a single road object.
    const std::vector<bool> opened = Reached(roadObjects);
    bool found = false;
    for (size_t closing : roadObjects) {
        std::set<size_t> others = roadObjects;
        others.erase(closing);
        // Passing `closing` as `kept` matters when the road object is also a guard, which Reached
        // would otherwise clear on touch.
        const std::vector<bool> reachable = Reached(others, closing);
        for (const counted::ptr<LevelTask>& task : level.tasks) {
            const std::vector<size_t> counted = TaskItems(task->tag);
            const auto shut = std::find_if(counted.begin(), counted.end(),
                                           [&](size_t i) { return opened[i] && !reachable[i]; });
            if (shut == counted.end())
                continue;
            notes.push_back(where + ": " + Describe(items[closing]) + " stands on every route from the castle to "
                            + Describe(items[*shut]) + " (task '" + task->tag + "')");
            found = true;
            // One note for each road object is enough, so its remaining tasks are not looked at.
            break;
        }
    }
    return found;
}

std::string LevelRouteCheck::Describe(const Placed& item) const
{
    return "'" + item.name + "' at column " + std::to_string(item.at.first) + ", row " + std::to_string(item.at.second);
}
