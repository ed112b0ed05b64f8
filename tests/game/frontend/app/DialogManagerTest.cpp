// The dialog manager's screens, fades and popup stacks, driven through a
// real widget manager in 10 ms update steps.

#include "tests/game/frontend/app/DialogStackRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using k3test::DialogStackRig;
using k3test::FatalRaised;
using k3test::StackDialog;

// The expected stack while a level runs with no popup left over it.
const std::vector<ScreenKind> kGameOnly = { ScreenKind::GameScreen };

// The switch happens at black, somewhere between 120 and 260 ms after the request, and the same
// time again brings the picture back. The checks sit on both sides of the switch instead of on the
// exact step.
TEST(DialogManager, AScreenChangeFadesToBlackSwapsTheScreensAndFadesBack)
{
    DialogStackRig rig;
    rig.manager->OpenMainMenu(false);
    ASSERT_EQ(rig.host.log, std::vector<std::string>{ "Open MainMenu" });
    ASSERT_EQ(rig.made.size(), 1u); // made at the request, shown only when black
    EXPECT_EQ(rig.Dialog("MainMenu"), nullptr);

    rig.Step(120);
    // Loose bounds: the dim runs from 0 (clear) to 255 (black), and at 120 ms it must be well
    // under way but not finished, so a small change of the ramp does not break the test.
    EXPECT_GT(rig.widgets.screenDim, 60.0f);
    EXPECT_LT(rig.widgets.screenDim, 255.0f);
    EXPECT_EQ(rig.Dialog("MainMenu"), nullptr);

    rig.Step(140); // 260 ms: black, switched, fading back
    StackDialog* menu = rig.Dialog("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->visible);
    // The whole list is compared, so a hook run twice, or the two in the wrong order, fails as
    // well.
    EXPECT_EQ(menu->hooks, (std::vector<std::string>{ "before show", "show" }));
    EXPECT_EQ(rig.manager->GetCurrentScreen(), menu);
    EXPECT_EQ(rig.widgets.GetFocus(), menu);
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::MainMenu });
    EXPECT_EQ(menu->greetings, 1);
    EXPECT_EQ(rig.host.profileLoads, 1);
    EXPECT_TRUE(rig.host.musicPlaying);
    EXPECT_TRUE(rig.manager->IsFading());

    rig.Step(260);
    EXPECT_EQ(rig.widgets.screenDim, 0.0f);
    EXPECT_FALSE(rig.manager->IsFading());

    // The next screen: the old one is hidden and killed when the screen is black.
    rig.manager->OpenMap(false);
    // Long enough to pass black but not to finish fading back; the old screen must already be
    // deleted by then.
    rig.Step(260);
    EXPECT_EQ(rig.Dialog("MainMenu"), nullptr);
    EXPECT_TRUE(rig.deleted.count("MainMenu"));
    ASSERT_NE(rig.Dialog("MapMenu"), nullptr);
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::Map });
}

// The times show that the fade starts over: 200 ms after the second request is 400 ms after the
// first, when a fade merely carried on would have switched already. The comics appear by 260 ms
// counted from their own request.
TEST(DialogManager, ANewRequestDuringAFadeReplacesTheNextScreenAndRestartsTheFade)
{
    DialogStackRig rig;
    rig.manager->OpenMainMenu(false);
    rig.Step(200);
    rig.manager->OpenComics("comics_01");
    // Checked before any further step: the request itself clears the dim left by the first 200 ms.
    EXPECT_EQ(rig.widgets.screenDim, 0.0f);
    EXPECT_TRUE(rig.deleted.count("MainMenu")); // the unshown main menu is gone
    rig.Step(200);
    EXPECT_EQ(rig.Dialog("Comics"), nullptr);
    rig.Step(60);
    ASSERT_NE(rig.Dialog("Comics"), nullptr);
    EXPECT_EQ(rig.made.back().name, "comics_01");
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::Comics });
}

