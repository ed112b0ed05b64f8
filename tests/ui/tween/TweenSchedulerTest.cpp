// The scheduler's timing, its events and what handlers may do to it while
// it steps.

#include "engine/system/KLog.h"
#include "tests/support/TempDir.h"
#include "ui/tween/TweenScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records each event as "start|step|complete <name>" and runs an optional
// action on completion.
class Recorder : public tween::TweenListener {
public:
    void OnStart(TweenTrack& track) override { events.push_back("start " + track.name); }
    void OnStep(TweenTrack& track) override
    {
        // The event is noted before the callback runs, so a handler that removes its own track
        // still leaves its step in the list.
        events.push_back("step " + track.name);
        if (onStep)
            onStep(track);
    }
    void OnComplete(TweenTrack& track) override
    {
        events.push_back("complete " + track.name);
        if (onComplete)
            onComplete(track);
    }
    int count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

    std::vector<std::string> events;
    std::function<void(TweenTrack&)> onStep;
    std::function<void(TweenTrack&)> onComplete;
};

struct Rig {
    Rig() { scheduler.AddListener(&recorder); }
    TweenScheduler scheduler;
    Recorder recorder;
};

// The step that reaches the duration only writes the end value. Completion takes one more step,
// and that step still sends a step event, so 1000 ms in steps of 10 give 101 step events: 100
// while easing and one on the completing call.
TEST(TweenScheduler, LinearTrackEasesWithElapsedTimeThenEndsOneStepLater)
{
    Rig rig;
    float value = 0;
    TweenTrack track("fade", 1000, 0, 0);
    track.AddTarget(&value, 100);
    rig.scheduler.AddTween(track);
    for (int call = 1; call <= 99; call++) {
        rig.scheduler.Step(10);
        ASSERT_FLOAT_EQ(value, call * 10 * 0.1f) << "call " << call;
    }
    rig.scheduler.Step(10); // elapsed 1000: the end value, still running
    EXPECT_EQ(value, 100.0f);
    EXPECT_EQ(rig.recorder.count("complete fade"), 0);
    rig.scheduler.Step(10); // elapsed 1010
    EXPECT_EQ(rig.recorder.count("complete fade"), 1);
    EXPECT_EQ(rig.recorder.count("start fade"), 1);
    EXPECT_EQ(rig.recorder.count("step fade"), 101);
    EXPECT_FALSE(rig.scheduler.HasTweens());
}

// The time handed to the easing is held at the duration, so a long step can't run the curve beyond
// its end. Completion depends on the end having been reached before this step, not on this step
// crossing it.
TEST(TweenScheduler, StepThatPassesTheEndWritesTheEndValueAndCompletesNext)
{
    Rig rig;
    float value = 0;
    TweenTrack track("t", 1000, 4, 1);
    track.AddTarget(&value, 50);
    rig.scheduler.AddTween(track);
    for (int i = 0; i < 99; i++)
        rig.scheduler.Step(10); // elapsed 990
    EXPECT_LT(value, 50.0f);
    rig.scheduler.Step(20); // 1010: eased at t = 1000
    EXPECT_EQ(value, 50.0f);
    EXPECT_TRUE(rig.scheduler.HasTweens());
    rig.scheduler.Step(20); // 1030
    EXPECT_FALSE(rig.scheduler.HasTweens());
    EXPECT_EQ(rig.recorder.count("complete t"), 1);
}

// The delay of 500 runs out on call 51, at 510 ms. The 10 ms left over are not passed to the
// easing, so the variable is still untouched on that call and the easing begins from zero on the
// next. Start is sent once, but step goes out on each delayed call too.
TEST(TweenScheduler, DelayOnlySendsEventsThenDropsItsOvershoot)
{
    Rig rig;
    float value = 5;
    TweenTrack track("late", 100, 0, 0, 500);
    track.AddTarget(&value, 15);
    rig.scheduler.AddTween(track);
    value = 8; // the start was taken when the track was added
    for (int call = 1; call <= 51; call++) {
        rig.scheduler.Step(10);
        ASSERT_EQ(value, 8.0f) << "call " << call;
    }
    EXPECT_EQ(rig.recorder.count("step late"), 51);
    EXPECT_EQ(rig.recorder.count("start late"), 1);
    rig.scheduler.Step(10); // call 52: t = 10 from the start value 5
    // The change is 15 - 5 = 10 over 100 ms, so 10 ms give 6; starting from the 8 written later
    // would give 8.7.
    EXPECT_FLOAT_EQ(value, 5 + 10 * 0.1f);
}

