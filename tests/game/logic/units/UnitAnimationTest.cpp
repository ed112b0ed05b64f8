#include "tests/support/UnitsRig.h"

namespace k3test {
namespace {

TEST(UnitTransportPicture, ACarriedUnitShowsTheRidingPictureOfItsLoad)
{
    struct Case {
        int transport;
        bool load, water, wood;
        int shown;
    };
    // The balloon has no wood picture: wood rides as a bag.
    const Case cases[] = {{-1, true, false, false, 3},  {22, false, false, false, 22}, {22, true, false, false, 23},
                          {22, true, true, false, 24},  {22, true, false, true, 25},   {26, true, true, false, 28},
                          {26, true, false, true, 27},  {35, true, false, true, 38},   {30, false, true, false, 30}};
    for (const Case& c : cases) {
        UserUnit unit;
        unit.state = 3;
        unit.transportAnim = c.transport;
        unit.carriesLoad = c.load;
        unit.carriesWater = c.water;
        unit.carriesWood = c.wood;
        EXPECT_EQ(unit.GetAnimState(), c.shown) << c.transport << " " << c.load << c.water << c.wood;
    }
}

class UnitAnimationTest : public UnitsBoardTest {
protected:
    // Sends the worker to build a house of the template and counts the
    // building sound until the worker is home.
    int BuildSounds(const std::string& house)
    {
        AddItem(*level, house, 8, 6);
        Begin();
        EXPECT_TRUE(Click(6, 8));
        RunErrand();
        return static_cast<int>(std::count(unitsHost.calls.begin(), unitsHost.calls.end(), "sound SND_BUILD_REPAIR"));
    }
};

TEST_F(UnitAnimationTest, AStateSoundPlaysOncePerLoopButNotInTheLast100Ms)
{
    // 8 cels of 100 ms: cel 4 at 400 and 1200 ms of the 2010 ms state; at
    // 2000 ms only 10 ms remain.
    EXPECT_EQ(BuildSounds("house_slow"), 2);
}

TEST_F(UnitAnimationTest, AFasterWorkSpeedTurnsTheCelsFasterAndACelJumpedOverStillSounds)
{
    AddItem(*level, "house_quick", 8, 6);
    Begin();
    buildings->blacksmith = 1.0f; // work at twice the rate
    unitsManager->sheets["IMG_SH_PERS_PORTER_REPAIR"]->SetAnimInfo(MakeWorkerSheet(1)->GetAnimInfo());
    Worker().SetSoundCels(UserUnit::kStateBuild, "SND_BUILD_REPAIR", 3, -1);
    ASSERT_TRUE(Click(6, 8));
    std::vector<int> cels;
    while (Worker().IsBusy()) {
        Step();
        if (Worker().state == UserUnit::kStateBuild)
            cels.push_back(Worker().cel);
    }
    // Two cels a tick: 2, 4 (3 jumped over: the sound), 6, 0, 2, 4 (100 ms
    // left: silent).
    ASSERT_GE(cels.size(), 6u);
    EXPECT_EQ(std::vector<int>(cels.begin(), cels.begin() + 6), (std::vector<int>{2, 4, 6, 0, 2, 4}));
    EXPECT_EQ(std::count(unitsHost.calls.begin(), unitsHost.calls.end(), "sound SND_BUILD_REPAIR"), 1);
}

TEST_F(UnitAnimationTest, APictureWithoutCelTimingStandsStillAndTheWorkerStillWalks)
{
    AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
    AddItem(*level, "pile", 12, 6);
    Begin();
    // No ticks per cel, and no cels per row.
    unitsManager->sheets["IMG_SH_PERS_PORTER_RUN"]->SetAnimInfo(MakeWorkerSheet(0)->GetAnimInfo());
    unitsManager->sheets["IMG_SH_PERS_PORTER_RUN_BAG"]->SetCols(0);
    ASSERT_TRUE(Click(6, 12));
    const int ticks = RunErrand();
    EXPECT_GT(ticks, 20);
    EXPECT_EQ(Worker().cel, 0);
    EXPECT_EQ(events.Only({GameEventId::kWorkerHomeWithBag}), (std::vector<std::string>{"2"}));
}

} // namespace
} // namespace k3test
