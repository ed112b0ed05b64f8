#pragma once

#include <cstdint>

// The numbers of the game events. The manager never looks at them; posters
// and listeners agree through these names. The comment of each says who
// posts it, what the value (or string) carries and, for C and T, whether it
// is a CompleteEvent or a TagEvent; all others are plain events.
namespace GameEventId {

// A worker's walk home ends: 2 with a bag, 3 with water, 4 with wood (sender the worker).
inline constexpr int32_t kWorkerHomeWithBag = 2;
inline constexpr int32_t kWorkerHomeWithWater = 3;
inline constexpr int32_t kWorkerHomeWithWood = 4;
// A worker is back inside the castle empty-handed.
inline constexpr int32_t kWorkerHomeEmpty = 5;
// A worker's rest at home is over; it is free for work (sender the worker).
inline constexpr int32_t kWorkerFree = 7;

// The stock changed (or a level's opening stock was applied); value: the new amount.
inline constexpr int32_t kFoodChanged = 9;
inline constexpr int32_t kGoldChanged = 10;
inline constexpr int32_t kWoodChanged = 11;
inline constexpr int32_t kStonesChanged = 12;
inline constexpr int32_t kWaterChanged = 13;

// The level manager activated a bonus; value: its kind.
inline constexpr int32_t kBonusActivated = 14;
// A bonus slot's time ran out.
inline constexpr int32_t kBonusExpired = 15;
// A bonus comet of the effects layer arrived.
inline constexpr int32_t kBonusCometArrived = 16;
// The level clock: its counter reached its limit (17), time is over (18),
// the remaining ratio fell below 0.4 (19) and below 0.2694, evening (20).
inline constexpr int32_t kClockCounterLimit = 17;
inline constexpr int32_t kLevelTimeOver = 18;
inline constexpr int32_t kTimeRunningLow = 19;
inline constexpr int32_t kEvening = 20;

// C: the first click on an item (or the units manager for road objects); text: the item's tag.
inline constexpr int32_t kFirstClick = 21;
// T: the reachability flood found an item reachable; tag: the item's.
inline constexpr int32_t kItemAccessible = 22;

// A worker took a resource item (23), a bonus (24), a key (25); extra: the item.
inline constexpr int32_t kResourceTaken = 23;
inline constexpr int32_t kBonusPickedUp = 24;
inline constexpr int32_t kKeyPickedUp = 25;

// A worker starts work on an item; extra: the item.
inline constexpr int32_t kObstacleWorkStarted = 26;
inline constexpr int32_t kBridgeWorkStarted = 32;
inline constexpr int32_t kRepairStarted = 34;
inline constexpr int32_t kConstructionStarted = 36;
inline constexpr int32_t kArtefactWorkStarted = 40;
inline constexpr int32_t kGeneratorWorkStarted = 43;
inline constexpr int32_t kLadderWorkStarted = 47;
inline constexpr int32_t kRopeWorkStarted = 49;
inline constexpr int32_t kTeleportWorkStarted = 51;

// A worker finished work on an item; extra: the item.
inline constexpr int32_t kStonesObstacleCleared = 27; // "stones", "res_stones", "ice"
inline constexpr int32_t kWoodObstacleCleared = 28;
inline constexpr int32_t kFirePutOut = 29;
inline constexpr int32_t kCraterFilled = 30;
inline constexpr int32_t kInfectionCleared = 31;
inline constexpr int32_t kBridgeBuilt = 33;
inline constexpr int32_t kArtefactTaken = 41;
inline constexpr int32_t kGeneratorWorkEnded = 44;
inline constexpr int32_t kGroundObstacleCleared = 46; // "swamp", "crack", "sands"
inline constexpr int32_t kLadderBuilt = 48;           // value 6
inline constexpr int32_t kRopeThrown = 50;
inline constexpr int32_t kTeleportWorkEnded = 52;
inline constexpr int32_t kGuardServed = 53;

// T: a building's repair (35, value 0) or construction (37) is done; tag:
// the building's. The values of 37 are below.
inline constexpr int32_t kBuildingRepaired = 35;
inline constexpr int32_t kBuildingFinished = 37;
inline constexpr int32_t kFinishedOther = 1;
inline constexpr int32_t kFinishedFortress = 2;
inline constexpr int32_t kFinishedHouse = 3;
inline constexpr int32_t kFinishedFence = 4;
inline constexpr int32_t kFinishedUpgrade = 5;

// A building's building state ended on a place (38), its repair state ended (39).
inline constexpr int32_t kBuildingPlaceDone = 38;
inline constexpr int32_t kRepairStateEnded = 39;
// The units manager: a worker carrying an artefact is home; extra: the artefact.
inline constexpr int32_t kArtefactBroughtHome = 42;
inline constexpr int32_t kTeleportUnlocked = 54;
// The board took an item off or occupied its cells anew.
inline constexpr int32_t kBoardCellsChanged = 55;
// T: a resource generator produced a bonus; tag: the item's.
inline constexpr int32_t kBonusGenerated = 56;
// A building at set-up or at its next level; value: the template's "units".
inline constexpr int32_t kWorkersWanted = 62;
// C: a building moved to its next level; text: the building's tag.
inline constexpr int32_t kBuildingUpgraded = 63;
// Construction or repair work on a building starts.
inline constexpr int32_t kBuildingWorkStarted = 64;
// The earthquake's shake ended (sender the earthquake).
inline constexpr int32_t kEarthquakeEnded = 65;
// T: a building broke; tag: the building's.
inline constexpr int32_t kBuildingBroken = 66;
// C: a task comet of the effects layer arrived; text: the comet's tag.
inline constexpr int32_t kTaskCometArrived = 67;
// C: an item's action is over (buildings, road objects); text: the item's tag.
inline constexpr int32_t kItemActionDone = 68;
// An item of a level board completed its action (sender the item).
inline constexpr int32_t kItemActionComplete = 69;
// T: an item's action starts; tag: the item's, or "road_object" (sender the item).
inline constexpr int32_t kItemActionStarted = 70;
inline constexpr const char* kRoadObjectTag = "road_object";
// T: a teleport takes a worker; tag: the teleport's.
inline constexpr int32_t kTeleportTookWorker = 71;
// The interaction manager: a click on a teleport.
inline constexpr int32_t kTeleportClicked = 72;
// The head-up display's opening tween ended.
inline constexpr int32_t kHudOpened = 73;
// The click-to-continue widget was clicked or its key pressed.
inline constexpr int32_t kClickWidgetClicked = 74;
// The win effect has played.
inline constexpr int32_t kWinEffectPlayed = 75;
// A township (76) or fence (77) task is done.
inline constexpr int32_t kTownshipTaskDone = 76;
inline constexpr int32_t kFenceTaskDone = 77;
// The item information dialog closed.
inline constexpr int32_t kItemInfoClosed = 78;
// The animals manager brought in a viking or an animal.
inline constexpr int32_t kAnimalArrived = 79;
// An animal starts to leave (80); its leaving animation ended (81) (sender the animal).
inline constexpr int32_t kAnimalLeaving = 80;
inline constexpr int32_t kAnimalLeft = 81;
// The game screen started a level.
inline constexpr int32_t kLevelStarted = 83;
// The board: the click-to-continue widget is gone, the level runs.
inline constexpr int32_t kLevelRunning = 84;
// The level manager: the tasks are done, the units come home.
inline constexpr int32_t kTasksDone = 85;
// The board: the level is won.
inline constexpr int32_t kLevelWon = 86;
// The level clock: the level is over.
inline constexpr int32_t kLevelOver = 87;
inline constexpr int32_t kTotemTree = 89;
// A resource generator produced its item (90), a resource item became
// available (91) (sender the generator or item).
inline constexpr int32_t kGeneratorProduced = 90;
inline constexpr int32_t kResourceAvailable = 91;

} // namespace GameEventId
