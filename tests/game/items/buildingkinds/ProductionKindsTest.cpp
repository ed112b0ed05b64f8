/*
 * Checks how the producing kinds look, sound and time their work, from the start of production to
 * the product on the start cell. Two table-driven tests run each kind through one cycle and
 * through the cheer; the other tests look at what is special to a single kind. Most of them place
 * a building, run to the Producing state and only then compare pictures, particles or bonus times.
 * Expected times follow from the gen_time of the templates, the level of the shoemaker and the
 * 16-frame strips of the fixture content.
 */
#include "game/items/Bonus.h"
#include "game/items/buildings/BlackSmith.h"
#include "game/items/buildings/Brewery.h"
#include "game/items/buildings/Fisher.h"
#include "game/items/buildings/Goldmine.h"
#include "game/items/buildings/ShoeMaster.h"
#include "game/items/buildings/Stonepit.h"
#include "tests/game/items/buildingkinds/KindsRig.h"

#include <algorithm>

namespace k3test {
namespace {

using Lines = std::vector<std::string>;

// One production cycle of a kind: what its own pictures are while it
// produces and once its product waits on the start cell, and the sounds of
// the whole run (the product's own sound ends the cycle).
struct CycleCase {
    const char* templateName;
    // Compared with GetClassName, to show that the subtype in the template made the right class.
    const char* className;
    // Ids in drawing order, without cel or position; an empty list means the kind adds no picture
    // of its own.
    Lines whileProducing;
    Lines withProductWaiting;
    // Compared whole and in order, so an extra or repeated sound fails the case.
    Lines sounds;
};

// GoogleTest prints the case through this when a check fails; without it the parameter would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const CycleCase& c)
{
    return out << c.templateName;
}

class ProductionCycleTest : public KindsTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ProductionCycleTest, WorksWhileProducingAndRestsWhileItsProductWaits)
{
    const CycleCase& c = GetParam();
    Building* building = Place(c.templateName);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->GetClassName(), c.className);
    ASSERT_TRUE(RunUntil(*building, BuildingState::Producing));
    // Well inside even the shortest period of 200 ms, so the building is still producing when it
    // is drawn.
    Run(30);
    EXPECT_EQ(KindPictures(*building), c.whileProducing);

    // The limit covers the longest periods, 30000 ms for the blacksmith and 20000 for the level 2
    // shoemaker; steps of 100 ms keep those runs short.
    ASSERT_TRUE(RunUntil(*building, BuildingState::Idle, 40000, 100));
    Run(50);
    ASSERT_TRUE(ProductOnStartCell().IsValid());
    EXPECT_EQ(KindPictures(*building), c.withProductWaiting);
    // The product stays: no new cycle, no second sound.
    Run(2000, 100);
    // 2000 ms is ten periods of the 200 ms kinds, time enough for a new cycle if the occupied cell
    // did not hold it back.
    EXPECT_EQ(building->GetWorkState(), BuildingState::Idle);
    std::vector<std::string> kindSounds;
    // Frame sounds are left out because their number depends on how long the animation ran, not on
    // the cycle.
    for (const std::string& sound : world.sounds)
        if (sound.rfind("frame ", 0) != 0)
            kindSounds.push_back(sound);
    EXPECT_EQ(kindSounds, c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProductionCycleTest,
    ::testing::Values(
        CycleCase { "farm", "Farm", { "UNIT", "ANIM" }, {}, { "SND_B_GEN_FARM", "SND_B_RES_GENERATED" } },
        // Level 2: the fish twice.
        CycleCase { "fisher", "Fisher", { "UNIT", "ANIM", "ANIM" }, {}, { "SND_B_GEN_FISHER", "SND_B_RES_GENERATED" } },
        CycleCase { "goldmine", "Goldmine", {}, {}, { "SND_B_GEN_MINE", "SND_B_RES_GENERATED" } },
        CycleCase { "stonepit", "Stonepit", {}, {}, { "SND_B_GEN_MINE", "SND_B_RES_GENERATED" } },
        CycleCase { "sawmill", "Sawmill", { "UNIT", "ANIM" }, { "EP01_BUILDING_SAWMILL_SAW_STAT" },
                    { "SND_B_GEN_SAWMILL", "SND_B_RES_GENERATED" } },
        CycleCase { "pump", "PumpHouse", { "UNIT", "ANIM" }, { "EP01_BUILDING_PUMP_STATIC" },
                    { "SND_PUMP", "SND_B_RES_GENERATED" } },
        // The brewer goes on whatever the production does.
        CycleCase { "brewery", "Brewery", { "EP01_WORKER_BREWERY_IDLE" }, { "EP01_WORKER_BREWERY_IDLE" },
                    { "SND_B_RES_GENERATED" } },
        CycleCase { "shoe", "ShoeMaster", { "EP01_WORKER_SHOEMAKER_WORK" }, {}, { "SND_B_RES_GENERATED" } },
        CycleCase { "blacksmith", "BlackSmith", { "EP01_WORKER_BLACK_SMITH_HIT" }, {}, { "SND_B_RES_GENERATED" } },
        CycleCase { "workshop", "Workshop", { "EP01_WORKER_WORKSHOP_SHARP" }, {}, { "SND_B_RES_GENERATED" } }),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.templateName); });