// The step event is sent before the targets are written. The first call shows the handler 0 and
// then writes 10; the second shows it 10 and then writes 20.
TEST(TweenScheduler, StepSeesTheValuesOfThePreviousStep)
{
    Rig rig;
    float value = 0;
    std::vector<float> seen;
    rig.recorder.onStep = [&](TweenTrack&) { seen.push_back(value); };
    TweenTrack track(100, 0, 0);
    track.AddTarget(&value, 100);
    rig.scheduler.AddTween(track);
    rig.scheduler.Step(10);
    rig.scheduler.Step(10);
    EXPECT_EQ(seen, (std::vector<float> { 0, 10 }));
}

// With a duration of zero the fraction t / d would be 0 / 0, which is NaN in floating point, so
// the end value has to be reached without it. A step of 0 ms must finish the track as well.
TEST(TweenScheduler, ZeroLengthTracksCompleteAtOnceWithTheirEndValues)
{
    for (int dt : { 0, 10 }) {
        Rig rig;
        float value = 3;
        TweenTrack track("now", 0, 2, 2);
        track.AddTarget(&value, 9);
        rig.scheduler.AddTween(track);
        rig.scheduler.Step(dt);
        EXPECT_FALSE(std::isnan(value)) << "dt " << dt;
        EXPECT_EQ(value, 9.0f) << "dt " << dt;
        EXPECT_EQ(rig.recorder.events, (std::vector<std::string> { "start now", "step now", "complete now" }));
    }
}

TEST(TweenScheduler, TargetsWithoutAVariableAreSkipped)
{
    Rig rig;
    float value = 0;
    TweenTrack track(20, 0, 0);
    // The null target comes first, so the second one is reached only if the walk over the targets
    // goes on past it.
    track.AddTarget(nullptr, 7);
    track.AddTarget(&value, 4);
    EXPECT_EQ(track.targets.size(), 2u);
    rig.scheduler.AddTween(track);
    for (int i = 0; i < 3; i++)
        rig.scheduler.Step(10);
    EXPECT_EQ(value, 4.0f);
    EXPECT_FALSE(rig.scheduler.HasTweens());
}

TEST(TweenScheduler, RemoveTweenMatchesTimingNameAndValuesButNotVariables)
{
    Rig rig;
    float a = 1, b = 1, c = 1;
    TweenTrack stored("move", 300, 3, 1);
    stored.AddTarget(&a, 10);
    rig.scheduler.AddTween(stored);

    TweenTrack otherVariable("move", 300, 3, 1);
    otherVariable.AddTarget(&b, 10);
    TweenTrack otherEnd("move", 300, 3, 1);
    otherEnd.AddTarget(&c, 11);
    TweenTrack otherName("slide", 300, 3, 1);
    otherName.AddTarget(&c, 10);
    // The variable's address takes no part in equality. A caller can thus remove a track with one
    // rebuilt from the same numbers, but two tracks that differ only in the variable they drive
    // can't be told apart.
    EXPECT_TRUE(stored == otherVariable);
    EXPECT_FALSE(stored == otherEnd);
    EXPECT_FALSE(stored == otherName);

    rig.scheduler.RemoveTween(otherEnd);
    EXPECT_TRUE(rig.scheduler.HasTweens());
    rig.scheduler.RemoveTween(otherVariable);
    EXPECT_FALSE(rig.scheduler.HasTweens());
    rig.scheduler.Step(10);
    EXPECT_TRUE(rig.recorder.events.empty()) << "a removed track sends no event";
}

