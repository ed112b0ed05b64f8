/*
 * Fills the tables from which a level's managers and viking units are made, with one small
 * function per class that builds a new object at each call. RegisterLogicManagers also installs
 * the host of the level tasks, so it has to run before a level asks for any of these.
 */
#include "game/logic/LogicMakers.h"

#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/logic/managers/AnimalsManager.h"
#include "game/logic/companions/BirdManager.h"
#include "game/logic/companions/BrokeManager.h"
#include "game/logic/companions/FishManager.h"
#include "game/logic/companions/HelpManager.h"
#include "game/logic/companions/TutorialsManager.h"
#include "game/logic/managers/BonusManager.h"
#include "game/logic/managers/BuildingsManager.h"
#include "game/logic/managers/InteractionManager.h"
#include "game/logic/managers/LevelManager.h"
#include "game/logic/managers/ResourcesManager.h"
#include "game/logic/managers/StockTaskHost.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/VikingUnit.h"

namespace {

// Manager must derive from BaseManager and have a default constructor, as the maker passes it
// nothing.
template <typename Manager>
void RegisterMaker(ManagerSlot slot)
{
    ManagerMakerTable::Register(slot, [] { return counted::ptr<BaseManager>(new Manager()); });
}

} // namespace

void RegisterLogicManagers()
{
    // Static because SetHost gets a bare address: the host outlives this call, and a second call
    // hands over the same object.
    static StockTaskHost taskHost;
    LevelTask::SetHost(&taskHost);
    RegisterMaker<InteractionManager>(ManagerSlot::Interaction);
    RegisterMaker<BonusManager>(ManagerSlot::Bonus);
    RegisterMaker<BuildingsManager>(ManagerSlot::Buildings);
    RegisterMaker<UnitsManager>(ManagerSlot::Units);
    RegisterMaker<LevelManager>(ManagerSlot::Level);
    RegisterMaker<ResourcesManager>(ManagerSlot::Resources);
    RegisterMaker<AnimalsManager>(ManagerSlot::Animals);
    // A viking is a board item and not a manager, so its maker goes into the item table, under a
    // name instead of a slot.
    ItemMakerTable::Register("VikingUnit", [] { return counted::ptr<BoardItem>(new VikingUnit()); });
    RegisterMaker<HelpManager>(ManagerSlot::Help);
    RegisterMaker<TutorialsManager>(ManagerSlot::Tutorials);
    RegisterMaker<BrokeManager>(ManagerSlot::Broke);
    RegisterMaker<FishManager>(ManagerSlot::Fish);
    RegisterMaker<BirdManager>(ManagerSlot::Bird);
}
