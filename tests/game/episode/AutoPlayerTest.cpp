// Every level of the episode as it ships, played by the automatic player
// through the real board, managers, units and items with the real level
// clock, at full speed: each must be won before its clock ends.

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace k3test {
namespace {

std::string Seconds(uint32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
    return text;
}

// Within each of the four episodes of ten levels the last three levels ask
// for a larger share of their clock than the first three: the episode gets
// harder as it goes. An episode not yet whole is left out.
void ExpectEachEpisodeToAskMoreAtItsEnd(const std::vector<PlayedLevel>& table)
{
    for (int episode = 0; episode < 4; episode++) {
        std::map<int, double> share;
        for (const PlayedLevel& played : table) {
            const int number = ShippedLevelNumber(played.file);
            if (number > episode * 10 && number <= episode * 10 + 10 && played.clockMs > 0)
                share[number - episode * 10] = double(played.usedMs) / played.clockMs;
        }
        if (share.size() != 10)
            continue;
        const double first = (share[1] + share[2] + share[3]) / 3, last = (share[8] + share[9] + share[10]) / 3;
        EXPECT_GT(last, first) << "episode " << episode + 1 << ": the last three levels use " << last
                               << " of their clock, the first three " << first;
    }
}

// Every level as it ships, played in normal mode by the automatic player: a
// level that needs more time than it gives, a task item no worker can
// reach or a task nothing completes shows as a level not won. The table of
// what each play came to is printed for whoever tunes the levels.
TEST(AutomaticPlayer, WinsEveryShippedLevelBeforeItsClockEnds)
{
    AtSourceRoot root;
    std::vector<PlayedLevel> table;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        LevelRig rig;
        rig.SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        rig.Load(shipped);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << shipped.file;
        const size_t vikings = rig.CountKind("VIKING_UNIT");
        table.push_back(rig.Play(shipped));
        const PlayedLevel& played = table.back();
        EXPECT_TRUE(played.won) << played.file << " open:" << played.open << " after " << played.usedMs << " ms";
        // A viking vanishes only at the end of its walk: one still here
        // found no way to a building.
        EXPECT_EQ(rig.CountKind("VIKING_UNIT"), 0u) << played.file << " had " << vikings;
    }
    ExpectEachEpisodeToAskMoreAtItsEnd(table);
    std::printf("level    result  time used / clock  score  expert  clicks\n");
    for (const PlayedLevel& played : table)
        std::printf("%-8s %-7s %9s / %-7s %5d  %-6s  %6d\n", played.file.c_str(), played.won ? "won" : "lost",
                    Seconds(played.usedMs).c_str(), Seconds(played.clockMs).c_str(), played.score,
                    played.expert ? "yes" : "no", played.clicks);
}

} // namespace
} // namespace k3test
