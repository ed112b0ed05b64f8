/*
 * Checks the machine that runs one timed state at a time: SetState only stores the state, and the
 * following updates begin it, count it down and end it. The Owner is the machine's receiver and
 * writes each notice, question and remaining time into one trace, so a test can compare the exact
 * order. Its hooks set new states from inside the notices, the case where begin, end and refusal
 * interact.
 */
#include "toolkit/machines/IStatesReceiver.h"
#include "toolkit/machines/NStateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// Notes every notice as "begin 5 (300)", "end 5" or "ask 5->7", and can
// veto changes or set states from inside the notices.
class Owner : public IStatesReceiver {
public:
    Owner() { machine.SetReceiver(this); }

    void OnStateBegin(const NState* state) override
    {
        trace.push_back("begin " + std::to_string(state->id) + " (" + std::to_string(state->timeLeft) + ")");
        if (onBegin)
            onBegin(state);
    }
    void OnStateEnd(const NState* state) override
    {
        trace.push_back("end " + std::to_string(state->id));
        if (onEnd)
            onEnd(state);
    }
    bool CanChangeState(const NState* current, const NState* requested) override
    {
        // Noted before answering, so refused changes show in the trace too.
        trace.push_back("ask " + std::to_string(current->id) + "->" + std::to_string(requested->id));
        return allowChanges;
    }

    // Runs one update and notes the time left after it.
    void Step(int dt)
    {
        machine.Update(dt);
        // Read after the update, so the notices of an update stand before its "left" entry.
        trace.push_back("left " + std::to_string(machine.GetState()->timeLeft));
    }

    NStateMachine machine;
    Trace trace;
    bool allowChanges = true;
    std::function<void(const NState*)> onBegin;
    std::function<void(const NState*)> onEnd;
};

TEST(NStateMachine, TimedStateBeginsCountsAndEndsAnUpdateLate)
{
    Owner owner;
    owner.machine.SetState(5, 300);
    for (int i = 0; i < 4; i++)
        owner.Step(100);
    // Three updates bring 300 down to 0, but the state ends only on the fourth, which finds no
    // time left. That same update begins state 0, the idle state.
    EXPECT_EQ(owner.trace, (Trace { "begin 5 (300)", "left 200", "left 100", "left 0", "end 5", "begin 0 (0)", "left 0" }));
    EXPECT_EQ(owner.machine.GetState()->id, 0);

    owner.trace.clear();
    owner.Step(100);
    EXPECT_EQ(owner.trace, (Trace { "left 0" })) << "an idle machine tells nothing";
}

TEST(NStateMachine, ZeroDurationBeginsAndEndsInOneUpdate)
{
    Owner owner;
    owner.machine.SetState(3, 0);
    owner.Step(10);
    // With nothing to count, the end follows the begin at once, and the machine is idle within the
    // same update.
    EXPECT_EQ(owner.trace, (Trace { "begin 3 (0)", "end 3", "begin 0 (0)", "left 0" }));
}

TEST(NStateMachine, StateWithoutTimeLimitNeverEnds)
{
    Owner owner;
    owner.machine.SetState(5, NStateMachine::kNoTimeLimit);
    for (int i = 0; i < 50; i++)
        owner.machine.Update(1000);
    // The 100 in the notice is never counted down: after fifty updates of 1000 it is unchanged,
    // and progress stays at 0.
    EXPECT_EQ(owner.trace, (Trace { "begin 5 (100)" }));
    EXPECT_EQ(owner.machine.GetState()->timeLeft, 100);
    EXPECT_EQ(owner.machine.GetProgress(), 0.0f);
}

TEST(NStateMachine, ProgressIsTheSpentPartOfTheDuration)
{
    Owner owner;
    // An idle machine has no duration to divide by and reports 0.
    EXPECT_EQ(owner.machine.GetProgress(), 0.0f);
    owner.machine.SetState(2, 400);
    owner.machine.Update(100);
    owner.machine.Update(100);
    // 200 of 400 spent.
    EXPECT_FLOAT_EQ(owner.machine.GetProgress(), 0.5f);
}

TEST(NStateMachine, ARefusedChangeLeavesTheRunningStateAlone)
{
    Owner owner;
    owner.machine.SetState(5, 300);
    EXPECT_EQ(owner.trace, Trace {}) << "no state is running: nobody is asked";
    // One update is needed to get state 5 begun, otherwise there would be no running state to ask
    // about.
    owner.Step(100);
    owner.allowChanges = false;
    owner.machine.SetState(7, 50);
    // Time left, duration and the begun mark must all be untouched, not just the id.
    const NState* state = owner.machine.GetState();
    EXPECT_EQ(state->id, 5);
    EXPECT_EQ(state->timeLeft, 200);
    EXPECT_EQ(state->duration, 300);
    EXPECT_TRUE(state->begun);
    EXPECT_EQ(owner.trace.back(), "ask 5->7");
}

TEST(NStateMachine, SettingNoStateIdlesWithoutABeginNotice)
{
    Owner owner;
    owner.machine.SetState(5, 300);
    owner.Step(100);
    owner.machine.SetState(0, 0);
    owner.Step(100);
    owner.Step(100);
    // Setting state 0 by hand is still asked about, but gives neither "end 5" nor "begin 0",
    // unlike a state that runs out.
    EXPECT_EQ(owner.trace, (Trace { "begin 5 (300)", "left 200", "ask 5->0", "left 0", "left 0" }));
}

TEST(NStateMachine, FollowUpsSetFromTheNotices)
{
    // Set when the first ends: asked about, begins on the next update.
    Owner chained;
    chained.onEnd = [&](const NState* state) {
        if (state->id == 1)
            chained.machine.SetState(2, 100);
    };
    chained.machine.SetState(1, 0);
    chained.Step(10);
    chained.Step(10);
    // State 2 is set inside the end notice of 1, which is still the current state when the
    // question is asked. The first update leaves its 100 whole; the second begins it and counts
    // 10.
    EXPECT_EQ(chained.trace, (Trace { "begin 1 (0)", "end 1", "ask 1->2", "left 100", "begin 2 (100)", "left 90" }));

    // A refused follow-up leaves the machine with no state.
    Owner refused;
    refused.onEnd = [&](const NState*) {
        // Refuses only from here on, so that the follow-up is turned down and the machine falls
        // back to state 0, with a begin notice.
        refused.allowChanges = false;
        refused.machine.SetState(2, 100);
    };
    refused.machine.SetState(1, 0);
    refused.Step(10);
    EXPECT_EQ(refused.trace, (Trace { "begin 1 (0)", "end 1", "ask 1->2", "begin 0 (0)", "left 0" }));

    // A state set while one begins waits for the next update to begin.
    Owner replaced;
    replaced.onBegin = [&](const NState* state) {
        if (state->id == 1)
            replaced.machine.SetState(4, 100);
    };
    replaced.machine.SetState(1, 500);
    replaced.Step(10);
    replaced.Step(10);
    // The replaced state 1 gets no "end" notice, and the update that replaced it takes nothing
    // from the new state's 100.
    EXPECT_EQ(replaced.trace, (Trace { "begin 1 (500)", "ask 1->4", "left 100", "begin 4 (100)", "left 90" }));
}

TEST(NStateMachine, CountsWithoutAReceiver)
{
    NStateMachine machine;
    machine.SetState(5, 100);
    machine.Update(60);
    EXPECT_EQ(machine.GetState()->timeLeft, 40);
    // Uses up the remaining 40; the state ends on the update after that, with no receiver to tell.
    machine.Update(60);
    machine.Update(60);
    EXPECT_EQ(machine.GetState()->id, 0);
}

} // namespace
