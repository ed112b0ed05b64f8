#include "framework/util/MersenneTwister.h"
#include "game/items/buildings/Gate.h"
#include "tests/game/logic/managers/LogicRig.h"

namespace k3test {
namespace {

// The township's completion opens the level's gates: the real level manager
// on a board of real buildings.
class LevelGatesTest : public LogicBoardTest {
protected:
    LevelGatesTest()
    {
        RegisterItemMakers();
        SetItemWorld(&world);
        description = MakeLevel();
        for (const char* subtype : {"gate_l", "gate_r", "house"})
            AddTemplate(*description, subtype, "building", subtype, {{0, 0}}, {{"status", "normal"}, {"level", "1"}});
        AddItem(*description, "gate_l", 10, 5, "left");
        AddItem(*description, "gate_r", 12, 5, "right");
        AddItem(*description, "house", 14, 5, "house");
    }
    ~LevelGatesTest() override { SetItemWorld(nullptr); }

    Gate& GateTagged(const std::string& tag) { return dynamic_cast<Gate&>(*board->FindItemByTag(tag)); }

    LevelBoardWorld world;
    counted::ptr<LevelDescription> description;
};

TEST_F(LevelGatesTest, TheTownshipSwitchesEveryGatesOverlayOnWithItsOwnClock)
{
    Init(description);
    StartRunning();
    EXPECT_FALSE(GateTagged("left").overlayOn);

    // The gates draw their clocks from the game's generator, one after the
    // other in board order: animation time first, then the tick offset.
    Vela::GetRandomGenerator().Seed(77);
    Vela::MersenneTwister expected(77);
    std::vector<int32_t> draws;
    for (int gate = 0; gate < 2; gate++) {
        draws.push_back(static_cast<int32_t>(expected.Next() % 10001));
        draws.push_back(static_cast<int32_t>(expected.Next() % 3) - 1);
    }
    Post(GameEventId::kTownshipTaskDone);
    Deliver();

    Gate& left = GateTagged("left");
    Gate& right = GateTagged("right");
    EXPECT_TRUE(left.overlayOn);
    EXPECT_TRUE(right.overlayOn);
    EXPECT_EQ(left.animationClock, draws[0]);
    EXPECT_EQ(left.tickOffset, draws[1]);
    EXPECT_EQ(right.animationClock, draws[2]);
    EXPECT_EQ(right.tickOffset, draws[3]);
    EXPECT_EQ(dynamic_cast<Gate*>(RawPtr(board->FindItemByTag("house"))), nullptr) << "a house is no gate";
}

} // namespace
} // namespace k3test
