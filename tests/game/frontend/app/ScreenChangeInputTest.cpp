// Every popup answer that leaves the level's screen, followed during the
// screen change's fade by Escape, Enter and a click: the popup is gone for
// good, the keys reach neither it nor the screen on its way out, and the
// next screen arrives alone; and the next screen takes the player's first
// click while it fades in. Through the game's own application, widget
// manager, dialog manager, board and content.

#include "game/frontend/app/GameBoardHost.h"
#include "tests/support/RunningGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using k3test::RunningGame;

// Level 17 has a clock and no tutorial popups.
constexpr int kLevel = 17;

// The popups that ask for another screen.
const char* const kLeavingPopups[] = { "GameMenu", "YesNoMenu", "TimeOutMenu", "StatisticsMenu" };

struct PopupAnswer {
    const char* name;
    // From a running level to the popup, answered.
    std::function<::testing::AssertionResult(RunningGame&)> answer;
    std::set<ScreenKind> arrivals;
};

::testing::AssertionResult Waited(RunningGame& game, const std::function<bool()>& state, const char* what)
{
    if (game.StepUntil(state))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "never: " << what;
}

::testing::AssertionResult FromGameMenu(RunningGame& game, const char* button)
{
    game.Press(SDL_SCANCODE_ESCAPE);
    if (!game.Dialog("GameMenu"))
        return ::testing::AssertionFailure() << "Escape opened no game menu";
    if (auto clicked = game.Click("GameMenu", button); !clicked)
        return clicked;
    return game.Click("YesNoMenu", "idYesBtn");
}

::testing::AssertionResult FromTimeOut(RunningGame& game, const char* button)
{
    game.app->SetCheatsOn();
    game.Type("D"); // the developer key leaves a tenth of the level's time
    game.stepMs = 200;
    auto shown = Waited(game, [&] { return game.Dialog("TimeOutMenu") != nullptr; }, "the time-out popup");
    game.stepMs = RunningGame::kStepMs;
    if (!shown)
        return shown;
    return game.ClickPopup("TimeOutMenu", button);
}

// As the board opens it when its victory has played.
::testing::AssertionResult ToStatistics(RunningGame& game)
{
    game.app->GetBoardHost()->OpenStatistics(kLevel);
    return Waited(game, [&] { return game.Dialog("StatisticsMenu") != nullptr; }, "the statistics popup");
}

const std::set<ScreenKind> kAfterStatistics = { ScreenKind::Map, ScreenKind::Valleys, ScreenKind::Comics };

const PopupAnswer kAnswers[] = {
    { "game menu, back to the map", [](RunningGame& game) { return FromGameMenu(game, "idBackToMapBtn"); },
      { ScreenKind::Map } },
    { "game menu, replay", [](RunningGame& game) { return FromGameMenu(game, "idReplayBtn"); },
      { ScreenKind::GameScreen } },
    { "time-out, replay", [](RunningGame& game) { return FromTimeOut(game, "idReplayBtn"); },
      { ScreenKind::GameScreen } },
    { "time-out, to the map", [](RunningGame& game) { return FromTimeOut(game, "idExitBtn"); },
      { ScreenKind::Map } },
    { "statistics, Continue",
      [](RunningGame& game) {
          auto shown = ToStatistics(game);
          if (!shown)
              return shown;
          game.StepUntil([&] { return bool(game.ControlShown("StatisticsMenu", "idContinueBtn")); });
          return game.ClickPopup("StatisticsMenu", "idContinueBtn");
      },
      kAfterStatistics },
    { "statistics, Enter",
      [](RunningGame& game) {
          auto shown = ToStatistics(game);
          if (shown)
              game.Press(SDL_SCANCODE_RETURN);
          return shown;
      },
      kAfterStatistics },
    { "statistics, Escape",
      [](RunningGame& game) {
          auto shown = ToStatistics(game);
          if (shown)
              game.Press(SDL_SCANCODE_ESCAPE);
          return shown;
      },
      kAfterStatistics },
};

