/*
 * Checks what sets the castle, fortress, gate, storehouse and houses apart: their pictures,
 * sounds, tooltips and timing. A test places a building by template name, lets time pass with Run,
 * and then compares its fields, its draw lines or the sounds collected in world.sounds. The sound
 * lists are filtered before comparing, so a sound outside the filter can't upset an expected
 * order. House construction is covered by one parameterised test, run once per template.
 */
#include "game/items/buildings/Castle.h"
#include "game/items/buildings/Fortress.h"
#include "game/items/buildings/Gate.h"
#include "game/items/buildings/House.h"
#include "game/items/buildings/Store.h"
#include "tests/game/items/buildingkinds/KindsRig.h"

#include <algorithm>

namespace k3test {
namespace {

using Lines = std::vector<std::string>;

class SupportKindsTest : public KindsTest {
protected:
    // Walks the played sounds, not the ids, so the result keeps playing order and repeats.
    // Comparing it with a list therefore checks order and count too, while the order of the ids
    // doesn't matter.
    std::vector<std::string> SoundsNamed(std::initializer_list<const char*> ids) const
    {
        std::vector<std::string> found;
        for (const std::string& sound : world.sounds)
            if (std::find(ids.begin(), ids.end(), sound) != ids.end())
                found.push_back(sound);
        return found;
    }
};

TEST_F(SupportKindsTest, TheCastleStacksOneCopyOfItsAnimationPerLevelTenCelsApart)
{
    Building* castle = Place("castle");
    Run(50);
    // The cel is read after the run, so the expected lines don't depend on the animation's pace.
    // The copies wrap at 30: with c = 25 they show cels 25, 5 and 15.
    int32_t c = castle->animationCel;
    EXPECT_GT(c, 0) << "the castle's animation always runs";
    // Cels 8 pixels high: each copy starts 8 - 10 pixels below the last.
    const Lines stacked = {
        "ANIM cel " + std::to_string(c % 30) + " at 196,164",
        "ANIM cel " + std::to_string((c + 10) % 30) + " at 196,162",
        "ANIM cel " + std::to_string((c + 20) % 30) + " at 196,160",
    };
    EXPECT_EQ(ExtraLines(*castle), stacked);
    castle->isHappy = true;
    EXPECT_EQ(ExtraLines(*castle), stacked) << "happy or not";
}

TEST_F(SupportKindsTest, TheCastleTooltipCountsTheWorkersOnlyOnAPlayedBoard)
{
    SetText("GAME_CASTLE_WORKER", L"worker");
    SetText("GAME_CASTLE_WORKERS", L"workers");
    SetText("GAME_CASTLE_WORKERS_MANY", L"many workers");
    Building* castle = Place("castle");
    // Only the first entry spells out the pair type, and the others take it from there. The
    // wording has three forms: 1 is singular, 3 and 4 take the plain plural, and 5 and 0 the
    // "many" one.
    for (auto [count, expected] : { std::pair<size_t, const wchar_t*> { 1, L"\n^c^1 worker" },
                                    { 3, L"\n^c^3 workers" },
                                    { 4, L"\n^c^4 workers" },
                                    { 5, L"\n^c^5 many workers" },
                                    { 0, L"\n^c^0 many workers" } }) {
        units->count = count;
        // Starting from "title" shows that the tooltip is appended and keeps what the caller
        // already wrote.
        std::wstring text = L"title";
        castle->GetInfoText(text, L"^c^");
        EXPECT_EQ(text, std::wstring(L"title") + expected) << count;
    }
    // The count is still 0 from the last round, which gave "0 many workers" above, so the
    // unchanged title is due to the flag alone.
    castle->interactive = false;
    std::wstring text = L"title";
    castle->GetInfoText(text, L"^c^");
    EXPECT_EQ(text, L"title") << "nothing on the map's and valley's boards";
}

TEST_F(SupportKindsTest, AnUpgradedCastleWelcomesItsNewWorkerAfterTheUpgradeSound)
{
    Building* castle = Place("castle");
    castle->StartBuild();
    Run(400);
    EXPECT_EQ(castle->level, 4);
    // SND_UPGRADE_BEGIN is in the filter but not in the expected list, so the test also fails if
    // the castle starts its upgrade with that sound. The parentheses round Lines keep the macro
    // from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(SoundsNamed({ "SND_UPGRADE_BEGIN", "SND_UPGRADE_COMPLETE", "SND_B_NEW_UNIT" }),
              (Lines { "SND_UPGRADE_COMPLETE", "SND_B_NEW_UNIT" }));
}

TEST_F(SupportKindsTest, TheStorehouseTellsHowMuchMoreWorkersCarry)
{
    SetText("GAME_STOREHOUSE_ADD_1", L"+1");
    SetText("GAME_STOREHOUSE_ADD_2", L"+2");
    SetText("GAME_STOREHOUSE_ADD_3", L"+3");
    // With "0" the text stays empty, but "4", for which no text is set here, still adds the line
    // break and the prefix.
    for (auto [value, expected] : { std::pair<const char*, const wchar_t*> { "0", L"" },
                                    { "1", L"\n^c^+1" },
                                    { "2", L"\n^c^+2" },
                                    { "3", L"\n^c^+3" },
                                    { "4", L"\n^c^" } }) {
        Building* store = Place("store", { { "add_value", value } });
        std::wstring text;
        store->GetInfoText(text, L"^c^");
        EXPECT_EQ(text, expected) << value;
    }
    world.valley = true;
    Building* store = Place("store");
    std::wstring text;
    store->GetInfoText(text, L"^c^");
    EXPECT_EQ(text, L"") << "nothing on the valley board";
}

TEST_F(SupportKindsTest, TheStorekeeperWorksWhileTheStorehouseIsIdle)
{
    Building* store = Place("store");
    EXPECT_EQ(store->GetSubKind(), "STORE");
    Run(30);
    EXPECT_EQ(KindPictures(*store), Lines { "EP01_WORKER_STORE_WORK" });
}

TEST_F(SupportKindsTest, TheGateFadesItsKeeperInOver1020MsOnceTheOverlayIsOn)
{
    Gate* gate = static_cast<Gate*>(Place("gate"));
    // These 100 ms must not count towards the fade, which starts when the overlay is switched on.
    Run(100);
    EXPECT_EQ(ExtraLines(*gate), Lines {}) << "nothing before the township is done";
    gate->SwitchOverlayOn();
    EXPECT_GE(gate->tickOffset, -1);
    EXPECT_LE(gate->tickOffset, 1);
    // The alpha rises by one every 4 ms: 1010 / 4 gives 252 with the rest dropped, and 1020 / 4
    // gives exactly 255.
    Run(1010);
    EXPECT_EQ(gate->overlayAlpha, 252);
    Run(10);
    EXPECT_EQ(gate->overlayAlpha, 255);
    Run(500);
    EXPECT_EQ(gate->overlayAlpha, 255);
    Lines drawn = ExtraLines(*gate);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].substr(0, 5), "UNIT ");
    EXPECT_EQ(drawn[1].substr(0, 5), "ANIM ");
    // The suffix is 10 characters long. A shorter line would make the subtraction wrap round and
    // substr throw.
    for (const std::string& line : drawn)
        EXPECT_EQ(line.substr(line.size() - 10), " a255 tint") << line;
    gate->PlayWorkerHappy();
    EXPECT_FALSE(gate->isHappy);
}

