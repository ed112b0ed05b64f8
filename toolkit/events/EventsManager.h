#pragma once

#include "framework/util/CountedPtr.h"
#include "toolkit/events/Event.h"

#include <cstdint>
#include <string>
#include <vector>

class EventListener;

// The one queue of game events: any object posts while a tick runs, and once
// per board tick ProcessEvents hands the whole queue, in posting order, to
// every listener in registration order. Main thread only.
class EventsManager {
public:
    // Registers the new manager as the single instance; the instance pointer
    // owns it, so it must be made with new (it replaces, and so deletes, any
    // earlier instance).
    EventsManager();
    virtual ~EventsManager();
    EventsManager(const EventsManager&) = delete;
    EventsManager& operator=(const EventsManager&) = delete;

    // Never null: throws counted::NullPointerException* while none exists.
    static EventsManager* Instance();

    // Not owned, never checked for doubles (a listener added twice hears
    // everything twice).
    void AddListener(EventListener* listener);
    // Every registration of the listener ends; safe during a delivery (the
    // listener hears nothing more). An object that dies before the next
    // Clear must leave this way.
    void RemoveListener(EventListener* listener);
    // RemoveListener on the manager if one exists: for destructors, which
    // may run after the manager is gone.
    static void Leave(EventListener* listener);
    bool HasListener(const EventListener* listener) const;
    void PostEvent(int32_t id, EventPointer sender, int32_t value, EventPointer extra = nullptr);
    // Note the order: the string comes before the value.
    void PostCompleteEvent(int32_t id, EventPointer sender, std::string text, int32_t value);
    void PostTagEvent(int32_t id, EventPointer sender, std::string tag, int32_t value);
    // Events posted while this runs wait for the next call; a call from
    // inside a listener does nothing.
    void ProcessEvents();
    // Drops every listener and every queued event undelivered. Called from a
    // listener, it also ends the delivery under way.
    void Clear();

    size_t GetQueuedCount() const { return queue.size(); }
    size_t GetListenerCount() const { return listeners.size(); }

private:
    void Post(Event* event);
    void Deliver(Event* event);
    void Requeue(size_t firstUndelivered);
    void DropRemovedListeners();

    std::vector<EventListener*> listeners;
    std::vector<counted::ptr<Event>> queue;
    std::vector<counted::ptr<Event>> workList;
    bool delivering = false;
    bool clearedWhileDelivering = false;
};

namespace testing {
// Leaves the process without a manager, as before the game made one.
void DropEventsManager();
} // namespace testing
