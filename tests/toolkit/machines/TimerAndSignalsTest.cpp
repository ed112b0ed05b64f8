/*
 * Checks two time-driven helpers. The timer waits a first delay and a period, fires once and stops
 * until resumed or started; the signals generator waits once and then plays its queued signals one
 * by one, each after its own delay. Both are stepped by hand through Update, so the tests can name
 * the exact update on which something happens. Small listeners count or log the calls.
 */
#include "framework/util/MersenneTwister.h"
#include "toolkit/machines/IGenerateListener.h"
#include "toolkit/machines/ISignalsGeneratorListener.h"
#include "toolkit/machines/NGenerateTimer.h"
#include "toolkit/machines/NSignalsGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct FireCounter : IGenerateListener {
    void OnGenerate() override { fires++; }
    int fires = 0;
};

// Updates the timer in 10 ms steps until it fires; the number of the update
// that fired, or 0 when it did not within the limit.
int updatesUntilFire(NGenerateTimer& timer, FireCounter& counter, int limit = 1000)
{
    // Compared with the count at entry, so one counter serves several calls in a row.
    const int before = counter.fires;
    for (int update = 1; update <= limit; update++) {
        timer.Update(10);
        if (counter.fires != before)
            return update;
    }
    return 0;
}

TEST(NGenerateTimer, FiresAfterTheFirstDelayAndOnePeriodThenWaitsForResume)
{
    FireCounter counter;
    NGenerateTimer timer;
    timer.listener = &counter;
    // Equal bounds leave nothing to chance: the first delay is 0 and the period 1000.
    timer.Init(0, 0, 1000, 1000);
    timer.Start();
    // Ending the first delay takes an update even when it is 0, then 1000 ms at 10 ms each take
    // 100: 101 in all.
    EXPECT_EQ(updatesUntilFire(timer, counter), 101);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(updatesUntilFire(timer, counter, 500), 0) << "a fired timer is stopped";

    timer.Resume();
    EXPECT_EQ(updatesUntilFire(timer, counter), 100) << "resumed, it counts one period";
    timer.Start();
    EXPECT_EQ(updatesUntilFire(timer, counter), 101) << "started, the first delay comes again";
}

TEST(NGenerateTimer, DrawsItsTimesFromTheSharedGenerator)
{
    Vela::GetRandomGenerator().Seed(77);
    // Drawn in the order the timer must use, first delay before period. The generator is then
    // seeded alike again, so the timer sees the same numbers.
    const int firstDelay = Vela::RandInt(200, 900);
    const int period = Vela::RandInt(3000, 8000);
    Vela::GetRandomGenerator().Seed(77);

    NGenerateTimer timer;
    timer.Init(200, 900, 3000, 8000);
    timer.Start();
    EXPECT_EQ(timer.GetFirstDelay(), firstDelay);
    EXPECT_EQ(timer.GetPeriod(), period);

    // Less than the shortest first delay of 200, so the timer is still in its first wait.
    timer.Update(50);
    timer.Start();
    EXPECT_EQ(timer.GetFirstDelay(), firstDelay) << "starting a running timer changes nothing";
    EXPECT_EQ(timer.GetPeriod(), period);
    EXPECT_EQ(timer.GetElapsed(), 50);

    timer.Stop();
    timer.Start();
    EXPECT_EQ(timer.GetElapsed(), 50) << "stop and start keep the time counted";
}

// Notes "generator/signal" for every signal and can act from inside.
struct SignalLog : ISignalsGeneratorListener {
    void OnSignal(std::string generator, std::string signal) override
    {
        // Logged before reacting, so a hook that looks at the log already sees the current signal.
        heard.push_back(generator + "/" + signal);
        if (react)
            react();
    }
    std::vector<std::string> heard;
    std::function<void()> react;
};

using Heard = std::vector<std::string>;

