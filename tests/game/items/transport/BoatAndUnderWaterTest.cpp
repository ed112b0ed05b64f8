/*
 * Drives workers over two kinds of transport link on the test board, a boat and a submarine
 * passage, and checks what the worker, the vehicles and the linked cells show at each stage. A
 * test lays a station, its point and a pile beyond a wall, starts the level, clicks the pile and
 * then ticks until the worker's transfer flag changes. The linkBlocked flags of the two end cells
 * are followed throughout, because they tell whether the crossing is free for the next trip. The
 * submarine's distance approximation is also checked on its own, since the time under water is
 * computed from it.
 */
#include "tests/game/items/transport/TransportBoardTest.h"

namespace k3test {
namespace {

class BoatStationTest : public TransportBoardTest {};

TEST_F(BoatStationTest, TheBoatCarriesAtItsOwnSpeedAndPictureWithoutGoingOnTop)
{
    Lay("boat_1", {6, 20}, {6, 24}, 15);
    Begin();
    BoatStation& station = Station<BoatStation>();
    ASSERT_TRUE(CellAt(6, 11).linkOpen);
    ASSERT_TRUE(Click(6, 24));
    ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
    EXPECT_EQ(Worker().transportAnim, UnitMover::kBoatState);
    EXPECT_FALSE(Worker().drawnOnTop);
    EXPECT_TRUE(ItemPlayed("SND_OUT_BOAT"));
    EXPECT_FLOAT_EQ(station.mover.GetSpeedCoeff(), 2.0f) << "BOAT_COEFF";
    // From the transport cell's centre (184, 120) to the point's (328, 104):
    // 144.9 px at 0.32 x 2 px/ms, 6.4 px a tick.
    int ticks = 0;
    // The tick cap makes a ride that never ends fail the count below instead of hanging the test.
    while (Worker().inTransfer && ticks < 1000) {
        Step();
        ticks++;
    }
    EXPECT_NEAR(ticks, 23, 1);
    EXPECT_EQ(Worker().GetUnitCell(), (NCell{6, 20}));
    EXPECT_TRUE(station.destVehicle.IsStarted());
    // After the trip out the boat is still away, so the station end stays blocked while the
    // destination end is free. Finishing the errand brings the boat back and clears the station
    // end too.
    EXPECT_TRUE(CellAt(6, 11).linkBlocked);
    EXPECT_FALSE(CellAt(6, 20).linkBlocked);
    RunErrand();
    EXPECT_EQ(stock->food, 1);
    EXPECT_FALSE(CellAt(6, 11).linkBlocked);
}

// The boat stays at the island until its worker rides home: meanwhile a
// click on the island is refused, and says why.
TEST_F(BoatStationTest, AClickAcrossTheBoatsCrossingWhileItIsAwaySaysSoNotNoWay)
{
    media.strings.SetString(L"LINES_COLOR", L"^L^");
    media.strings.SetString(L"GAME_PATH_BLOCKED", L"No way");
    media.strings.SetString(L"GAME_CROSSING_BUSY", L"In use");
    Lay("boat_1", {6, 20}, {6, 24}, 15);
    // This second wall has no link across it, so the pile at column 30 can't be reached even when
    // the boat is at its station. The pile at column 24 depends on the boat alone.
    Wall(27);
    AddItem(*level, "pile", 24, 9);
    AddItem(*level, "pile", 30, 6);
    Begin();
    const auto clickTip = [&](int row, int column) { return Item(row, column)->GetTooltip(true).text; };
    EXPECT_EQ(clickTip(6, 30), L"^L^No way") << "behind a wall with no crossing";
    ASSERT_TRUE(Click(6, 24));
    // The cell has to be checked too: inTransfer is also false before the worker boards, so the
    // flag alone would end the wait at once.
    ASSERT_TRUE(Until([&] { return !Worker().inTransfer && Worker().GetUnitCell() == NCell{6, 20}; }));
    EXPECT_EQ(clickTip(9, 24), L"^L^In use");
    EXPECT_EQ(clickTip(6, 30), L"^L^No way") << "out of reach whatever the boat does";
    RunErrand();
    EXPECT_TRUE(Item(9, 24)->IsAccessible()) << "the boat is back";
}

// The passage at (6, 10) links (6, 11) to the point at (3, 15): 3 rows and
// 4 columns apart, so 5.125 cells as the game measures, 512 ms under water
// at 100 ms a cell.
class UnderWaterTest : public TransportBoardTest {
protected:
    void SetUp() override
    {
        TransportBoardTest::SetUp();
        Lay("sub_place", {3, 15}, {3, 20}, 13);
        Begin();
        // The level starts with the building place sub_place; its next_level is sub_1, the
        // finished station that can carry workers.
        Station<UnderWater>().ApplyNextLevel();
    }
};

TEST(UnderWaterDistance, TheSquareRootIsTakenOnTheFloatsBits)
{
    // The expected values match halving the exponent and fraction together. For 25 = 1.5625 x 2^4
    // that gives 1.28125 x 2^2 = 5.125, and for 2 it gives 1.5. Powers of four come out exact.
    const struct {
        float squared;
        float distance;
    } cases[] = {{1, 1}, {4, 2}, {16, 4}, {2, 1.5f}, {25, 5.125f}};
    for (const auto& c : cases)
        EXPECT_EQ(UnderWater::ApproxDistance(c.squared), c.distance) << c.squared;
    // Zero comes out as a tiny positive number, not as zero, so the two bounds are checked instead
    // of equality.
    EXPECT_LT(UnderWater::ApproxDistance(0.0f), 1e-19f);
    EXPECT_GT(UnderWater::ApproxDistance(0.0f), 0.0f);
}

TEST_F(UnderWaterTest, TheWorkerIsHiddenFromTheDiveUntilTheSubmarineSurfacesAtTheOtherEnd)
{
    UnderWater& station = Station<UnderWater>();
    EXPECT_EQ(station.DiveDelay(), 512);
    ASSERT_TRUE(Click(3, 20));
    ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
    EXPECT_FALSE(Worker().drawn);
    EXPECT_EQ(station.passenger, static_cast<ICarriedUnit*>(&Worker()));
    ASSERT_TRUE(Until([&] { return !station.stationVehicle.IsStarted(); })) << "the dive ends";
    int underMs = 0;
    // Counts the time between the end of the dive and the start of the surfacing, 10 ms a tick. A
    // 512 ms delay can first be seen as passed at 520, hence the window up to 530.
    while (!station.destVehicle.IsStarted() && underMs < 5000) {
        EXPECT_FALSE(Worker().drawn);
        EXPECT_TRUE(Worker().inTransfer);
        Step();
        underMs += 10;
    }
    EXPECT_GE(underMs, 512);
    EXPECT_LE(underMs, 530);
    const NCell before = Worker().GetUnitCell();
    EXPECT_EQ(before, (NCell{6, 11})) << "nothing moves the worker while under water";
    ASSERT_TRUE(Until([&] { return Worker().drawn; }));
    EXPECT_FALSE(Worker().inTransfer);
    EXPECT_EQ(Worker().GetUnitCell(), (NCell{3, 15}));
    EXPECT_EQ(station.passenger, nullptr);
    EXPECT_FALSE(CellAt(3, 15).linkBlocked) << "a trip out frees the destination end";
    EXPECT_TRUE(CellAt(6, 11).linkBlocked) << "and only that end";
}

TEST_F(UnderWaterTest, TheTripBackFreesBothEndsAndRefreshesReachability)
{
    UnderWater& station = Station<UnderWater>();
    ASSERT_TRUE(Click(3, 20));
    ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
    // The waits must alternate: without this one, the next wait for inTransfer would be met by the
    // trip out that is still running.
    ASSERT_TRUE(Until([&] { return !Worker().inTransfer; }));
    // The pile, then home through the point.
    ASSERT_TRUE(Until([&] { return Worker().inTransfer; }));
    EXPECT_EQ(Worker().GetUnitCell(), (NCell{3, 15}));
    EXPECT_FALSE(Worker().drawn);
    ASSERT_TRUE(Until([&] { return !Worker().inTransfer; }));
    EXPECT_TRUE(Worker().drawn);
    EXPECT_EQ(Worker().GetUnitCell(), (NCell{6, 11}));
    EXPECT_FALSE(CellAt(3, 15).linkBlocked || CellAt(6, 11).linkBlocked);
    EXPECT_TRUE(station.stationVehicle.IsStarted()) << "the submarine waits at the station again";
    EXPECT_FALSE(station.destVehicle.IsStarted());
    RunErrand();
    EXPECT_EQ(stock->food, 1);
    // The wall at column 13 closes the whole column, so a path from the pile's cell to the castle
    // door exists only through the link.
    EXPECT_FALSE(board->FindPath(false, 3, 20, 6, 4, {}).empty()) << "the link is usable again";
}

} // namespace
} // namespace k3test
