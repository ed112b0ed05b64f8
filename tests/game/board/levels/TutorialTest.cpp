/*
 * Checks which tutorial steps a level load picks out of tutorial.xml. LoadLevel compares the level
 * number with the index of each entry and fills tutorialSteps, each step with its arrows and
 * conditions. The templates and level files are kept to the bare minimum, so that the steps are
 * the only content that matters.
 */
#include "LevelContentRig.h"
#include "game/board/levels/LevelDescription.h"

#include <gtest/gtest.h>

namespace {

// Level 7 appears under two element names and once as "07", and the first step skips from arrow 2
// to arrow 4, so that matching and arrow numbering can each go wrong visibly.
const char* const kTutorial = R"(<tutorials>
  <level index="7">
    <t image="IMG_T1" text="T1" road_tag="road" arrow_tag="castle" arrow_side="left"
       arrow_tag2="farm" arrow_side2="up" arrow_tag4="lost" arrow_side4="down">
      <condition type="on_start"/><condition type="building_complete" tag="farm" value="2"/>
    </t>
    <t text="T2" arrow_tag="time_bar" arrow_side="right"/>
    <t text="T3"/>
  </level>
  <level index="07"><t text="NEVER"/></level>
  <other index="7"><t text="T4" arrow_side="left"/></other>
</tutorials>)";

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.Put("res/xml/levels/templates.xml", "<root/>");
        content.Put("res/xml/tutorial.xml", kTutorial);
        // Level 07 has entries in the tutorial file, level 12 has none.
        for (const char* number : { "07", "12" })
            content.Put(std::string("res/xml/levels/level") + number + ".xml",
                        "<root>" + k3test::OpenPassabilities() + "</root>");
    }

    // Reduces the steps to their texts, which are unique in the file and so show both selection
    // and order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& step : level.tutorialSteps)
            texts.push_back(step->text);
        return texts;
    }

    k3test::LevelContentFolder content;
    LevelDescription level;
};

TEST_F(TutorialTest, StepsOfEveryEntryWithTheLevelsNumberInFileOrder)
{
    ASSERT_TRUE(level.LoadLevel(7, "07"));
    // "07" is not 7; the entry after it counts whatever its element name.
    EXPECT_EQ(Texts(), (std::vector<std::string> { "T1", "T2", "T3", "T4" }));

    // The reference points into the current steps, so it must not be used after another load.
    const TutorialTask& first = *level.tutorialSteps[0];
    EXPECT_EQ(first.image, "IMG_T1");
    EXPECT_EQ(first.roadTag, "road");
    // The numbered arrows stop at the first gap (no arrow_tag3).
    EXPECT_EQ(first.arrows, (std::vector<TutorialTask::Arrow> { { "castle", "left" }, { "farm", "up" } }));
    // Checked before the second condition is read by index.
    ASSERT_EQ(first.conditions.size(), 2u);
    EXPECT_EQ(first.conditions[1]->type, "building_complete");
    EXPECT_EQ(first.conditions[1]->tag, "farm");
    EXPECT_EQ(first.conditions[1]->value, "2");
    EXPECT_FALSE(first.shown);

    // A step without arrows still has its (empty) first pair.
    const TutorialTask& third = *level.tutorialSteps[2];
    EXPECT_EQ(third.arrows, (std::vector<TutorialTask::Arrow> { { "", "" } }));
    EXPECT_TRUE(third.conditions.empty());
}

TEST_F(TutorialTest, WithoutTheClockStepsPointingAtItDisappear)
{
    // Set before the load, because the steps are sorted out while loading. T2 points at time_bar
    // and goes; T4 has an arrow side but no tag and stays.
    level.SetRelaxedMode(true);
    ASSERT_TRUE(level.LoadLevel(7, "07"));
    EXPECT_EQ(Texts(), (std::vector<std::string> { "T1", "T3", "T4" }));
}

TEST_F(TutorialTest, NoEntryOrNoFileMeansNoSteps)
{
    ASSERT_TRUE(level.LoadLevel(12, "12"));
    EXPECT_TRUE(level.tutorialSteps.empty());

    // Fills the steps first, so the empty list after the file is removed shows that a load also
    // clears old steps. The missing file does not fail the load.
    ASSERT_TRUE(level.LoadLevel(7, "07"));
    std::filesystem::remove("res/xml/tutorial.xml");
    ASSERT_TRUE(level.LoadLevel(7, "07"));
    EXPECT_TRUE(level.tutorialSteps.empty());
    // The valley's own file never has steps.
    std::filesystem::copy_file("res/xml/levels/level07.xml", "res/xml/levels/level_valley.xml");
    // The tutorial file is put back, so the empty list below cannot come from its absence.
    content.Put("res/xml/tutorial.xml", kTutorial);
    ASSERT_TRUE(level.LoadLevelFile("level_valley"));
    EXPECT_TRUE(level.tutorialSteps.empty());
}

} // namespace