class ProductionKindsTest : public KindsTest {};

TEST_F(ProductionKindsTest, TheFisherShowsOneFishPerLevelTenCelsApartAndOnTheWaterEpisodeANetInstead)
{
    // The level given here replaces the template's 2, so three fish are expected.
    Building* fisher = Place("fisher", { { "level", "3" } });
    ASSERT_TRUE(RunUntil(*fisher, BuildingState::Producing));
    // The cel and the worker's frame are read with no tick before the drawing, so the expected
    // lines hold whatever frame the animations have reached. The remainder by 30 is the cel count
    // of ANIM, so cel 25 is followed by 5 and 15.
    int32_t c = fisher->animationCel;
    std::string worker = std::to_string(static_cast<Fisher*>(fisher)->workerAnim.GetFrame());
    // Fish 8 pixels wide: each next one 47 pixels left and 5 down.
    EXPECT_EQ(ExtraLines(*fisher), (Lines {
                                       "UNIT cel " + worker + " at 168,168",
                                       "ANIM cel " + std::to_string(c % 30) + " at 196,164",
                                       "ANIM cel " + std::to_string((c + 10) % 30) + " at 149,169",
                                       "ANIM cel " + std::to_string((c + 20) % 30) + " at 102,174",
                                   }));

    // This call replaces the first fisher, which is not used after it.
    Fisher* net = static_cast<Fisher*>(Place("fisher", { { "level", "3" } }, "EP02"));
    ASSERT_TRUE(RunUntil(*net, BuildingState::Producing));
    std::string netFrame = std::to_string(net->workerAnim.GetFrame());
    // The plain worker stood at 168,168; the offset of -1 and 15 checked below moves the net to
    // 167,183.
    EXPECT_EQ(ExtraLines(*net), Lines { "EP01_WORKER_FISHER_NET cel " + netFrame + " at 167,183" });
    EXPECT_EQ(net->animOffset.x, -1);
    EXPECT_EQ(net->animOffset.y, 15);
}

TEST_F(ProductionKindsTest, TheGoldmineLightsTheCelOfItsLevelWhileProducingAndShowsItsFrameOtherwise)
{
    // The latency leaves time to draw the mine at rest, as Place itself ticks just 1 ms.
    Building* mine = Place("goldmine", { { "start_latency", "500" } });
    graphics.lines.clear();
    mine->Draw(&graphics);
    // The building's own picture is the first line of the drawing, and 3 is the frame given in the
    // template.
    EXPECT_EQ(graphics.lines.front(), "B_MINE cel 3 at 160,160");
    ASSERT_TRUE(RunUntil(*mine, BuildingState::Producing));
    graphics.lines.clear();
    mine->Draw(&graphics);
    EXPECT_EQ(graphics.lines.front(), "B_MINE cel 11 at 160,160");
}

