/*
 * Follows a balloon link over a wall from the unbuilt station to a worker's ride out and back.
 * Building the station opens both ends of the link, launches a comet and fades in a parked
 * balloon. As there is one balloon, a ride reserves the link ends, and the end the balloon has
 * left stays reserved until it returns. The tests read the cells, the station and the worker
 * directly between ticks, and a recording scene notes the comets. LayBalloon() has to run first in
 * each test, since it lays the items and begins the level.
 */
#include "tests/game/items/transport/TransportBoardTest.h"

#include "game/items/transport/OneFramePart.h"

namespace k3test {
namespace {

// A scene that notes the comets the stations launch.
class CometScene : public RecordingScene {
public:
    void LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY) override
    {
        comets.push_back(tag + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " > "
                         + std::to_string(int(targetX)) + "," + std::to_string(int(targetY)));
    }
    std::vector<std::string> comets;
};

// The balloon station at (6, 10) links (6, 11) to the point at (6, 20)
// over a wall down column 15; the pile stands at (6, 24); the transport
// cell is (7, 11).
class BalloonStationTest : public TransportBoardTest {
protected:
    // A worker boards and lands at the transport cell, which is not the link's own end, although
    // the path leads through that end.
    static constexpr NCell kStationEnd{6, 11};
    static constexpr NCell kTransportCell{7, 11};
    static constexpr NCell kPoint{6, 20};

    void SetUp() override
    {
        TransportBoardTest::SetUp();
        // The board exists only after the base set-up, so the scene is attached here.
        board->SetScene(&comets);
    }
    void TearDown() override
    {
        // The scene belongs to the fixture, so the board lets go of it before anything is taken
        // down.
        board->SetScene(nullptr);
        TransportBoardTest::TearDown();
    }
    // The station's template name picks the case to test. The tagged pile at (30, 30) serves as
    // the comet's target, and Begin() comes last because it starts the level with what has been
    // laid.
    void LayBalloon(const std::string& station)
    {
        Lay(station, kPoint, {6, 24}, 15);
        AddItem(*level, "pile", 30, 30, "balloon_flag");
        Begin();
    }

