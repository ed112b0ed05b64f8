// Every level of the episode as it ships, played by the automatic player
// through the real board, managers, units and items with the real level
// clock, at a machine's pace and a person's who knows the level: the first
// shows what the best play reaches, the second what a practised player
// meets. Whether someone who reads the tutorials and tries things out gets
// through is the newcomer's test (tests/game/newcomer), played in the
// optimised build.

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/game/episode/Stretches.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace k3test {
namespace {

// One level played at each pace.
struct PlayedPaces {
    int number = 0;
    PlayedLevel fast;
    PlayedLevel human;
};

// The place of a campaign level in its episode, from 1 to 10.
int PlaceInEpisode(int number)
{
    return (number - 1) % kEpisodeLength + 1;
}

void PlayOnce(LevelRig& rig, const ShippedLevel& shipped, const Pace& pace, PlayedLevel& played)
{
    rig.Load(shipped);
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << shipped.file;
    const size_t vikings = rig.CountKind("VIKING_UNIT");
    played = rig.Play(shipped, pace);
    EXPECT_TRUE(played.won) << played.file << " at the " << pace.name << " pace, open:" << played.open
                            << " after " << played.usedMs << " ms";
    // A viking vanishes only at the end of its walk: one still here found
    // no way to a building.
    EXPECT_EQ(rig.CountKind("VIKING_UNIT"), 0u) << played.file << " had " << vikings;
}

// The last three levels of an episode ask a person for a larger share of
// their clock than the first three: the episode gets harder as it goes.
void ExpectTheEpisodeToAskMoreAtItsEnd(const std::vector<PlayedPaces>& table)
{
    std::map<int, double> share;
    for (const PlayedPaces& level : table)
        share[PlaceInEpisode(level.number)] = double(level.human.usedMs) / level.human.clockMs;
    const double first = (share[1] + share[2] + share[3]) / 3, last = (share[8] + share[9] + share[10]) / 3;
    EXPECT_GT(last, first) << "the last three levels use " << last << " of their clock, the first three " << first;
}

// At a person's pace the share of the clock left falls level by level: the
// first level's clock stands still; after it none leaves more than 70%, none
// more than 5 points above the level before it, and the last three between
// 10% and 30%, so the end of an episode is close without being a lottery.
void ExpectASteadyCurve(const std::vector<PlayedPaces>& table)
{
    constexpr double kMostLeft = 0.70, kRise = 0.05, kEndLeast = 0.10, kEndMost = 0.30;
    std::optional<double> before;
    for (const PlayedPaces& level : table) {
        const double left = level.human.leftShare;
        const int place = PlaceInEpisode(level.number);
        if (level.number != 1) {
            EXPECT_LE(left, kMostLeft) << level.human.file << " leaves too much of its clock";
            EXPECT_LE(left, before.value_or(1.0) + kRise) << level.human.file << " is easier than the level before";
        }
        if (place > kEpisodeLength - 3) {
            EXPECT_GE(left, kEndLeast) << level.human.file << " is won by a hair";
            EXPECT_LE(left, kEndMost) << level.human.file << " is no close finish";
        }
        before = left;
    }
}

// The high-score table rewards work done: the seconds left bring less than
// half of what a person scores over the stretch.
void ExpectScoreEarnedByWork(const std::vector<PlayedPaces>& table)
{
    int bonus = 0, score = 0;
    for (const PlayedPaces& level : table) {
        bonus += level.human.timeBonus;
        score += level.human.score;
    }
    EXPECT_LT(2 * bonus, score) << "the time left brings " << bonus << " of " << score << " points";
}

// Expert is not handed to a person: at least three levels of the episode are
// won without it, and more of them in its second half than in its first.
void ExpectExpertNotAutomatic(const std::vector<PlayedPaces>& table)
{
    int early = 0, late = 0;
    for (const PlayedPaces& level : table)
        if (!level.human.expert)
            (PlaceInEpisode(level.number) <= kEpisodeLength / 2 ? early : late)++;
    EXPECT_GE(early + late, 3) << "levels won without expert at the human pace";
    EXPECT_GT(late, early) << "the episode is hardest early";
}

void PrintPlay(const PlayedLevel& played)
{
    std::printf(" | %6s / %-6s %5d %6s %5.1f%% %6d", Seconds(played.usedMs).c_str(), Seconds(played.clockMs).c_str(),
                played.score, !played.won ? "lost" : played.expert ? "yes" : "no", 100.0 * played.leftShare,
                played.clicks);
}

void PrintTable(const std::vector<PlayedPaces>& table)
{
    std::printf("%-8s | %-42s | %-42s\n", "", "fast pace", "human pace");
    const char* columns = "%-15s %5s %6s %6s %6s";
    std::printf("%-8s", "level");
    for (int pace = 0; pace < 2; pace++) {
        std::printf(" | ");
        std::printf(columns, "used / clock", "score", "expert", "left", "clicks");
    }
    std::printf("\n");
    int bonus = 0, score = 0;
    for (const PlayedPaces& level : table) {
        std::printf("%-8s", level.fast.file.c_str());
        for (const PlayedLevel* played : { &level.fast, &level.human })
            PrintPlay(*played);
        std::printf("\n");
        bonus += level.human.timeBonus;
        score += level.human.score;
    }
    std::printf("human pace: time bonus %d of score %d (%.1f%%)\n", bonus, score,
                score > 0 ? 100.0 * bonus / score : 0.0);
}

class AutomaticPlayer : public ::testing::TestWithParam<Stretch> {};

// Every level as it ships, played in normal mode at two paces. A level
// that needs more time than it gives, a task item no worker can reach or a
// task nothing completes shows as a level not won. At the fast pace every
// level is won as expert, so a good player can reach it everywhere (the
// bonus levels open only after expert wins on the whole campaign); at a
// person's pace every level is still won, but the later ones of each episode
// without expert. The table is printed for whoever tunes the level clocks.
TEST_P(AutomaticPlayer, WinsEveryLevelWithExpertReachableButNotAutomatic)
{
    const Stretch& stretch = GetParam();
    const std::set<int> chosen = ChosenLevels();
    if (!chosen.empty() && chosen.lower_bound(stretch.first) == chosen.upper_bound(stretch.last))
        GTEST_SKIP() << "no chosen level in " << stretch.name;
    AtSourceRoot root;
    // One rig for every play: the shared pictures are decoded once.
    LevelRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.SetUp());
    std::vector<PlayedPaces> table;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        if (shipped.index < stretch.first || shipped.index > stretch.last
            || (!chosen.empty() && !chosen.count(shipped.index)))
            continue;
        PlayedPaces level;
        level.number = shipped.index;
        ASSERT_NO_FATAL_FAILURE(PlayOnce(rig, shipped, kFastPace, level.fast));
        ASSERT_NO_FATAL_FAILURE(PlayOnce(rig, shipped, kHumanPace, level.human));
        EXPECT_TRUE(level.fast.expert) << shipped.file << " is not won as expert even at the fast pace";
        table.push_back(level);
    }
    PrintTable(table);
    if (!chosen.empty())
        return;
    ASSERT_EQ(table.size(), size_t(stretch.last - stretch.first + 1)) << "levels shipped in " << stretch.name;
    if (stretch.paced)
        ExpectScoreEarnedByWork(table);
    if (!stretch.campaign)
        return;
    ExpectExpertNotAutomatic(table);
    if (stretch.paced)
        ExpectASteadyCurve(table);
    else
        ExpectTheEpisodeToAskMoreAtItsEnd(table);
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutomaticPlayer, ::testing::ValuesIn(kStretches),
                         [](const ::testing::TestParamInfo<Stretch>& info) { return std::string(info.param.name); });

} // namespace
} // namespace k3test
