// The level's popups: the time-out that offers a replay or the map and
// ignores keys, and the tutorial step that shows a picture and a text and
// closes by its button, Enter or Escape.

#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManagerException.h"
#include "game/frontend/flow/ClickGuard.h"
#include "game/frontend/flow/MapDlg.h"
#include "game/frontend/flow/TimeOutDlg.h"
#include "game/frontend/flow/TutorialDlg.h"
#include "tests/game/frontend/flow/FlowRig.h"
#include "ui/dialogs/controls/NImage.h"
#include "ui/dialogs/controls/NText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using k3test::FlowRig;

// A level of the number given runs on the game screen.
class LevelPopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        rig.AddPlayer();
        rig.dialogs->StartLevel(2);
        rig.Fade();
        ASSERT_EQ(rig.Shown(), ScreenKind::GameScreen);
        rig.host->startedLevels.clear();
        rig.host->musicFades = 0;
    }

    FlowRig rig;
};

TEST_F(LevelPopups, TimeOutIgnoresKeysAndReplaysTheLevel)
{
    rig.dialogs->OpenTimeOut();
    rig.Tick();
    auto* timeOut = rig.Top<TimeOutDlg>();
    ASSERT_NE(timeOut, nullptr);
    EXPECT_TRUE(rig.host->paused);
    rig.Press(SDL_SCANCODE_ESCAPE);
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.Top<TimeOutDlg>(), timeOut) << "keys leave it open";

    rig.Tick(ClickGuard::kGuardMs / 10);
    rig.Click(*timeOut, "idReplayBtn");
    rig.Fade();
    EXPECT_EQ(rig.host->startedLevels, std::vector<int> { 2 });
    EXPECT_EQ(rig.Shown(), ScreenKind::GameScreen);
    EXPECT_EQ(rig.Manager().GetDialog(TimeOutDlg::kLayout), nullptr);
}

TEST_F(LevelPopups, TimeOutGoesBackToTheMap)
{
    rig.dialogs->OpenTimeOut();
    rig.Tick();
    auto* timeOut = rig.Top<TimeOutDlg>();
    ASSERT_NE(timeOut, nullptr);
    rig.Tick(ClickGuard::kGuardMs / 10);
    const std::vector<uint32_t>& waits = dynamic_cast<k3test::MemoryClipboard&>(*rig.App()->services).waits;
    const size_t before = waits.size();
    rig.Click(*timeOut, "idExitBtn");
    EXPECT_EQ(std::count(waits.begin() + static_cast<std::ptrdiff_t>(before), waits.end(),
                         static_cast<uint32_t>(TimeOutDlg::kExitPauseMs)), 1)
        << "one pause, taken through the application's services";
    EXPECT_EQ(rig.host->musicFades, 1) << "the level's music fades out";
    rig.Fade();
    EXPECT_NE(rig.Current<MapDlg>(), nullptr);
    EXPECT_FALSE(rig.host->gameScreen);
    EXPECT_TRUE(rig.host->startedLevels.empty());
}

TEST_F(LevelPopups, TutorialStepsShowTheirPictureAndTextAndCloseOneAfterAnother)
{
    rig.dialogs->OpenTutorial("IMG_TUT_ROADS", "TUT_L01_WOOD");
    rig.Tick();
    auto* step = rig.Top<TutorialDlg>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(FlowRig::FindIn<Vela::NImage>(*step, "idTutorialImage")->image,
              Vela::GetImageById("IMG_TUT_ROADS", false));
    EXPECT_EQ(FlowRig::FindIn<Vela::NText>(*step, "idTutorialText")->text, Vela::GetStringById("TUT_L01_WOOD"));
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.Shown(), ScreenKind::GameScreen);
    EXPECT_FALSE(rig.host->paused) << "the level goes on";

    // The next step, without a text of its own: the layout's text stays.
    rig.dialogs->OpenTutorial("IMG_TUT_ROADS", "");
    rig.Tick();
    step = rig.Top<TutorialDlg>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(FlowRig::FindIn<Vela::NText>(*step, "idTutorialText")->text,
              Vela::GetStringById("TUTORIAL_DEFAULT_TEXT"));
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Shown(), ScreenKind::GameScreen);
    rig.dialogs->OpenTutorial("IMG_TUT_ROADS", "TUT_L01_ROCKS");
    rig.Tick(TutorialDlg::kClickGuardMs / 10);
    ASSERT_NE(rig.Top<TutorialDlg>(), nullptr);
    rig.Click(*rig.Top<TutorialDlg>(), "idContinueBtn");
    EXPECT_EQ(rig.Shown(), ScreenKind::GameScreen);

    // A step of text alone opens without a picture.
    rig.dialogs->OpenTutorial("", "TUT_L01_WOOD");
    rig.Tick();
    ASSERT_NE(rig.Top<TutorialDlg>(), nullptr);
    EXPECT_EQ(FlowRig::FindIn<Vela::NImage>(*rig.Top<TutorialDlg>(), "idTutorialImage")->image, nullptr);
    rig.Press(SDL_SCANCODE_RETURN);

    EXPECT_THROW(rig.dialogs->OpenTutorial("IMG_NO_SUCH_PICTURE", ""), Vela::ResourceManagerException);
}

