/*
 * Passes id, sender and value to Event and keeps the text itself.
 */
#include "toolkit/events/CompleteEvent.h"

#include <utility>

CompleteEvent::CompleteEvent(int32_t id, EventPointer sender, std::string text, int32_t value)
    : Event(id, std::move(sender), value, nullptr), text(std::move(text))
{
}
