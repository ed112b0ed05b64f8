// Every level as it ships, played through the real board, managers, units
// and items by the automatic player at a newcomer's pace: one who reads each
// tutorial step through, takes two seconds or more over each look and now
// and then clicks something only to see what it does.

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/game/episode/Stretches.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace k3test {
namespace {

// A newcomer slower than the first-time pace to take in the board.
constexpr uint32_t kSlowerLookMs = 2500;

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
            EXPECT_TRUE(played.tasksDone)
                << played.file << " lost with stray clicks of seed " << seed << ", open:" << played.open << " after "
                << played.usedMs << " ms";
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

} // namespace
} // namespace k3test