// Options and highscores are both of kind Popup, so the second hides the first; the exit question
// is a ModalPopup and hides nothing. Closing goes from the top down, and each popup uncovered must
// be visible again.
TEST(DialogManager, APopupOfTheSameKindHidesTheOneBelowUntilItCloses)
{
    DialogStackRig rig;
    rig.manager->OpenMainMenu(false);
    rig.Settle();
    StackDialog* menu = rig.Dialog("MainMenu");

    rig.manager->OpenOptions(false);
    StackDialog* options = rig.Dialog("Options");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->visible);
    EXPECT_EQ(rig.widgets.GetFocus(), options);
    rig.manager->OpenHighscores();
    StackDialog* scores = rig.Dialog("Highscores");
    EXPECT_FALSE(options->visible);
    rig.manager->OpenExit(); // kind 9 over kind 8 leaves the popup below alone
    StackDialog* exit = rig.Dialog("Exit");
    EXPECT_TRUE(scores->visible);
    EXPECT_EQ(rig.Kinds(), (std::vector<ScreenKind>{ ScreenKind::MainMenu, ScreenKind::Popup, ScreenKind::Popup,
                                                     ScreenKind::ModalPopup }));
    // One sound for each of the three popups opened; the main menu, a screen, adds none.
    EXPECT_EQ(rig.host.sounds, std::vector<std::string>(3, "SND_MENU_SCROLL"));

    exit->Close();
    scores->Close();
    // The popup below is back as soon as Close returns, while the deletion of the closed ones is
    // looked for after one more step.
    EXPECT_TRUE(options->visible);
    rig.Step(10);
    EXPECT_TRUE(rig.deleted.count("Highscores"));
    options->Close();
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::MainMenu });
    EXPECT_TRUE(menu->visible);
    // The first greeting came when the menu was shown, the second when the last popup over it
    // closed. Closing the upper two popups must not add more.
    EXPECT_EQ(menu->greetings, 2); // the player may have changed meanwhile
    EXPECT_EQ(rig.host.log.back(), "::BackToPrevDialog()");
}

// The mute count has to stay at 1 however many popups are stacked: a second one would leave the
// level silent after the last popup closes. The pause likewise ends with the last popup, not with
// the first one closed.
TEST(DialogManager, PopupsOverALevelPauseItAndHoldOneSilenceOfItsLoopingSounds)
{
    DialogStackRig rig;
    rig.manager->StartLevel(3);
    rig.Settle();
    ASSERT_EQ(rig.host.calls.back(), "create game 3");
    EXPECT_EQ(rig.Kinds(), kGameOnly);

    rig.manager->OpenGameMenu();
    EXPECT_TRUE(rig.host.paused);
    EXPECT_EQ(rig.host.muteCount, 1);
    rig.manager->OpenOptions(true);
    EXPECT_TRUE(rig.made.back().flag);
    EXPECT_EQ(rig.host.muteCount, 1);
    rig.Dialog("Options")->Close();
    // The options are gone but the game menu is still open below, so the level must not run on
    // yet.
    EXPECT_TRUE(rig.host.paused);
    rig.Dialog("GameMenu")->Close();
    EXPECT_FALSE(rig.host.paused);
    EXPECT_EQ(rig.host.muteCount, 0);
    EXPECT_EQ(rig.Kinds(), kGameOnly);

    // The statistics popup pauses before it is pushed: still one silence.
    rig.manager->OpenStatistics(3);
    EXPECT_TRUE(rig.host.paused);
    EXPECT_EQ(rig.host.muteCount, 1);
    EXPECT_EQ(rig.made.back().number, 3);

    // Leaving the level by a screen change gives the silence back.
    rig.manager->OpenMap(true);
    rig.Step(260);
    EXPECT_EQ(rig.host.muteCount, 0);
    EXPECT_FALSE(rig.host.shown);
    // Searched for in the whole list, since the screen change may record further calls after it.
    EXPECT_NE(std::find(rig.host.calls.begin(), rig.host.calls.end(), "remove game full"), rig.host.calls.end());
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::Map });
    // It closes itself; the manager neither hid nor killed it.
    ASSERT_NE(rig.Dialog("Statistics"), nullptr);
    EXPECT_TRUE(rig.Dialog("Statistics")->visible);
}

