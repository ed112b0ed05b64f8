/*
 * Finds an event's text by its run-time type, so listeners can match it against item tags without
 * knowing the event class.
 */
#include "game/logic/companions/EventTextOf.h"

#include "toolkit/events/CompleteEvent.h"
#include "toolkit/events/TagEvent.h"

std::string EventTextOf(const Event& event)
{
    if (const auto* tagged = dynamic_cast<const TagEvent*>(&event))
        return tagged->GetTag();
    if (const auto* complete = dynamic_cast<const CompleteEvent*>(&event))
        return complete->GetText();
    return {};
}
