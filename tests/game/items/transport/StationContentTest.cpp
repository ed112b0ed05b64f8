/*
 * Checks that a station with faulty link data ends the program with exit code 1 and a message
 * naming the station, as soon as the level begins. EXPECT_EXIT runs Begin in a child process, so
 * the test itself goes on to the next case.
 */
#include "tests/game/items/transport/TransportBoardTest.h"

namespace k3test {
namespace {

class StationContentTest : public TransportBoardTest {};

// Broken links are found while the level is set up, with a message that
// names the station, never as an empty-pointer error later.
TEST_F(StationContentTest, ABrokenLinkIsAFatalContentErrorAtSetUp)
{
    struct Case {
        const char* station;
        const char* destTag;
        const char* message;
    };
    const Case cases[] = {
        {"balloon_1", "elsewhere", "BalloonStation: 'Dest'-item was not found"},
        {"boat_1", "elsewhere", "BoatStation: 'Dest'-item was not found"},
        {"sub_1", "elsewhere", "UnderWater: 'Dest'-item was not found"},
        {"balloon_1", "pile", "BalloonStation: 'Dest'-item 'far' is not a destination point"},
        {"balloon_no_cell", "far", "BalloonStation: no 'transport_cell'"},
    };
    for (const Case& c : cases) {
        Restart();
        AddTemplate(*level, "pile", "resource", "food", {{0, 0}}, {{"gives_food", "1"}});
        AddItem(*level, c.station, kStationColumn, 6);
        // The tag "pile" only marks this case: the item tagged "far" is found, but it is a
        // resource and not a destination point.
        if (std::string(c.destTag) == "pile")
            AddItem(*level, "pile", 20, 6, "far");
        else
            AddItem(*level, "dest", 20, 6, c.destTag);
        EXPECT_EXIT(Begin(), ::testing::ExitedWithCode(1), c.message) << c.station << " " << c.destTag;
    }
}

TEST_F(StationContentTest, AStationWhoseStartCellIsOffTheBoardIsRefused)
{
    // The start cell is an offset from the station's own cell, so 1;0 from column 63 gives column
    // 64, past the board's edge. The transport cell 0;0 stays on the board, which leaves the start
    // cell as the faulty end.
    AddTemplate(*level, "edge", "building", "balloonstation", {{0, 0}},
                {{"status", "normal"}, {"start_cell", "1;0"}, {"transport_cell", "0;0"}});
    // dest_tag belongs to the template itself and not to its game values, so it is set separately.
    level->templates["edge"]->attributes["dest_tag"] = "far";
    AddItem(*level, "edge", 63, 6);
    AddItem(*level, "dest", 20, 6, "far");
    EXPECT_EXIT(Begin(), ::testing::ExitedWithCode(1), "BalloonStation: an end of the link to 'far' lies outside");
}

} // namespace
} // namespace k3test
