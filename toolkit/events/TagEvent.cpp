/*
 * Extends Event with a tag; the extra is null.
 */
#include "toolkit/events/TagEvent.h"

#include <utility>

TagEvent::TagEvent(int32_t id, EventPointer sender, std::string tag, int32_t value)
    : Event(id, std::move(sender), value, nullptr), tag(std::move(tag))
{
}
