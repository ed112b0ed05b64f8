#pragma once

#include "toolkit/machines/NState.h"

#include <cstdint>

class IStatesReceiver;

// One current state with its remaining time, counted down by Update. A state
// begins (OnStateBegin) on the first update after it was set, and that update
// already counts; its end notice comes on the update after the one that
// brought its time to 0. Main thread only.
class NStateMachine {
public:
    static constexpr int32_t kNoTimeLimit = -1;

    NStateMachine() = default;
    virtual ~NStateMachine() = default;

    // Not owned. Without one the machine still counts, tells nobody and lets
    // every change through.
    void SetReceiver(IStatesReceiver* stateReceiver) { receiver = stateReceiver; }
    // Requests a state of durationMs, or kNoTimeLimit; a running state (id
    // above 0) is replaced only when the receiver allows it.
    void SetState(int32_t id, int32_t durationMs);
    void Update(int32_t dtMs);
    const NState* GetState() const { return &current; }
    // The part of the current state's duration already spent, 0..1; 0 with
    // no state or a duration of 0.
    float GetProgress() const;

private:
    void FillRequest(int32_t id, int32_t durationMs);
    void EndState();
    void ResetToNoState();

    NState current;
    NState requested;
    IStatesReceiver* receiver = nullptr;
};