TEST_F(ProductionKindsTest, TheStonepitsDustStartsAgainEachTimeThePuffDiesOutWhileProductionRuns)
{
    // A period of 5000 ms outlasts the checks on the running dust, which take about 230 ms.
    Building* pit = Place("stonepit", { { "gen_time", "5000" }, { "start_latency", "500" } });
    KindParticle* dust = world.Made("DustStonepit");
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->starts, 0) << "no dust before production";
    ASSERT_TRUE(RunUntil(*pit, BuildingState::Producing));
    Run(20);
    EXPECT_EQ(dust->starts, 1);
    EXPECT_EQ(dust->x, static_cast<float>(pit->GetImageCentreX()));
    EXPECT_EQ(dust->y, static_cast<float>(pit->GetImageCentreY()));
    Run(200);
    EXPECT_EQ(dust->starts, 1) << "a live puff is left alone";
    // The world's particle doesn't end by itself, so the test ends the puff and one tick later
    // expects a second start.
    dust->DieOut();
    Run(10);
    EXPECT_EQ(dust->starts, 2);
    ASSERT_TRUE(RunUntil(*pit, BuildingState::Idle, 10000));
    Run(10);
    EXPECT_FALSE(dust->emitting) << "the dust thins out once production ends";
    // The same ending once production is over must not bring a third start.
    dust->DieOut();
    Run(100);
    EXPECT_EQ(dust->starts, 2);
}

TEST_F(ProductionKindsTest, TheBrewerySmokesAndRebuildsItsSceneWithNewCountsEachTimeItEnds)
{
    // Six scenes of at most 14 parts take under 13000 ms, so production lasts through all of them.
    Brewery* brewery = static_cast<Brewery*>(Place("brewery", { { "gen_time", "100000" } }));
    KindParticle* steam = world.Made("Brewery");
    ASSERT_NE(steam, nullptr);
    Run(10);
    EXPECT_TRUE(steam->emitting);
    // Offsets from the building's corner at 160,160: the steam is expected at 175,240.
    EXPECT_EQ(steam->x, static_cast<float>(kColumn * 16 + 15));
    EXPECT_EQ(steam->y, static_cast<float>(kRow * 16 + 80));
    // Strips of 16 frames at 10 ms: a part ends on its last frame, so a
    // scene of n + m parts lasts about 150 (n + m) ms.
    std::set<std::pair<int32_t, int32_t>> counts;
    for (int scene = 0; scene < 6; scene++) {
        // The counts are read before the run, because the run goes past the scene's end and the
        // next scene has its own.
        int32_t first = brewery->scene.FirstCount();
        int32_t second = brewery->scene.SecondCount();
        EXPECT_GE(first, 3);
        EXPECT_LE(first, 7);
        EXPECT_GE(second, 3);
        EXPECT_LE(second, 7);
        counts.insert({ first, second });
        // With counts 3 and 4 this runs 1070 ms, a little past the end. The extra 20 ms add up to
        // 120 over six scenes, still far less than the shortest scene of about 900.
        Run(150 * (first + second) + 20);
    }
    EXPECT_GT(counts.size(), 1u) << "every new scene draws its counts again";
    EXPECT_TRUE(brewery->scene.animator.IsRunning());
}

TEST_F(ProductionKindsTest, TheShoemakersLevelSetsItsPeriodAndItsBootsLastAsLong)
{
    Building* shoe = Place("shoe");
    ASSERT_TRUE(RunUntil(*shoe, BuildingState::Producing));
    // Stops 100 ms short of the period; the 200 ms after the check then carry the clock past
    // 20000.
    Run(19900, 100);
    EXPECT_FALSE(ProductOnStartCell().IsValid()) << "level 2 takes 20000 ms";
    Run(200, 100);
    Bonus* boots = counted::PtrDynamicCast<Bonus>(ProductOnStartCell());
    ASSERT_NE(boots, nullptr);
    // The bonus time follows the level's period and not the gen_time of 200 in the template.
    EXPECT_EQ(boots->bonusTime, 20000);

    ShoeMaster* master = static_cast<ShoeMaster*>(shoe);
    // Level 2 was covered by the timing above. Levels outside 1 to 3 give a period of 0.
    for (auto [level, period] : { std::pair { 1, 15000 }, { 3, 25000 }, { 4, 0 }, { 0, 0 } }) {
        master->level = level;
        EXPECT_EQ(master->GetGenTime(), period) << "level " << level;
    }
}

