/*
 * Builds animations, effect spots and notify points from small template texts and compares their
 * state with the expected run. Animations are stepped in two ways: Update passes the time of
 * pauses, and OnAnimationWrap, called by hand, ends a pass of the current strip. The strip and its
 * pass are read as a short word such as A2, so a whole run compares as one line. The other two
 * kinds are judged by the particles, cell flags and events they leave in the test world.
 */
#include "framework/resources/ResourceAccess.h"
#include "game/items/Animation.h"
#include "game/items/EffectItem.h"
#include "game/items/NotifyPoint.h"
#include "tests/support/ItemRig.h"
#include "ui/graphics/Graphics.h"

namespace k3test {
namespace {

class AnimationEffectNotifyTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        base = Vela::GetImageById("IMG_TREE", false);
        stripA = Vela::GetImageById("IMG_STRIP_A", false);
        stripB = Vela::GetImageById("IMG_STRIP_B", false);
    }
    // Registers a new template for each call, named a0, a1 and so on, so that several animations
    // in one test keep their own values.
    counted::ptr<Animation> MakeAnimation(const std::string& gameValues)
    {
        std::string name = "a" + std::to_string(made++);
        AddTemplates("<template name=\"" + name + "\" type=\"animation\" image=\"IMG_TREE\"><gamevalues " + gameValues
                     + "/></template>");
        return Make<Animation>("<item name=\"" + name + "\" x=\"1\" y=\"1\"/>");
    }
    // The strip now playing and its pass, then after each of `wraps` ends
    // of a pass.
    std::string Sequence(Animation& animation, int wraps)
    {
        std::string text = Now(animation);
        for (int i = 0; i < wraps; i++) {
            // The strip is read anew in each round because the wrap before may have switched it.
            // One entry is taken ahead of the loop, so 5 wraps give 6 entries.
            animation.OnAnimationWrap(animation.currentImage);
            text += " " + Now(animation);
        }
        return text;
    }
    std::string Now(const Animation& animation) const
    {
        const Vela::VelaImage* now = animation.currentImage;
        // Strips are told apart by address, and an image that is neither the base nor A reads as
        // B.
        std::string name = now == nullptr ? "wait" : now == base ? "base" : now == stripA ? "A" : "B";
        return now ? name + std::to_string(animation.passesDone) : name;
    }

    Vela::VelaImage* base = nullptr;
    Vela::VelaImage* stripA = nullptr;
    Vela::VelaImage* stripB = nullptr;
    int made = 0;
};

TEST_F(AnimationEffectNotifyTest, TheBaseStripRunsItsPassesBetweenExtras)
{
    counted::ptr<Animation> twice = MakeAnimation(R"(anim_count="2" image2="IMG_STRIP_A")");
    EXPECT_EQ(Sequence(*twice, 5), "base1 base2 A1 base1 base2 A1");
    counted::ptr<Animation> none = MakeAnimation(R"(image2="IMG_STRIP_A" repeat_count2="2")");
    // Without anim_count the item opens with the extra strip, which repeat_count2 gives two passes
    // before one pass of the base.
    EXPECT_EQ(Sequence(*none, 4), "A1 A2 base1 A1 A2");
    counted::ptr<Animation> alone = MakeAnimation(R"(anim_count="1")");
    EXPECT_EQ(Sequence(*alone, 3), "base1 base0 base1 base0") << "without extras the base strip loops for ever";
}

TEST_F(AnimationEffectNotifyTest, ExtraStripsTakeTheValuesOfTheirOwnNumber)
{
    counted::ptr<Animation> item = MakeAnimation(
        R"(image3="IMG_STRIP_B" sound3="SND_HOOT" frame3="2" repeat_count3="3" image5="IMG_STRIP_A" sound5="SND_MUTE" show_tip="TRUE")");
    // Numbers may have gaps: 3 and 5 land at positions 0 and 1 of parallel lists. A missing frame
    // pair becomes -1, -1 and a missing repeat count becomes 1.
    EXPECT_EQ(item->extraImages, (std::vector<Vela::VelaImage*> { stripB, stripA }));
    EXPECT_EQ(item->extraSounds, (std::vector<std::string> { "SND_HOOT", "SND_MUTE" }));
    EXPECT_EQ(item->extraSoundFrames,
              (std::vector<std::pair<int32_t, int32_t>> { { 2, -1 }, { -1, -1 } }));
    EXPECT_EQ(item->extraRepeats, (std::vector<int32_t> { 3, 1 }));
    EXPECT_FALSE(item->showTip) << "the comparison is exact";
    EXPECT_EQ(Tip(item->GetTooltip(false)), Tip());
}