    CometScene comets;
};

TEST_F(BalloonStationTest, TheLinkStaysClosedUntilTheStationIsBuiltThenOpens)
{
    LayBalloon("balloon_place");
    BalloonStation& station = Station<BalloonStation>();
    // These are references to the board's own cells, so the checks after ApplyNextLevel() see the
    // new state without fetching them again.
    const BoardCell& near = CellAt(6, 11);
    const BoardCell& far = CellAt(6, 20);
    EXPECT_EQ(near.kind, BoardCell::kFree);
    EXPECT_EQ(far.kind, BoardCell::kOccupied);
    // Until the station is built, the link role waits in savedKind while kind still shows plain
    // ground and the occupied point.
    EXPECT_EQ(near.savedKind, BoardCell::kLinkEnd);
    EXPECT_EQ(far.savedKind, BoardCell::kLinkEnd);
    EXPECT_EQ(RawPtr(near.secondObject), static_cast<BoardItem*>(&station));
    EXPECT_EQ(RawPtr(far.secondObject), static_cast<BoardItem*>(Item<DestPoint>(6, 20)));
    EXPECT_EQ(RawPtr(Item<DestPoint>(6, 20)->GetStation()), static_cast<BoardItem*>(&station));
    EXPECT_EQ((NCell{near.linkedRow, near.linkedColumn}), kPoint);
    EXPECT_EQ((NCell{far.linkedRow, far.linkedColumn}), kStationEnd);
    EXPECT_FALSE(near.linkOpen || far.linkOpen);
    EXPECT_FALSE(Click(6, 24)) << "no way over the wall yet";
    EXPECT_FALSE(station.stationVehicle.IsStarted()) << "no balloon before the station is built";

    station.ApplyNextLevel();
    EXPECT_EQ(near.kind, BoardCell::kLinkEnd);
    EXPECT_EQ(far.kind, BoardCell::kLinkEnd);
    EXPECT_TRUE(near.linkOpen && far.linkOpen);
    EXPECT_EQ(CellAt(6, 10).kind, BoardCell::kStation) << "the built station is walkable ground";
    EXPECT_TRUE(Item(6, 24)->IsAccessible()) << "reachability refreshed over the link";
    // From the middle of the station's cell, 10 x 16 + 8 = 168 and 6 x 16 + 8 = 104, to the middle
    // of the flag's cell, 30 x 16 + 8 = 488 both ways.
    EXPECT_EQ(comets.comets, (std::vector<std::string>{"balloon_flag 168,104 > 488,488"}));

    // The parked balloon fades in over a second, then stays.
    ASSERT_TRUE(station.stationVehicle.IsStarted());
    EXPECT_EQ(station.stationVehicle.GetCurrentPart()->GetAlpha(), 0);
    // 50 ticks of 10 ms are half of the one-second fade, so the alpha is near 255 / 2.
    Steps(50);
    EXPECT_NEAR(station.stationVehicle.GetCurrentPart()->GetAlpha(), 127, 3);
    Steps(60);
    // Fetched anew because the fade's part has been replaced by the resting one after 110 ticks.
    auto* resting = dynamic_cast<OneFramePart*>(station.stationVehicle.GetCurrentPart());
    ASSERT_NE(resting, nullptr);
    EXPECT_EQ(resting->duration, -1) << "the resting balloon has no time limit";
    EXPECT_EQ(resting->GetAlpha(), 255);
}

TEST_F(BalloonStationTest, AWorkerRidesOutAndBackAndTheReservationsFollowTheOneBalloon)
{
    LayBalloon("balloon_place");
    BalloonStation& station = Station<BalloonStation>();
    station.ApplyNextLevel();
    ASSERT_TRUE(Click(6, 24));
    // The reservation is made when the errand is given, before the worker has taken a step.
    EXPECT_TRUE(CellAt(6, 11).linkBlocked) << "the path's station end is kept for the worker";
    const int linkNode = PathIndexOf(kStationEnd);
    // Guards the index: if the station end were not on the path, the next line would read the
    // wrong node.
    ASSERT_GE(linkNode, 0);
    // Noted before the ride, to compare with the worker's next cell after landing.
    const NCell afterLink = Worker().path[static_cast<size_t>(linkNode + 1)];

    ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
    EXPECT_EQ(Worker().GetUnitCell(), kTransportCell) << "boarded at the transport cell";
    EXPECT_EQ(Worker().transportAnim, UnitMover::kBalloonState);
    EXPECT_TRUE(Worker().drawnOnTop);
    EXPECT_TRUE(station.busy);
    EXPECT_EQ(station.passenger, static_cast<ICarriedUnit*>(&Worker()));
    // The balloon is shown in one place at a time: at the station, under its passenger or at the
    // point.
    EXPECT_FALSE(station.stationVehicle.IsStarted()) << "the balloon left the station";
    EXPECT_TRUE(ItemPlayed("SND_OUT_BALLOON"));
    const int x = Worker().x;
    Step();
    EXPECT_GT(Worker().x, x) << "flying towards the point";

    ASSERT_TRUE(Until([&] { return !Worker().inTransfer; }));
    EXPECT_EQ(Worker().GetUnitCell(), kPoint);
    EXPECT_EQ(Worker().nextCell, afterLink) << "the path goes on from the node after the link, none skipped";
    EXPECT_EQ(Worker().pathIndex, linkNode + 1);
    EXPECT_FALSE(Worker().drawnOnTop);
    EXPECT_TRUE(Worker().drawn);
    EXPECT_EQ(Worker().transportAnim, -1);
    EXPECT_FALSE(station.busy);
    EXPECT_EQ(station.passenger, nullptr);
    EXPECT_TRUE(station.destVehicle.IsStarted()) << "the balloon is parked at the point";
    // The worker has landed and the balloon stands at this end, so it is free for the ride home.
    EXPECT_FALSE(CellAt(6, 20).linkBlocked);
    EXPECT_TRUE(CellAt(6, 11).linkBlocked) << "the station end waits for the balloon to come back";
    EXPECT_TRUE(board->FindPath(false, 6, 24, 6, 4, {}).empty())
        << "nobody else is routed from the station end meanwhile";

    // Home again over the same link: the ride back frees both ends.
    ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
    // On the way back the worker boards at the point itself and lands at the transport cell.
    EXPECT_EQ(Worker().GetUnitCell(), kPoint);
    EXPECT_FALSE(Worker().IsSlowed()) << "only a point no station rides from slows a worker going home";
    EXPECT_FALSE(station.destVehicle.IsStarted());
    ASSERT_TRUE(Until([&] { return !Worker().inTransfer; }));
    EXPECT_EQ(Worker().GetUnitCell(), kTransportCell);
    EXPECT_FALSE(CellAt(6, 11).linkBlocked || CellAt(6, 20).linkBlocked);
    EXPECT_TRUE(station.stationVehicle.IsStarted());
    EXPECT_FALSE(board->FindPath(false, 6, 24, 6, 4, {}).empty());
    RunErrand();
    EXPECT_FALSE(Worker().IsBusy());
    EXPECT_EQ(stock->food, 1) << "the pile came home";
}

TEST_F(BalloonStationTest, ARideThroughItsMiddlePointFliesTwoStraightLegsBothWays)
{
    LayBalloon("balloon_mid");
    ASSERT_TRUE(CellAt(6, 11).linkOpen) << "a station built from the start opens its link at once";
    EXPECT_TRUE(Station<BalloonStation>().stationVehicle.IsStarted());
    ASSERT_TRUE(Click(6, 24));
    // The worker is drawn 8 px right and below its point: its pixel point
    // is the leg's point.
    auto closest = [&](bool outward) {
        // Keeps the smallest distance to the middle point (264, 24) over all ticks of one ride. A
        // straight flight from (184, 120) to (328, 104) would pass x = 264 at a y of about 111,
        // some 87 pixels off, so coming within 4 pixels proves the detour. The leeway is there
        // because the worker moves in steps and need not land on the point exactly.
        double best = 1e9;
        ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
        EXPECT_EQ(Worker().transportAnim, UnitMover::kBalloonState) << (outward ? "out" : "back");
        while (Worker().inTransfer) {
            Step();
            best = std::min(best, std::hypot(Worker().x - 264.0, Worker().y - 24.0));
        }
        EXPECT_LT(best, 4.0) << (outward ? "out" : "back");
    };
    // The order matters: both calls watch the same errand, first the ride out and then the ride
    // home.
    closest(true);
    closest(false);
}

TEST_F(BalloonStationTest, AStationWithoutADestinationLinksNothing)
{
    LayBalloon("balloon_nowhere");
    // Neither end learns of the other: the cell gets no link role to restore, the point gets no
    // station, and the pile behind the wall cannot be reached.
    EXPECT_EQ(CellAt(6, 11).savedKind, BoardCell::kFree);
    EXPECT_FALSE(CellAt(6, 11).secondObject.IsValid());
    EXPECT_EQ(RawPtr(Item<DestPoint>(6, 20)->GetStation()), nullptr);
    EXPECT_FALSE(Click(6, 24));
}

} // namespace
} // namespace k3test
