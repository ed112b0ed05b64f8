/*
 * Works out what the valley shows and changes the board's items to match. RefreshValley splits the
 * progress into upgrades that are applied at once and, after a fresh level result, those of the
 * newest level, which CollectPending turns into lists of items to reveal. The lists wait until
 * ApplyNewItems and ApplyUpdatedItems swap the items and put ribbons over them. Upgrades must be
 * applied before the lists are collected, because a pending place is looked up by its upgrade's
 * template. Sculptures take a separate path: SetupSculptures sets their frames, chooses one as
 * sculptureIndex and places the worker at it.
 */
#include "game/board/valley/NValleyField.h"

#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/LevelDescription.h"

#include <algorithm>
#include <cstdio>

namespace {

// Per sculpture, the y offsets of stages 1 to 10 from its drawing origin;
// every stage stands 189 pixels right of the origin.
constexpr int kStageX = 189;
// The offsets shrink from stage to stage, so the worker and the effect climb with the sculpture.
// Equal neighbours, such as 31, 31, 31 in the first row, keep them at one height.
constexpr int kStageY[4][NValleyField::kStages] = {
    {149, 130, 110, 80, 73, 52, 31, 31, 31, 25},
    {140, 95, 89, 73, 67, 36, 36, 36, 36, 27},
    {154, 134, 108, 100, 65, 65, 49, 49, 44, 29},
    {151, 134, 103, 77, 54, 54, 41, 41, 28, 28},
};

// Episodes count from 0 and template names from 1, so episode 0 gives "sculpture_1".
std::string SculptureName(int episode)
{
    char name[32];
    std::snprintf(name, sizeof name, "sculpture_%d", episode + 1);
    return name;
}

} // namespace

ItemPoint NValleyField::StagePoint(int sculpture, int stageIndex)
{
    // Stage values come from the profile file: kept inside the table.
    sculpture = std::clamp(sculpture, 0, 3);
    // The index is one less than the frame of the sculpture: frame 1 uses index 0 and frame 10
    // uses index 9. Callers that start from a frame subtract one first.
    stageIndex = std::clamp(stageIndex, 0, kStages - 1);
    return {kStageX, kStageY[sculpture][stageIndex]};
}

NValleyField::ItemPtr NValleyField::SculptureItem(int episode) const
{
    // An index outside 0 to 3, including the -1 of an unset sculptureIndex, gives an empty
    // pointer, which callers must test for.
    if (episode < 0 || episode > 3)
        return {};
    return FindItemByTemplateName(SculptureName(episode));
}

int NValleyField::GetSculptureStage(int episode) const
{
    ItemPtr item = SculptureItem(episode);
    return item.IsValid() ? valleyItems.GetFrame(*item) : -1;
}

ItemPoint NValleyField::SculptureOrigin(int episode) const
{
    ItemPtr item = SculptureItem(episode);
    return item.IsValid() ? valleyItems.GetDrawOrigin(*item) : ItemPoint{};
}

void NValleyField::SetupSculptures()
{
    // seen is the count of completed levels the player has already been shown for an episode, now
    // the current count. A difference marks the sculpture the sequence has to work on; if several
    // episodes differ, the last one wins.
    const auto& seen = progress.seenCompleted;
    const auto& now = progress.completed;
    sculptureIndex = -1;
    for (int e = 0; e < ValleyProgress::kEpisodes; e++) {
        ItemPtr sculpture = SculptureItem(e);
        if (!sculpture.IsValid())
            continue;
        int stage = 0;
        // An episode with both counts at 0 stays at frame 0. Otherwise the frame is one above the
        // seen count: seen 4 and now 5 give frame 5, which the sequence can later raise to 6,
        // while seen 10 gives the finished frame 11.
        if (seen[e] != 0 || now[e] != 0) {
            if (seen[e] != now[e])
                sculptureIndex = e;
            // The newest part is added by the sequence, not here. The stored
            // count comes from the profile file: kept to the stages there are.
            stage = std::clamp(seen[e], -1, kStages) + 1;
        }
        valleyItems.SetFrame(*sculpture, stage);
    }
    // Without a difference the sculpture follows the opened levels, ten to an episode: 23 opened
    // gives 22 / 10 = 2. The clamp keeps the upper end in range, since 43 gives 4, which becomes
    // 3. With 0 opened, -1 / 10 truncates to 0.
    if (sculptureIndex == -1) {
        const int opened = std::clamp(progress.openedAtLastVisit, 0, kMaxOpenedLevels);
        sculptureIndex = std::clamp((opened - 1) / 10, 0, 3);
    }
    // The worker hammers where a part is due or the sculpture is partly built. With equal counts
    // of 0 or 10 there is no work to show, so he is hidden.
    const int i = sculptureIndex;
    if (seen[i] != now[i] || (seen[i] != 0 && seen[i] != 10))
        ShowWorker("IMG_SH_PERS_WORKER_BUILD", true, seen[i]);
    else {
        workerAnimation.Reset();
        workerVisible = false;
    }
}

