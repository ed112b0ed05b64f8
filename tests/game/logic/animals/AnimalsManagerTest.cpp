/*
 * Runs the real AnimalsManager on a small board and checks when an animal comes, which way it
 * faces, how a click or kick drives it off and what stops further ones. SetUpLevel fills a level
 * description and initializes the board, which makes the manager through the maker registered in
 * the constructor, so nothing may touch the manager before that. StartRunning then posts the event
 * that starts the spawn clock, and Run moves time on in ticks of 10 ms. The tests read the result
 * through Current, the board and the recorded events.
 */
#include "game/items/Animal.h"
#include "game/items/Octopus.h"
#include "game/logic/managers/AnimalsManager.h"
#include "game/logic/managers/InteractionManager.h"
#include "tests/support/AnimalsRig.h"
#include "toolkit/events/GameEventIds.h"

namespace k3test {
namespace {

const char* kLevelTemplates = R"(
<template name="castle" type="building" subtype="castle">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues status="normal" level="1"/></template>
<template name="logs" type="obstacle" subtype="wood">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="wolf" type="animal" subtype="wolf" image="IMG_WOLF" image2="IMG_WOLF_OUT" bar_pnt="8;-4">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="octopuss" type="animal" subtype="octopus">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
)";

// The real animals manager on an open level whose castle stands at column
// 8 (the workers' start cell, where the reachability flood begins, is the
// board tests' row 20 of that column); the animal comes 1000 ms plus a
// 2000 ms period after the level runs.
class AnimalsManagerTest : public AnimalsBoardTest {
protected:
    AnimalsManagerTest()
    {
        // The returned counted pointer owns the manager; the raw one is kept only so the tests can
        // reach it. Each new SetUpLevel makes another manager and replaces it.
        ManagerMakerTable::Register(ManagerSlot::Animals, [this] {
            manager = new AnimalsManager();
            return counted::ptr<BaseManager>(manager);
        });
    }
    void SetUpLevel(std::vector<NCell> cells, const std::string& animal = "wolf", std::vector<NCell> logs = {})
    {
        level = MakeLevel();
        AddTemplates(*level, kLevelTemplates);
        AddItem(*level, "castle", 8, 2);
        // NCell lists the row first and AddItem takes the column first: the cell { 12, 30 } is row
        // 12, column 30, and is added as 30, 12.
        for (const NCell& log : logs)
            AddItem(*level, "logs", log.column, log.row);
        level->animalName = animal;
        // Equal bounds leave nothing to chance: the period is exactly 2000 ms, so the first animal
        // is due 1000 + 2000 = 3000 ms after the start.
        level->animalGenMinMs = level->animalGenMaxMs = 2000;
        level->animalLatencyMs = 1000;
        level->animalShotsCount = 1;
        level->animalTooltip = "TIP_WOLF";
        for (const NCell& cell : cells)
            level->animalCells.push_back({ cell.row, cell.column });
        SetSetting(*level, "shaded_animals", "true");
        Init(level);
    }
    void Run(int ms)
    {
        // Time moves in whole ticks, so a duration that is no multiple of 10 is rounded up.
        for (int done = 0; done < ms; done += 10)
            Tick(10);
    }
    // The tick here counts too: a following Run(2980) ends 2990 ms after the start.
    void StartRunning()
    {
        Post(GameEventId::kLevelRunning);
        Tick(10);
    }
    // Null when there is no animal, or when the current item is not an Animal. It is looked up
    // afresh on each call, because the animal changes during a test.
    Animal* Current() { return dynamic_cast<Animal*>(RawPtr(manager->GetCurrentAnimal())); }
    // Drives the current animal off and runs until the manager has taken
    // it off the board.
    void DriveOff()
    {
        // An animal must be present, as the pointer is used unchecked. One kick is enough because
        // the level asks for one shot.
        Current()->Kick();
        // The wait gives up after 5000 ms without failing, so callers check afterwards that the
        // animal is really gone.
        for (int ms = 0; ms < 5000 && manager->GetCurrentAnimal().IsValid(); ms += 10)
            Tick(10);
    }

    AnimalsManager* manager = nullptr;
    counted::ptr<LevelDescription> level;
};

TEST_F(AnimalsManagerTest, TheFirstAnimalComesAfterTheDelayAndAPeriodAndTheNextAPeriodAfterItLeft)
{
    SetUpLevel({ { 12, 30 } });
    EXPECT_EQ(manager->GetShots(), 1);
    Run(5000);
    EXPECT_FALSE(manager->GetCurrentAnimal().IsValid()) << "nothing before the level runs";
    StartRunning();
    // With the tick of StartRunning this is 2990 ms, just short of the 3000 due; the 30 ms that
    // follow pass it.
    Run(2980);
    EXPECT_FALSE(manager->GetCurrentAnimal().IsValid()) << "the end of the first delay fires nothing";
    Run(30);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetCell(), (NCell{ 12, 30 }));
    EXPECT_TRUE(Current()->shaded) << "\"shaded_animals\"";
    EXPECT_EQ(Current()->hitsNeeded, 1);
    EXPECT_EQ(At<Animal>(12, 30), Current()) << "placed on the board";
    IAnimalsSource& source = *manager;
    EXPECT_EQ(RawPtr(source.GetCurrentAnimal()), static_cast<BoardItem*>(Current())) << "as the tutorial asks for it";
    EXPECT_EQ(events.Take({ GameEventId::kAnimalArrived }).size(), 1u);