TEST_F(SupportKindsTest, TheGatesFadeDoesNotDependOnTheLengthOfTheUpdates)
{
    Gate* gate = static_cast<Gate*>(Place("gate"));
    gate->SwitchOverlayOn();
    // Updates of 100 ms add 25 steps each, so 1000 ms give 250. The next update would reach 275
    // and is held at 255.
    Run(1000, 100);
    EXPECT_EQ(gate->overlayAlpha, 250);
    Run(100, 100);
    EXPECT_EQ(gate->overlayAlpha, 255);
}

TEST_F(SupportKindsTest, AFortressBurnsWithTheBigFireAndSoundsItsHornOnlyForARepairAfterTheFire)
{
    Fortress* fortress = static_cast<Fortress*>(Place("fortress", { { "broken_at_start", "true" } }));
    ASSERT_NE(fortress->fireEffect, nullptr);
    EXPECT_EQ(fortress->fireEffect->GetName(), "FireZoneBig");
    KindParticle* fire = world.Made("FireZoneBig");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->starts, 1);
    EXPECT_EQ(fortress->status, BuildingStatus::Broken);
    EXPECT_EQ(ExtraLines(*fortress), Lines { "ANIM cel 0 at 196,164" }) << "the still picture while broken";

    // The first repair only puts out the fire. Run alone doesn't complete it: FinishWork does, and
    // the second StartRepair is then the real repair that sounds the horn.
    fortress->StartRepair();
    Run(400);
    EXPECT_EQ(SoundsNamed({ "SND_BARRACKS" }), Lines {}) << "the fire is fought, not yet the repair";
    fortress->FinishWork();
    Run(20);
    fortress->StartRepair();
    Run(400);
    EXPECT_EQ(SoundsNamed({ "SND_BARRACKS" }), Lines { "SND_BARRACKS" });
    fortress->FinishWork();
    Run(30);
    EXPECT_EQ(fortress->status, BuildingStatus::Normal);
    EXPECT_EQ(KindPictures(*fortress), (Lines { "UNIT", "ANIM" })) << "the guard's scene and the flag";
}

