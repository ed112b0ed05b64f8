#pragma once

#include "toolkit/events/Event.h"

#include <string>

// An event about something named: as a rule the tag or template name of an
// item. Its extra is always null.
class CompleteEvent : public Event {
public:
    CompleteEvent(int32_t id, EventPointer sender, std::string text, int32_t value);

    const std::string& GetText() const { return text; }

private:
    std::string text;
};
