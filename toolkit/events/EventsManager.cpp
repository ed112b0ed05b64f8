#include "toolkit/events/EventsManager.h"

#include "toolkit/events/CompleteEvent.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/TagEvent.h"

#include <algorithm>
#include <utility>

namespace {

// Owns the single manager; it lives until the process ends.
counted::ptr<EventsManager> instance;

} // namespace

EventsManager::EventsManager()
{
    instance.Release();
    instance = this;
}

EventsManager::~EventsManager() = default;

EventsManager* EventsManager::Instance()
{
    return instance.operator->();
}

void EventsManager::Leave(EventListener* listener)
{
    if (instance.IsValid())
        instance->RemoveListener(listener);
}

void EventsManager::AddListener(EventListener* listener)
{
    listeners.push_back(listener);
}

void EventsManager::RemoveListener(EventListener* listener)
{
    // Emptied in place while a delivery walks the list, dropped afterwards.
    for (EventListener*& entry : listeners)
        if (entry == listener)
            entry = nullptr;
    if (!delivering)
        DropRemovedListeners();
}

bool EventsManager::HasListener(const EventListener* listener) const
{
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

void EventsManager::DropRemovedListeners()
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
}

void EventsManager::PostEvent(int32_t id, EventPointer sender, int32_t value, EventPointer extra)
{
    Post(new Event(id, std::move(sender), value, std::move(extra)));
}

void EventsManager::PostCompleteEvent(int32_t id, EventPointer sender, std::string text, int32_t value)
{
    Post(new CompleteEvent(id, std::move(sender), std::move(text), value));
}

void EventsManager::PostTagEvent(int32_t id, EventPointer sender, std::string tag, int32_t value)
{
    Post(new TagEvent(id, std::move(sender), std::move(tag), value));
}

void EventsManager::Post(Event* event)
{
    queue.emplace_back(event);
}

void EventsManager::ProcessEvents()
{
    if (delivering || queue.empty())
        return;
    // From here on, what listeners post lands in the emptied queue and waits
    // for the next call.
    workList.swap(queue);
    queue.clear();
    delivering = true;
    clearedWhileDelivering = false;
    size_t next = 0;
    try {
        while (next < workList.size() && !clearedWhileDelivering) {
            counted::ptr<Event> event = workList[next];
            next++;
            Deliver(event.operator->());
        }
    } catch (...) {
        // A listener that throws (the board catches empty-pointer errors per
        // tick) must not cost the other events of the pass: they go first
        // next time.
        Requeue(next);
        throw;
    }
    delivering = false;
    workList.clear();
    DropRemovedListeners();
}

void EventsManager::Deliver(Event* event)
{
    // Listeners added meanwhile hear the later events, not this one; the
    // vector is read afresh because adding may move it.
    const size_t count = listeners.size();
    for (size_t i = 0; i < count && i < listeners.size(); i++)
        if (listeners[i])
            listeners[i]->OnEvent(event);
}

void EventsManager::Requeue(size_t firstUndelivered)
{
    delivering = false;
    DropRemovedListeners();
    if (!clearedWhileDelivering && firstUndelivered < workList.size())
        queue.insert(queue.begin(), workList.begin() + static_cast<std::ptrdiff_t>(firstUndelivered), workList.end());
    workList.clear();
}

void EventsManager::Clear()
{
    listeners.clear();
    queue.clear();
    // The work list is being walked: the delivery loop stops and empties it.
    if (delivering)
        clearedWhileDelivering = true;
    else
        workList.clear();
}

namespace testing {

void DropEventsManager()
{
    instance.Release();
}

} // namespace testing
