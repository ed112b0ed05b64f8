#include "tools/contentcheck/TaughtKindsCheck.h"

#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/LevelDescription.h"
#include "tools/contentcheck/FaultList.h"

namespace {

constexpr const char* kLevels = "res/xml/levels/";

// An item's tag is its own or its template's.
std::string TagOf(const ItemTemplate& item, const ItemTemplate& record)
{
    const std::string own = item.GetAttribute("tag");
    return own.empty() ? record.GetAttribute("tag") : own;
}

std::string Named(const KindTable::Kind& kind)
{
    return kind.first + " / " + kind.second;
}

// Kinds that are one thing built facing either way: a step that shows one
// shows them all.
const std::vector<std::set<KindTable::Kind>>& AlikeKinds()
{
    static const std::vector<std::set<KindTable::Kind>> groups = {
        { { "ladder", "left" }, { "ladder", "right" }, { "ladder", "*" } },
        { { "building", "fence_l" }, { "building", "fence_r" } },
        { { "building", "gate_l" }, { "building", "gate_r" } },
    };
    return groups;
}

std::set<KindTable::Kind> WithAlikes(const KindTable::Kind& kind)
{
    for (const std::set<KindTable::Kind>& group : AlikeKinds())
        if (group.count(kind))
            return group;
    return { kind };
}

} // namespace

const std::set<KindTable::Kind>& TaughtKindsCheck::UntaughtKinds()
{
    static const std::set<KindTable::Kind> kinds = {
        // The castle every worker sets out from, the dwellings and the
        // everyday heaps, bushes and trees: the first level's own steps
        // teach the click that gathers and repairs them all.
        { "building", "castle" },
        { "building", "house" },
        { "building", "house_left" },
        { "building", "house_right" },
        { "tree", "*" },
        { "resource", "food" },
        { "resource", "wood" },
        { "resource", "stones" },
        // Nothing a player clicks: where a ride ends, a marker, the embers
        // round a fire, a drawn effect, the fish in the water, a burnt-out
        // wreck (never hit, no tooltip, no selection: it only smokes).
        { "destpoint", "*" },
        { "notify", "*" },
        { "afterfire", "*" },
        { "effect_item", "*" },
        { "animation", "fishes" },
        { "animation", "*" },
        { "wreck", "big" },
        { "wreck", "*" },
    };
    return kinds;
}

// Met before any step shows them, and known: each waits for a step of its
// own or a move to a later level. An entry no longer met early is a fault
// too, so that the list only shrinks.
const std::set<std::pair<std::string, KindTable::Kind>>& TaughtKindsCheck::AwaitingAStep()
{
    static const std::set<std::pair<std::string, KindTable::Kind>> awaiting = {};
    return awaiting;
}

std::set<KindTable::Kind> TaughtKindsCheck::MetOn(const LevelDescription& level) const
{
    std::set<KindTable::Kind> met;
    for (const counted::ptr<ItemTemplate>& item : level.items)
        if (counted::ptr<ItemTemplate> record = level.GetTemplate(item->name); record.IsValid())
            met.insert(KindTable::KindOf(*record));
    if (!level.animalName.empty())
        met.insert({ "animal", level.animalName });
    return met;
}

std::set<KindTable::Kind> TaughtKindsCheck::ShownOn(const LevelDescription& level) const
{
    std::set<std::string> tags;
    for (const counted::ptr<TutorialTask>& step : level.tutorialSteps)
        for (const TutorialTask::Arrow& arrow : step->arrows)
            tags.insert(arrow.first);
    std::set<KindTable::Kind> kinds;
    if (tags.count("animal") && !level.animalName.empty())
        kinds.insert({ "animal", level.animalName });
    for (const counted::ptr<ItemTemplate>& item : level.items)
        if (counted::ptr<ItemTemplate> record = level.GetTemplate(item->name);
            record.IsValid() && tags.count(TagOf(*item, *record)))
            kinds.merge(WithAlikes(KindTable::KindOf(*record)));
    return kinds;
}

void TaughtKindsCheck::AddLevel(const std::string& levelName, const LevelDescription& level)
{
    checked.insert(levelName);
    for (const KindTable::Kind& kind : ShownOn(level)) {
        shown.insert(kind);
        shownFirstOn.emplace(kind, levelName);
    }
    for (const KindTable::Kind& kind : MetOn(level))
        if (!shown.count(kind) && !UntaughtKinds().count(kind))
            early.push_back({ levelName, kind });
}

void TaughtKindsCheck::Report(FaultList& faults) const
{
    std::set<std::pair<std::string, KindTable::Kind>> stillAwaited;
    for (const Early& met : early) {
        if (AwaitingAStep().count({ met.level, met.kind })) {
            stillAwaited.insert({ met.level, met.kind });
            continue;
        }
        auto later = shownFirstOn.find(met.kind);
        faults.Add(kLevels + met.level + ".xml",
                   "kind " + Named(met.kind) + " is met before a tutorial step shows it ("
                       + (later == shownFirstOn.end() ? "no level's step does" : "shown on " + later->second) + ")");
    }
    for (const auto& [level, kind] : AwaitingAStep())
        if (checked.count(level) && !stillAwaited.count({ level, kind }))
            faults.Add(kLevels + level + ".xml", "kind " + Named(kind) + " is listed as awaiting a tutorial step but "
                                                  "is no longer met before one: take it off the list");
}