// Places the worker at the sculpture in sculptureIndex, so that field must be set before the call.
// The stage index is the frame less one, and StagePoint clamps it.
void NValleyField::ShowWorker(const std::string& imageId, bool hammering, int stageIndex)
{
    workerAnimation.SetImage(Vela::GetImageById(imageId, false));
    if (hammering)
        workerAnimation.SetFrameSound("SND_VALLEY_HACK_STONES", 4, -1);
    workerAnimation.playing = true;
    workerVisible = true;
    // A finished sculpture's count (10) has no point of its own: the worker
    // stands at the last one rather than at the board's corner.
    const ItemPoint origin = SculptureOrigin(sculptureIndex);
    const ItemPoint offset = StagePoint(sculptureIndex, stageIndex);
    workerAnimation.x = static_cast<float>(origin.x + offset.x);
    workerAnimation.y = static_cast<float>(origin.y + offset.y);
}

void NValleyField::RefreshValley(int count, bool interactiveNow)
{
    SetupSculptures();
    replacedByChanged.clear();
    replacedByNew.clear();
    // A changed count means the newest level still has to be revealed. With count 12 and 11 at the
    // last visit, levels 0 to 11 are applied now and level 12 becomes pending. With 12 at both,
    // levels 0 to 12 are applied and nothing is pending.
    if (interactiveNow) {
        if (count != progress.openedAtLastVisit)
            count--;
        else
            interactiveNow = false;
    }
    upgrades.clear();
    newPlaces.clear();
    changedPlaces.clear();
    // Levels are merged in rising order, so a place upgraded several times keeps the template of
    // the latest level.
    for (int level = 0; level <= count; level++)
        for (const auto& [base, made] : progress.ForLevel(level))
            upgrades[base] = made;
    // A pending place without an earlier upgrade counts as new, otherwise as changed. The lookup
    // with [] adds an empty entry to upgrades for a new place, which is why ApplyUpgrades and
    // FindPlaceItem skip empty template names.
    if (interactiveNow)
        for (const auto& [base, made] : progress.ForLevel(count + 1))
            (upgrades[base].empty() ? newPlaces : changedPlaces)[base] = made;
    ApplyUpgrades();
    CollectPending(newPlaces, newValleyItems, replacedByNew);
    CollectPending(changedPlaces, changedItems, replacedByChanged);
}

void NValleyField::ApplyUpgrades()
{
    for (const auto& [place, templateName] : upgrades)
        if (!templateName.empty())
            ApplyUpgrade(place, templateName);
    // Both queues are emptied here rather than at the next tick, because CollectPending runs
    // straight after this and searches for the items by template name.
    FlushRemovedItems();
    FlushNewItems();
}

bool NValleyField::IsStationKind(const BoardItem& item) { return valleyItems.HasSubKind(item, stationKinds); }

// A level whose status is "broken" is passed over with a second step, so the station does not stop
// on it.
void NValleyField::RaiseStationLevel(BoardItem& item)
{
    valleyItems.ApplyNextLevel(item);
    if (item.GetGameValue("status") == "broken")
        valleyItems.ApplyNextLevel(item);
}