TEST_F(ProductionKindsTest, TheBlacksmithsBonusLastsItsPeriodAndEveryBlowRingsAtItsFifthFrame)
{
    Building* smith = Place("blacksmith");
    std::vector<int> ringFrames;
    // Takes the place of the fixture's recorder, so frame sounds don't reach world.sounds in this
    // test. It refers to locals of the test, and TearDown removes it.
    animsound::testing::SetRecorder([&](bool play, const std::string& id) {
        auto& scene = static_cast<BlackSmith*>(smith)->scene;
        // There may be no current part, so that is checked before its frame is read.
        if (play && id == "SND_BLACKSMITH" && scene.animator.GetCurrentPart())
            ringFrames.push_back(scene.animator.GetCurrentPart()->GetFrame());
    });
    ASSERT_TRUE(RunUntil(*smith, BuildingState::Producing));
    int32_t blows = static_cast<BlackSmith*>(smith)->scene.FirstCount();
    // One blow lasts about 150 ms, so this covers the blows of the scene's first half, and the
    // list must hold one 5 for each.
    Run(150 * blows);
    EXPECT_EQ(ringFrames, std::vector<int>(static_cast<size_t>(blows), 5));
    KindParticle* forge = world.Made("Blacksmith");
    ASSERT_NE(forge, nullptr);
    EXPECT_TRUE(forge->emitting);
    EXPECT_EQ(forge->x, static_cast<float>(kColumn * 16 + 63));

    // Stays short of 30000 in all, even with the steps rounded up: 3 blows took 450 ms, 29450 more
    // becomes 29500, which makes 29950. The next 300 ms cross the period.
    Run(30000 - 150 * blows - 100, 100);
    EXPECT_FALSE(ProductOnStartCell().IsValid());
    Run(300, 100);
    Bonus* bonus = counted::PtrDynamicCast<Bonus>(ProductOnStartCell());
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->bonusTime, 30000);
    // The forge is given one more tick after the product appeared before its emission is checked.
    Run(100);
    EXPECT_FALSE(forge->emitting) << "the forge cools with production over";
}

TEST_F(ProductionKindsTest, TheWorkshopsStrokeScrapesAtItsSecondFrameAndItsBonusLastsItsPeriod)
{
    Building* workshop = Place("workshop");
    ASSERT_TRUE(RunUntil(*workshop, BuildingState::Producing));
    // 100 ms lie within the first stroke of about 150 ms; the 60 ms after it reach into the
    // second.
    Run(100);
    EXPECT_EQ(std::count(world.sounds.begin(), world.sounds.end(), "frame SND_WORKSHOP"), 1);
    Run(60);
    EXPECT_EQ(std::count(world.sounds.begin(), world.sounds.end(), "frame SND_WORKSHOP"), 2) << "each stroke";
    ASSERT_TRUE(RunUntil(*workshop, BuildingState::Idle));
    Run(20);
    Bonus* bonus = counted::PtrDynamicCast<Bonus>(ProductOnStartCell());
    ASSERT_NE(bonus, nullptr);
    // Here the bonus time is the template's gen_time of 400, where the shoemaker's went by level.
    EXPECT_EQ(bonus->bonusTime, 400);
}

// After the win the happy worker stands at the door of the door kinds; the
// sawmill and pump show their stills, the others their animation's first
// look, the shoemaker nothing.
struct HappyCase {
    const char* templateName;
    Lines drawn;
};

std::ostream& operator<<(std::ostream& out, const HappyCase& c)
{
    return out << c.templateName;
}

class HappyWorkerTest : public KindsTest, public ::testing::WithParamInterface<HappyCase> {};

TEST_P(HappyWorkerTest, DrawsTheCheerInsteadOfTheWork)
{
    Building* building = Place(GetParam().templateName);
    ASSERT_TRUE(RunUntil(*building, BuildingState::Producing));
    // Called in the middle of production, when the work pictures would otherwise be drawn.
    building->PlayWorkerHappy();
    std::vector<std::string> ids;
    // Cuts each line down to its id, as positions and cels are not part of this check.
    for (const std::string& line : ExtraLines(*building))
        ids.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(ids, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HappyWorkerTest,
                         ::testing::Values(HappyCase { "sawmill", { "EP01_WORKER_HAPPY", "EP01_BUILDING_SAWMILL_SAW_STAT" } },
                                           HappyCase { "pump", { "EP01_WORKER_HAPPY", "EP01_BUILDING_PUMP_STATIC" } },
                                           HappyCase { "farm", { "EP01_WORKER_HAPPY", "ANIM" } },
                                           HappyCase { "fisher", { "EP01_WORKER_HAPPY" } },
                                           HappyCase { "shoe", {} }, HappyCase { "brewery", { "ANIM" } }),
                         [](const ::testing::TestParamInfo<HappyCase>& info) {
                             // Becomes the end of the test's name, so each template may appear
                             // once in the table and its name must suit a test name.
                             return std::string(info.param.templateName);
                         });

} // namespace
} // namespace k3test
