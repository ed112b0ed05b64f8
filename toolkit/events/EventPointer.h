#pragma once

#include "framework/util/CountedPtr.h"

#include <any>
#include <cstddef>

// A sender or extra pointer on its way into an event. A plain pointer is
// carried as it is: its object must outlive the queue (the board, managers,
// widgets and dialogs do: the queue is cleared before they go). A counted
// pointer is carried with one reference, so an item removed in the tick
// that posted about it is still alive when the event is delivered a tick
// later; the reference goes with the event.
class EventPointer {
public:
    EventPointer() = default;
    EventPointer(std::nullptr_t) {}
    template <typename T>
    EventPointer(T* object) : raw(const_cast<void*>(static_cast<const void*>(object)))
    {
    }
    template <typename T>
    EventPointer(const counted::ptr<T>& object)
    {
        if (object.IsValid()) {
            raw = const_cast<void*>(static_cast<const void*>(object.operator->()));
            hold = object;
        }
    }

    void* Get() const { return raw; }
    // The counted pointer it came as, or empty when it came plain, empty, or
    // as a counted pointer of another class than T.
    template <typename T>
    counted::ptr<T> Held() const
    {
        if (const auto* held = std::any_cast<counted::ptr<T>>(&hold))
            return *held;
        return {};
    }

private:
    void* raw = nullptr;
    std::any hold;
};
