// A level won in the whole game, through its own application, board,
// effects layer and sound player, by the automatic player's clicks, and
// then left through its statistics: the game's log says nothing of a
// sound stopped that was not playing (the task comets' rocket loop was once
// stopped again as the won level was cleared).

#include "tests/support/RunningGame.h"
#include "tests/support/AutoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using k3test::RunningGame;

// Short, and with no tutorial step to wait on.
constexpr int kWonLevel = 18;
// Steps as long as the board takes (it clamps longer ones), so that the
// level plays out in few frames.
constexpr int kWonLevelStepMs = 50;

TEST(WonLevelLog, WinningALevelAndLeavingItLogsNoSoundStoppedThatWasNotPlaying)
{
    std::string log;
    {
        RunningGame game;
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.PlayLevel(kWonLevel));
        k3test::AutoPlayer player(*game.Board(), k3test::kFastPace);
        game.stepMs = kWonLevelStepMs;
        uint32_t played = 0;
        ASSERT_TRUE(game.StepUntil([&] {
            if (played % k3test::kFastPace.lookEveryMs == 0)
                player.Look(played);
            played += kWonLevelStepMs;
            return game.Board()->IsWon() || !game.Board()->IsRunning();
        }));
        ASSERT_TRUE(game.Board()->IsWon()) << "the level was lost after " << played << " ms";
        game.stepMs = RunningGame::kStepMs;
        ASSERT_TRUE(game.StepUntil([&] { return game.ControlShown("StatisticsMenu", "idContinueBtn") != nullptr; }));
        ASSERT_TRUE(game.ClickPopup("StatisticsMenu", "idContinueBtn"));
        // The screen after a won level: the valleys (with their first
        // popup), the map or the comics.
        ASSERT_TRUE(game.StepUntil([&] {
            const std::vector<ScreenKind>& kinds = game.Dialogs().GetKindStack();
            return !game.Dialogs().IsFading()
                && std::any_of(kinds.begin(), kinds.end(), [](ScreenKind kind) {
                       return kind == ScreenKind::Valleys || kind == ScreenKind::Map || kind == ScreenKind::Comics;
                   });
        }));
    }
    log = k3test::readTextFile(k3test::dataFolder() + "log.txt");
    ASSERT_NE(log.find("Open Statistics dialog"), std::string::npos) << "the won level's statistics showed:\n" << log;
    EXPECT_EQ(log.find("not looping sample"), std::string::npos) << log;
}

} // namespace