TEST(NSignalsGenerator, PlaysEachSignalAfterItsDelayThenStops)
{
    SignalLog log;
    NSignalsGenerator signals;
    signals.listener = &log;
    // The two numbers bound the first wait, here 0.
    signals.Init("intro", 0, 0);
    signals.AddSignal("a", 0);
    signals.AddSignal("b", 500);
    signals.Start();
    signals.Update(10);
    EXPECT_EQ(log.heard, Heard {}) << "the first wait ends silently";
    // A delay of 0 still means the next update, not the one that ended the first wait.
    signals.Update(10);
    EXPECT_EQ(log.heard, (Heard { "intro/a" }));
    // 49 updates of 10 ms, one short of the 500.
    for (int i = 0; i < 49; i++)
        signals.Update(10);
    EXPECT_EQ(log.heard.size(), 1u) << "490 ms of 500";
    signals.Update(10);
    EXPECT_EQ(log.heard, (Heard { "intro/a", "intro/b" }));
    // Playing the last signal of the queue stops the generator.
    EXPECT_FALSE(signals.IsRunning());
}

TEST(NSignalsGenerator, AnEmptyQueueKeepsRunningAndPlaysALateSignalAtOnce)
{
    SignalLog log;
    NSignalsGenerator signals;
    signals.listener = &log;
    signals.Init("board", 0, 0);
    signals.Start();
    signals.Update(10);
    // The first wait is over and nothing is queued. Only playing a last signal stops the
    // generator, so it runs on.
    signals.Update(10);
    EXPECT_TRUE(signals.IsRunning());
    signals.AddSignal("late", 5000);
    signals.Update(10);
    EXPECT_EQ(log.heard, (Heard { "board/late" })) << "the delay in force is still the empty queue's 0";
}

TEST(NSignalsGenerator, OneSignalPerUpdateWhateverTheStep)
{
    NSignalsGenerator signals; // no listener: signals are still used up
    signals.Init("quiet", 0, 0);
    for (const char* name : { "a", "b", "c" })
        signals.AddSignal(name, 100);
    signals.Start();
    // Ends the first wait only, however large the step.
    signals.Update(10000);
    // Signals left after each further update. A step of 10000 would cover all three delays of 100,
    // but the surplus is not carried over to the next signal.
    const size_t expected[] = { 2, 1, 0 };
    for (size_t left : expected) {
        signals.Update(10000);
        EXPECT_EQ(signals.GetSignalCount(), left);
    }
    EXPECT_FALSE(signals.IsRunning());
}

TEST(NSignalsGenerator, StopKeepsTheQueueForANewFirstWait)
{
    SignalLog log;
    NSignalsGenerator signals;
    signals.listener = &log;
    signals.Init("tutorial", 300, 300);
    signals.AddSignal("a", 0);
    signals.AddSignal("b", 0);
    signals.Start();
    // Ends the first wait of 300; the next update plays "a", leaving "b" in the queue when the
    // generator is stopped.
    signals.Update(300);
    signals.Update(1);
    signals.Stop();
    signals.Start();
    signals.Update(299);
    // Completes the new 300 without a signal, so "b" needs one more update.
    signals.Update(1);
    EXPECT_EQ(log.heard, (Heard { "tutorial/a" })) << "the second start waited 300 ms again";
    signals.Update(1);
    EXPECT_EQ(log.heard, (Heard { "tutorial/a", "tutorial/b" }));
}

TEST(NSignalsGenerator, ListenersMayRefillOrClearTheQueue)
{
    SignalLog log;
    NSignalsGenerator signals;
    signals.listener = &log;
    signals.Init("g", 0, 0);
    signals.AddSignal("last", 0);
    // Adds one signal while the first plays; the size check keeps "more" from adding another.
    log.react = [&] {
        if (log.heard.size() == 1)
            signals.AddSignal("more", 20);
    };
    signals.Start();
    signals.Update(0);
    signals.Update(0);
    EXPECT_TRUE(signals.IsRunning()) << "a signal added while the last one plays keeps it going";
    signals.Update(10);
    // Two updates of 10 make up the 20 ms of "more", which empties the queue and stops the
    // generator.
    signals.Update(10);
    EXPECT_EQ(log.heard, (Heard { "g/last", "g/more" }));

    signals.AddSignal("x", 0);
    signals.AddSignal("y", 0);
    // Needed because the generator had stopped; the first wait of 0 comes again before "x".
    signals.Start();
    // Clearing from inside "x" drops "y" before it is played, and the now empty queue ends the
    // run.
    log.react = [&] { signals.ClearSignals(); };
    signals.Update(0);
    signals.Update(0);
    EXPECT_EQ(log.heard.back(), "g/x");
    EXPECT_FALSE(signals.IsRunning());
    EXPECT_EQ(signals.GetSignalCount(), 0u);
}

} // namespace
