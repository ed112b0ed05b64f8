#include "tests/game/items/transport/CarriedUnitDouble.h"

#include "framework/app/GlobalValues.h"
#include "game/board/board/BoardCell.h"
#include "game/board/levels/BoardItem.h"
#include "game/items/transport/TransportGlobals.h"
#include "game/items/transport/UnitMover.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>

namespace k3test {
namespace {

counted::ptr<BoardCell> Cell(int row, int column)
{
    return counted::ptr<BoardCell>(new BoardCell(row, column));
}

// Records leave through Update only; a run of 10 ms ticks until the queue
// is empty, the ticks taken.
int RunOut(UnitMover& mover, int limit = 1000)
{
    // Counts only the ticks made here, not updates the test made before. The limit stops a record
    // that never ends from hanging the test.
    int ticks = 0;
    while (!mover.IsEmpty() && ticks < limit) {
        mover.Update(10);
        ticks++;
    }
    return ticks;
}

class UnitMoverTest : public ::testing::Test {
protected:
    UnitMoverTest() { mover.SetSpeedCoeff(1.0f); }
    DoneListener listener;
    // Declared after the listener, so it is destroyed before the object it points to.
    UnitMover mover{&listener};
    CarriedUnitDouble unit;
};

TEST_F(UnitMoverTest, ARideFliesBetweenCellCentresAndPutsTheUnitDownOnce)
{
    // 0.32 px/ms x coefficient 0.5: 1.6 px a tick over 5 cells = 80 px.
    mover.SetSpeedCoeff(0.5f);
    mover.AddRide(&unit, Cell(2, 1), Cell(2, 6), UnitMover::kBalloonState, false, 0, 0);
    EXPECT_EQ(unit.transportAnim, UnitMover::kBalloonState);
    mover.Update(10);
    // The ride starts at the centre, x = 24, and one tick adds 1.6 px. The whole 80 px take 50
    // ticks, one of which is already done when RunOut starts, hence 49 below.
    EXPECT_EQ(unit.x, 1 * 16 + 8 + 1) << "integer part of 25.6";
    EXPECT_EQ(unit.y, 2 * 16 + 8);
    EXPECT_EQ(unit.facing, 2) << "rightwards";
    EXPECT_NEAR(RunOut(mover), 49, 1) << "80 px at 1.6 px a tick";
    EXPECT_EQ(unit.placed, (std::vector<NCell>{{2, 6}}));
    EXPECT_EQ(unit.x, 6 * 16) << "put back on the cell's top-left point";
    EXPECT_TRUE(unit.drawn);
    EXPECT_FALSE(unit.inTransfer);
    EXPECT_EQ(unit.transportAnim, -1);
    EXPECT_EQ(listener.done, (std::vector<ICarriedUnit*>{&unit}));
}

TEST_F(UnitMoverTest, ARideThroughAMiddlePointFliesTwoLegsTheSecondFromItsStart)
{
    // From the centre (8, 8) up to (8, -92): 100 px, four 30 px ticks; then
    // down to the destination's centre (104, 8).
    unit.speed = 3.0f;
    mover.AddRide(&unit, Cell(0, 0), Cell(0, 6), UnitMover::kBalloonState, true, 8, -92);
    mover.Update(10);
    EXPECT_EQ(unit.facing, 4) << "first leg goes up";
    EXPECT_EQ(unit.y, 8 - 30);
    for (int i = 0; i < 3; i++)
        mover.Update(10);
    // The record stays in the queue between the legs; the assertion also guards the call to
    // front().
    ASSERT_EQ(mover.GetRecords().size(), 1u);
    const TransferRecord& second = mover.GetRecords().front();
    EXPECT_FALSE(second.secondLeg);
    EXPECT_EQ(second.legStartX, 8);
    EXPECT_EQ(second.legStartY, -92);
    // Four ticks cover 120 px of a 100 px leg. The spare 20 px are not carried over, so the second
    // leg starts with its full length.
    EXPECT_FLOAT_EQ(second.remaining, second.total) << "the first leg's overshoot is dropped";
    EXPECT_TRUE(unit.placed.empty());
    mover.Update(10);
    EXPECT_EQ(unit.facing, 1) << "second leg goes down and right";
    RunOut(mover);
    EXPECT_EQ(unit.placed, (std::vector<NCell>{{0, 6}}));
    EXPECT_EQ(listener.done.size(), 1u);
}

TEST_F(UnitMoverTest, CarriesWithNoLengthEndOnTheirFirstUpdate)
{
    struct Case {
        const char* name;
        std::function<void(UnitMover&, CarriedUnitDouble&)> add;
    };
    const Case cases[] = {
        {"ride onto its own cell",
         [](UnitMover& m, CarriedUnitDouble& u) { m.AddRide(&u, Cell(3, 3), Cell(3, 3), 22, false, 0, 0); }},
        // The second leg has no length: it must end the ride, not vanish
        // with its unit left in transfer.
        {"ride whose middle point is the destination centre",
         [](UnitMover& m, CarriedUnitDouble& u) { m.AddRide(&u, Cell(3, 3), Cell(3, 5), 26, true, 88, 56); }},
        {"rope onto its own cell", [](UnitMover& m, CarriedUnitDouble& u) { m.AddRope(&u, Cell(3, 3), Cell(3, 3), 0); }},
    };
    // Each case gets its own mover, listener and unit, so the counts of one are not added to
    // another's.
    for (const Case& c : cases) {
        DoneListener done;
        UnitMover m(&done);
        m.SetSpeedCoeff(1.0f);
        CarriedUnitDouble u;
        // A ride with a middle point needs as many updates as its first leg.
        c.add(m, u);
        RunOut(m, 20);
        EXPECT_TRUE(m.IsEmpty()) << c.name;
        EXPECT_FALSE(u.inTransfer) << c.name;
        EXPECT_EQ(u.placed.size(), 1u) << c.name;
        EXPECT_EQ(done.done.size(), 1u) << c.name;
    }
}

TEST_F(UnitMoverTest, ARopeSlidesBetweenTopLeftPointsShiftedWhenHeadingUpAndLeft)
{
    // From (4, 4) to (0, 0): 90.5 px; at 0.32 px/ms one tick is 3.2 px.
    mover.AddRope(&unit, Cell(4, 4), Cell(0, 0), 5);
    EXPECT_EQ(unit.transportAnim, UnitMover::kRopeState);
    mover.Update(10);
    // The share of the way covered in one tick, about 0.035 of the 90.5 px diagonal. It gives x =
    // 64 - 2.26 - 9 = 52.7, cut to 52, where 9 px is the shift for heading up and left.
    const float p = 3.2f / std::sqrt(2.0f * 64.0f * 64.0f);
    EXPECT_EQ(unit.x, static_cast<int32_t>((4.0f - 4.0f * p) * 16.0f - 9.0f));
    EXPECT_EQ(unit.y, unit.x);
    EXPECT_EQ(unit.facing, 5);
    RunOut(mover);
    EXPECT_EQ(unit.placed, (std::vector<NCell>{{0, 0}}));
    EXPECT_EQ(unit.transportAnim, -1);
}

TEST_F(UnitMoverTest, ALadderClimbIsDrawnFromItsStartCelTowardsItsEndCel)
{
    // The last two arguments are the end cel 0 and the start cel 7, in that order. The climb is 64
    // px, so one tick of 3.2 px is a twentieth of it and the cel is 7 - 0.35 = 6.65.
    mover.AddLadder(&unit, Cell(10, 2), Cell(6, 2), 4, 0, 7);
    EXPECT_FALSE(unit.drawn) << "the ladder draws its climber";
    mover.DrawUnits(nullptr);
    mover.Update(10);
    mover.DrawUnits(nullptr);
    // Stops just short of the end, because the climber is drawn only while its record is queued.
    // With at most 5 px left the cel is 7 x 5 / 64, about 0.5, which is drawn as 0. The size check
    // keeps front() off an empty queue.
    while (mover.GetRecords().size() == 1 && mover.GetRecords().front().remaining > 5.0f)
        mover.Update(10);
    mover.DrawUnits(nullptr);
    ASSERT_EQ(unit.drawnCels.size(), 3u);
    EXPECT_EQ(unit.drawnCels.front(), 7);
    EXPECT_EQ(unit.drawnCels[1], 6) << "integer part of 6.65";
    EXPECT_EQ(unit.drawnCels.back(), 0);
    RunOut(mover);
    EXPECT_TRUE(unit.drawn);
    EXPECT_EQ(unit.placed, (std::vector<NCell>{{6, 2}}));
}

TEST_F(UnitMoverTest, AClimbWithNoLengthShowsItsEndCel)
{
    mover.AddLadder(&unit, Cell(6, 2), Cell(6, 2), 4, 3, 9);
    // Drawn before any update, while the record still exists. With a length of zero there is no
    // share of the way to compute, and the end cel 3 is expected, not the start cel 9.
    mover.DrawUnits(nullptr);
    EXPECT_EQ(unit.drawnCels, (std::vector<int32_t>{3}));
}

TEST_F(UnitMoverTest, ATeleportedUnitStandsAtTheFarEndHiddenUntilTheTimeIsUp)
{
    TempDir folder;
    {
        std::ofstream out(folder.file("globals.xml"));
        out << R"(<globals><Integer id="TELEPORT_TIME" value="250"/></globals>)";
    }
    Vela::GlobalValues globals;
    // The file is loaded by its bare name, so the working directory is switched for the load and
    // put back right after.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    globals.Load("globals.xml");
    std::filesystem::current_path(here);
    transportglobals::testing::SetGlobals(&globals);

    mover.AddTeleport(&unit, Cell(1, 1), Cell(9, 12));
    EXPECT_EQ(unit.placed, (std::vector<NCell>{{9, 12}})) << "placed at once, its walk pointed on";
    EXPECT_FALSE(unit.drawn);
    EXPECT_TRUE(unit.inTransfer) << "it does not walk yet";
    // 24 ticks make 240 ms, just under the 250 ms set above; the next tick reaches it.
    for (int i = 0; i < 24; i++)
        mover.Update(10);
    EXPECT_FALSE(unit.drawn);
    EXPECT_TRUE(listener.done.empty());
    mover.Update(10);
    EXPECT_TRUE(unit.drawn);
    EXPECT_FALSE(unit.inTransfer);
    EXPECT_EQ(unit.placed.size(), 1u) << "not placed again";
    EXPECT_EQ(listener.done.size(), 1u);
    EXPECT_TRUE(mover.IsEmpty());
    // The globals object is local to this test, so the pointer must be cleared before it goes out
    // of scope. An ASSERT above that returned early would skip this.
    transportglobals::testing::SetGlobals(nullptr);
}

TEST_F(UnitMoverTest, ACarryQueuedByTheListenerWaitsForTheNextUpdate)
{
    struct Requeue : ITransfererListener {
        void OnTransferDone(ICarriedUnit* done) override
        {
            // Queues just one more ride; without the flag each finished ride would start another.
            if (!again)
                return;
            again = false;
            owner->AddRide(done, Cell(0, 0), Cell(0, 4), 22, false, 0, 0);
        }
        UnitMover* owner = nullptr;
        bool again = true;
    } requeue;
    UnitMover m(&requeue);
    // The mover needs the listener when it is built and the listener needs the mover, so this side
    // of the link is set afterwards.
    requeue.owner = &m;
    m.SetSpeedCoeff(1.0f);
    m.AddRide(&unit, Cell(0, 0), Cell(0, 0), 22, false, 0, 0);
    m.Update(10);
    ASSERT_EQ(m.GetRecords().size(), 1u) << "the ended ride left, the new one stays";
    // The new ride spans four cells, 4 x 16 = 64 px, all of it still to go. Had the same update
    // also advanced it, 60.8 px would remain.
    EXPECT_FLOAT_EQ(m.GetRecords().front().remaining, 64.0f) << "not advanced in the update that queued it";
}

} // namespace
} // namespace k3test
