#pragma once

#include <cstdint>

// One timed state of an NStateMachine. Ids are the owner's own; every id
// that is not above 0 means no state.
class NState {
public:
    virtual ~NState() = default;

    // Counts dt milliseconds off the time left, not below 0; a state without
    // time limit keeps its time.
    void Tick(int32_t dtMs);

    int32_t id = 0;
    int32_t timeLeft = 0;
    int32_t duration = 0;
    // The owner has been told that the state began.
    bool begun = true;
    bool noTimeLimit = false;
};
