// Every level of the episode as it ships, played by the automatic player
// through the real board, managers, units and items with the real level
// clock, at a machine's pace, a person's who knows the level and a
// newcomer's: the first shows what the best play reaches, the second what
// a practised player meets, the third whether someone who reads the
// tutorials and tries things out gets through.

#include "tests/game/episode/ShippedLevelRig.h"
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

constexpr int kEpisodeLength = 10;

// A run of levels played in one test: an episode of the campaign or the
// bonus levels after it. Each runs on its own, so that a slow machine plays
// them side by side and no one test plays the whole game.
struct Stretch {
    const char* name;
    int first;
    int last;
    bool campaign;
    // Tuned for a newcomer: every level won by a first-time player, the
    // clock's share left falling steadily at a person's pace, and a score
    // earned by work rather than by idle seconds. A stretch whose levels are
    // not tuned yet is played and printed at that pace, not judged.
    bool paced;
};

// A newcomer slower than the first-time pace to take in the board.
constexpr uint32_t kSlowerLookMs = 2500;

const Stretch kStretches[] = {
    { "Episode1", 1, 10, true, true },  { "Episode2", 11, 20, true, true }, { "Episode3", 21, 30, true, true },
    { "Episode4", 31, 40, true, true }, { "Bonus", 41, 43, false, true },
};

// K3_AUTOPLAY_LEVELS="10,27" plays only those levels (the table is printed,
// the whole-episode checks skipped): a level being tuned takes seconds to
// try, not the minutes of its episode. Empty when unset: every level.
std::set<int> ChosenLevels()
{
    std::set<int> chosen;
    const char* list = std::getenv("K3_AUTOPLAY_LEVELS");
    std::istringstream in(list ? list : "");
    for (std::string number; std::getline(in, number, ',');)
        chosen.insert(std::atoi(number.c_str()));
    return chosen;
}

void PrintTo(const Stretch& stretch, std::ostream* out)
{
    *out << stretch.name;
}

// One level played at each pace.
struct PlayedPaces {
    int number = 0;
    PlayedLevel fast;
    PlayedLevel human;
    PlayedLevel firstTime;
};

std::string Seconds(uint32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
    return text;
}

// The place of a campaign level in its episode, from 1 to 10.
int PlaceInEpisode(int number)
{
    return (number - 1) % kEpisodeLength + 1;
}

void PlayOnce(LevelRig& rig, const ShippedLevel& shipped, const Pace& pace, bool mustWin, PlayedLevel& played)
{
    rig.Load(shipped);
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << shipped.file;
    const size_t vikings = rig.CountKind("VIKING_UNIT");
    played = rig.Play(shipped, pace);
    if (!mustWin)
        return;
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
    std::printf("%-8s | %-42s | %-42s | %-42s\n", "", "fast pace", "human pace", "first-time pace");
    const char* columns = "%-15s %5s %6s %6s %6s";
    std::printf("%-8s", "level");
    for (int pace = 0; pace < 3; pace++) {
        std::printf(" | ");
        std::printf(columns, "used / clock", "score", "expert", "left", "clicks");
    }
    std::printf("\n");
    int bonus = 0, score = 0;
    for (const PlayedPaces& level : table) {
        std::printf("%-8s", level.fast.file.c_str());
        for (const PlayedLevel* played : { &level.fast, &level.human, &level.firstTime })
            PrintPlay(*played);
        std::printf("   (%d steps read)\n", level.firstTime.steps);
        bonus += level.human.timeBonus;
        score += level.human.score;
    }
    std::printf("human pace: time bonus %d of score %d (%.1f%%)\n", bonus, score,
                score > 0 ? 100.0 * bonus / score : 0.0);
}

class AutomaticPlayer : public ::testing::TestWithParam<Stretch> {};

// Every level as it ships, played in normal mode at three paces. A level
// that needs more time than it gives, a task item no worker can reach or a
// task nothing completes shows as a level not won. At the fast pace every
// level is won as expert, so a good player can reach it everywhere (the
// bonus levels open only after expert wins on the whole campaign); at a
// person's pace every level is still won, but the later ones of each episode
// without expert; a tuned stretch is won by a first-time player too. The
// table is printed for whoever tunes the level clocks.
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
        ASSERT_NO_FATAL_FAILURE(PlayOnce(rig, shipped, kFastPace, true, level.fast));
        ASSERT_NO_FATAL_FAILURE(PlayOnce(rig, shipped, kHumanPace, true, level.human));
        ASSERT_NO_FATAL_FAILURE(PlayOnce(rig, shipped, kFirstTimePace, stretch.paced, level.firstTime));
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

