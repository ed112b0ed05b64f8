/*
 * Fills ItemMakerTable with makers for the item classes, each under a string that spells the class
 * name. Registering builds no item: Add hands over a function, and an object comes into being only
 * when that function is run. Every maker returns its object as a BoardItem pointer, so users of
 * the table need not know the concrete class. Makers take no arguments, so an item starts with its
 * constructor's defaults.
 */
#include "game/items/ItemMakers.h"

#include "game/board/levels/ItemMakerTable.h"
#include "game/items/Afterfire.h"
#include "game/items/Animation.h"
#include "game/items/Artefakt.h"
#include "game/items/BalloonStation.h"
#include "game/items/BlackSmith.h"
#include "game/items/BoatStation.h"
#include "game/items/Bonus.h"
#include "game/items/Brewery.h"
#include "game/items/Bridge.h"
#include "game/items/buildings/Building.h"
#include "game/items/Castle.h"
#include "game/items/DestPoint.h"
#include "game/items/EffectItem.h"
#include "game/items/Farm.h"
#include "game/items/Fisher.h"
#include "game/items/FoodHelper.h"
#include "game/items/Fortress.h"
#include "game/items/Gate.h"
#include "game/items/GoldHelper.h"
#include "game/items/Goldmine.h"
#include "game/items/Guard.h"
#include "game/items/House.h"
#include "game/items/IdolGuard.h"
#include "game/items/Key.h"
#include "game/items/Ladder.h"
#include "game/items/NotifyPoint.h"
#include "game/items/Obstacle.h"
#include "game/items/PumpHouse.h"
#include "game/items/ResGenerator.h"
#include "game/items/ResourceItem.h"
#include "game/items/Rope.h"
#include "game/items/Sawmill.h"
#include "game/items/ShoeMaster.h"
#include "game/items/Stonepit.h"
#include "game/items/Store.h"
#include "game/items/Teleport.h"
#include "game/items/Tree.h"
#include "game/items/UnderWater.h"
#include "game/items/WoodHelper.h"
#include "game/items/Workshop.h"
#include "game/items/Wreck.h"

namespace {

// T must derive from BoardItem and have an accessible default constructor, or the instantiation
// does not compile. The lambda captures nothing and makes a new object on each call. Nothing ties
// className to T, so a wrong string compiles and registers the class under that wrong name.
template <typename T>
void Add(const char* className)
{
    ItemMakerTable::Register(className, [] { return counted::ptr<BoardItem>(new T); });
}

} // namespace

void RegisterItemMakers()
{
    Add<Afterfire>("Afterfire");
    Add<Animation>("Animation");
    Add<Artefakt>("Artefakt");
    Add<BalloonStation>("BalloonStation");
    Add<BlackSmith>("BlackSmith");
    Add<BoatStation>("BoatStation");
    Add<Bonus>("Bonus");
    Add<Brewery>("Brewery");
    Add<Bridge>("Bridge");
    // Building, IdolGuard and ResGenerator have makers of their own beside the classes derived
    // from them, so they must stay instantiable: a pure virtual method added to one of them breaks
    // the build here.
    Add<Building>("Building");
    Add<Castle>("Castle");
    Add<DestPoint>("DestPoint");
    Add<EffectItem>("EffectItem");
    Add<Farm>("Farm");
    Add<Fisher>("Fisher");
    Add<FoodHelper>("FoodHelper");
    Add<Fortress>("Fortress");
    Add<Gate>("Gate");
    Add<GoldHelper>("GoldHelper");
    Add<Goldmine>("Goldmine");
    Add<Guard>("Guard");
    Add<House>("House");
    Add<IdolGuard>("IdolGuard");
    Add<Key>("Key");
    Add<Ladder>("Ladder");
    Add<NotifyPoint>("NotifyPoint");
    Add<Obstacle>("Obstacle");
    Add<PumpHouse>("PumpHouse");
    Add<ResGenerator>("ResGenerator");
    Add<ResourceItem>("ResourceItem");
    Add<Rope>("Rope");
    Add<Sawmill>("Sawmill");
    Add<ShoeMaster>("ShoeMaster");
    Add<Stonepit>("Stonepit");
    Add<Store>("Store");
    Add<Teleport>("Teleport");
    Add<Tree>("Tree");
    Add<UnderWater>("UnderWater");
    Add<WoodHelper>("WoodHelper");
    Add<Workshop>("Workshop");
    Add<Wreck>("Wreck");
}
