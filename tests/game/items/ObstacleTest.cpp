/*
 * Checks how obstacles are cleared, picked and faded, and what becomes of a fire's flames. The
 * first test runs nine subtypes through the same 1000 ms action and compares when hiding starts,
 * which particles appear and what is reported. The others look at ownership of the flame effect,
 * at hit tests before and after clearing, and at the alpha of an Afterfire. The rig's world stands
 * in for the board and records removals, board particles and adopted effects.
 */
#include "game/items/Afterfire.h"
#include "game/items/Obstacle.h"
#include "tests/support/ItemRig.h"
#include "ui/graphics/Graphics.h"

namespace k3test {
namespace {

class ObstacleTest : public ItemsTest {
protected:
    // The subtype doubles as the template name, so an item entry can name its obstacle by subtype.
    // The effect point "3;5" is the offset the flame test adds to the pixel position.
    void AddObstacle(const std::string& subtype)
    {
        AddTemplates("<template name=\"" + subtype + "\" type=\"obstacle\" subtype=\"" + subtype
                     + "\" image=\"IMG_PILE\" image2=\"IMG_STUMP\" effect_name=\"FireZone\" effect_pnt=\"3;5\">"
                       "<gamevalues time_for_action_ms=\"1000\"/></template>");
    }
};

struct ClearingCase {
    const char* subtype;
    int32_t hideStartsAt; // ms into the action; -1: no hide script
    // True where starting to hide puts one BlockerOut effect on the board.
    bool blockerOut;
    bool removable;
};

// Each obstacle cleared by a worker's action of 1000 ms in 50 ms ticks.
TEST_F(ObstacleTest, EachKindIsClearedByItsActionWithItsHideScriptAndRemoval)
{
    // Hiding at 400 ms leaves 600 ms of the action for it, and res_stones at 500 leaves 500. The
    // last four kinds have no hide script, yet fire still counts as removable.
    const ClearingCase cases[] = {
        { "crater", 400, false, true }, { "wood", 400, true, true },     { "ice", 400, true, true },
        { "stones", 400, true, true },  { "res_stones", 500, false, true }, { "fire", -1, false, true },
        { "swamp", -1, false, false },  { "crack", -1, false, false },   { "sands", -1, false, false },
    };
    for (const ClearingCase& c : cases) {
        AddObstacle(c.subtype);
        counted::ptr<Obstacle> item = Make<Obstacle>("<item name=\"" + std::string(c.subtype)
                                                     + "\" x=\"2\" y=\"2\" tag=\"" + c.subtype + "\"/>");
        // Drops whatever was recorded while the item was made, so the checks below see only the
        // effects of its action.
        world.calls.clear();
        world.boardParticles.clear();
        EXPECT_EQ(item->HasRemovableSubtype(), c.removable) << c.subtype;
        item->StartAction();
        int32_t startedAt = -1;
        for (int32_t t = 50; t <= 1000; t += 50) {
            item->Update(50);
            // The test for startedAt < 0 keeps the first tick at which hiding was seen; without
            // it, later ticks would overwrite the time.
            if (startedAt < 0 && item->HideStarted())
                startedAt = t;
        }
        EXPECT_EQ(startedAt, c.hideStartsAt) << c.subtype;
        EXPECT_EQ(world.boardParticles.size(), c.blockerOut ? 1u : 0u) << c.subtype;
        if (c.blockerOut) {
            EXPECT_EQ(world.boardParticles[0]->name, "BlockerOut");
        }
        item->CompleteAction();
        EXPECT_FALSE(item->active);
        // The removal call is expected for all nine kinds, including those whose
        // HasRemovableSubtype is false.
        EXPECT_EQ(world.calls, (std::vector<std::string> { "remove " + std::string(c.subtype) })) << c.subtype;
        EXPECT_EQ(Events(), (std::vector<std::string> { "70:" + std::string(c.subtype), "69",
                                                        "68:" + std::string(c.subtype) }))
            << c.subtype;
    }
}

TEST_F(ObstacleTest, AFiresFlamesAreHandedToTheBoardToDieOut)
{
    AddObstacle("fire");
    counted::ptr<Obstacle> fire = Make<Obstacle>(R"(<item name="fire" x="2" y="1"/>)");
    ASSERT_EQ(world.Made("FireZone").size(), 1u);
    FakeParticle* flames = world.Made("FireZone")[0];
    EXPECT_TRUE(flames->started);
    // Cell (2, 1) starts at pixel (32, 16), and the effect point adds 3 and 5, giving (35, 21).
    EXPECT_EQ(flames->x, 35.0f);
    EXPECT_EQ(flames->y, 21.0f);
    Vela::Graphics graphics;
    fire->Draw(&graphics);
    EXPECT_EQ(flames->renders, 1);
    fire->StartAction();
    fire->CompleteAction();
    // Ownership has moved: the fire gives up its pointer, the world holds the effect, and emitting
    // is off so no new flames appear.
    EXPECT_EQ(fire->fireEffect, nullptr);
    ASSERT_EQ(world.adopted.size(), 1u);
    EXPECT_EQ(world.adopted[0].get(), flames);
    EXPECT_FALSE(flames->emitting);
    // Releases the test's reference to the fire before the effect is read, to show that the flames
    // do not depend on it.
    fire = counted::ptr<Obstacle>();
    EXPECT_EQ(world.adopted[0]->GetName(), "FireZone") << "the flames outlive the fire";
}

TEST_F(ObstacleTest, ClearedGroundAndSculpturesAreNotPicked)
{
    AddTemplates(R"(<template name="swamp" type="obstacle" subtype="swamp"><bounds x="0" y="0" w="16" h="16"/></template>
                    <template name="statue" type="obstacle" subtype="sculpture"><bounds x="0" y="0" w="16" h="16"/></template>)");
    counted::ptr<Obstacle> swamp = Make<Obstacle>(R"(<item name="swamp" x="0" y="0"/>)");
    counted::ptr<Obstacle> statue = Make<Obstacle>(R"(<item name="statue" x="0" y="0"/>)");
    EXPECT_TRUE(swamp->HitTest(8, 8));
    swamp->CompleteAction();
    EXPECT_FALSE(swamp->HitTest(8, 8));
    EXPECT_FALSE(statue->HitTest(8, 8));
    // A sculpture can be picked only while the world's valley flag is set; the same point missed
    // just above.
    world.valley = true;
    EXPECT_TRUE(statue->HitTest(8, 8));
}

TEST_F(ObstacleTest, AnAfterfireFadesFromWhereItStandsAndThenDrawsNothing)
{
    AddTemplates(R"(<template name="smoke" type="afterfire" image="IMG_PILE"><bounds x="0" y="0" w="16" h="16"/></template>)");
    counted::ptr<Afterfire> smoke = Make<Afterfire>(R"(<item name="smoke" x="0" y="0" tag="s1"/>)");
    // An afterfire counts as completed and inactive from the moment it is made, so it cannot be
    // hit even inside its bounds.
    EXPECT_TRUE(smoke->completed);
    EXPECT_FALSE(smoke->active);
    EXPECT_FALSE(smoke->HitTest(8, 8));
    smoke->StartHide(1000);
    smoke->Update(500);
    // Half of a 1000 ms fade takes alpha from 255 to 127.5. The second fade has a full 1000 ms of
    // its own, so its half takes 127.5 to 63.75.
    EXPECT_NEAR(smoke->alpha, 127.5f, 0.01f);
    smoke->StartHide(1000);
    smoke->Update(500);
    EXPECT_NEAR(smoke->alpha, 63.75f, 0.01f) << "the second fade starts from the first's alpha";
    // 500 + 600 ms runs past the end of the fade, and alpha stops at 0 instead of going negative.
    smoke->Update(600);
    EXPECT_EQ(smoke->alpha, 0.0f);
}

} // namespace
} // namespace k3test