// A place upgraded in place by several levels walks its upgrade chain to the
// template the last of them names, so the valley shows what the player
// built; a template off the chain raises it one step.
void NValleyField::RaiseStationTo(BoardItem& item, const std::string& templateName)
{
    // The count is taken before the first step, since raising the item changes what the walk would
    // start from. A result of 0 still gives one step.
    const int steps = StepsAlongChain(item.GetTemplateName(), templateName);
    for (int step = 0; step < std::max(steps, 1); step++)
        RaiseStationLevel(item);
}

// Counts the next_level links between two templates: for A to B to C, the way from A to C is 2. It
// returns 0 when the names are equal and also when the chain ends or a template is unknown before
// the target is met.
int NValleyField::StepsAlongChain(const std::string& from, const std::string& to) const
{
    std::string name = from;
    // Bounded by the number of templates, so a chain that loops ends.
    for (size_t steps = 0; steps <= valleyDescription->templates.size(); steps++) {
        if (name == to)
            return static_cast<int>(steps);
        counted::ptr<ItemTemplate> record = valleyDescription->GetTemplate(name);
        if (!record.IsValid())
            return 0;
        auto next = record->gameValues.find("next_level");
        if (next == record->gameValues.end() || next->second.empty())
            return 0;
        name = next->second;
    }
    return 0;
}

// The old item is looked up by the place name, which is also the template name of what stood there
// first. Stations are raised where they stand, other buildings are replaced, bridges are completed
// and removed, and artefacts and totems only become visible.
void NValleyField::ApplyUpgrade(const std::string& place, const std::string& templateName)
{
    ItemPtr made = CreateValleyItem(templateName, place);
    ItemPtr old = FindItemByTemplateName(place);
    bool oldStays = false;
    int32_t latency = 0;
    if (old.IsValid()) {
        const std::string type = old->GetType();
        if (type == "building") {
            oldStays = IsStationKind(*old);
            if (!oldStays) {
                // The start latency is read from the old building and handed to its successor
                // below; a place with no old item passes on 0.
                latency = valleyItems.GetStartLatency(*old);
                HideAfterfireNowByTag(valleyItems.GetFireSpotTag(*old));
                QueueItemRemoval(RawPtr(old));
            }
        } else if (type == "bridge") {
            valleyItems.CompleteAction(*old);
            QueueItemRemoval(RawPtr(old));
        } else if (type == "artefakt" || old->GetSubtype() == "totem") {
            old->SetVisible(true);
        }
    }
    // For other types the old item has already been dealt with, so the item made above is dropped
    // without reaching the board.
    if (made->GetType() != "building")
        return;
    // The station keeps its own item, and the one made from the template is not queued; otherwise
    // two would share the cell.
    if (oldStays) {
        RaiseStationTo(*old, templateName);
        HideAfterfireNowByTag(valleyItems.GetFireSpotTag(*old));
        return;
    }
    QueueNewItem(made);
    valleyItems.SetStartLatency(*made, latency);
    HideAfterfireNowByTag(valleyItems.GetFireSpotTag(*made));
}

// Prepares the reveal without changing what the board shows. For a plain building, shown gets a
// new item that is not on the board yet and replaced gets the old one. For the other kinds shown
// holds the item already standing there. Places without an item are skipped.
void NValleyField::CollectPending(const std::map<std::string, std::string>& pending, ItemList& shown,
                                  ItemList& replaced)
{
    for (const auto& [place, templateName] : pending) {
        if (templateName.empty())
            continue;
        ItemPtr old = FindPlaceItem(place);
        if (!old.IsValid())
            continue;
        const std::string type = old->GetType();
        if (type == "building" && IsStationKind(*old)) {
            shown.push_back(old);
        } else if (type == "building") {
            const int32_t latency = valleyItems.GetStartLatency(*old);
            ItemPtr made = CreateValleyItem(templateName, place);
            valleyItems.SetStartLatency(*made, latency);
            shown.push_back(made);
            replaced.push_back(old);
        } else if (type == "bridge" || type == "artefakt" || (type == "tree" && old->GetSubtype() == "totem")) {
            shown.push_back(old);
        }
    }
}

