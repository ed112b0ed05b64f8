/*
 * Checks the level clock: how the play mode stretches the level's time, and which events the
 * countdown sends on its way to zero. SetLevelTime reads the mode and fills the total and
 * remaining times, and ticks then lower the remaining time once the level runs. Remaining and
 * elapsed time are kept apart, so either may stand still while the other moves. Mode flags must
 * therefore be set before the time, and the time before the start.
 */
#include "tests/game/logic/managers/LogicRig.h"

namespace k3test {
namespace {

class LevelClockTest : public LogicBoardTest {
protected:
    // A level of open ground started in the mode, with the file's time t.
    void StartLevel(int32_t t, int levelIndex = 2)
    {
        Init(MakeLevel(), levelIndex);
        // Zero leaves the level without a time at all, which is how the test for a level without a
        // clock gets its board.
        if (t != 0)
            level->SetLevelTime(t);
        StartRunning();
    }
    // The clock events among the delivered ones.
    std::vector<int32_t> ClockEvents() const
    {
        return events.Only({GameEventId::kTimeRunningLow, GameEventId::kEvening, GameEventId::kLevelTimeOver,
                            GameEventId::kLevelOver});
    }

    EventRecorder events;
};

// The expected totals are exact to the millisecond, so a change of precision or rounding shows
// here. Easy gives the longest time, then normal, relaxed and hard, and even hard gives more than
// t.
TEST_F(LevelClockTest, TotalTimeFollowsTheModeWithSinglePrecisionFactors)
{
    struct Case {
        int32_t t;
        int32_t relaxed, normal, easy, hard;
    };
    const Case cases[] = {
        {600000, 809794, 817892, 915067, 753110},
        {300000, 404896, 408945, 457532, 376554},
        {123457, 166624, 168289, 188285, 154960},
        {1000, 1349, 1361, 1523, 1254},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelManager::TotalTimeFor(c.t, PlayMode::Relaxed), c.relaxed) << c.t;
        EXPECT_EQ(LevelManager::TotalTimeFor(c.t, PlayMode::Normal), c.normal) << c.t;
        EXPECT_EQ(LevelManager::TotalTimeFor(c.t, PlayMode::Easy), c.easy) << c.t;
        EXPECT_EQ(LevelManager::TotalTimeFor(c.t, PlayMode::Hard), c.hard) << c.t;
    }
}

// A level time near the top of the range still gives a running clock.
TEST_F(LevelClockTest, TheLongestLevelTimesSaturateInsteadOfWrappingNegative)
{
    for (PlayMode mode : {PlayMode::Relaxed, PlayMode::Normal, PlayMode::Easy, PlayMode::Hard}) {
        EXPECT_EQ(LevelManager::TotalTimeFor(INT32_MAX, mode), INT32_MAX);
        // In the hard mode the result is about 1.88 thousand million and still fits. In the easy
        // mode it would be about 2.29 thousand million, over the 32-bit limit, so it stops at
        // INT32_MAX.
        EXPECT_GT(LevelManager::TotalTimeFor(1500000000, mode), 1500000000);
    }
}

TEST_F(LevelClockTest, SetLevelTimeReadsTheProfilesMode)
{
    Init(MakeLevel());
    struct Case {
        bool timed, easy, hard;
        int32_t total;
    };
    // Easy is asked before hard; relaxed only when neither is set.
    for (const Case& c : {Case{true, false, false, 817892}, Case{true, true, true, 915067},
                          Case{true, false, true, 753110}, Case{false, false, false, 809794}}) {
        logicHost.timed = c.timed;
        logicHost.easy = c.easy;
        logicHost.hard = c.hard;
        // The mode is read during this call, so the flags are set first. The same level is used
        // again in each round, and the call replaces the earlier total.
        level->SetLevelTime(600000);
        EXPECT_EQ(level->GetTotalTime(), c.total);
        EXPECT_EQ(level->GetRemainingTime(), c.total);
        EXPECT_EQ(level->GetElapsedTime(), 0);
    }
}

TEST_F(LevelClockTest, EachClockEventComesOnceWithTheEveningSnap)
{
    StartLevel(1000); // total 1361 in the normal mode
    ASSERT_EQ(level->GetTotalTime(), 1361);
    int32_t remainingAtEvening = -1;
    // 400 ticks of 10 ms make 4000 ms, well over the total of 1361. The surplus would bring out a
    // repeated event.
    for (int i = 0; i < 400; i++) {
        Tick(10);
        // Stores the remaining time at the first tick after which the evening event has been
        // delivered. The -1 means that it has not been seen yet.
        if (remainingAtEvening < 0 && !events.Only({GameEventId::kEvening}).empty())
            remainingAtEvening = level->GetRemainingTime();
    }
    EXPECT_EQ(ClockEvents(), (std::vector<int32_t>{GameEventId::kTimeRunningLow, GameEventId::kEvening,
                                                   GameEventId::kLevelTimeOver, GameEventId::kLevelOver}));
    // Snapped to (int)(1361 x 0.246) = 334 below the 0.2694 trigger (366),
    // then one more 10 ms tick ran before the event was delivered.
    EXPECT_EQ(remainingAtEvening, 324);
    // The countdown stops at zero and does not go negative in the ticks left over.
    EXPECT_EQ(level->GetRemainingTime(), 0);
    EXPECT_TRUE(level->IsTimeOver());
    EXPECT_NE(std::find(logicHost.calls.begin(), logicHost.calls.end(), "sound SND_EVENING"), logicHost.calls.end());
    EXPECT_NE(std::find(logicHost.calls.begin(), logicHost.calls.end(), "sound SND_GAME_OVER"),
              logicHost.calls.end());
}

TEST_F(LevelClockTest, TheEveningSnapLandsOnTheShareOfTheTotal)
{
    StartLevel(1000);
    level->SetRemainingTime(370); // just above 0.2694 of 1361
    // 370 - 10 = 360 falls below the trigger of 366.6, so this tick snaps the time down to 334. It
    // is read directly, with no delivery and no further tick in between.
    Tick(10);
    EXPECT_EQ(level->GetRemainingTime(), 334);
}

TEST_F(LevelClockTest, ATickOverBothThresholdsAnnouncesTheAfternoonOnly)
{
    StartLevel(1000);
    level->SetRemainingTime(550); // above 0.4 (544.4)
    Tick(200);                    // to 350: below 0.2694 (366.6) too
    // Takes the time from 350 to about 150, still below the evening limit. The event does not
    // follow later, so being below the limit is not enough to send it.
    Run(200);
    EXPECT_EQ(events.Only({GameEventId::kTimeRunningLow, GameEventId::kEvening}),
              std::vector<int32_t>{GameEventId::kTimeRunningLow});
    EXPECT_GT(level->GetRemainingTime(), 0) << "no snap to 334 later on";
}

TEST_F(LevelClockTest, TimeOverIsAnnouncedOnceAndStopsTheLevel)
{
    StartLevel(1000);
    // Less than one tick of 10 ms is left, so time runs out at once and the rest of the run looks
    // for repeats.
    level->SetRemainingTime(5);
    Run(500);
    EXPECT_EQ(ClockEvents(), (std::vector<int32_t>{GameEventId::kLevelTimeOver, GameEventId::kLevelOver}));
    EXPECT_FALSE(board->IsRunning());
    // The call may be recorded by either host, so both lists are counted and together must hold
    // exactly one.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "timeout") +
                  std::count(logicHost.calls.begin(), logicHost.calls.end(), "timeout"),
              1);
}

