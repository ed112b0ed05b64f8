/*
 * Reacts to game events about workers. A homecoming is traced from the event's sender to the
 * worker and on to its target, whose kind decides whether a load is credited, an artefact is
 * announced or nothing more happens. Other events play a sound, refresh the busy cursor or create
 * workers. Outside valley mode a credited load changes the shared stock and score and shows a
 * floating gain at the worker's home.
 */
#include "game/logic/units/UnitsManager.h"

#include "framework/app/GlobalValues.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/stock/Resources.h"
#include "game/items/LevelItem.h"
#include "game/items/buildings/Building.h"
#include "game/logic/units/UserUnit.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

namespace {

// The castle's "units" comes from content. Far more workers than a board of
// 64 x 44 cells can use; past it they would only exhaust memory in one tick.
constexpr int32_t kMaxWorkersWanted = 1000;

} // namespace

// Game events: homecomings and their loads, the busy cursor, more workers.

void UnitsManager::OnEvent(Event* event)
{
    const int32_t id = event->GetId();
    switch (id) {
    case GameEventId::kWorkerHomeWithBag:
    case GameEventId::kWorkerHomeWithWater:
    case GameEventId::kWorkerHomeWithWood:
        if (const UnitPtr worker = FindSender(*event); worker.IsValid())
            Deliver(*worker);
        PlaySound("SND_WORKER_IN");
        break;
    case GameEventId::kWorkerHomeEmpty:
        PlaySound("SND_WORKER_IN");
        // A worker that comes back without a load still reports its target's action as complete.
        if (const UnitPtr worker = FindSender(*event); worker.IsValid() && !worker->HasNoTarget())
            worker->GetTargetRef()->NotifyActionComplete();
        break;
    case GameEventId::kWorkerFree:
    case GameEventId::kTeleportClicked: UpdateBusyCursor(); break;
    case GameEventId::kStonesObstacleCleared:
    case GameEventId::kWoodObstacleCleared:
    case GameEventId::kFirePutOut:
    case GameEventId::kBridgeBuilt:
    case GameEventId::kArtefactTaken:
    case GameEventId::kGeneratorWorkEnded:
    case GameEventId::kGroundObstacleCleared: PlaySound("SND_UNIT_ACTION_COMPLETE"); break;
    case GameEventId::kWorkersWanted:
        // The value is the total wanted, not a number to add: with 3 workers and a value of 5, two
        // are made. A lower value removes nobody.
        while (static_cast<int32_t>(units.size()) < std::min(event->GetValue(), kMaxWorkersWanted))
            CreateWorker();
        break;
    default: break;
    }
}

UnitsManager::UnitPtr UnitsManager::FindSender(const Event& event) const
{
    // Workers post as BaseUnit.
    const void* sender = event.GetSender();
    // The sender is an untyped address, so each worker is converted to BaseUnit before the
    // comparison; with several base classes the address of the whole object could differ.
    for (const UnitPtr& unit : units)
        if (static_cast<const BaseUnit*>(unit.operator->()) == sender)
            return unit;
    return {};
}

void UnitsManager::Deliver(UserUnit& worker)
{
    if (worker.HasNoTarget())
        return;
    const counted::ptr<LevelItem> item = worker.GetTargetRef();
    if (item->IsKind("ARTEFAKT")) {
        EventsManager::Instance()->PostEvent(GameEventId::kArtefactBroughtHome, this, 0, EventPointer(item));
        return;
    }
    // Targets of other kinds, such as a bonus, key or bridge, credit nothing here.
    const bool yields = item->IsKind("RESOURCE") || item->IsKind("RES_GENERATOR") || item->IsKind("OBSTACLE")
        || item->IsKind("TREE");
    if (yields && !board->IsValleyMode())
        CreditLoad(worker, *item);
}

int32_t UnitsManager::ScoreValue(const std::string& key) const
{
    return globals ? globals->GetInteger(key) : 0;
}

void UnitsManager::CreditLoad(UserUnit& worker, const LevelItem& item)
{
    const ResourceAmounts gives = item.GetGives();
    const int32_t carry = board->GetCarryBonus();
    struct Load {
        int32_t given;
        std::string scoreKey;
        // The pointer to the stock's add method lets one loop serve all five resources.
        void (Resources::*add)(int32_t);
        int32_t gainIndex;
    };
    // Credited in this order; the floating gains count food 0, wood 1,
    // gold 2, stones 3, water 4.
    const Load loads[] = {
        {gives.food, item.IsSubtype("bush") ? "S_food_bush" : "S_food", &Resources::AddFood, 0},
        {gives.wood, item.IsKind("TREE") ? "S_wood_tree" : "S_wood", &Resources::AddWood, 1},
        {gives.gold, "S_gold", &Resources::AddGold, 2},
        {gives.stones, "S_stones", &Resources::AddStones, 3},
        {gives.water, "S_water", &Resources::AddWater, 4},
    };
    Resources& stock = Resources::Instance();
    for (const Load& load : loads) {
        // A resource the item does not give earns neither score nor carry bonus. Giving 3 food
        // with a bonus of 1 adds 4 food, but the score for food once, whatever the amount.
        if (load.given == 0)
            continue;
        stock.score += ScoreValue(load.scoreKey);
        const int32_t amount = load.given + carry;
        (stock.*load.add)(amount);
        // A bonus that cancels the load leaves 0, and no gain is shown for it.
        if (amount != 0 && worker.home)
            worker.home->ShowFloatingGain(load.gainIndex, amount);
    }
    // Done once after the loop, when the stock holds the whole load.
    board->RefreshItemsAccess();
}

void UnitsManager::UpdateBusyCursor()
{
    // The busy cursor is set when no worker is idle and cleared when one is. A host without a
    // custom cursor is left alone.
    BoardHost& host = board->GetHost();
    if (host.IsCustomCursor())
        host.SetBusyCursor(GetFreeUnitsCount() == 0);
}