// What finishing each kind of house sounds like.
struct HouseBuildCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* templateName;
    Lines sounds;
};

// GoogleTest prints the parameter with this operator. It has to stay in the namespace of
// HouseBuildCase to be found.
std::ostream& operator<<(std::ostream& out, const HouseBuildCase& c)
{
    return out << c.templateName;
}

class HouseBuildTest : public KindsTest, public ::testing::WithParamInterface<HouseBuildCase> {};

TEST_P(HouseBuildTest, SoundsItsKindBeforeTheUpgradeCompletes)
{
    Building* house = Place(GetParam().templateName);
    house->StartBuild();
    Run(400);
    EXPECT_EQ(house->status, BuildingStatus::Normal);
    Lines sounds;
    // rfind with position 0 matches only at the start of the string, so this keeps both upgrade
    // sounds as well as the two named ones.
    for (const std::string& sound : world.sounds)
        if (sound == "SND_MARKET" || sound == "SND_BARRACKS" || sound.rfind("SND_UPGRADE", 0) == 0)
            sounds.push_back(sound);
    EXPECT_EQ(sounds, GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HouseBuildTest,
    ::testing::Values(
        HouseBuildCase { "market_place", { "SND_UPGRADE_BEGIN", "SND_MARKET", "SND_UPGRADE_COMPLETE" } },
        HouseBuildCase { "barracks_place", { "SND_UPGRADE_BEGIN", "SND_BARRACKS", "SND_UPGRADE_COMPLETE" } },
        HouseBuildCase { "tower_place", { "SND_UPGRADE_BEGIN", "SND_BARRACKS", "SND_UPGRADE_COMPLETE" } },
        HouseBuildCase { "house_place", { "SND_UPGRADE_BEGIN", "SND_UPGRADE_COMPLETE" } }),
    [](const ::testing::TestParamInfo<HouseBuildCase>& info) { return std::string(info.param.templateName); });

TEST_F(SupportKindsTest, HousesWithAWorkerSceneShowItAndTheOthersTheirOwnAnimation)
{
    EXPECT_EQ(KindPictures(*Place("barracks")), Lines { "EP01_WORKER_BARRACKS_IDLE" });
    EXPECT_EQ(KindPictures(*Place("market")), Lines { "EP01_WORKER_MARKET_SCREAM" });
    Building* house = Place("house");
    EXPECT_EQ(house->GetSubKind(), "HOUSE");
    EXPECT_EQ(KindPictures(*house), (Lines { "UNIT", "ANIM" }));
}

TEST_F(SupportKindsTest, TheMarketCrierHoldsHisSecondAndSixteenthFramesHalfASecondEach)
{
    House* market = static_cast<House*>(Place("market"));
    // Operator [] starts a missing frame at 0, so a frame that never showed fails the lower bounds
    // below.
    std::map<int, int> msOnFrame;
    Run(10);
    AbstractAnimPart* scream = market->scene.animator.GetCurrentPart();
    ASSERT_NE(scream, nullptr);
    ASSERT_EQ(scream->image, market->firstImage);
    // One turn of the strip: until it starts again (or the next part comes).
    for (int last = -1; market->scene.animator.GetCurrentPart() == scream && scream->GetFrame() >= last;) {
        // Each round books 10 ms on the frame seen before time moves on. A frame number lower than
        // the last one means the strip has started again, and the initial -1 lets the first round
        // in.
        last = scream->GetFrame();
        msOnFrame[last] += 10;
        Run(10);
    }
    // Frames count from 0, so 1 is the second and 15 the sixteenth. The 20 ms of slack leave room
    // for sampling in steps of 10 ms.
    EXPECT_GE(msOnFrame[1], 500);
    EXPECT_LE(msOnFrame[1], 520);
    EXPECT_GE(msOnFrame[15], 500);
    EXPECT_LE(msOnFrame[15], 520);
    EXPECT_EQ(msOnFrame[2], 10) << "the others pass at the strip's pace";
}

} // namespace
} // namespace k3test