// A newcomer's play of one stretch: the first-time pace, its board looked at
// every so often.
struct Newcomer {
    Stretch stretch;
    uint32_t lookEveryMs;
};

void PrintTo(const Newcomer& newcomer, std::ostream* out)
{
    *out << newcomer.stretch.name << " looked at every " << newcomer.lookEveryMs << " ms";
}

// The first-time pace's stray clicks drawn from this many seeds: a newcomer
// who wins on one draw of them may still lose on most.
constexpr uint32_t kStraySeeds = 12;

// K3_AUTOPLAY_SEEDS="3,7" draws only those (for tuning a level's trap).
std::vector<uint32_t> ChosenSeeds()
{
    std::vector<uint32_t> seeds;
    const char* list = std::getenv("K3_AUTOPLAY_SEEDS");
    std::istringstream in(list ? list : "");
    for (std::string number; std::getline(in, number, ',');)
        seeds.push_back(uint32_t(std::atoi(number.c_str())));
    if (seeds.empty())
        for (uint32_t seed = 1; seed <= kStraySeeds; seed++)
            seeds.push_back(seed);
    return seeds;
}

class FirstTimePlayer : public ::testing::TestWithParam<Newcomer> {};

// Every level at the first-time pace, once per draw of the stray clicks and
// with the look the pace gives or a slower one: a click a curious player
// makes must never cost a level, nor must a slower eye. The play stops once
// every task is done: the clock stands then, and nothing loses the level.
// The table gives, for whoever tunes the clocks, the least share of the
// clock any draw had left.
TEST_P(FirstTimePlayer, WinsEveryLevelWhateverItClicksOnTheWay)
{
    const Newcomer& newcomer = GetParam();
    const std::set<int> chosen = ChosenLevels();
    if (!chosen.empty() && chosen.lower_bound(newcomer.stretch.first) == chosen.upper_bound(newcomer.stretch.last))
        GTEST_SKIP() << "no chosen level in " << newcomer.stretch.name;
    AtSourceRoot root;
    LevelRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.SetUp());
    Pace pace = kFirstTimePace;
    pace.lookEveryMs = newcomer.lookEveryMs;
    const std::vector<uint32_t> seeds = ChosenSeeds();
    std::printf("%-8s | look every %u ms over %zu draws: lost, least clock left, most used\n", "level",
                newcomer.lookEveryMs, seeds.size());
    for (const ShippedLevel& shipped : ShippedLevels()) {
        if (shipped.index < newcomer.stretch.first || shipped.index > newcomer.stretch.last
            || (!chosen.empty() && !chosen.count(shipped.index)))
            continue;
        int lost = 0;
        double least = 1.0;
        uint32_t most = 0;
        for (uint32_t seed : seeds) {
            rig.Load(shipped);
            ASSERT_FALSE(::testing::Test::HasFatalFailure()) << shipped.file;
            const PlayedLevel played = rig.Play(shipped, pace, [&] { return rig.Clock().AreTasksComplete(); }, seed);
            EXPECT_TRUE(played.tasksDone) << played.file << " lost with stray clicks of seed " << seed << ", open:"
                                          << played.open << " after " << played.usedMs << " ms";
            lost += played.tasksDone ? 0 : 1;
            least = std::min(least, played.leftShare);
            most = std::max(most, played.usedMs);
        }
        std::printf("%-8s | %2d lost  %5.1f%%  %6s / %s\n", shipped.file.c_str(), lost, 100.0 * least,
                    Seconds(most).c_str(), Seconds(uint32_t(rig.Clock().GetTotalTime())).c_str());
    }
}

std::vector<Newcomer> Newcomers()
{
    std::vector<Newcomer> all;
    for (const Stretch& stretch : kStretches)
        for (uint32_t look : { kFirstTimePace.lookEveryMs, kSlowerLookMs })
            all.push_back({ stretch, look });
    return all;
}

INSTANTIATE_TEST_SUITE_P(Shipped, FirstTimePlayer, ::testing::ValuesIn(Newcomers()),
                         [](const ::testing::TestParamInfo<Newcomer>& info) {
                             return std::string(info.param.stretch.name) + "Look"
                                 + std::to_string(info.param.lookEveryMs);
                         });

INSTANTIATE_TEST_SUITE_P(Shipped, AutomaticPlayer, ::testing::ValuesIn(kStretches),
                         [](const ::testing::TestParamInfo<Stretch>& info) { return std::string(info.param.name); });

} // namespace
} // namespace k3test
