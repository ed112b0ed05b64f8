#include "toolkit/machines/NStateMachine.h"

#include "toolkit/machines/IStatesReceiver.h"

namespace {

// A state without time limit shows this much time left, forever.
constexpr int32_t kUnlimitedTime = 100;

} // namespace

void NStateMachine::FillRequest(int32_t id, int32_t durationMs)
{
    requested.id = id;
    requested.noTimeLimit = durationMs == kNoTimeLimit;
    requested.duration = requested.noTimeLimit ? kUnlimitedTime : durationMs;
    requested.timeLeft = requested.duration;
    // No begin notice is ever sent for id 0.
    requested.begun = id == 0;
}

void NStateMachine::SetState(int32_t id, int32_t durationMs)
{
    FillRequest(id, durationMs);
    if (current.id > 0 && receiver && !receiver->CanChangeState(&current, &requested))
        return;
    current.id = requested.id;
    current.duration = requested.duration;
    current.timeLeft = requested.timeLeft;
    current.begun = requested.begun;
    current.noTimeLimit = requested.noTimeLimit;
}

void NStateMachine::Update(int32_t dtMs)
{
    if (current.id <= 0)
        return;
    if (!current.begun) {
        current.begun = true;
        if (receiver)
            receiver->OnStateBegin(&current);
        // A state set inside the notice begins on the next update; one set
        // to no state has nothing left to end.
        if (!current.begun || current.id <= 0)
            return;
    }
    if (current.timeLeft <= 0)
        EndState();
    else
        current.Tick(dtMs);
}

void NStateMachine::EndState()
{
    if (receiver)
        receiver->OnStateEnd(&current);
    if (current.timeLeft > 0)
        return;
    ResetToNoState();
    if (receiver)
        receiver->OnStateBegin(&current);
}

void NStateMachine::ResetToNoState()
{
    current.id = 0;
    current.timeLeft = 0;
    current.duration = 0;
    current.noTimeLimit = false;
    current.begun = true;
}

float NStateMachine::GetProgress() const
{
    if (current.id <= 0 || current.duration == 0)
        return 0.0f;
    return static_cast<float>(current.duration - current.timeLeft) / static_cast<float>(current.duration);
}
