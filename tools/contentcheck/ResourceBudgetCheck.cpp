#include "tools/contentcheck/ResourceBudgetCheck.h"

#include "game/board/levels/BoardItem.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/levels/LevelTask.h"
#include "tools/contentcheck/FaultList.h"
#include "ui/xml/XmlValues.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace {

const char* const kKindNames[] = { "food", "wood", "stones", "gold", "water" };
constexpr const char* kResourceTaskPrefix = "resource_";
// Combinations of spends tried before the worst found so far stands: far
// more than any level offers.
constexpr long kSearchBudget = 2000000;
// A scheduled break without a count comes back this many times.
constexpr int kEndlessBreaks = 10000;
// More repairs than any level's resources pay for.
constexpr int kRepairsWeighed = 64;

using Values = std::map<std::string, std::string>;

int ValueNumber(const Values& values, const std::string& key)
{
    const auto found = values.find(key);
    return found == values.end() ? 0 : Vela::ParseDecimalPrefix(found->second.c_str());
}

std::string ValueText(const Values& values, const std::string& key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

// What an item of the level holds: its template's game values with its
// own written over them, as the board reads it.
Values Merged(const ItemTemplate& item, const ItemTemplate& kind)
{
    Values values = kind.gameValues;
    for (const auto& [key, value] : item.gameValues)
        values[key] = value;
    return values;
}

ResourceBudgetCheck::Amounts Prefixed(const Values& values, const std::string& prefix)
{
    ResourceBudgetCheck::Amounts amounts {};
    for (size_t kind = 0; kind < ResourceBudgetCheck::kKinds; kind++)
        amounts[kind] = std::max(0, ValueNumber(values, prefix + kKindNames[kind]));
    return amounts;
}

void AddTo(ResourceBudgetCheck::Amounts& sum, const ResourceBudgetCheck::Amounts& more)
{
    for (size_t kind = 0; kind < ResourceBudgetCheck::kKinds; kind++)
        sum[kind] += more[kind];
}

bool Any(const ResourceBudgetCheck::Amounts& amounts)
{
    return std::any_of(amounts.begin(), amounts.end(), [](int amount) { return amount > 0; });
}

// A building's next step is open as the building decides it: up to its
// highest level, which the item read once when it was placed; a broken
// one can always be mended.
bool HasPendingWork(const Values& values, int maxLevel)
{
    const bool hasNext = !ValueText(values, "next_level").empty();
    if (maxLevel <= 0 || ValueText(values, "status") == "broken")
        return hasNext;
    return ValueNumber(values, "level") < maxLevel && hasNext;
}

} // namespace

ResourceBudgetCheck::ResourceBudgetCheck(const LevelDescription& level, std::string where, int number)
    : level(level), where(std::move(where)), number(number)
{
}

void ResourceBudgetCheck::Run(FaultList& faults)
{
    for (size_t kind = 0; kind < kKinds; kind++) {
        const auto found = level.settings.find(kKindNames[kind]);
        supply[kind] = found == level.settings.end() ? 0 : std::max(0, found->second->AsInt());
    }
    ReadItems();
    // A guard stands in the way and is paid, unless the board can never
    // pay it: then it stands where it stands.
    for (const Amounts& guard : guards)
        if (Affordable(guard))
            AddTo(tasks, guard);
    AddScheduledBreaks();
    TakeTaskSteps();
    restMost.assign(chains.size() + 1, Amounts {});
    for (size_t chain = chains.size(); chain-- > 0;) {
        restMost[chain] = restMost[chain + 1];
        for (size_t step = chains[chain].mandatory; step < chains[chain].steps.size(); step++)
            AddTo(restMost[chain], chains[chain].steps[step].needs);
    }
    for (size_t kind = 0; kind < kKinds; kind++) {
        if (made[kind])
            continue;
        const std::string name = kKindNames[kind];
        if (tasks[kind] > supply[kind]) {
            faults.Add(where, "its tasks need " + std::to_string(tasks[kind]) + " " + name + ", and the board gives only "
                                  + std::to_string(supply[kind]));
            continue;
        }
        const Worst worst = FindWorst(kind);
        if (tasks[kind] + worst.taken <= supply[kind])
            continue;
        std::ostringstream line;
        line << "its tasks need " << tasks[kind] << " " << name << " of the " << supply[kind]
             << " the board gives, and spends no task asks for can take " << worst.taken << " of it:";
        const char* separator = " ";
        for (const Spend* spend : worst.spends)
            if (spend->needs[kind] > 0) {
                line << separator << spend->what;
                separator = "; ";
            }
        faults.Add(where, line.str());
    }
}

void ResourceBudgetCheck::ReadItems()
{
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        const counted::ptr<ItemTemplate> kind = level.GetTemplate(item->name);
        if (kind.IsValid() && kind->GetType() != "unit")
            ReadItem(*item, *kind); // unknown kinds are reported by the level checks
    }
}