    DriveOff();
    EXPECT_EQ(events.Take({ GameEventId::kAnimalLeaving, GameEventId::kAnimalLeft }),
              (std::vector<std::string>{ "80", "81" }));
    EXPECT_FALSE(manager->GetCurrentAnimal().IsValid());
    EXPECT_EQ(At<Animal>(12, 30), nullptr) << "taken off the board";
    // Only the period counts now, not the first delay: 1980 ms after the animal left is too early,
    // 2010 ms is enough.
    Run(1980);
    EXPECT_FALSE(manager->GetCurrentAnimal().IsValid());
    Run(30);
    EXPECT_NE(Current(), nullptr) << "a period after the previous one left";
}

TEST_F(AnimalsManagerTest, AnUnreachableCellGetsNoAnimalUntilTheRoadReachesIt)
{
    // A log on the allowed cell: the flood stops at it.
    SetUpLevel({ { 12, 30 } }, "wolf", { { 12, 30 } });
    // Makes sure that the log really cuts the cell off, or the missing animal below would prove
    // nothing.
    ASSERT_FALSE(board->GetFlood().IsReached(12, 30));
    StartRunning();
    Run(3100);
    EXPECT_FALSE(manager->GetCurrentAnimal().IsValid());
    EXPECT_TRUE(manager->GetSpawnTimer().IsRunning()) << "it tries again a period later";
    board->RemoveItem(board->GetItemAt(12, 30));
    // The reachability has to be renewed once the log is gone. The next try is due at 3000 + 2000
    // = 5000 ms, and the run below ends at about 5200.
    board->RefreshItemsAccess();
    Run(2100);
    EXPECT_NE(Current(), nullptr);
}

TEST_F(AnimalsManagerTest, TheAnimalFacesTheCastle)
{
    // Column 8 is the castle's: the animal left of it faces right (1), the
    // one in its column and the one right of it face left (0).
    const std::pair<NCell, int32_t> cases[] = { { { 30, 4 }, 1 }, { { 30, 8 }, 0 }, { { 30, 20 }, 0 } };
    for (const auto& [cell, facing] : cases) {
        // Each case gets a new level and manager, so no animal is left over from the case before.
        SetUpLevel({ cell });
        StartRunning();
        Run(3100);
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->frameSet, facing) << cell.column;
    }
}

TEST_F(AnimalsManagerTest, WinningStopsFurtherAnimalsWhileTheCurrentOneStaysUntilItGoes)
{
    SetUpLevel({ { 12, 30 } });
    StartRunning();
    Run(3100);
    ASSERT_NE(Current(), nullptr);
    Post(GameEventId::kLevelWon);
    // Longer than a whole period, so the animal outlasts both the win and the time at which
    // another would be due.
    Run(3000);
    EXPECT_NE(Current(), nullptr) << "it stays until it goes";
    DriveOff();
    EXPECT_FALSE(manager->GetCurrentAnimal().IsValid());
    // Five periods without an animal show that spawning has stopped and is not just late.
    Run(10000);
    EXPECT_FALSE(manager->GetCurrentAnimal().IsValid()) << "no animal after the level is won";
}

TEST_F(AnimalsManagerTest, AClickOnTheLandedAnimalKicksIt)
{
    InteractionManager* clicks = nullptr;
    // Has to be registered before SetUpLevel, since the board makes its managers there.
    ManagerMakerTable::Register(ManagerSlot::Interaction, [&clicks] {
        clicks = new InteractionManager();
        return counted::ptr<BaseManager>(clicks);
    });
    SetUpLevel({ { 12, 30 } });
    StartRunning();
    Run(3100);
    ASSERT_NE(Current(), nullptr);
    // Both clicks use this one point, so only the animal's state can make their results differ.
    const int x = Current()->centerX;
    const int y = Current()->centerY;
    clicks->OnMouseDown(x, y);
    EXPECT_EQ(Current()->GetKickFraction(), 0.0f) << "not while it flies in";
    Run(1000);
    clicks->OnMouseDown(x, y);
    EXPECT_GE(Current()->GetKickFraction(), 1.0f) << "one shot drives it off";
    DriveOff();
    EXPECT_EQ(events.Take({ GameEventId::kAnimalLeaving, GameEventId::kAnimalLeft }),
              (std::vector<std::string>{ "80", "81" }));
}

TEST_F(AnimalsManagerTest, TheOctopusTemplateMakesAnOctopus)
{
    // This is the template's name, spelled with a double s; its subtype is "octopus".
    SetUpLevel({ { 12, 30 } }, "octopuss");
    StartRunning();
    Run(3100);
    EXPECT_NE(dynamic_cast<Octopus*>(Current()), nullptr);
    EXPECT_TRUE(manager->HasActiveAnimal());
}

} // namespace
} // namespace k3test
