#pragma once

class Event;

// Anything that reacts to game events: the boards, the head-up display and
// the per-level managers. It looks at the id and ignores what is not its.
class EventListener {
public:
    virtual ~EventListener() = default;
    // Once per delivered event; the event lives only during the call.
    virtual void OnEvent(Event* event) { (void)event; }
};
