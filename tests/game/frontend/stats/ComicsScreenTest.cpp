// The comics screen on the game's own pages, layouts and effect script,
// driven by presses of its buttons: pages fade in from black, their layers
// move, a page ends by itself or on "Next" by fading out and the next page
// fading in with its own caption; the last page and "Skip" leave at once,
// to the map or after the story's end to the main menu with the high
// scores; leaving brings the menu music back and marks the introduction
// as seen.

#include "framework/media/NPlayer.h"
#include "game/frontend/dialogs/HighscoresDlg.h"
#include "game/frontend/dialogs/MainMenuDlg.h"
#include "game/frontend/flow/ComicsDlg.h"
#include "tests/game/frontend/stats/FlowRig.h"
#include "ui/dialogs/controls/NText.h"

#include <gtest/gtest.h>

namespace {

class ComicsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.StartFlow());
        ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    }

    ComicsDlg* Show(const std::string& name)
    {
        rig.dialogs->OpenComics(name);
        rig.PassFade();
        return dynamic_cast<ComicsDlg*>(rig.dialogs->GetCurrentScreen());
    }
    // Steps until the page's caption key is the one given; false when it
    // does not come within the time given.
    static bool StepUntilPage(k3test::FlowRig& rig, ComicsDlg& comics, const std::string& textKey, int withinMs)
    {
        for (int ms = 0; ms < withinMs; ms += 10) {
            if (comics.GetPage()->textKey == textKey)
                return true;
            rig.Tick();
        }
        return comics.GetPage()->textKey == textKey;
    }
    static std::wstring Text(const char* key) { return Vela::GetStringById(key); }

    k3test::FlowRig rig;
};

TEST_F(ComicsScreen, PagesFadeInMoveAndTurnWithTheirCaptions)
{
    ComicsDlg* comics = Show("comics_01");
    ASSERT_NE(comics, nullptr);
    EXPECT_TRUE(Vela::NPlayer::Instance()->IsRepeatMode()) << "the comics music loops";
    EXPECT_EQ(comics->GetPage()->textKey, "COMICS_INTRO_1");
    EXPECT_EQ(comics->GetCurrentText()->text, Text("COMICS_INTRO_1"));
    EXPECT_FALSE(comics->GetOtherText()->visible);
    // The first page is still coming in from black, caption and all.
    const int early = comics->GetPageAlpha();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 255);
    EXPECT_EQ(comics->GetCurrentText()->alpha, early);
    rig.Tick(60);
    EXPECT_EQ(comics->GetPageAlpha(), 255);

    // The backdrop slides 30 pixels left over the page's 6.5 s.
    const ComicsStep& backdrop = comics->GetPage()->layers.at(0);
    EXPECT_NEAR(backdrop.drawX, -30.0f * static_cast<float>(comics->GetElapsed()) / 6500.0f, 0.05f);

    // At 5.7 s the page starts to fade out; at its end the next one comes.
    ASSERT_TRUE(StepUntilPage(rig, *comics, "COMICS_INTRO_2", 7000));
    EXPECT_LE(comics->GetElapsed(), 10);
    EXPECT_LT(comics->GetPageAlpha(), 40);
    EXPECT_EQ(comics->GetCurrentText()->id, "idText2");
    EXPECT_TRUE(comics->GetCurrentText()->visible);
    EXPECT_FALSE(comics->GetOtherText()->visible);
    EXPECT_EQ(comics->GetCurrentText()->text, Text("COMICS_INTRO_2"));
    rig.Tick(90);
    EXPECT_EQ(comics->GetPageAlpha(), 255);
    EXPECT_EQ(comics->GetCurrentText()->alpha, 255);

    // "Next" fades the page out at once; pressed again during the fade it
    // changes nothing.
    rig.Click("idNextBtn");
    EXPECT_TRUE(comics->IsLeaving());
    rig.Tick(20);
    const int fading = comics->GetPageAlpha();
    EXPECT_LT(fading, 255);
    rig.Click("idNextBtn");
    rig.Tick(70);
    EXPECT_EQ(comics->GetPage()->textKey, "COMICS_INTRO_3");
    EXPECT_EQ(comics->GetCurrentText()->id, "idText1");
    EXPECT_TRUE(rig.opened.empty());

    // "Next" on the last page leaves at once.
    rig.Click("idNextBtn");
    EXPECT_EQ(rig.opened, std::vector<std::string> { "map" });
    EXPECT_FALSE(rig.profiles->IsIntroComicsShown());
    rig.PassFade();
    EXPECT_TRUE(rig.profiles->IsIntroComicsShown());
    EXPECT_TRUE(Vela::NPlayer::Instance()->IsMenuMode()) << "the menu music is back";
}

