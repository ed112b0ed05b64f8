// A board tooltip up when a level ends must not come back with the next
// level: the game screen and its board are kept from level to level, and the
// board only steps its tooltip while a level runs. Nor may a tip stand on,
// frozen, under a popup that pauses the level or over the won level. Through
// the game's own application, board, items and popups.

#include "game/board/scene/LevelScene.h"
#include "game/frontend/app/GameBoardHost.h"
#include "game/items/LevelItem.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "tests/support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

using k3test::RunningGame;

constexpr int kTipsLevel = 17;

const Vela::Tooltip& BoardTip(RunningGame& game)
{
    return dynamic_cast<LevelScene&>(game.Board()->GetScene()).GetTooltip();
}

// The pointer on the first item whose tip comes up under it; `at` gets the
// pointer's place.
::testing::AssertionResult HoverAnItemWithATip(RunningGame& game, Vela::Point* at = nullptr)
{
    LevelBoard& board = *game.Board();
    const Vela::Point origin = board.GetAbsolutePosition();
    for (const auto& item : board.GetItems()) {
        auto* level = dynamic_cast<LevelItem*>(item.operator->());
        if (!level || !level->IsVisible() || level->IsHidden() || level->GetTooltip(false).text.empty())
            continue;
        const Vela::Point pointer { origin.x + level->centerX, origin.y + level->centerY };
        if (at)
            *at = pointer;
        game.MoveTo(pointer.x, pointer.y);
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

bool Gone(const Vela::Tooltip& tip)
{
    return tip.GetState() == Vela::Tooltip::kHidden && tip.GetAlpha() == 0.0f;
}

// A tip up when a popup pauses the level, or when the level is won, goes
// at once: the board steps no fade while it stands still. Over the same
// item after the popup the tip comes again.
TEST(LevelTips, ATipGoesAtOnceWhenAPopupPausesTheLevelOrTheLevelIsWon)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.PlayLevel(kTipsLevel));
    Vela::Point pointer;
    ASSERT_TRUE(HoverAnItemWithATip(game, &pointer));
    ASSERT_TRUE(game.StepUntil([&] { return BoardTip(game).GetState() == Vela::Tooltip::kShown; }));

    game.Press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.StepUntil([&] { return bool(game.ControlShown("GameMenu", "idContinueBtn")); }));
    ASSERT_TRUE(game.Board()->IsPaused());
    EXPECT_TRUE(Gone(BoardTip(game))) << "the tip stands frozen under the game menu";
    ASSERT_TRUE(game.ClickPopup("GameMenu", "idContinueBtn"));
    ASSERT_TRUE(game.StepUntil([&] { return !game.Board()->IsPaused(); }));
    game.MoveTo(pointer.x, pointer.y);
    EXPECT_TRUE(game.StepUntil([&] { return BoardTip(game).GetState() == Vela::Tooltip::kShown; }))
        << "the item's tip does not come back under the pointer";

    // Won as the board hears it: its events, at its next tick.
    EventsManager::Instance()->PostEvent(GameEventId::kLevelWon, nullptr, 0);
    ASSERT_TRUE(game.StepUntil([&] { return game.Board()->IsWon(); }));
    EXPECT_TRUE(Gone(BoardTip(game))) << "the tip stands frozen over the won level";
    ASSERT_TRUE(game.StepUntil([&] { return bool(game.ControlShown("StatisticsMenu", "idContinueBtn")); }));
    EXPECT_TRUE(Gone(BoardTip(game))) << "the tip stands under the statistics";
}

} // namespace