void ResourceBudgetCheck::ReadItem(const ItemTemplate& item, const ItemTemplate& kind)
{
    Values values = Merged(item, kind);
    if (kind.GetType() == "building") {
        ReadBuilding(item, kind, std::move(values));
        return;
    }
    const Amounts gives = Prefixed(values, "gives_");
    if (kind.GetType() == "res_generator") {
        MarkMade(gives);
        // What it makes gives too, again and again.
        std::istringstream products(ValueText(values, "resources"));
        for (std::string product; std::getline(products, product, ',');)
            if (const counted::ptr<ItemTemplate> made = level.GetTemplate(product); made.IsValid())
                MarkMade(Prefixed(made->gameValues, "gives_"));
        return;
    }
    AddTo(supply, gives);
    const std::string tag = item.GetAttribute("tag").empty() ? kind.GetAttribute("tag") : item.GetAttribute("tag");
    const bool counted = !tag.empty() && IsTaskTag(tag);
    if (counted)
        taskItems[tag]++;
    const Amounts needs = Prefixed(values, "need_");
    if (!Any(needs))
        return;
    if (kind.GetType() == "guard" && !counted && ValueText(values, "road_object") != "true") {
        guards.push_back(needs);
        return;
    }
    // Gathering what the board gives costs what it costs; a road object or
    // a task's item is on the way whatever the player does.
    if (Any(gives) || ValueText(values, "road_object") == "true" || counted) {
        AddTo(tasks, needs);
        return;
    }
    chains.push_back(OneSpend(needs, Describe(item, item.name) + ": " + (tag.empty() ? "its work" : tag), tag));
}

ResourceBudgetCheck::Chain ResourceBudgetCheck::OneSpend(const Amounts& needs, const std::string& what,
                                                         const std::string& tag)
{
    Chain chain;
    chain.steps.push_back({ needs, what });
    chain.tag = tag;
    return chain;
}

void ResourceBudgetCheck::MarkMade(const Amounts& gives)
{
    for (size_t kind = 0; kind < kKinds; kind++)
        made[kind] = made[kind] || gives[kind] > 0;
}

bool ResourceBudgetCheck::IsTaskTag(const std::string& tag) const
{
    return std::any_of(level.tasks.begin(), level.tasks.end(),
                       [&](const counted::ptr<LevelTask>& task) { return task->tag == tag; });
}

// The building's clicks walked as the board walks them: placed broken it is
// mended first; each step costs what the building asks at the time and
// writes the next template's values over its own.
void ResourceBudgetCheck::ReadBuilding(const ItemTemplate& item, const ItemTemplate& kind, Values values)
{
    Chain chain;
    chain.tag = item.GetAttribute("tag").empty() ? kind.GetAttribute("tag") : item.GetAttribute("tag");
    const int maxLevel = ValueNumber(values, "max_level");
    if (ValueText(values, "broken_at_start") == "true")
        if (const ItemTemplate* broken = BrokenTemplate(kind.GetType(), kind.GetSubtype(), ValueNumber(values, "level")))
            WriteOver(values, broken->gameValues);
    const std::string where = Describe(item, item.name);
    for (size_t walked = 0; HasPendingWork(values, maxLevel) && walked <= level.templates.size(); walked++) {
        MarkProducts(values);
        const std::string status = ValueText(values, "status");
        const std::string next = ValueText(values, "next_level");
        const std::string step = status == "broken" ? "repair" : status == "place" ? "build" : "upgrade to " + next;
        chain.steps.push_back({ Prefixed(values, "need_"), where + ": " + step });
        const counted::ptr<ItemTemplate> following = level.GetTemplate(next);
        if (!following.IsValid())
            break; // the level checks report the chain
        values.erase("next_level");
        WriteOver(values, following->gameValues);
        if (chain.steps.size() == 1)
            chain.firstLevel = ValueNumber(values, "level");
    }
    MarkProducts(values);
    chain.subtype = kind.GetSubtype();
    chain.type = kind.GetType();
    if (chain.steps.empty())
        chain.firstLevel = ValueNumber(values, "level");
    chains.push_back(std::move(chain));
}

void ResourceBudgetCheck::WriteOver(Values& values, const Values& over)
{
    for (const auto& [key, value] : over)
        values[key] = value;
}

// A building that makes a resource makes as much of it as time allows.
void ResourceBudgetCheck::MarkProducts(const Values& values)
{
    const counted::ptr<ItemTemplate> product = level.GetTemplate(ValueText(values, "resources"));
    if (product.IsValid() && product->GetType() == "resource")
        MarkMade(Prefixed(values, "gives_"));
}