// The first track has zero length and completes in the opening step, while the walk still has two
// tracks ahead of it. Its handler empties the list and the walk must end there: the other two send
// no start event and their variables stay at 0.
TEST(TweenScheduler, RemovingEverythingFromACompletionEndsTheStepCleanly)
{
    Rig rig;
    float a = 0, b = 0, c = 0;
    TweenTrack first("first", 0, 0, 0);
    first.AddTarget(&a, 1);
    TweenTrack second("second", 100, 0, 0);
    second.AddTarget(&b, 1);
    TweenTrack third("third", 100, 0, 0);
    third.AddTarget(&c, 1);
    rig.scheduler.AddTween(first);
    rig.scheduler.AddTween(second);
    rig.scheduler.AddTween(third);
    rig.recorder.onComplete = [&](TweenTrack&) { rig.scheduler.RemoveAllTweens(); };
    rig.scheduler.Step(10);
    EXPECT_EQ(rig.recorder.events, (std::vector<std::string> { "start first", "step first", "complete first" }));
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_FALSE(rig.scheduler.HasTweens());
}

TEST(TweenScheduler, ReAddedCompletedCopyRunsAgainFromItsEndValueWithoutASecondStart)
{
    Rig rig;
    float value = 0;
    int rounds = 0;
    rig.recorder.onComplete = [&](TweenTrack& done) {
        if (++rounds == 1)
            rig.scheduler.AddTween(done);
    };
    TweenTrack track("loop", 20, 0, 0);
    track.AddTarget(&value, 10);
    rig.scheduler.AddTween(track);
    for (int i = 0; i < 3; i++)
        rig.scheduler.Step(10); // 10, 20, then completes; the copy is appended and stepped in the same call
    EXPECT_EQ(rig.recorder.count("complete loop"), 1);
    EXPECT_EQ(value, 10.0f) << "the copy eases from the end value to itself";
    value = 0; // set back: the copy already took its start, so it still eases from 10
    rig.scheduler.Step(10);
    rig.scheduler.Step(10);
    EXPECT_EQ(rig.recorder.count("complete loop"), 2);
    // Whether start was sent is part of the track and goes along with the copy, so adding a
    // completed track again gives a second completion but no second start.
    EXPECT_EQ(rig.recorder.count("start loop"), 1);
}

TEST(TweenScheduler, HandlersAddingAndRemovingTracksMidStepAdvanceEachTrackOnce)
{
    Rig rig;
    float a = 0, b = 0, c = 0;
    TweenTrack first("a", 100, 0, 0);
    first.AddTarget(&a, 100);
    TweenTrack second("b", 100, 0, 0);
    second.AddTarget(&b, 100);
    rig.scheduler.AddTween(first);
    rig.scheduler.AddTween(second);
    // On its first step "a" removes itself, removes "b" and appends "c": the
    // walk skips both removed tracks and reaches "c" in the same call.
    rig.recorder.onStep = [&](TweenTrack& track) {
        if (track.name != "a")
            return;
        TweenTrack copyOfSecond = second;
        rig.scheduler.RemoveTween(copyOfSecond);
        rig.scheduler.RemoveTween(track);
        TweenTrack added("c", 100, 0, 0);
        added.AddTarget(&c, 100);
        rig.scheduler.AddTween(added);
    };
    rig.scheduler.Step(10);
    EXPECT_EQ(rig.recorder.events, (std::vector<std::string> { "start a", "step a", "start c", "step c" }));
    // "a" was removed during its step event, which comes before the write, so its variable is not
    // touched; "c" gets one advance of 10 ms, giving 10.
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(c, 10.0f);
}