TEST(DialogManager, AReplayStopsTheLevelKeepingItsDescriptionAndStartsItAgain)
{
    DialogStackRig rig;
    rig.manager->StartLevel(5);
    rig.Settle();
    rig.manager->OpenGameMenu();
    rig.manager->OpenYesNo("SURE_TO_REPLAY", "replay_game", nullptr);
    EXPECT_EQ(rig.made.back().name, "SURE_TO_REPLAY");
    EXPECT_EQ(rig.made.back().requestId, "replay_game");
    // Drops the calls made by the first start, so that the list compared below holds the replay's
    // alone. The two popups closed next must not add any either.
    rig.host.calls.clear();

    rig.Dialog("YesNo")->Close();
    rig.Dialog("GameMenu")->Close();
    rig.manager->ReplayLevel();
    rig.Step(260);
    // The order matters: the running level is removed before the new one is created. ReplayLevel
    // takes no number, so the 5 must come from the level started above.
    EXPECT_EQ(rig.host.calls,
              (std::vector<std::string>{ "remove game keep", "fade out music", "plain cursor", "fade out music",
                                         "create game 5" }));
    EXPECT_EQ(rig.host.muteCount, 0);
    EXPECT_EQ(rig.Kinds(), kGameOnly);

    // A replay asked with the game menu still open gives its silence back too.
    rig.manager->OpenGameMenu();
    EXPECT_EQ(rig.host.muteCount, 1);
    rig.manager->ReplayLevel();
    rig.Step(260);
    EXPECT_EQ(rig.host.muteCount, 0);
    EXPECT_EQ(rig.Kinds(), kGameOnly);
}

// The valleys lie on top of the map in the stack instead of replacing it: the map is hidden but
// kept alive, so closing the valleys can show the same dialog again.
TEST(DialogManager, TheValleysOverTheMapGoBackToTheMap)
{
    DialogStackRig rig;
    rig.manager->OpenMap(false);
    rig.Settle();
    StackDialog* map = rig.Dialog("MapMenu");
    rig.manager->OpenValleys(false, 0);
    rig.Settle();
    StackDialog* valleys = rig.Dialog("ValleysMenu");
    ASSERT_NE(valleys, nullptr);
    EXPECT_EQ(rig.Kinds(), (std::vector<ScreenKind>{ ScreenKind::Map, ScreenKind::Valleys }));
    EXPECT_FALSE(map->visible);
    EXPECT_EQ(rig.deleted.count("MapMenu"), 0u);
    EXPECT_EQ(rig.host.calls.back(), "restart menu music");

    valleys->Close();
    // A single 10 ms step is enough to return, where a faded change needs up to 260 ms.
    rig.Step(10);
    EXPECT_TRUE(map->visible);
    EXPECT_EQ(rig.manager->GetCurrentScreen(), map);
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::Map });

    // The closed valleys are gone; the map leaves normally.
    rig.manager->OpenMainMenu(false);
    rig.Settle();
    EXPECT_TRUE(rig.deleted.count("MapMenu"));
    EXPECT_NE(rig.Dialog("MainMenu"), nullptr);
}

// Here the stack holds two screens when the next one is asked for, Map below Valleys. Both must be
// deleted, or the hidden map would stay behind under the comics.
TEST(DialogManager, LeavingTheValleysForAnotherScreenTakesTheMapBelowAlong)
{
    DialogStackRig rig;
    rig.manager->OpenMap(false);
    rig.Settle();
    rig.manager->OpenValleys(true, 1);
    rig.Settle();
    EXPECT_EQ(rig.host.calls.back(), "restart menu music"); // after a level: the music faded first
    rig.manager->OpenComics("after_episode_comics_1");
    rig.Settle();
    EXPECT_TRUE(rig.deleted.count("MapMenu"));
    EXPECT_TRUE(rig.deleted.count("ValleysMenu"));
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::Comics });
}

// The request comes with the game menu still open, so the level is paused and muted at that
// moment; the change must undo the silence although nobody closed the popup. "full" is expected
// here, where a replay gives "keep".
TEST(DialogManager, AMainMenuRequestDuringALevelStopsItWithAFullClear)
{
    DialogStackRig rig;
    rig.manager->StartLevel(2);
    rig.Settle();
    rig.manager->OpenGameMenu();
    rig.manager->OpenMainMenu(false);
    rig.Step(260);
    EXPECT_NE(std::find(rig.host.calls.begin(), rig.host.calls.end(), "remove game full"), rig.host.calls.end());
    EXPECT_FALSE(rig.host.shown);
    EXPECT_EQ(rig.host.muteCount, 0);
    EXPECT_EQ(rig.Kinds(), std::vector<ScreenKind>{ ScreenKind::MainMenu });
}

