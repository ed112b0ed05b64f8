#pragma once

class NState;

// The owner of an NStateMachine: told when a state begins and when its time
// has run out, and asked before a running state is replaced. It may set the
// machine's state from inside any of the three.
class IStatesReceiver {
public:
    virtual ~IStatesReceiver() = default;
    // Also called with the no-state record (id 0) when a state ran out and
    // no follow-up with time was set.
    virtual void OnStateBegin(const NState* state) { (void)state; }
    virtual void OnStateEnd(const NState* state) { (void)state; }
    // False keeps the running state and forgets the request.
    virtual bool CanChangeState(const NState* current, const NState* requested)
    {
        (void)current;
        (void)requested;
        return true;
    }
};
