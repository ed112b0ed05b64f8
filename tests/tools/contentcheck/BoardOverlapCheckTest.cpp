#include "game/board/levels/LevelDescription.h"
#include "tools/contentcheck/BoardOverlapCheck.h"
#include "tools/contentcheck/FaultList.h"
#include "tools/levelgen/GroundMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kBoardCells = GroundMap::kColumns * GroundMap::kRows;

// A forest map whose first cells, in reading order, are open ground.
GroundMap MapWithOpenCells(int open)
{
    std::string text;
    for (int row = 0; row < GroundMap::kRows; row++) {
        for (int column = 0; column < GroundMap::kColumns; column++)
            text += row * GroundMap::kColumns + column < open ? '.' : 'T';
        text += '\n';
    }
    GroundMap map;
    std::string problem;
    EXPECT_TRUE(map.Parse(text, problem)) << problem;
    return map;
}

std::string OverlapFaults(const std::string& laterEpisode, int openCellsOfLater)
{
    LevelDescription earlier;
    earlier.episodeSection = "EP01";
    LevelDescription later;
    later.episodeSection = laterEpisode;
    BoardOverlapCheck check;
    check.AddLevel("level_one", earlier, MapWithOpenCells(0));
    check.AddLevel("level_two", later, MapWithOpenCells(openCellsOfLater));
    FaultList faults;
    check.Report(faults);
    std::string text;
    for (const std::string& line : faults.Lines())
        text += line + "\n";
    return text;
}

// Two boards of no listed pair: exactly half of the cells shared is still
// two boards; one more is a fault naming both levels and the share, between
// levels of one episode only.
TEST(BoardOverlapCheckTest, OverHalfOfTheCellsSharedInOneEpisodeIsAFault)
{
    const struct {
        const char* what;
        const char* episode;
        int differing;
        const char* fault; // empty: none
    } cases[] = {
        { "exactly half shared", "EP01", kBoardCells / 2, "" },
        { "one cell over half", "EP01", kBoardCells / 2 - 1,
          "res/xml/levels/level_two.xml: its board shares 1409 of 2816 cells (50.0%) with res/xml/levels/level_one.xml "
          "of its episode: over half\n" },
        { "the same board", "EP01", 0,
          "res/xml/levels/level_two.xml: its board shares 2816 of 2816 cells (100.0%) with res/xml/levels/level_one.xml "
          "of its episode: over half\n" },
        { "the same board in another episode", "EP02", 0, "" },
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.what);
        EXPECT_EQ(OverlapFaults(broken.episode, broken.differing), broken.fault);
    }
}

} // namespace