TEST_F(ComicsScreen, SkipLeavesAtOnceWithoutFadingThePage)
{
    ComicsDlg* comics = Show("comics_01");
    ASSERT_NE(comics, nullptr);
    rig.Tick(60);
    rig.Click("idSkipBtn");
    EXPECT_TRUE(comics->IsDone());
    EXPECT_EQ(rig.opened, std::vector<std::string> { "map" });
    rig.Tick(10);
    EXPECT_EQ(comics->GetPageAlpha(), 255) << "no fade-out";
    EXPECT_EQ(comics->GetPage()->textKey, "COMICS_INTRO_1");
    rig.Click("idSkipBtn");
    EXPECT_EQ(rig.opened.size(), 1u) << "asked once";
    rig.PassFade();
    EXPECT_TRUE(rig.profiles->IsIntroComicsShown());
}

TEST_F(ComicsScreen, AnEpisodeComicsPlaysToItsEndThenOpensTheMap)
{
    ComicsDlg* comics = Show("after_episode_comics_1");
    ASSERT_NE(comics, nullptr);
    ASSERT_TRUE(StepUntilPage(rig, *comics, "COMICS_EPISODE_1_3", 14000));
    EXPECT_TRUE(rig.opened.empty());
    for (int ms = 0; ms < 8000 && rig.opened.empty(); ms += 10)
        rig.Tick();
    EXPECT_EQ(rig.opened, std::vector<std::string> { "map" }) << "the last page ended by itself";
}

// Episode 2's comics as shipped: its first page, with its pictures, leads
// to the second, whose end opens the map.
TEST_F(ComicsScreen, TheWinterEpisodesComicsTurnsToItsSecondPageThenOpensTheMap)
{
    ComicsDlg* comics = Show("after_episode_comics_2");
    ASSERT_NE(comics, nullptr);
    rig.Tick(2);
    EXPECT_EQ(comics->GetPage()->textKey, "COMICS_EPISODE_2_1");
    EXPECT_EQ(comics->GetPage()->layers.size(), 2u) << "the bay and the boat";
    ASSERT_TRUE(StepUntilPage(rig, *comics, "COMICS_EPISODE_2_2", 7000));
    EXPECT_TRUE(rig.opened.empty());
    rig.Tick(600);
    EXPECT_EQ(rig.opened, std::vector<std::string> { "map" }) << "the last page ended by itself";
}

// The story's last comics plays its pages (the episode 4 ones) to the end,
// and after it the main menu opens with the high scores.
TEST_F(ComicsScreen, TheStoryEndLeadsToTheMainMenuWithTheHighScores)
{
    rig.dialogs->OpenComics(ComicsDlg::kStoryEnd);
    ComicsDlg* comics = nullptr;
    for (int i = 0; i < 60 && !comics; i++) {
        rig.Tick();
        comics = dynamic_cast<ComicsDlg*>(rig.dialogs->GetCurrentScreen());
    }
    ASSERT_NE(comics, nullptr);
    rig.Tick(2);
    EXPECT_EQ(comics->GetPage()->textKey, "COMICS_EPISODE_4_1");
    ASSERT_TRUE(StepUntilPage(rig, *comics, "COMICS_EPISODE_4_3", 14000));
    for (int ms = 0; ms < 8000 && !comics->IsDone(); ms += 10)
        rig.Tick();
    EXPECT_TRUE(comics->IsDone()) << "the last page ended by itself";
    rig.PassFade();
    EXPECT_NE(dynamic_cast<MainMenuDlg*>(rig.dialogs->GetCurrentScreen()), nullptr);
    rig.Tick(20);
    EXPECT_NE(dynamic_cast<HighscoresDlg*>(rig.Top()), nullptr);
    EXPECT_TRUE(rig.profiles->IsIntroComicsShown());
}

} // namespace
