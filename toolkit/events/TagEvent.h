#pragma once

#include "toolkit/events/Event.h"

#include <string>

// An event carrying an item's tag. Its extra is always null. Listeners tell
// it from a CompleteEvent by its class.
class TagEvent : public Event {
public:
    TagEvent(int32_t id, EventPointer sender, std::string tag, int32_t value);

    const std::string& GetTag() const { return tag; }

private:
    std::string tag;
};
