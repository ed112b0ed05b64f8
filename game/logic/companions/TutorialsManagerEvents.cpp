// How the game events become the tutorial's queued records.

#include "game/board/levels/BoardItem.h"
#include "game/board/stock/Resources.h"
#include "game/logic/companions/EventTextOf.h"
#include "game/logic/companions/TutorialsManager.h"
#include "game/logic/managers/EventItems.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/GameEventIds.h"

namespace {

// Hides the arrow pointing at "road"; nothing in the game posts it yet.
constexpr int32_t kRoadArrowDone = 58;

// Null means the event is not a stock change; OnEvent uses that to choose between its two paths.
const char* StockKindOf(int32_t id)
{
    switch (id) {
    case GameEventId::kFoodChanged: return "resource_food";
    case GameEventId::kStonesChanged: return "resource_stones";
    case GameEventId::kWaterChanged: return "resource_water";
    case GameEventId::kWoodChanged: return "resource_wood";
    case GameEventId::kGoldChanged: return "resource_gold";
    default: return nullptr;
    }
}

} // namespace

void TutorialsManager::OnEvent(Event* event)
{
    const int32_t id = event->GetId();
    if (const char* stockKind = StockKindOf(id)) {
        // Only queued: the record waits for the next full pass, and Matches then reads the stock
        // afresh.
        PushBack({stockKind, "", StockOfKind(stockKind), {}});
        return;
    }
    switch (id) {
    case GameEventId::kLevelRunning:
        // A pass stops at the first step it fires, so several equal records let several start
        // steps follow one another. If the first of the ten fires, nine remain, and the next
        // kWorkerFree can fire another step.
        for (int32_t i = 0; i < kStartRecords; i++)
            PushBack({"on_start", "", 0, {}});
        ProcessQueue(false);
        break;
    case GameEventId::kWorkerFree: ProcessQueue(false); break;
    case GameEventId::kFirstClick: PushFront({"first_click", EventTextOf(*event), 0, {}}); break;
    case GameEventId::kBuildingBroken: PushFront({"on_break", EventTextOf(*event), 0, {}}); break;
    case GameEventId::kAnimalArrived: PushFront({"on_animal", "", 0, {}}); break;
    case GameEventId::kBonusGenerated: PushFront({"bonus_generated", EventTextOf(*event), 0, {}}); break;
    case GameEventId::kItemAccessible:
        // Carries the item itself as well as its tag, since CanPayFor compares the item's needs
        // with the stock.
        PushBack({"is_accessible", EventTextOf(*event), 0, EventSenderItem(*event, queries)});
        break;
    case GameEventId::kBuildingUpgraded: PushBack({"building_complete", EventTextOf(*event), 0, {}}); break;
    // Takes the click count as it stands now; kTeleportClicked below is what raises it, without
    // queueing a record.
    case GameEventId::kItemActionComplete: PushBack({"clicks_action_complete", "", clickCount, {}}); break;
    case GameEventId::kTeleportClicked: clickCount++; break;
    case GameEventId::kItemActionStarted:
    // The player has started on the item, so arrows tagged with it go; arrows at other targets
    // stay.
    case GameEventId::kTeleportTookWorker: HideArrowsAt(EventTextOf(*event)); break;
    case GameEventId::kAnimalLeaving: HideArrowsAt("animal"); break;
    case kRoadArrowDone: HideArrowsAt("road"); break;
    default: break;
    }
}