// A step stands aside from what its arrows point at, keeping on screen and
// clear of the head-up bar; its controls go with it.
TEST_F(LevelPopups, ATutorialStepLeavesWhatItPointsAtInSight)
{
    const struct {
        const char* name;
        Vela::Rect pointedAt;
        int x, y; // where the popup goes
    } cases[] = {
        { "nothing on the board", {}, 252, 224 },
        { "beside the middle", { 100, 300, 80, 80 }, 252, 224 },
        { "the upper middle", { 480, 250, 64, 64 }, 252, 440 },
        { "the lower middle", { 480, 500, 64, 64 }, 252, 60 },
        { "a tall item right of the middle", { 560, 120, 40, 560 }, 8, 224 },
    };
    const Vela::Rect screen(0, 0, 1024, 768);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.dialogs->OpenTutorial("IMG_TUT_ROADS", "TUT_L01_WOOD", c.pointedAt);
        rig.Tick();
        auto* step = rig.Top<TutorialDlg>();
        ASSERT_NE(step, nullptr);
        const Vela::Rect popup(step->x, step->y, step->width, step->height);
        EXPECT_EQ(popup.x, c.x);
        EXPECT_EQ(popup.y, c.y);
        EXPECT_EQ(popup.Intersection(screen), popup) << "off the screen";
        const Vela::Rect covered = popup.Intersection(c.pointedAt);
        EXPECT_EQ(covered.width * covered.height, 0);
        auto* button = FlowRig::FindIn<Vela::NControl>(*step, "idContinueBtn");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->AsWidget()->y - step->y, 248) << "the button stayed behind";
        rig.Press(SDL_SCANCODE_RETURN);
    }
    // Where every place covers some of it, the least covering one.
    EXPECT_EQ(TutorialDlg::PlaceClearOf({ 252, 224, 520, 320 }, { 0, 54, 600, 714 }, { 0, 0, 1024, 768 }),
              Vela::Rect(496, 224, 520, 320));
}

// The clock runs out while the player is clicking on the board: a click
// that lands on "Back to map" or "Replay" as the popup opens neither leaves
// the level unread nor restarts it; a click once it can be seen does.
TEST_F(LevelPopups, TheTimeOutIsNotAnsweredByClicksMadeBeforeItCouldBeSeen)
{
    for (const char* button : { "idReplayBtn", "idExitBtn" }) {
        SCOPED_TRACE(button);
        rig.dialogs->OpenTimeOut();
        rig.Tick();
        auto* timeOut = rig.Top<TimeOutDlg>();
        ASSERT_NE(timeOut, nullptr);
        const size_t started = rig.host->startedLevels.size();
        rig.Click(*timeOut, button);
        rig.Fade();
        EXPECT_EQ(rig.Top<TimeOutDlg>(), timeOut) << "the click made as it opened answered it";
        EXPECT_EQ(rig.host->startedLevels.size(), started);
        rig.Tick(ClickGuard::kGuardMs / 10);
        rig.Click(*timeOut, button);
        rig.Fade();
        EXPECT_EQ(rig.Manager().GetDialog(TimeOutDlg::kLayout), nullptr) << "a click once it showed left it open";
    }
    EXPECT_EQ(rig.host->startedLevels, std::vector<int> { 2 }) << "the replay, then the way back to the map";
    EXPECT_NE(rig.Current<MapDlg>(), nullptr);
}

// A step opens while the player is clicking on the board: the clicks that
// land on its button before anyone could have read it leave it open and the
// level runs on beneath it; once it can be seen the level pauses and the
// first click closes it.
TEST_F(LevelPopups, ATutorialStepIsNotClosedByClicksMadeBeforeItCouldBeSeen)
{
    rig.dialogs->OpenTutorial("IMG_TUT_ROADS", "TUT_L01_WOOD");
    rig.Tick();
    auto* step = rig.Top<TutorialDlg>();
    ASSERT_NE(step, nullptr);
    int clicks = 0;
    for (int shown = 10; shown + 10 < TutorialDlg::kClickGuardMs; shown += 10 * 10, clicks++) {
        EXPECT_FALSE(rig.host->paused) << "the level stopped under a step nobody could see yet, at " << shown;
        rig.Click(*step, "idContinueBtn");
        rig.Tick(9);
    }
    EXPECT_GE(clicks, 3);
    EXPECT_EQ(rig.Top<TutorialDlg>(), step) << "the run of clicks closed the step";
    rig.Tick(TutorialDlg::kClickGuardMs / 10);
    EXPECT_TRUE(rig.host->paused);
    rig.Click(*step, "idContinueBtn");
    EXPECT_EQ(rig.Shown(), ScreenKind::GameScreen);
    EXPECT_FALSE(rig.host->paused);
}

} // namespace