TEST(DialogManager, BrokenNavigationEndsWithItsFatalMessage)
{
    struct Case {
        const char* what;
        std::function<void(DialogStackRig&)> run;
        const char* message;
    };
    // The first two cases reach different checks: one has a single entry on the stack, the other
    // has a popup above an entry of kind None. The "(2)" in the first message tells them apart.
    const Case cases[] = {
        { "back with one entry",
          [](DialogStackRig& rig) {
              rig.manager->OpenMainMenu(false);
              rig.Settle();
              rig.manager->BackToPrevDialog();
          },
          "There is NO previous dialog (2)" },
        { "back onto an entry of no kind",
          [](DialogStackRig& rig) {
              rig.manager->PushDialog(ScreenKind::None, nullptr);
              rig.manager->OpenMsg("TEXT");
              rig.manager->BackToPrevDialog();
          },
          "There is NO previous dialog" },
        { "a screen without a dialog",
          [](DialogStackRig& rig) {
              // With no maker registered for the map, the request has no dialog to show; the 260
              // ms carry the fade past black, where the switch would need one.
              DialogMakerTable::Register(DialogId::Map, nullptr);
              rig.manager->OpenMap(false);
              rig.Step(260);
          },
          "Next dialog was not defined" },
    };
    for (const Case& test : cases) {
        // A new rig for each case, since the fatal error leaves the last one's manager halfway
        // through its work.
        DialogStackRig rig;
        try {
            test.run(rig);
            ADD_FAILURE() << test.what << ": went on";
        } catch (const FatalRaised& raised) {
            // Wrapped in std::string to compare the text; two plain C strings would be compared by
            // address.
            EXPECT_EQ(std::string(raised.what()), test.message) << test.what;
        }
    }
}

// Nothing is stepped here: popups are made during the request itself, with no fade, so made[0] to
// made[3] follow the order of the four calls.
TEST(DialogManager, RequestsPassTheirArgumentsToTheDialogsAndLogTheirLines)
{
    DialogStackRig rig;
    rig.manager->OpenTutorial("TUT_IMG", "TUT_TEXT", { 10, 20, 30, 40 });
    rig.manager->OpenEnterName("rename", L"ANNA", nullptr);
    rig.manager->OpenItemInfo(nullptr, 4, L"text");
    rig.manager->OpenLoadLevel(7);
    ASSERT_EQ(rig.made.size(), 4u);
    EXPECT_EQ(rig.made[0].name, "TUT_IMG");
    EXPECT_EQ(rig.made[0].text, "TUT_TEXT");
    EXPECT_EQ(rig.made[0].keepClear, Vela::Rect(10, 20, 30, 40));
    EXPECT_EQ(rig.made[1].wideText, L"ANNA");
    EXPECT_EQ(rig.made[2].frame, 4);
    EXPECT_EQ(rig.made[3].number, 7);
    // The step says where it went, for those driving the game from outside.
    ASSERT_GE(rig.host.log.size(), 2u);
    // rfind with position 0 matches at the very start or not at all, so this is a test of the
    // prefix; the place that follows it depends on the layout and is not pinned.
    EXPECT_EQ(rig.host.log[1].rfind("Tutorial dialog at ", 0), 0u) << rig.host.log[1];
    // With the variable line taken out, the remaining four can be compared exactly, one for each
    // request.
    rig.host.log.erase(rig.host.log.begin() + 1);
    EXPECT_EQ(rig.host.log, (std::vector<std::string>{ "Open Tutorial dialog: TUT_IMG, TUT_TEXT",
                                                       "Open EnterName dialog", "Open ItemInfo dialog",
                                                       "Open loading level dialog (level=7)" }));
    // No game screen: nothing pauses.
    EXPECT_FALSE(rig.host.paused);
    EXPECT_EQ(rig.host.muteCount, 0);
}

} // namespace
