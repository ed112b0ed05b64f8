/*
 * Plays one mouse press on an oak through to the wood in the stock, stopping at the stages between
 * to check the worker's state and cell. The two manager makers are registered in SetUp, so they
 * are in place before Begin starts the level. The oak's press rectangle is then filled in by hand,
 * the press made, and the ticks counted while the worker walks and chops.
 */
#include "tests/support/UnitsRig.h"

#include "game/logic/managers/InteractionManager.h"
#include "game/logic/managers/LevelManager.h"

namespace k3test {
namespace {

// The whole road of one click with the real interaction and level managers:
// a press on a tree sends the castle's worker, who walks there, cuts it,
// carries its wood home and rests; the stock, the score and the events
// follow.
class PressToHomecomingTest : public UnitsBoardTest {
protected:
    void SetUp() override
    {
        UnitsBoardTest::SetUp();
        ManagerMakerTable::Register(ManagerSlot::Interaction,
                                    [] { return counted::ptr<BaseManager>(new InteractionManager()); });
        ManagerMakerTable::Register(ManagerSlot::Level,
                                    [this] { return counted::ptr<BaseManager>(new LevelManager(&scores)); });
    }
};

TEST_F(PressToHomecomingTest, APressOnATreeEndsWithItsWoodInTheStock)
{
    SetScores({{"S_wood_tree", 7}});
    SetSetting(*level, "min_time_worker_in_building", "300");
    AddTemplate(*level, "oak", "tree", "", {{0, 0}}, {{"time_for_action_ms", "2000"}, {"gives_wood", "2"}});
    AddItem(*level, "oak", 12, 8, "oak");
    Begin();
    LevelItem& oak = *Item(8, 12);
    // The rectangle covers the oak's one 16 px cell at row 8, column 12: centre (200, 136), 8 px
    // to either side. The squared halves must be changed together with the plain ones, 8 * 8 = 64.
    oak.centerX = 12 * 16 + 8;
    oak.centerY = 8 * 16 + 8;
    oak.halfWidth = oak.halfHeight = 8;
    oak.halfWidthSquared = oak.halfHeightSquared = 64;
    ASSERT_TRUE(oak.IsAccessible());

    board->MouseDown(oak.centerX, oak.centerY, 0, 1);
    EXPECT_TRUE(Worker().IsBusy()) << "the press sent the worker";
    int walked = 0;
    // The limit keeps a worker who never starts chopping from hanging the test; the cell check
    // below then reports it.
    while (Worker().state != UserUnit::kStateChop && walked < 200) {
        Step();
        walked++;
    }
    EXPECT_EQ(Worker().GetCell(), (NCell{8, 11})) << "beside the oak";
    int chopped = 0;
    while (Worker().state == UserUnit::kStateChop) {
        Step();
        chopped++;
    }
    // 2000 - 700 leaves 1300 ms, which is 130 ticks of 10 ms, and one more makes 131.
    EXPECT_EQ(chopped, 131) << "2000 ms less the 700 ms fall, and the tick its end is seen in";
    EXPECT_EQ(Worker().state, BaseUnit::kStateHomeWood);
    for (int i = 0; i < 300 && Worker().state != BaseUnit::kStateRest; i++)
        Step();
    EXPECT_EQ(Worker().GetCell(), kCastleDoor) << "home, resting";
    RunErrand();
    // Posted events are handed out in a later tick, so one more is run before the recorded events
    // are compared.
    Step();

    EXPECT_EQ(stock->wood, 2);
    EXPECT_EQ(stock->score, 7);
    EXPECT_TRUE(oak.IsCompleted()) << "the tree completed itself as its fall ended";
    EXPECT_EQ(events.Only({GameEventId::kTeleportClicked, GameEventId::kFirstClick, GameEventId::kWorkerHomeWithWood,
                           GameEventId::kWoodChanged, GameEventId::kWorkerFree}),
              (std::vector<std::string>{"72", "21:oak", "4", "11:2", "7"}));
    EXPECT_TRUE(Played("SND_WORKER_OUT"));
    EXPECT_TRUE(Played("SND_AXE"));
    EXPECT_TRUE(Played("SND_TREE_FALL"));
    EXPECT_TRUE(Played("SND_WORKER_IN"));
    EXPECT_EQ(Castle().GetHomeUnits().size(), 1u) << "back in the castle, idle";
}

} // namespace
} // namespace k3test