TEST_F(LevelClockTest, RelaxedModeAndTheFirstLevelKeepTheirTime)
{
    struct Case {
        bool timed;
        int levelIndex;
    };
    // The first case is untimed on a later level, the second timed on level 1. Each has a single
    // reason to keep its time.
    for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
        logicHost.timed = c.timed;
        StartLevel(1000, c.levelIndex);
        const int32_t total = level->GetTotalTime();
        Run(3000);
        EXPECT_EQ(level->GetRemainingTime(), total) << c.levelIndex;
        // Elapsed time goes on although the clock stands still. It is 3000 in the second round too
        // and not 6000, so starting a level begins the count afresh.
        EXPECT_EQ(level->GetElapsedTime(), 3000) << c.levelIndex;
    }
    EXPECT_TRUE(ClockEvents().empty());
}

TEST_F(LevelClockTest, ALevelWithoutALevelTimeRunsWithoutAClock)
{
    StartLevel(0);
    Run(5000);
    EXPECT_EQ(level->GetTotalTime(), 0);
    // A total of zero means that there is no clock, not that the time is used up. Otherwise the
    // first tick would end the level.
    EXPECT_FALSE(level->HasClock());
    EXPECT_TRUE(board->IsRunning()) << "the level is not over at once";
    EXPECT_TRUE(ClockEvents().empty());
    EXPECT_EQ(level->GetElapsedTime(), 5000);
    EXPECT_FALSE(board->IsExpertResult());
}

TEST_F(LevelClockTest, TheClockBonusFreezesTheRemainingTimeNotTheElapsedTime)
{
    StartLevel(1000);
    level->SetDefaultBonusTime(300);
    // A time of 0 asks for the default of 300 ms set just above.
    level->ActivateBonus(LevelManager::kClockBonusKind, 0);
    // Taken after the activation and before any tick, so both later checks measure from the same
    // point.
    const int32_t before = level->GetRemainingTime();
    Run(200);
    EXPECT_EQ(level->GetRemainingTime(), before);
    EXPECT_EQ(level->GetElapsedTime(), 200);
    // The slot empties in the tick that reaches 300 ms, and the clock
    // already counts that tick: 11 ticks of 10 ms.
    Run(200);
    EXPECT_EQ(level->GetRemainingTime(), before - 110);
    EXPECT_EQ(level->GetClockSlot()->kind, 0);
}

TEST_F(LevelClockTest, NothingCountsBeforeTheLevelRuns)
{
    Init(MakeLevel());
    level->SetLevelTime(1000);
    // StartRunning is left out here: ticks reach the level, but neither time moves until it runs.
    Run(500);
    EXPECT_EQ(level->GetRemainingTime(), level->GetTotalTime());
    EXPECT_EQ(level->GetElapsedTime(), 0);
}

} // namespace
} // namespace k3test
