// A board tooltip up when a level ends must not come back with the next
// level: the game screen and its board are kept from level to level, and the
// board only steps its tooltip while a level runs. Through the game's own
// application, board, items and statistics popup.

#include "game/board/scene/LevelScene.h"
#include "game/frontend/app/GameBoardHost.h"
#include "game/items/LevelItem.h"
#include "tests/support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

using k3test::RunningGame;

constexpr int kTipsLevel = 17;

const Vela::Tooltip& BoardTip(RunningGame& game)
{
    return dynamic_cast<LevelScene&>(game.Board()->GetScene()).GetTooltip();
}

// The pointer on the first item whose tip comes up under it.
::testing::AssertionResult HoverAnItemWithATip(RunningGame& game)
{
    LevelBoard& board = *game.Board();
    const Vela::Point origin = board.GetAbsolutePosition();
    for (const auto& item : board.GetItems()) {
        auto* level = dynamic_cast<LevelItem*>(item.operator->());
        if (!level || !level->IsVisible() || level->IsHidden() || level->GetTooltip(false).text.empty())
            continue;
        game.MoveTo(origin.x + level->centerX, origin.y + level->centerY);
        game.Step(3);
        if (BoardTip(game).GetState() == Vela::Tooltip::kShown || BoardTip(game).GetState() == Vela::Tooltip::kFadingIn)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no item of level " << kTipsLevel << " shows a tip under the pointer";
}

TEST(LevelTips, ATipUpWhenTheLevelEndsIsGoneWhenTheNextLevelWaitsForItsClick)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.PlayLevel(kTipsLevel));
    ASSERT_TRUE(HoverAnItemWithATip(game));
    ASSERT_TRUE(game.StepUntil([&] { return BoardTip(game).GetState() == Vela::Tooltip::kShown; }));

    // Won: the statistics popup, then on (the pointer leaves the item for
    // its button).
    game.app->GetBoardHost()->OpenStatistics(kTipsLevel);
    ASSERT_TRUE(game.StepUntil([&] { return bool(game.ControlShown("StatisticsMenu", "idContinueBtn")); }));
    ASSERT_TRUE(game.ClickPopup("StatisticsMenu", "idContinueBtn"));
    ASSERT_TRUE(game.StepUntil([&] { return !game.Dialogs().IsFading(); }));

    ASSERT_TRUE(game.ReachStart(kTipsLevel));
    EXPECT_EQ(BoardTip(game).GetState(), Vela::Tooltip::kHidden);
    EXPECT_EQ(BoardTip(game).GetAlpha(), 0.0f) << "the last level's tip stands over the click to start";
}

} // namespace
