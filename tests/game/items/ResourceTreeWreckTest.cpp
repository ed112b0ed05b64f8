/*
 * Checks how resource items, trees and wrecks look and which events they post, from creation to
 * the end of their action. The fixture adds one set of templates after the base setup; the tests
 * build items from short item XML, drive them with StartAction, Update and CompleteAction, and
 * read back the events, calls and particles that the fake world recorded. Reading the events also
 * empties them, so a list holds just what happened since the previous read, while the world's
 * calls keep adding up.
 */
#include "game/items/ResourceItem.h"
#include "game/items/Tree.h"
#include "game/items/Wreck.h"
#include "tests/support/ItemRig.h"
#include "ui/graphics/Graphics.h"

namespace k3test {
namespace {

class ResourceTreeWreckTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // The contrasts matter here: the totem's 300 ms action is shorter than a fall while the
        // tree's 1000 ms is longer, and ember has fire where wreck has none.
        AddTemplates(R"(<template name="pile" type="resource" subtype="wood" image="IMG_PILE"/>
                        <template name="float" type="resource" subtype="floating" image="IMG_PILE"/>
                        <template name="cave" type="resource" subtype="cave" image="IMG_PILE">
                          <gamevalues dialog_text="CAVE_TEXT" dialog_image="IMG_CAVE" dialog_frame="3"/></template>
                        <template name="tree" type="tree" image="IMG_TREE" image2="IMG_STUMP" effect_pnt="4;10">
                          <gamevalues time_for_action_ms="1000" has_smoke="true"/></template>
                        <template name="totem" type="tree" subtype="totem" image="IMG_TREE">
                          <gamevalues time_for_action_ms="300"/></template>
                        <template name="wreck" type="wreck" subtype="big" effect_pnt="2;3"/>
                        <template name="ember" type="wreck" subtype="small"><gamevalues has_fire="true"/></template>)");
    }
};

TEST_F(ResourceTreeWreckTest, PilesBlinkAndSparkleWhileFloatingGoodsStayQuiet)
{
    // The false puts the item on a board nobody plays. The third item below leaves it out and
    // posts no 91.
    counted::ptr<ResourceItem> pile = Make<ResourceItem>(R"(<item name="pile" x="1" y="1"/>)", false);
    counted::ptr<ResourceItem> floating = Make<ResourceItem>(R"(<item name="float" x="1" y="1"/>)", false);
    EXPECT_EQ(pile->blinkPeriodsDone, 0) << "a pile blinks from the start";
    EXPECT_EQ(floating->blinkPeriodsDone, 2);
    // Two items were made but one particle, so the floating goods got none. The assert also guards
    // the index below.
    ASSERT_EQ(world.Made("ResourceBorn").size(), 1u);
    EXPECT_EQ(floating->bornEffect, nullptr);
    FakeParticle* born = world.Made("ResourceBorn")[0];
    EXPECT_FALSE(born->started);
    pile->StartEffect();
    EXPECT_TRUE(born->started);
    // Cells are 16 pixels wide, so the middle of column 1 is 16 + 8 = 24.
    EXPECT_EQ(born->x, 24.0f);
    pile->NotifyAvailable();
    floating->NotifyAvailable();
    EXPECT_EQ(Events(), (std::vector<std::string> { "91" })) << "only on a board nobody plays, never for floating goods";
    counted::ptr<ResourceItem> played = Make<ResourceItem>(R"(<item name="pile" x="1" y="1"/>)");
    played->NotifyAvailable();
    EXPECT_TRUE(Events().empty());
}

TEST_F(ResourceTreeWreckTest, ACaveKeepsItsDialogAndReportsByItsTag)
{
    counted::ptr<ResourceItem> cave = Make<ResourceItem>(R"(<item name="cave" x="0" y="0" tag="cave_task"/>)");
    EXPECT_TRUE(cave->cave);
    EXPECT_EQ(cave->dialogText, "CAVE_TEXT");
    EXPECT_EQ(cave->dialogImage, "IMG_CAVE");
    EXPECT_EQ(cave->dialogFrame, 3);
    cave->SetGives(1, 2, 3, 4, 5);
    EXPECT_EQ(cave->GetGives().gold, 4);
    cave->StartAction();
    cave->CompleteAction();
    EXPECT_EQ(Events(), (std::vector<std::string> { "70:cave_task", "69", "68:cave_task" }));
}