TEST(ScreenChangeInput, KeysAndClicksDuringTheFadeAfterAPopupAnswerReachNothing)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    for (const PopupAnswer& answer : kAnswers) {
        SCOPED_TRACE(answer.name);
        ASSERT_TRUE(game.PlayLevel(kLevel));
        ASSERT_TRUE(answer.answer(game));
        ASSERT_TRUE(game.Dialogs().IsFading()) << "the answer started no screen change";
        game.Press(SDL_SCANCODE_ESCAPE);
        game.Press(SDL_SCANCODE_RETURN);
        game.ClickAt(512, 384);
        ASSERT_TRUE(game.Dialogs().IsFading()) << "the keys fell after the fade";

        ASSERT_TRUE(game.StepUntil([&] { return !game.Dialogs().IsFading(); }));
        const std::vector<ScreenKind>& kinds = game.Dialogs().GetKindStack();
        ASSERT_EQ(kinds.size(), 1u) << "a popup was opened during the fade";
        EXPECT_TRUE(answer.arrivals.count(kinds.back())) << "arrived at screen kind " << int(kinds.back());
        for (const char* popup : kLeavingPopups)
            EXPECT_EQ(game.Widgets().GetDialog(popup), nullptr) << popup << " is still in the widget tree";
        if (kinds.back() == ScreenKind::GameScreen) {
            EXPECT_FALSE(game.app->GetGameScreen()->IsPaused()) << "the replayed level starts paused";
            ASSERT_TRUE(game.StepUntil([&] { return game.ClickLayer() != nullptr; }))
                << "the replayed level never waits for its click";
            // Left the way a player leaves it, for the next answer's level.
            ASSERT_TRUE(FromGameMenu(game, "idBackToMapBtn"));
            ASSERT_TRUE(game.StepUntil([&] { return game.Settled(ScreenKind::Map); }));
        }
    }
}

// The map asked for as the main menu asks for it, then walked to the
// moment that matters; the screen dim tells how far the fade has come.
struct MapFade {
    RunningGame& game;

    ::testing::AssertionResult FadingIn()
    {
        game.Dialogs().OpenMap(false);
        if (!game.StepUntil([&] { return game.Dialog("MapMenu") && !game.Dialogs().IsLeavingScreen(); }))
            return ::testing::AssertionFailure() << "the map never came";
        // Half-way back from black, where a player's click was lost.
        if (!game.StepUntil([&] { return game.Widgets().screenDim < 128; }) || game.Widgets().screenDim <= 0)
            return ::testing::AssertionFailure() << "the map's fade-in ended before the click";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Shown()
    {
        game.Dialogs().OpenMap(false);
        if (!game.StepUntil([&] { return game.Settled(ScreenKind::Map); }))
            return ::testing::AssertionFailure() << "the map never settled";
        return ::testing::AssertionSuccess();
    }
};

TEST(ScreenChangeInput, TheNewScreenTakesAClickWhileItFadesIn)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    MapFade map { game };
    ASSERT_TRUE(map.FadingIn());
    const float dim = game.Widgets().screenDim;
    ASSERT_TRUE(game.Click("MapMenu", "idBack"));
    ASSERT_TRUE(game.Dialogs().IsLeavingScreen()) << "the map's Back at dim " << dim << " did nothing";
    EXPECT_TRUE(game.StepUntil([&] { return game.Settled(ScreenKind::MainMenu); }));
}

TEST(ScreenChangeInput, TheScreenOnItsWayOutTakesNoClick)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    MapFade map { game };
    ASSERT_TRUE(map.Shown());
    game.Dialogs().OpenMainMenu(false);
    game.Step(5);
    ASSERT_TRUE(game.Dialogs().IsLeavingScreen());
    ASSERT_TRUE(game.Click("MapMenu", "idStartGame")) << "the map is gone before its fade-out ended";
    ASSERT_TRUE(game.StepUntil([&] { return !game.Dialogs().IsFading(); }));
    EXPECT_EQ(game.Dialogs().GetKindStack(), std::vector<ScreenKind> { ScreenKind::MainMenu })
        << "the map's Play reached the map on its way out";
    // The same click on the map at rest does lead on.
    ASSERT_TRUE(map.Shown());
    ASSERT_TRUE(game.Click("MapMenu", "idStartGame"));
    EXPECT_TRUE(game.Dialogs().IsLeavingScreen()) << "the map's Play leads nowhere, so the check above proves nothing";
}

} // namespace