TEST_F(AnimationEffectNotifyTest, WithBothPausesTheItemWaitsBetweenExtrasAndWithoutExtrasShowsNothing)
{
    counted::ptr<Animation> waiting = MakeAnimation(R"(no_anim_time_min="100" no_anim_time_max="100" image2="IMG_STRIP_A")");
    EXPECT_EQ(waiting->image, nullptr) << "no base strip";
    EXPECT_EQ(Now(*waiting), "wait");
    // Equal limits fix the pause at 100 ms: 90 ms is too short, and the next 10 ms complete it.
    waiting->Update(90);
    EXPECT_EQ(Now(*waiting), "wait");
    waiting->Update(10);
    EXPECT_EQ(Now(*waiting), "A1");
    waiting->OnAnimationWrap(stripA);
    EXPECT_EQ(Now(*waiting), "wait");

    counted::ptr<Animation> empty = MakeAnimation(R"(no_anim_time_min="50" no_anim_time_max="60")");
    for (int i = 0; i < 30; i++)
        empty->Update(10);
    EXPECT_EQ(Now(*empty), "wait");
    counted::ptr<Animation> half = MakeAnimation(R"(no_anim_time_min="50")");
    EXPECT_EQ(Now(*half), "base0") << "one pause value alone keeps the base strip";
}

TEST_F(AnimationEffectNotifyTest, AHaltedFishReplaysOneExtraAndHaltsAgain)
{
    counted::ptr<Animation> fish = MakeAnimation(R"(anim_count="1" image2="IMG_STRIP_A")");
    fish->Halt();
    fish->Update(1000);
    EXPECT_EQ(Now(*fish), "base1") << "a halted fish stands still";
    fish->Replay();
    // Replay itself leaves base1 in place; the first wrap brings the extra strip, the second
    // returns to the base and stops the item again.
    EXPECT_EQ(Sequence(*fish, 2), "base1 A1 base1");
    EXPECT_FALSE(fish->running);
}

TEST_F(AnimationEffectNotifyTest, AnEffectSpotEmitsAtItsIntervalAndWithoutOneNever)
{
    AddTemplates(R"(<template name="geyser" type="effect_item" image_spnt="4;-2">
                      <gamevalues effect_gen_time_min="100" effect_gen_time_max="100"/></template>
                    <template name="quiet" type="effect_item"/>)");
    counted::ptr<EffectItem> geyser = Make<EffectItem>(R"(<item name="geyser" x="2" y="3"/>)");
    counted::ptr<EffectItem> quiet = Make<EffectItem>(R"(<item name="quiet" x="2" y="3"/>)");
    // 25 steps of 10 ms make 250 ms, so the geyser emits at 100 and 200 ms and the quiet item adds
    // nothing to the two.
    for (int i = 0; i < 25; i++) {
        geyser->Update(10);
        quiet->Update(10);
    }
    ASSERT_EQ(world.boardParticles.size(), 2u);
    EXPECT_EQ(world.boardParticles[0]->name, "GeyserCave");
    // Cell 2,3 starts at 32,48 with cells of 16 pixels, and the image_spnt offset 4;-2 moves that
    // to 36,46.
    EXPECT_EQ(world.boardParticles[0]->x, 36.0f);
    EXPECT_EQ(world.boardParticles[0]->y, 46.0f);
    EXPECT_FALSE(geyser->HitTest(geyser->centerX, geyser->centerY));
    EXPECT_EQ(Tip(geyser->GetTooltip(true)), Tip());
}

TEST_F(AnimationEffectNotifyTest, ANotifyPointFlagsItsCellsAndReportsOnce)
{
    AddTemplates(R"(<template name="note" type="notify"><tiles><tile sx="0" sy="0" pattern="11"/></tiles></template>)");
    // Columns run from 0 to 5, so the second cell of the pattern placed at column 5 falls outside
    // the grid.
    world.columns = 6;
    counted::ptr<NotifyPoint> note
        = Make<NotifyPoint>(R"(<item name="note" x="5" y="6" tag="reach"><gamevalues action_complete="true"/></item>)");
    EXPECT_FALSE(note->visible);
    note->SetVisible(true);
    EXPECT_FALSE(note->visible);
    EXPECT_FALSE(note->active);
    EXPECT_EQ(world.notified.size(), 1u) << "a completed point flags too; the cell past the grid is skipped";
    EXPECT_EQ(world.notified[std::make_pair(5, 6)], note.operator->());
    EXPECT_TRUE(world.occupied.empty()) << "the cells keep their kinds";
    note->NotifyActionComplete();
    note->NotifyActionComplete();
    EXPECT_EQ(Events(), (std::vector<std::string> { "68:reach" }));
    counted::ptr<NotifyPoint> untagged = Make<NotifyPoint>(R"(<item name="note" x="1" y="1"/>)");
    untagged->NotifyActionComplete();
    // Reading the events above emptied the list, so this sees just what the untagged point posted.
    EXPECT_TRUE(Events().empty());
}

} // namespace
} // namespace k3test