// Content can chain tracks that end at once: each completion adds the next.
// One step runs a bounded share of the chain and the next step goes on.
TEST(TweenScheduler, AChainOfZeroLengthTracksGoesOnOverStepsInsteadOfFreezingOne)
{
    Rig rig;
    int completions = 0;
    // The handler never stops adding, so Step has to bound the work itself or it would not return.
    rig.recorder.onComplete = [&](TweenTrack&) {
        completions++;
        TweenTrack next("loop", 0, 0, 0);
        rig.scheduler.AddTween(next);
    };
    TweenTrack first("loop", 0, 0, 0);
    rig.scheduler.AddTween(first);
    rig.scheduler.Step(10);
    // The track there was and 256 added during the step.
    EXPECT_EQ(completions, 257);
    EXPECT_TRUE(rig.scheduler.HasTweens());
    rig.scheduler.Step(10);
    // The track added by the last completion was left waiting. It counts as the one already there
    // in the next step, which again takes on 256 more, giving 514 in total.
    EXPECT_EQ(completions, 2 * 257);
}

// Durations and elapsed times past the int range (a script's "time") ease
// and end like long tracks rather than converting out of range.
TEST(TweenScheduler, DurationsBeyondTheIntRangeStillEaseAndEnd)
{
    Rig rig;
    float value = 0;
    TweenTrack huge("huge", 3.0e9f, 0, 0);
    huge.AddTarget(&value, 300);
    rig.scheduler.AddTween(huge);
    rig.scheduler.Step(1000);
    EXPECT_GT(value, 0.0f);
    EXPECT_LT(value, 0.01f);
    // The elapsed time becomes 2147484000, then about 4.29e9, then about 6.44e9. The first is
    // still short of the duration but already above the largest 32-bit int, 2147483647; the second
    // passes the end and writes 300; the third completes the track.
    for (int step = 0; step < 3; step++)
        rig.scheduler.Step(2147483000);
    EXPECT_EQ(rig.recorder.count("complete huge"), 1);
    EXPECT_EQ(value, 300.0f);
}

TEST(TweenScheduler, EventsReachEveryListenerInOrderAndClearSilencesAll)
{
    TweenScheduler scheduler;
    Recorder one, two;
    scheduler.AddListener(&one);
    scheduler.AddListener(&two);
    std::vector<std::string> order;
    // "one" is called first and removes "two" while the same step event is being sent, so the
    // dispatch has to notice changes to the listener list as it goes.
    one.onStep = [&](TweenTrack&) { order.push_back("one"); scheduler.RemoveListener(&two); };
    two.onStep = [&](TweenTrack&) { order.push_back("two"); };
    float value = 0;
    TweenTrack track(100, 0, 0);
    track.AddTarget(&value, 1);
    scheduler.AddTween(track);
    scheduler.Step(10);
    EXPECT_EQ(order, (std::vector<std::string> { "one" })) << "a listener removed during an event hears nothing more";
    EXPECT_EQ(two.count("start "), 1);
    scheduler.Clear();
    scheduler.Step(10);
    EXPECT_FALSE(scheduler.HasTweens());
    EXPECT_EQ(one.count("step "), 1);
}

TEST(TweenScheduler, RemovalDiagnosticsGoToTheLogOnlyWhenAskedAndNeverToStdout)
{
    k3test::TempDir folder;
    std::string logPath = folder.file("log.txt");
    openLogFile(logPath.c_str(), "tween", "1", false);
    TweenScheduler scheduler;
    float value = 0;
    // A zero length track finishes in a single step, so its first run ends through Step with the
    // log off and its second through RemoveAllTweens with the log on.
    TweenTrack track(0, 0, 0);
    track.AddTarget(&value, 1);

    testing::internal::CaptureStdout();
    scheduler.AddTween(track);
    scheduler.Step(10);
    TweenScheduler::SetRemovalLog(true);
    scheduler.AddTween(track);
    scheduler.RemoveAllTweens();
    // The switch is static and not tied to this scheduler, so it is turned off again before later
    // tests run.
    TweenScheduler::SetRemovalLog(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    closeLogFile();

    std::string log = k3test::readTextFile(logPath);
    size_t first = log.find("-Parameter removed");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("-Parameter removed", first + 1), std::string::npos) << "only the logged removal";
}

} // namespace
