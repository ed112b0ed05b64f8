// The main loop keeps an idle main menu's frames to a slow rate; the game
// tells it when the menu is at rest.

#include "tests/support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

using k3test::RunningGame;

TEST(MenuAtRest, TheMainMenuRestsASecondAfterTheLastInputAndOtherScreensNever)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    game.Step(GameApp::kRestAfterMs / RunningGame::kStepMs);
    EXPECT_TRUE(game.app->IsAtRest()) << "the settled main menu with no input";

    // A move of the mouse wakes it for a second.
    game.MoveTo(300, 300);
    EXPECT_FALSE(game.app->IsAtRest());
    game.Step(GameApp::kRestAfterMs / RunningGame::kStepMs - 2);
    EXPECT_FALSE(game.app->IsAtRest()) << "at rest before a second without input";
    game.Step(2);
    EXPECT_TRUE(game.app->IsAtRest());

    // Another screen, however long it is left alone.
    game.Dialogs().OpenLoadLevel(1);
    ASSERT_TRUE(game.StepUntil([&] { return game.Settled(ScreenKind::LoadLevel); }));
    game.Step(2 * GameApp::kRestAfterMs / RunningGame::kStepMs);
    EXPECT_FALSE(game.app->IsAtRest()) << "the level-loading screen counts as at rest";
}

} // namespace
