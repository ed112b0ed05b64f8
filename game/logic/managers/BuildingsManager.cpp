/*
 * Keeps lists of the level's buildings, sorted out once in Init, and passes board-wide events on
 * to them. Stock, cell and animal changes make the buildings update their work plans, and a won
 * level sets off their happy workers. The other methods answer questions from the same lists, so a
 * building that joins the board after Init is not covered by them.
 */
#include "game/logic/managers/BuildingsManager.h"

#include "framework/app/GlobalValues.h"
#include "game/board/board/IBoardQueries.h"
#include "game/board/levels/BoardItem.h"
#include "game/items/buildings/Building.h"
#include "game/logic/managers/LogicGlobals.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

// Null globals give a boost of 0, which makes LevelBoost return 0 at every level.
BuildingsManager::BuildingsManager(const Vela::GlobalValues* globals)
    : boostPerLevel(globals ? globals->GetFloat("BOOST_PER_BUILDING_LEVEL") : 0.0f)
{
}

BuildingsManager::BuildingsManager() : BuildingsManager(AppGlobals()) {}

BuildingsManager::~BuildingsManager()
{
    if (!listening)
        return;
    EventsManager::Leave(this);
}

void BuildingsManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    buildings.clear();
    storehouses.clear();
    blacksmith.Release();
    workshop.Release();
    for (const counted::ptr<BoardItem>& item : queries->GetItems()) {
        // The type name alone is not enough: the item is used as a Building below, so its class is
        // checked too.
        if (item->GetType() != "building" || !dynamic_cast<Building*>(RawPtr(item)))
            continue;
        counted::ptr<Building> building(item);
        buildings.push_back(building);
        // Of two workshops (or blacksmiths) the last one counts.
        if (building->IsSubtype("storehouse"))
            storehouses.push_back(building);
        else if (building->IsSubtype("blacksmith"))
            blacksmith = building;
        else if (building->IsSubtype("workshop"))
            workshop = building;
    }
    if (!listening)
        EventsManager::Instance()->AddListener(this);
    listening = true;
}

void BuildingsManager::OnEvent(Event* event)
{
    switch (event->GetId()) {
    case GameEventId::kFoodChanged:
    case GameEventId::kGoldChanged:
    case GameEventId::kWoodChanged:
    case GameEventId::kStonesChanged:
    case GameEventId::kWaterChanged:
    case GameEventId::kBoardCellsChanged:
    case GameEventId::kAnimalArrived:
    case GameEventId::kAnimalLeaving:
    case GameEventId::kAnimalLeft:
        for (const counted::ptr<Building>& building : buildings)
            building->UpdateWorkPlan();
        break;
    case GameEventId::kLevelWon:
        for (const counted::ptr<Building>& building : buildings)
            building->PlayWorkerHappy();
        break;
    default:
        break;
    }
}

// Grows in step with the level: with 0.5 per level, a building at level 3 gives 1.5. An empty
// pointer or any status but Normal gives 0.
float BuildingsManager::LevelBoost(const counted::ptr<Building>& building) const
{
    if (!building.IsValid() || building->GetStatus() != BuildingStatus::Normal)
        return 0.0f;
    return boostPerLevel * static_cast<float>(building->GetLevel());
}

// Adds up "add_value" over the storehouses that are both in Normal status and active: two of 10
// and one inactive of 5 give 20.
int32_t BuildingsManager::GetStoreAddValue()
{
    int32_t sum = 0;
    for (const counted::ptr<Building>& store : storehouses)
        if (store->GetStatus() == BuildingStatus::Normal && store->active)
            sum += store->GetIntGameValue("add_value");
    return sum;
}

// Appends to the result without clearing it. A storehouse with home units is listed whatever its
// status; one without them is listed only if it is Normal and accessible and the caller did not
// ask for occupied ones alone.
void BuildingsManager::GetStorehouses(std::vector<counted::ptr<Building>>& result, bool occupiedOnly) const
{
    for (const counted::ptr<Building>& store : storehouses) {
        const bool occupied = !store->GetHomeUnits().empty();
        const bool open = store->GetStatus() == BuildingStatus::Normal && store->IsAccessible();
        if (occupied || (!occupiedOnly && open))
            result.push_back(store);
    }
}

// A separate pass over the buildings, for the parts that DrawUpperPart draws.
void BuildingsManager::DrawOverlays(Vela::Graphics* graphics)
{
    for (const counted::ptr<Building>& building : buildings)
        building->DrawUpperPart(graphics);
}
