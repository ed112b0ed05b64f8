// Every level of the episode as it ships, played by the automatic player
// through the real board, managers, units and items with the real level
// clock, once at a machine's pace and once at a person's: the first shows
// what the best play reaches, the second what a player meets.

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace k3test {
namespace {

constexpr int kEpisodeCount = 4;
constexpr int kEpisodeLength = 10;
constexpr int kCampaignLength = kEpisodeCount * kEpisodeLength;

// One level played at both paces.
struct PlayedBoth {
    int number = 0;
    PlayedLevel fast;
    PlayedLevel human;
};

std::string Seconds(uint32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
    return text;
}

int EpisodeOf(int number)
{
    return (number - 1) / kEpisodeLength;
}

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

// Within each episode the last three levels ask a person for a larger share
// of their clock than the first three: the episode gets harder as it goes.
// An episode not yet whole is left out.
void ExpectEachEpisodeToAskMoreAtItsEnd(const std::vector<PlayedBoth>& table)
{
    for (int episode = 0; episode < kEpisodeCount; episode++) {
        std::map<int, double> share;
        for (const PlayedBoth& level : table)
            if (level.number <= kCampaignLength && EpisodeOf(level.number) == episode && level.human.clockMs > 0)
                share[PlaceInEpisode(level.number)] = double(level.human.usedMs) / level.human.clockMs;
        if (share.size() != kEpisodeLength)
            continue;
        const double first = (share[1] + share[2] + share[3]) / 3, last = (share[8] + share[9] + share[10]) / 3;
        EXPECT_GT(last, first) << "episode " << episode + 1 << ": the last three levels use " << last
                               << " of their clock, the first three " << first;
    }
}

// Expert is not handed to a person: a quarter of the campaign at least is
// won without it, some in every episode and more of them in the second half
// of each episode than in the first.
void ExpectExpertNotAutomatic(const std::vector<PlayedBoth>& table)
{
    int missed = 0;
    std::map<int, int> early, late;
    for (const PlayedBoth& level : table) {
        if (level.number > kCampaignLength || level.human.expert)
            continue;
        missed++;
        (PlaceInEpisode(level.number) <= kEpisodeLength / 2 ? early : late)[EpisodeOf(level.number)]++;
    }
    EXPECT_GE(missed * 4, kCampaignLength) << missed << " campaign levels won without expert at the human pace";
    for (int episode = 0; episode < kEpisodeCount; episode++) {
        EXPECT_GT(early[episode] + late[episode], 0) << "episode " << episode + 1 << " is expert throughout";
        EXPECT_GT(late[episode], early[episode]) << "episode " << episode + 1 << " is hardest early";
    }
}

void PrintPlay(const PlayedLevel& played)
{
    std::printf(" | %6s / %-6s %5d %6s %5.1f%%", Seconds(played.usedMs).c_str(), Seconds(played.clockMs).c_str(),
                played.score, !played.won ? "lost" : played.expert ? "yes" : "no", 100.0 * played.leftShare);
}

void PrintTable(const std::vector<PlayedBoth>& table)
{
    std::printf("%-8s | %-35s | %-35s\n", "", "fast pace", "human pace");
    std::printf("%-8s | %-15s %5s %6s %6s | %-15s %5s %6s %6s\n", "level", "used / clock", "score", "expert",
                "left", "used / clock", "score", "expert", "left");
    for (const PlayedBoth& level : table) {
        std::printf("%-8s", level.fast.file.c_str());
        PrintPlay(level.fast);
        PrintPlay(level.human);
        std::printf("\n");
    }
}

// Every level as it ships, played in normal mode at both paces. A level that
// needs more time than it gives, a task item no worker can reach or a task
// nothing completes shows as a level not won. At the fast pace every level
// is won as expert, so a good player can reach it everywhere (the bonus
// levels open only after expert wins on the whole campaign); at a person's
// pace every level is still won, but the later ones of each episode without
// expert. The table is printed for whoever tunes the level clocks.
TEST(AutomaticPlayer, WinsEveryLevelAtBothPacesWithExpertReachableButNotAutomatic)
{
    AtSourceRoot root;
    // One rig for every play: the shared pictures are decoded once.
    LevelRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.SetUp());
    std::vector<PlayedBoth> table;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        PlayedBoth level;
        level.number = shipped.index;
        ASSERT_NO_FATAL_FAILURE(PlayOnce(rig, shipped, kFastPace, level.fast));
        ASSERT_NO_FATAL_FAILURE(PlayOnce(rig, shipped, kHumanPace, level.human));
        EXPECT_TRUE(level.fast.expert) << shipped.file << " is not won as expert even at the fast pace";
        table.push_back(level);
    }
    PrintTable(table);
    ExpectExpertNotAutomatic(table);
    ExpectEachEpisodeToAskMoreAtItsEnd(table);
}

} // namespace
} // namespace k3test