TEST_F(ResourceTreeWreckTest, ATreeLosesItsTagWhileATotemReportsAndPosts89)
{
    counted::ptr<Tree> tree = Make<Tree>(R"(<item name="tree" x="0" y="0" tag="oak"/>)");
    tree->StartAction();
    // The tag goes out with event 70 and is cleared at the start, so the list below has no 68 for
    // an ordinary tree.
    EXPECT_TRUE(tree->tag.empty());
    tree->CompleteAction();
    EXPECT_EQ(Events(), (std::vector<std::string> { "70:oak", "69" }));

    counted::ptr<Tree> totem = Make<Tree>(R"(<item name="totem" x="0" y="0" tag="idol"/>)");
    EXPECT_EQ(totem->swayRate, 0.0f);
    EXPECT_EQ(totem->swayPivotHeight, Tree::kTotemPivotHeight);
    totem->StartAction();
    totem->Update(10);
    EXPECT_TRUE(totem->FallStarted()) << "an action shorter than the fall starts it at once";
    // Eighty updates of 10 ms make 800 ms, enough for the fall to run out without a call to
    // CompleteAction.
    for (int i = 0; i < 80; i++)
        totem->Update(10);
    EXPECT_TRUE(totem->completed) << "the end of the fall completes the totem";
    EXPECT_FALSE(totem->sway);
    totem->CompleteAction(); // the worker arriving after the fall: nothing twice
    EXPECT_EQ(Events(), (std::vector<std::string> { "70:idol", "69", "68:idol", "89" }));
    EXPECT_EQ(world.calls, (std::vector<std::string> { "remove tree", "remove totem" }));
}

TEST_F(ResourceTreeWreckTest, ATreesAlphaNeverRisesAgainAndItsSmokeStopsWithTheFall)
{
    counted::ptr<Tree> tree = Make<Tree>(R"(<item name="tree" x="1" y="1"/>)");
    ASSERT_EQ(world.Made("TreeSmoke").size(), 1u);
    FakeParticle* smoke = world.Made("TreeSmoke")[0];
    EXPECT_EQ(smoke->updatedMs, 5000.0f) << "spread before the level is shown";
    // The effect point 4;10 counts from the corner of the cell at 16;16, which gives 20;26.
    EXPECT_EQ(smoke->x, 20.0f);
    EXPECT_EQ(smoke->y, 26.0f);
    tree->StartAction();
    // The action takes 1000 ms and the fall about 700, so the fall has to begin near 300 ms, and
    // one update of 350 passes that point.
    tree->Update(350);
    EXPECT_TRUE(tree->FallStarted());
    EXPECT_FALSE(smoke->emitting);
    tree->Update(350);
    Vela::Graphics graphics;
    tree->Draw(&graphics);
    int32_t faded = tree->treeAlpha;
    EXPECT_LT(faded, 255);
    // Forcing the script's alpha back to full shows that Draw lets treeAlpha go down but not up.
    tree->fallEffect.params.alpha = 255;
    tree->Draw(&graphics);
    EXPECT_EQ(tree->treeAlpha, faded);
}

TEST_F(ResourceTreeWreckTest, WrecksBurnOrSmokeFromTheStartAndAreNeverPicked)
{
    counted::ptr<Wreck> smoking = Make<Wreck>(R"(<item name="wreck" x="1" y="1"/>)");
    counted::ptr<Wreck> burning = Make<Wreck>(R"(<item name="ember" x="1" y="1"/>)");
    ASSERT_EQ(world.Made("BrandSmoke").size(), 1u);
    ASSERT_EQ(world.Made("FireWreckMedium").size(), 1u);
    EXPECT_EQ(world.Made("BrandSmoke")[0]->updatedMs, 2500.0f);
    EXPECT_EQ(world.Made("BrandSmoke")[0]->x, 18.0f);
    EXPECT_TRUE(world.Made("FireWreckMedium")[0]->started);
    EXPECT_FALSE(smoking->HitTest(smoking->centerX, smoking->centerY));
    // Making a wreck accessible must not open it to clicks, even at its very centre.
    smoking->SetAccessible(true);
    EXPECT_FALSE(smoking->HitTest(smoking->centerX, smoking->centerY));
    EXPECT_TRUE(burning->active);
}

} // namespace
} // namespace k3test