// The template a building of this kind and level breaks into: the first by
// name, as the break picks it.
const ItemTemplate* ResourceBudgetCheck::BrokenTemplate(const std::string& type, const std::string& subtype,
                                                        int buildingLevel) const
{
    for (const auto& [name, candidate] : level.templates)
        if (candidate->GetType() == type && candidate->GetSubtype() == subtype
            && candidate->GetGameValueInt("level") == std::max(buildingLevel, 1)
            && candidate->GetGameValue("status") == "broken")
            return RawPtr(candidate);
    return nullptr;
}

// Each scheduled break of a building is one more repair on offer.
void ResourceBudgetCheck::AddScheduledBreaks()
{
    pugi::xml_document schedule;
    if (!schedule.load_file("res/xml/broken.xml"))
        return; // the story checks report the file
    for (pugi::xml_node entry : schedule.child("broken").children("level")) {
        if (entry.attribute("index").as_int() != number)
            continue;
        for (pugi::xml_node breaks : entry.children("b"))
            AddBreaks(breaks.attribute("building_tag").value(), breaks.attribute("count").as_int(kEndlessBreaks));
    }
}

// The schedule breaks the first building with the tag, at most `count`
// times.
void ResourceBudgetCheck::AddBreaks(const std::string& tag, int count)
{
    const auto building = std::find_if(chains.begin(), chains.end(),
                                       [&](const Chain& chain) { return chain.tag == tag && !chain.type.empty(); });
    if (building == chains.end())
        return;
    const ItemTemplate* broken = BrokenTemplate(building->type, building->subtype, building->firstLevel);
    for (int time = 0; broken && time < std::min(count, kRepairsWeighed); time++)
        chains.push_back(OneSpend(Prefixed(broken->gameValues, "need_"), "repair after a break of " + tag, tag));
}

// A task's count is met by the items it names, then by the first steps of
// its buildings, then their second steps, and so on: those steps the
// player must buy. Stock targets are taken from the stock.
void ResourceBudgetCheck::TakeTaskSteps()
{
    for (const counted::ptr<LevelTask>& task : level.tasks) {
        if (task->tag.rfind(kResourceTaskPrefix, 0) == 0) {
            for (size_t kind = 0; kind < kKinds; kind++)
                if (task->tag == kResourceTaskPrefix + std::string(kKindNames[kind]))
                    tasks[kind] += task->target;
            continue;
        }
        int left = task->target - taskItems[task->tag];
        for (size_t round = 0; left > 0; round++) {
            bool any = false;
            for (Chain& chain : chains)
                if (left > 0 && chain.tag == task->tag && !chain.type.empty() && chain.steps.size() > round) {
                    chain.mandatory = round + 1;
                    left--;
                    any = true;
                }
            if (!any)
                break; // the route check reports a task with too few items
        }
    }
    for (const Chain& chain : chains)
        for (size_t step = 0; step < chain.mandatory; step++)
            AddTo(tasks, chain.steps[step].needs);
}

ResourceBudgetCheck::Worst ResourceBudgetCheck::FindWorst(size_t kind) const
{
    Worst worst;
    std::vector<const Spend*> chosen;
    long budget = kSearchBudget;
    Search(kind, 0, Amounts {}, chosen, worst, budget);
    return worst;
}

// Every way of buying a first part of each building's optional steps that
// the board's resources can pay for together, the most of `kind` first.
void ResourceBudgetCheck::Search(size_t kind, size_t chain, Amounts spent, std::vector<const Spend*>& chosen,
                                 Worst& worst, long& budget) const
{
    if (--budget < 0 || spent[kind] + restMost[chain][kind] <= worst.taken)
        return;
    if (chain == chains.size()) {
        worst = { spent[kind], chosen };
        return;
    }
    const Chain& here = chains[chain];
    std::vector<Amounts> prefix(1, spent);
    for (size_t step = here.mandatory; step < here.steps.size(); step++) {
        prefix.push_back(prefix.back());
        AddTo(prefix.back(), here.steps[step].needs);
    }
    for (size_t taken = prefix.size(); taken-- > 0;) {
        if (!Affordable(prefix[taken]))
            continue;
        for (size_t step = 0; step < taken; step++)
            chosen.push_back(&here.steps[here.mandatory + step]);
        Search(kind, chain + 1, prefix[taken], chosen, worst, budget);
        chosen.resize(chosen.size() - taken);
    }
}

// Spends the board's bounded resources can pay for together.
bool ResourceBudgetCheck::Affordable(const Amounts& spent) const
{
    for (size_t kind = 0; kind < kKinds; kind++)
        if (!made[kind] && spent[kind] > supply[kind])
            return false;
    return true;
}

std::string ResourceBudgetCheck::Describe(const ItemTemplate& item, const std::string& name) const
{
    return name + " at column " + item.GetAttribute("x") + ", row " + item.GetAttribute("y");
}
