/*
 * Moves both pointers in, so a counted reference is handed over uncopied.
 */
#include "toolkit/events/Event.h"

#include <utility>

Event::Event(int32_t id, EventPointer sender, int32_t value, EventPointer extra)
    : id(id), sender(std::move(sender)), value(value), extra(std::move(extra))
{
}

Event::~Event() = default;
