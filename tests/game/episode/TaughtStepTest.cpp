// A tutorial step written for a kind met on one level only opens while a
// newcomer plays that level, and its arrow is drawn beside the item: a step
// whose condition never comes, or whose tag names nothing, would leave the
// kind untaught though the validator counts it shown. The step's popup,
// placed as the game places it, leaves the item and its arrow in sight.

#include "tests/game/episode/ShippedLevelRig.h"
#include "game/board/levels/TutorialTask.h"
#include "game/frontend/flow/TutorialDlg.h"
#include "game/frontend/hud/MainWidget.h"
#include "tests/support/AtSourceRoot.h"
#include "ui/dialogs/XmlDialogData.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/dialogs/XmlStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace k3test {
namespace {

struct TaughtStep {
    ShippedLevel level;
    const char* text;
    const char* arrowTag;
    bool rightOfItem;
};

std::ostream& operator<<(std::ostream& out, const TaughtStep& step)
{
    return out << step.level.file << " " << step.text;
}

// The arrow's picture is orange; nothing else on these boards is as
// saturated an orange.
bool ArrowOrange(uint32_t rgb)
{
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return r > 200 && g > 100 && g < 200 && b < 90;
}

// The arrow stands diagonally above the item's top, on its side.
int ArrowPixelsBeside(const std::vector<uint32_t>& frame, const LevelItem& item, bool right)
{
    constexpr int kReach = 72;
    const int top = item.centerY - item.halfHeight;
    const int x0 = right ? item.centerX : item.centerX - kReach;
    int count = 0;
    for (int y = std::max(0, top - kReach); y < std::min(kRigHeight, top + 8); y++)
        for (int x = std::max(0, x0); x < std::min(kRigWidth, x0 + kReach); x++)
            count += ArrowOrange(frame.at(size_t(y) * kRigWidth + size_t(x))) ? 1 : 0;
    return count;
}

// The tutorial popup where its layout puts it on the game's screen.
Vela::Rect LaidOutTutorialPopup()
{
    Vela::XmlDialogManager layouts(nullptr, "res/xml/dialogs.xml");
    int x = 0, y = 0, width = 0, height = 0;
    layouts.GetDialogData(TutorialDlg::kLayout)->GetStyle()->ComputeRect(nullptr, nullptr, x, y, width, height);
    return { x, y, width, height };
}

class TaughtSteps : public ::testing::TestWithParam<TaughtStep> {};

TEST_P(TaughtSteps, OpenInAFirstTimePlayWithTheirArrowBesideTheItem)
{
    AtSourceRoot root;
    const TaughtStep& step = GetParam();
    LevelRig rig;
    rig.OpenAsTheGame(step.level);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const LevelItem* item = rig.ItemTagged(step.arrowTag);
    ASSERT_NE(item, nullptr) << "nothing tagged " << step.arrowTag;
    const int before = ArrowPixelsBeside(rig.Frame(step.level.file + "_" + step.arrowTag + "_before"), *item,
                                         step.rightOfItem);

    const PlayedLevel played = rig.Play(step.level, kFirstTimePace, [&] { return rig.StepOpened(step.text); });
    ASSERT_TRUE(rig.StepOpened(step.text)) << "the level ended (won: " << played.won << ", after " << played.usedMs
                                           << " ms) before the step opened";
    // The arrow fades in, unless a worker coming free first opens the next
    // step waiting (the game's popup would hold the board meanwhile).
    const size_t opened = rig.StepsOpened();
    for (int ms = 0; ms < 1000 && rig.StepsOpened() == opened; ms += int(kStepMs))
        rig.Tick(kStepMs);
    const int after = ArrowPixelsBeside(rig.Frame(step.level.file + "_" + step.arrowTag + "_arrow"), *item,
                                        step.rightOfItem);
    EXPECT_GT(after - before, 200) << "no arrow drawn beside " << step.arrowTag;

    const Vela::Rect itemArea(item->centerX - item->halfWidth, item->centerY - item->halfHeight, 2 * item->halfWidth,
                              2 * item->halfHeight);
    Vela::Rect pointed = rig.AreaKeptClearFor(step.text);
    EXPECT_EQ(pointed.Intersection(itemArea), itemArea) << "the area kept clear leaves out part of the item";
    pointed.y += MainWidget::kBoardTop;
    const Vela::Rect screen(0, 0, Vela::XmlDialogManager::ScreenWidth(nullptr), Vela::XmlDialogManager::ScreenHeight(nullptr));
    const Vela::Rect popup = TutorialDlg::PlaceClearOf(LaidOutTutorialPopup(), pointed, screen);
    const Vela::Rect covered = popup.Intersection(pointed);
    EXPECT_EQ(covered.width * covered.height, 0) << "the popup at " << popup.x << "," << popup.y << " hides "
                                                 << covered.width << "x" << covered.height << " of the item";
    EXPECT_EQ(popup.Intersection(screen), popup) << "the popup leaves the screen";
}

const TaughtStep kSteps[] = {
    { { "level06", 6 }, "TUT_L06_STONEPIT", "stonepit", false },
    { { "level06", 6 }, "TUT_L06_FORT", "fort_quarry", true },
    { { "level07", 7 }, "TUT_L07_GOLD", "gold_first", false },
    { { "level07", 7 }, "TUT_L07_SHOEMAKER", "shoemaker", true },
    { { "level07", 7 }, "TUT_L07_MARKET", "market", true },
    { { "level08", 8 }, "TUT_L08_TOTEM", "totem", true },
    { { "level08", 8 }, "TUT_L08_SWAMP", "swamp", true },
    { { "level08", 8 }, "TUT_L08_BLACK_WATER", "black_water", true },
    { { "level09", 9 }, "TUT_L09_FORT", "fort_east", true },
    { { "level09", 9 }, "TUT_L09_FORT", "gate_east", false },
    { { "level09", 9 }, "TUT_L09_SPRING", "spring_east", true },
};

INSTANTIATE_TEST_SUITE_P(Shipped, TaughtSteps, ::testing::ValuesIn(kSteps));

// Level 3's coin lies in reach from the start while its step waits for the
// storehouse: a player who dug it up first is not sent after it again, to
// an arrow over the empty hole.
TEST(FoundFirst, AFindDugUpBeforeItsStepOpensLeavesTheStepUnshown)
{
    AtSourceRoot root;
    const ShippedLevel shipped{ "level03", 3 };
    LevelRig rig;
    rig.OpenAsTheGame(shipped);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    LevelItem* coin = rig.ItemTagged("coin");
    ASSERT_NE(coin, nullptr);
    rig.Click(*coin);
    for (int ms = 0; ms < 30000 && !coin->IsCompleted(); ms += int(kStepMs))
        rig.Tick(kStepMs);
    ASSERT_TRUE(coin->IsCompleted()) << "no worker dug the coin up";

    const PlayedLevel played = rig.Play(shipped, kHumanPace);
    ASSERT_TRUE(played.won) << "the storehouse, whose repair opens the step, was never reached";
    EXPECT_FALSE(rig.StepOpened("TUT_L03_COIN")) << "the step sent the player after the coin already found";
}

// The texts of the steps a level opens with.
std::vector<std::string> OpeningSteps(int levelIndex)
{
    LevelDescription level;
    level.LoadTutorials(levelIndex);
    std::vector<std::string> texts;
    for (const counted::ptr<TutorialTask>& step : level.tutorialSteps)
        for (const counted::ptr<TutorialCondition>& condition : step->conditions)
            if (condition->type == "on_start")
                texts.push_back(step->text);
    return texts;
}

// A later step whose condition already holds as the level opens (its item
// in reach, its stock already there) takes the opening's place: the step
// written to come first is pushed back or lost, and the later one speaks of
// what the player has not reached.
TEST(OpeningSteps, TheFirstStepANewcomerSeesIsOneTheLevelOpensWith)
{
    AtSourceRoot root;
    LevelRig rig;
    bool opened = false;
    for (const ShippedLevel& level : ShippedLevels()) {
        const std::vector<std::string> opening = OpeningSteps(level.index);
        if (opening.empty())
            continue;
        if (!opened)
            rig.OpenAsTheGame(level);
        else
            rig.Load(level);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << level.file;
        opened = true;
        const std::string first = rig.FirstStepOpened();
        EXPECT_NE(std::find(opening.begin(), opening.end(), first), opening.end())
            << level.file << " opens with " << (first.empty() ? "no step" : first);
    }
}

} // namespace
} // namespace k3test
