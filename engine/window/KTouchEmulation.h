#pragma once

#include "engine/window/EngineEvent.h"

// Turns the window's mouse events into touch events while a window's touch
// emulation is on. One process-wide state, shared by whichever window has
// emulation on; switching emulation off or on does not reset it.

// Called for every event record before it goes to the event callback; may
// rewrite the record (to a touch, or to 0: nothing delivered) and may send
// extra records to the callback.
void emulateTouchFromMouse(EngineEvent* event, KEventCallback callback);
// Called after the callback accepted the record: sends the synthetic mouse
// events that belong to it.
void flushTouchEvents(const EngineEvent* event, KEventCallback callback);
// Called at every frame flip with the milliseconds since the previous one:
// sends the delayed release once its 20 ms have passed.
void tickTouchLeave(uint32_t elapsedMs, KEventCallback callback);

namespace ktesting {
// Back to the state at program start.
void resetTouchEmulation();
} // namespace ktesting
