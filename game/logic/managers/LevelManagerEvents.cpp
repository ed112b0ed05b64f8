/*
 * Turns game events into score points, task updates and level sounds. OnEvent looks the id up in a
 * table of fixed score keys first and sends other ids through a switch to a handler, which may
 * read the event's value, text, sender or extra item. The scoring handlers end in AddScore, which
 * takes the key's points from the globals and adds them to the shared Resources score.
 */
#include "game/logic/managers/LevelManager.h"

#include "framework/app/GlobalValues.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/stock/Resources.h"
#include "game/logic/managers/EventItems.h"
#include "toolkit/events/CompleteEvent.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>
#include <map>

namespace {

constexpr int32_t kAfterfireHideLeadMs = 3000;

// Events that score one fixed key.
const std::map<int32_t, const char*>& PlainScores()
{
    static const std::map<int32_t, const char*> scores = {
        {GameEventId::kBonusCometArrived, "S_bonus"},
        {GameEventId::kWoodObstacleCleared, "S_obstacle_wood"},
        {GameEventId::kFirePutOut, "S_obstacle_fire"},
        {GameEventId::kBridgeBuilt, "S_bridge"},
        {GameEventId::kBuildingRepaired, "S_building_repair"},
        {GameEventId::kRopeThrown, "S_rope"},
        {GameEventId::kTeleportUnlocked, "S_teleport_unlock"},
        {59, "S_road"},
        {GameEventId::kAnimalLeaving, "S_animal"},
        {GameEventId::kTotemTree, "S_totem_tree"},
    };
    return scores;
}

// An event that is not a CompleteEvent gives an empty string, so callers need no type test of
// their own.
std::string EventText(const Event& event)
{
    const auto* complete = dynamic_cast<const CompleteEvent*>(&event);
    return complete ? complete->GetText() : std::string();
}

} // namespace

void LevelManager::OnEvent(Event* event)
{
    const int32_t id = event->GetId();
    // An id in this table ends here; a case for it in the switch below would never run.
    if (auto plain = PlainScores().find(id); plain != PlainScores().end()) {
        AddScore(plain->second);
        return;
    }
    switch (id) {
    case GameEventId::kWorkerHomeWithBag:
        OnUnitDone(*event);
        break;
    case GameEventId::kFoodChanged:
    case GameEventId::kGoldChanged:
    case GameEventId::kWoodChanged:
    case GameEventId::kStonesChanged:
    case GameEventId::kWaterChanged:
        OnStockChanged();
        break;
    case GameEventId::kStonesObstacleCleared:
        ScoreObstacle(*event, false);
        break;
    case GameEventId::kGroundObstacleCleared:
        ScoreObstacle(*event, true);
        break;
    case GameEventId::kBuildingFinished:
    // A built ladder reports with its own id but carries the ladder's value
    // of the building table, so it scores as a finished building does.
    case GameEventId::kLadderBuilt:
        ScoreBuildingDone(event->GetValue());
        break;
    case GameEventId::kTaskCometArrived:
        OnTaggedCompletion(EventText(*event));
        break;
    case GameEventId::kItemActionDone:
        ScoreItemAction(*event);
        break;
    case GameEventId::kTownshipTaskDone:
        OpenGates();
        break;
    case GameEventId::kLevelStarted:
        OnLevelStarted();
        break;
    case GameEventId::kLevelRunning:
        OnLevelRunning();
        break;
    default:
        break;
    }
}

void LevelManager::AddScore(const std::string& key)
{
    // The valley board's work earns nothing.
    if (!globals || (board && board->IsValleyMode()))
        return;
    Resources::Instance().score += globals->GetInteger(key);
}

void LevelManager::OnStockChanged()
{
    // The tasks take in the new stock first, so that CheckTaskList judges the list on current
    // figures.
    for (const counted::ptr<LevelTask>& task : tasks)
        task->UpdateResourceRemaining();
    CheckTaskList();
}

void LevelManager::ScoreBuildingDone(int32_t value)
{
    static constexpr const char* keys[] = {"S_building_game", "S_building_fortress", "S_building_house",
                                           "S_building_fence", "S_bulding_upgrade",   "S_ladder"};
    // The value is a 1-based index into the keys: 3 gives S_building_house, while 0 or 7 scores
    // nothing instead of reading outside the array.
    if (value >= 1 && value <= 6)
        AddScore(keys[value - 1]);
}

// The flag picks the table, so a subtype scores with its own event alone: ice earns points when
// groundKinds is false, swamp when it is true. An event without an item, or a subtype outside the
// table, earns nothing.
void LevelManager::ScoreObstacle(const Event& event, bool groundKinds)
{
    const counted::ptr<BoardItem> item = EventExtraItem(event, board);
    if (!item.IsValid())
        return;
    const std::string subtype = item->GetSubtype();
    static const std::map<std::string, const char*> rockKeys = {{"stones", "S_obstacle_stones"},
                                                                 {"ice", "S_obstacle_ice"}};
    static const std::map<std::string, const char*> groundKeys = {
        {"swamp", "S_obstacle_swamp"}, {"crack", "S_obstacle_crack"}, {"sands", "S_obstacle_sands"}};
    const auto& keys = groundKinds ? groundKeys : rockKeys;
    if (auto key = keys.find(subtype); key != keys.end())
        AddScore(key->second);
}

void LevelManager::ScoreItemAction(const Event& event)
{
    // Here the item is the sender, while ScoreObstacle takes it from the extra. The subtype
    // decides first; the ARTEFAKT kind counts for items that match none of the subtypes before it.
    const counted::ptr<BoardItem> item = EventSenderItem(event, board);
    if (!item.IsValid() || item->GetClassName() != "LevelItem" || EventText(event) == GameEventId::kRoadObjectTag)
        return;
    const std::string subtype = item->GetSubtype();
    if (subtype == "idol") {
        AddScore("S_altar");
    } else if (subtype == "barbarian" || subtype == "monk") {
        AddScore("S_barbarian");
    } else if (subtype == "breakable") {
        AddScore("S_idol_guard");
    } else if (subtype == "crater") {
        const std::string name = item->GetTemplateName();
        // A template name such as crater_small takes the small key; a crater without that word in
        // its name takes the big one.
        const bool small = name.size() >= 5 && name.find("small") != std::string::npos;
        AddScore(small ? "S_crater_small" : "S_crater_big");
    } else if (item->IsKind("ARTEFAKT")) {
        AddScore("S_artefact");
    }
}

// A level without raiders says so in its settings; the content check holds
// every such level to it, so the drums never promise an attack that never comes.
void LevelManager::OnLevelStarted()
{
    // Kept in a member, because OnLevelRunning may stop the cycled sound and play its ending just
    // when it was started here.
    raidDrums = !board->HasLevelSetting("skip_vikings_sound");
    if (raidDrums)
        board->GetHost().PlayCycledSound("SND_VIKING_ATTACK");
}

// With a total of 136313 the hiding gets 133313; a total under 3000 gives 0 rather than a negative
// time. The flag is cleared at the end, so a second running event does not play the closing sound
// again.
void LevelManager::OnLevelRunning()
{
    // Without a clock the hiding has no day to last; it starts at once.
    board->HideAfterfireByTag("level_hide", std::max(0, totalMs - kAfterfireHideLeadMs));
    if (raidDrums) {
        board->GetHost().StopCycledSound("SND_VIKING_ATTACK");
        board->GetHost().PlaySound("SND_VIKING_ATTACK_END");
    }
    raidDrums = false;
}
