#pragma once

#include "toolkit/events/EventPointer.h"

#include <cstdint>

// One posted game event: its number (GameEventIds.h), the object that posted
// it, a number whose meaning the id sets, and an extra object. Made by the
// EventsManager, held by counted pointers and destroyed after delivery.
class Event {
public:
    Event(int32_t id, EventPointer sender, int32_t value, EventPointer extra);
    virtual ~Event();

    int32_t GetId() const { return id; }
    void* GetSender() const { return sender.Get(); }
    int32_t GetValue() const { return value; }
    void* GetExtra() const { return extra.Get(); }
    // The sender or extra as the counted pointer it was posted with (see
    // EventPointer); a listener that keeps the object past OnEvent copies it.
    template <typename T>
    counted::ptr<T> GetHeldSender() const
    {
        return sender.Held<T>();
    }
    template <typename T>
    counted::ptr<T> GetHeldExtra() const
    {
        return extra.Held<T>();
    }

private:
    int32_t id;
    EventPointer sender;
    int32_t value;
    EventPointer extra;
};
