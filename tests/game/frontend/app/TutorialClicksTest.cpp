// A tutorial step opens in the middle of the player's clicks on the board:
// those made before it could be seen still reach the board, and only then
// does it pause the level and take the mouse. Through the game's own
// application, board, tutorial steps and popup, on level 1.

#include "game/board/managers/IUnitsRoster.h"
#include "game/items/LevelItem.h"
#include "tests/support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

using k3test::RunningGame;

size_t FreeWorkers(LevelBoard& board)
{
    auto* units = dynamic_cast<IUnitsRoster*>(board.GetUnitsManager().operator->());
    return units ? units->GetFreeUnitsCount() : 0;
}

// The screen point of the tagged item's middle; the first tree of level 1
// is the one its opening step points at, so the step stands clear of it.
Vela::Point ScreenPointOf(LevelBoard& board, const std::string& tag)
{
    const auto item = board.FindItemByTag(tag);
    const auto* level = dynamic_cast<const LevelItem*>(item.operator->());
    const Vela::Point origin = board.GetAbsolutePosition();
    return level ? Vela::Point { origin.x + level->centerX, origin.y + level->centerY } : origin;
}

TEST(TutorialClicks, ClicksMadeBeforeAStepCouldBeSeenReachTheBoardAndLaterOnesTheStep)
{
    RunningGame game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.PlayLevel(1));
    // The opening step comes up as the level starts running.
    ASSERT_TRUE(game.StepUntil([&] { return bool(game.Dialog("TutorialMenu")); }));
    LevelBoard& board = *game.Board();
    const size_t free = FreeWorkers(board);
    ASSERT_GT(free, 1u);

    const Vela::Point tree = ScreenPointOf(board, "tree_first");
    game.ClickAt(tree.x, tree.y);
    EXPECT_EQ(FreeWorkers(board), free - 1) << "the click on the tree as the step came up was lost";
    EXPECT_FALSE(board.IsPaused()) << "the level stopped under a step nobody could see yet";
    ASSERT_NE(game.Dialog("TutorialMenu"), nullptr);

    // Seen: the level stands still and the board's clicks go nowhere.
    ASSERT_TRUE(game.StepUntil([&] { return board.IsPaused(); }));
    game.ClickAt(tree.x, tree.y + 40);
    game.ClickAt(tree.x + 64, tree.y);
    EXPECT_EQ(FreeWorkers(board), free - 1) << "a click went past the step to the board";
    ASSERT_TRUE(game.ClickPopup("TutorialMenu", "idContinueBtn"));
    EXPECT_EQ(game.Dialog("TutorialMenu"), nullptr);
    EXPECT_FALSE(board.IsPaused());
}

} // namespace