NValleyField::ItemPtr NValleyField::FindPlaceItem(const std::string& placeName) const
{
    auto upgrade = upgrades.find(placeName);
    if (upgrade != upgrades.end() && !upgrade->second.empty())
        return FindItemByTemplateName(upgrade->second);
    return FindItemByTemplateName(placeName);
}

void NValleyField::ApplyNewItems()
{
    ApplyChanges(newValleyItems, replacedByNew, true);
    newPlaces.clear();
}

void NValleyField::ApplyUpdatedItems()
{
    ApplyChanges(changedItems, replacedByChanged, false);
    changedPlaces.clear();
}

// Removals and additions are only queued; UpdateFraction flushes them at the end of its step. Both
// lists are emptied at the end, so a second call, such as a click after the signal has run, does
// nothing.
void NValleyField::ApplyChanges(ItemList& shown, ItemList& replaced, bool isNew)
{
    for (const ItemPtr& old : replaced) {
        HideAfterfireByTag(valleyItems.GetFireSpotTag(*old), 5000);
        QueueItemRemoval(RawPtr(old));
    }
    for (const ItemPtr& item : shown) {
        const std::string type = item->GetType();
        // A station in the list is already on the board and gains a level, while any other
        // building was made by CollectPending and has to be queued.
        if (type == "building") {
            if (IsStationKind(*item))
                RaiseStationLevel(*item);
            else
                QueueNewItem(item);
            ShowBuilding(*item, isNew);
        } else if (type == "bridge") {
            valleyItems.CompleteAction(*item);
            QueueItemRemoval(RawPtr(item));
            ShowAtImageCentre(*item);
        } else if (type == "artefakt" || (type == "tree" && item->GetSubtype() == "totem")) {
            item->SetVisible(true);
            ShowAtImageCentre(*item);
        }
    }
    shown.clear();
    replaced.clear();
}

// An upgraded building gets a ribbon with its name and level. A new one also gets the "new" text,
// unless its template sets valley_skip_ribbon to "true": then text stays empty and no ribbon
// appears.
void NValleyField::ShowBuilding(BoardItem& item, bool isNew)
{
    valleyItems.ReloadEffectPoint(item);
    valleyItems.OnWorkComplete(item);
    const std::string level = item.GetGameValue("level");
    std::wstring levelText;
    if (level == "1" || level == "2" || level == "3" || level == "4")
        levelText = Text("GAME_BUILDING_LEVEL_" + level);
    ItemPoint point = valleyItems.GetEffectPoint(item);
    // The 30 added here cancels the 30 taken off below: with an effect point at y 200 an
    // underwater building has its ribbon at 200, others at 170.
    if (item.IsKind("UNDERWATER"))
        point.y += 30;
    const std::wstring road = Text(valleyItems.GetRoadTextId(item));
    std::wstring text;
    if (!isNew)
        text = road + L" " + levelText;
    else if (item.GetTemplateAttr("valley_skip_ribbon") != "true")
        text = Text("VALLEY_NEW_RIBBON") + L" " + road + L" " + levelText;
    if (!text.empty())
        ShowRibbon(static_cast<float>(point.x), static_cast<float>(point.y - 30), text);
}

void NValleyField::ShowAtImageCentre(BoardItem& item)
{
    const ItemPoint centre = item.GetImageCenter();
    ShowRibbon(static_cast<float>(centre.x), static_cast<float>(centre.y),
               Text("VALLEY_NEW_RIBBON") + L" " + Text(valleyItems.GetRoadTextId(item)));
}

void NValleyField::ShowRibbon(float x, float y, const std::wstring& text)
{
    // Without a ribbons control the text is dropped and the reveal goes on.
    if (ribbons)
        ribbons->AddRibbon(text, x, y);
}
