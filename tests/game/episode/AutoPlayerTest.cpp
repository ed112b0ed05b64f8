// Every level of the episode as it ships, played by the automatic player
// through the real board, managers, units and items with the real level
// clock, at full speed: each must be won before its clock ends.

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    std::printf("level    result  time used / clock  score  expert  clicks\n");
    for (const PlayedLevel& played : table)
        std::printf("%-8s %-7s %9s / %-7s %5d  %-6s  %6d\n", played.file.c_str(), played.won ? "won" : "lost",
                    Seconds(played.usedMs).c_str(), Seconds(played.clockMs).c_str(), played.score,
                    played.expert ? "yes" : "no", played.clicks);
}

} // namespace
} // namespace k3test
