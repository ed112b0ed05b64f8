#include "tools/contentcheck/LevelRouteCheck.h"

#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "ui/xml/XmlValues.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

const char* const kResourceNames[] = { "food", "wood", "stones", "gold", "water" };
constexpr const char* kResourceTaskPrefix = "resource_";

int RouteNumber(const std::string& text)
{
    return Vela::ParseDecimalPrefix(text.c_str());
}

} // namespace

LevelRouteCheck::LevelRouteCheck(const LevelDescription& level, std::string where)
    : level(level), where(std::move(where))
{
}

void LevelRouteCheck::Run(bool roadNetwork, FaultList& faults, std::vector<std::string>& notes)
{
    PlaceItems();
    if (start.first < 0) {
        faults.Add(where, "the castle has no start cell to walk from");
        return;
    }
    std::set<size_t> everyRoadObject;
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].roadObject)
            everyRoadObject.insert(i);
    const std::vector<bool> reachable = Reached(everyRoadObject);
    for (const counted::ptr<LevelTask>& task : level.tasks)
        CheckTask(task->tag, task->target, reachable, faults);
    if (!FindClosingRoadObject(notes) && roadNetwork)
        faults.Add(where, "no road object stands on every route from the castle to a task item");
}

void LevelRouteCheck::PlaceItems()
{
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        const counted::ptr<ItemTemplate> kind = level.GetTemplate(item->name);
        if (!kind.IsValid() || kind->GetType() == "unit")
            continue; // unknown kinds are reported by the level checks; walkers take no cells
        Placed placed;
        placed.name = item->name;
        placed.tag = item->GetAttribute("tag").empty() ? kind->GetAttribute("tag") : item->GetAttribute("tag");
        placed.at = { RouteNumber(item->GetAttribute("x")), RouteNumber(item->GetAttribute("y")) };
        for (const TileOffset& tile : kind->tiles)
            placed.cells.push_back({ placed.at.first + tile.column, placed.at.second + tile.row });
        if (placed.cells.empty())
            placed.cells.push_back(placed.at);
        // The level's own game values stand over the template's, as the item reads them.
        const std::string roadObject = item->GetGameValue("road_object");
        placed.roadObject = (roadObject.empty() ? kind->GetGameValue("road_object") : roadObject) == "true";
        for (const char* resource : kResourceNames)
            if (kind->GetGameValueInt(std::string("gives_") + resource) > 0)
                placed.gives.insert(resource);
        if (kind->GetSubtype() == "castle" && start.first < 0) {
            std::istringstream offset(kind->GetGameValue("start_cell"));
            int column = 0, row = 0;
            char separator = 0;
            if (offset >> column >> separator >> row)
                start = { placed.at.first + column, placed.at.second + row };
        }
        items.push_back(std::move(placed));
    }
}

std::vector<bool> LevelRouteCheck::Reached(const std::set<size_t>& cleared) const
{
    const int columns = level.passabilityColumnCount, rows = level.passabilityRowCount;
    auto inside = [&](Cell c) { return c.first >= 0 && c.second >= 0 && c.first < columns && c.second < rows; };
    std::map<Cell, size_t> owner;
    for (size_t i = 0; i < items.size(); i++)
        if (!cleared.count(i))
            for (const Cell& cell : items[i].cells)
                owner.emplace(cell, i);
    auto walkable = [&](Cell c) {
        return inside(c) && static_cast<size_t>(c.second) < level.passabilityRows.size()
            && level.passabilityRows[static_cast<size_t>(c.second)].size() > static_cast<size_t>(c.first)
            && level.passabilityRows[static_cast<size_t>(c.second)][static_cast<size_t>(c.first)] != '0';
    };
    std::vector<bool> touched(items.size(), false);
    std::set<Cell> seen { start };
    std::vector<Cell> todo { start };
    while (!todo.empty()) {
        const Cell cell = todo.back();
        todo.pop_back();
        for (const Cell& step : { Cell { 1, 0 }, Cell { -1, 0 }, Cell { 0, 1 }, Cell { 0, -1 } }) {
            const Cell next { cell.first + step.first, cell.second + step.second };
            if (seen.count(next))
                continue;
            if (auto found = owner.find(next); found != owner.end()) {
                touched[found->second] = true;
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

std::vector<size_t> LevelRouteCheck::TaskItems(const std::string& tag) const
{
    std::vector<size_t> found;
    const bool resource = tag.rfind(kResourceTaskPrefix, 0) == 0;
    const std::string given = resource ? tag.substr(std::string(kResourceTaskPrefix).size()) : "";
    for (size_t i = 0; i < items.size(); i++)
        if (resource ? items[i].gives.count(given) > 0 : items[i].tag == tag)
            found.push_back(i);
    return found;
}

void LevelRouteCheck::CheckTask(const std::string& tag, int count, const std::vector<bool>& reachable,
                                FaultList& faults)
{
    const std::vector<size_t> counted = TaskItems(tag);
    const bool resource = tag.rfind(kResourceTaskPrefix, 0) == 0;
    const auto reached = std::count_if(counted.begin(), counted.end(), [&](size_t i) { return reachable[i]; });
    if (counted.empty() || (!resource && static_cast<int>(counted.size()) < count)) {
        faults.Add(where, "task '" + tag + "' wants " + std::to_string(count) + " but the level has "
                              + std::to_string(counted.size()) + " items it counts");
        return;
    }
    if (reached == 0 || (!resource && reached < count))
        faults.Add(where, "task '" + tag + "': only " + std::to_string(reached) + " of the " + std::to_string(counted.size())
                              + " items it counts can be reached from the castle, even with every road object cleared");
}

// A road object closes the way to a task item when, with every other road
// object cleared, that item is still out of reach.
bool LevelRouteCheck::FindClosingRoadObject(std::vector<std::string>& notes) const
{
    std::set<size_t> roadObjects;
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].roadObject)
            roadObjects.insert(i);
    bool found = false;
    for (size_t closing : roadObjects) {
        std::set<size_t> others = roadObjects;
        others.erase(closing);
        const std::vector<bool> reachable = Reached(others);
        const std::vector<bool> opened = Reached(roadObjects);
        for (const counted::ptr<LevelTask>& task : level.tasks) {
            const std::vector<size_t> counted = TaskItems(task->tag);
            const auto shut = std::find_if(counted.begin(), counted.end(),
                                           [&](size_t i) { return opened[i] && !reachable[i]; });
            if (shut == counted.end())
                continue;
            notes.push_back(where + ": " + Describe(items[closing]) + " stands on every route from the castle to "
                            + Describe(items[*shut]) + " (task '" + task->tag + "')");
            found = true;
            break;
        }
    }
    return found;
}

std::string LevelRouteCheck::Describe(const Placed& item) const
{
    return "'" + item.name + "' at column " + std::to_string(item.at.first) + ", row " + std::to_string(item.at.second);
}
