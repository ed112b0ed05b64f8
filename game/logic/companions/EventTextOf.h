#pragma once

#include <string>

class Event;

// The name an event carries: a TagEvent's tag or a CompleteEvent's text;
// empty for a plain event.
std::string EventTextOf(const Event& event);
