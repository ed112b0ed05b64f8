/*
 * Takes bonuses, artefacts and keys through their actions by direct calls and compares the events,
 * sounds and comets that the test world recorded. The lists are compared whole, so an extra entry
 * or a changed order fails as well as a missing one. Time moves only through Update, which lets a
 * test stop just before and just after a fade begins.
 */
#include "game/items/Artefakt.h"
#include "game/items/Bonus.h"
#include "game/items/Key.h"
#include "tests/support/ItemRig.h"

namespace k3test {
namespace {

class BonusArtefaktKeyTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        AddTemplates(R"(<template name="boots" type="bonus" subtype="boots" image="IMG_PILE">
                          <gamevalues time_for_action_ms="4000"/></template>
                        <template name="flower" type="artefakt" subtype="fire_flower" image="IMG_PILE"
                                  image2="IMG_STUMP" frame="0" frame2="3"><bounds x="0" y="0" w="16" h="16"/>
                          <gamevalues time_for_action_ms="1000"/></template>
                        <template name="pot" type="artefakt" subtype="pot" image="IMG_PILE" frame2="3"/>
                        <template name="slime" type="artefakt" subtype="infection" image="IMG_PILE">
                          <bounds x="0" y="0" w="16" h="16"/></template>
                        <template name="key" type="key" image="IMG_PILE"/>)");
    }
};

TEST_F(BonusArtefaktKeyTest, ABonusIsTakenAtOnceAndFliesAsItsKind)
{
    counted::ptr<Bonus> tagged = Make<Bonus>(R"(<item name="boots" x="1" y="1" tag="b1"/>)");
    counted::ptr<Bonus> plain = Make<Bonus>(R"(<item name="boots" x="1" y="1"/>)");
    // No Update follows: starting the action is enough to complete it, although the template gives
    // 4000 ms for it.
    tagged->StartAction();
    plain->StartAction();
    EXPECT_TRUE(tagged->completed);
    EXPECT_FALSE(tagged->actionRunning);
    EXPECT_EQ(Events(), (std::vector<std::string> { "70:b1" })) << "an untagged bonus posts nothing";
    tagged->bonusTime = 9000;
    tagged->LaunchComet();
    // The comet carries kind 1 for boots, the time set above and the centre of cell 1,1, which is
    // 16 + 8 = 24 both ways.
    EXPECT_EQ(world.calls, (std::vector<std::string> { "bonus comet 1 9000 at 24,24" }));

    const std::pair<const char*, int32_t> kinds[] = {
        { "boots", 1 }, { "clock", 2 }, { "res_boost", 3 }, { "road_boost", 4 }, { "action_boost", 5 }, { "gem", 0 },
        { "Boots", 0 },
    };
    // The match is exact in case, so "Boots" gets 0 just as the unknown "gem" does.
    for (const auto& [subtype, kind] : kinds)
        EXPECT_EQ(Bonus::KindOf(subtype), kind) << subtype;
}

TEST_F(BonusArtefaktKeyTest, AnArtefaktFadesNearTheEndOfTheDigAndIsThenFound)
{
    counted::ptr<Artefakt> flower = Make<Artefakt>(R"(<item name="flower" x="0" y="0" tag="f1"/>)");
    ASSERT_EQ(world.Made("FireFlower").size(), 1u);
    FakeParticle* flames = world.Made("FireFlower")[0];
    EXPECT_TRUE(flames->started);
    flower->StartAction();
    // The fade is due at 1000 - 500 = 500 ms: 450 ms is still before it, and the next 100 ms reach
    // 550.
    flower->Update(450);
    EXPECT_FALSE(flower->HideStarted());
    flower->Update(100);
    EXPECT_TRUE(flower->HideStarted()) << "the 500 ms fade ends with the 1000 ms dig";
    flower->CompleteAction();
    EXPECT_FALSE(flower->visible) << "a fire flower vanishes when found";
    EXPECT_EQ(flower->frame, 3);
    EXPECT_FALSE(flames->emitting);
    EXPECT_EQ(world.calls, (std::vector<std::string> { "sound SND_ARTEFACT" }));
    EXPECT_EQ(Events(), (std::vector<std::string> { "70:f1", "69", "68:f1" }));
}

TEST_F(BonusArtefaktKeyTest, AFoundArtefaktShowsItsSecondFrameAndHasNoTooltip)
{
    // An artefact that is complete from the start takes frame2 at set-up and needs no hide, since
    // no dig will follow.
    counted::ptr<Artefakt> pot = Make<Artefakt>(R"(<item name="pot" x="0" y="0"><gamevalues action_complete="true"/></item>)");
    EXPECT_EQ(pot->frame, 3);
    EXPECT_TRUE(pot->visible);
    EXPECT_FALSE(pot->hasHide);
    EXPECT_EQ(Tip(pot->GetTooltip(false)), Tip());
    counted::ptr<Artefakt> slime = Make<Artefakt>(R"(<item name="slime" x="0" y="0"/>)");
    // Made accessible first, so that the miss at 8,8, the middle of its 16 by 16 bounds, cannot be
    // put down to a locked item.
    slime->SetAccessible(true);
    EXPECT_FALSE(slime->HitTest(8, 8)) << "an infection is reached only through its over-image";
}

TEST_F(BonusArtefaktKeyTest, AKeyBlinksFromTheStartAndReportsWhenTaken)
{
    counted::ptr<Key> key = Make<Key>(R"(<item name="key" x="0" y="0" tag="gold_key"/>)");
    EXPECT_EQ(key->blinkPeriodsDone, 0);
    // Set before the key is taken, because the comet's target x of 500 comes from this entry under
    // the key's tag.
    world.openTasks["gold_key"] = 500;
    key->CompleteAction();
    EXPECT_EQ(Events(), (std::vector<std::string> { "69", "68:gold_key" }));
    EXPECT_EQ(world.calls, (std::vector<std::string> { "task comet gold_key 8,8 -> 500,10", "comet flag gold_key" }));
}

} // namespace
} // namespace k3test
