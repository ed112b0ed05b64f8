/*
 * Exercises the event queue end to end: posted events wait in the manager until ProcessEvents
 * hands each one to the registered listeners. Recorders of one test write "name:id" into a shared
 * log, so a single vector shows the order across events and listeners. Their react hook posts,
 * adds, removes, clears or throws in the middle of a delivery, which is where most of the rules
 * checked here apply. The later tests cover the single current manager and the lifetime of counted
 * items carried by events.
 */
#include "toolkit/events/CompleteEvent.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "toolkit/events/TagEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a listener heard: its name and the event's id.
using Log = std::vector<std::string>;

class Recorder : public EventListener {
public:
    Recorder(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void OnEvent(Event* event) override
    {
        // Logged before reacting, so the entry stands even when react throws: the throwing test
        // still finds "a:2".
        log.push_back(name + ":" + std::to_string(event->GetId()));
        if (react)
            react(event);
    }

    std::string name;
    Log& log;
    // Empty by default, in which case the recorder only logs.
    std::function<void(Event*)> react;
};

class EventsManagerTest : public ::testing::Test {
protected:
    // Held as a plain pointer because the class itself owns the current manager: making another
    // one deletes it, and TearDown drops it. A test must not delete it.
    void SetUp() override { events = new EventsManager(); }
    // By now the recorders local to the test are destroyed while the manager may still hold their
    // addresses, so dropping it must not call them.
    void TearDown() override { testing::DropEventsManager(); }

    EventsManager* events = nullptr;
    Log log;
};

TEST_F(EventsManagerTest, DeliversInPostingOrderThenRegistrationOrder)
{
    Recorder first("a", log);
    Recorder second("b", log);
    events->AddListener(&first);
    events->AddListener(&second);
    events->PostEvent(9, nullptr, 0);
    events->PostEvent(18, nullptr, 0);
    events->ProcessEvents();
    // Events are the outer loop and listeners the inner one: both hear 9 before either hears 18.
    EXPECT_EQ(log, (Log { "a:9", "b:9", "a:18", "b:18" }));
    EXPECT_EQ(events->GetQueuedCount(), 0u);

    log.clear();
    events->ProcessEvents();
    EXPECT_TRUE(log.empty()) << "an empty queue calls no listener";
}

TEST_F(EventsManagerTest, EventsCarryTheirFieldsAndClass)
{
    int sender = 0;
    int extra = 0;
    // One check for each event posted below, in posting order.
    std::vector<std::function<void(Event*)>> checks = {
        [&](Event* e) {
            EXPECT_EQ(e->GetSender(), &sender);
            EXPECT_EQ(e->GetValue(), 42);
            EXPECT_EQ(e->GetExtra(), &extra);
            EXPECT_EQ(dynamic_cast<TagEvent*>(e), nullptr);
        },
        [&](Event* e) {
            auto* complete = dynamic_cast<CompleteEvent*>(e);
            // Inside a lambda ASSERT_NE leaves only that lambda: it protects the lines using the
            // pointer, and the remaining events are still delivered and checked.
            ASSERT_NE(complete, nullptr);
            EXPECT_EQ(complete->GetText(), "house");
            EXPECT_EQ(e->GetValue(), 3);
            EXPECT_EQ(e->GetExtra(), nullptr);
        },
        [&](Event* e) {
            auto* tag = dynamic_cast<TagEvent*>(e);
            ASSERT_NE(tag, nullptr);
            EXPECT_EQ(tag->GetTag(), "");
            EXPECT_EQ(dynamic_cast<CompleteEvent*>(e), nullptr);
            EXPECT_EQ(e->GetExtra(), nullptr);
        },
    };
    size_t seen = 0;
    Recorder listener("a", log);
    // The at() call would throw on a fourth event instead of reading past the list.
    listener.react = [&](Event* e) { checks.at(seen++)(e); };
    events->AddListener(&listener);
    events->PostEvent(GameEventId::kArtefactTaken, &sender, 42, &extra);
    events->PostCompleteEvent(GameEventId::kBuildingUpgraded, &sender, "house", 3);
    events->PostTagEvent(GameEventId::kItemAccessible, &sender, "", 0);
    events->ProcessEvents();
    // Without this count, events that never arrived would leave their checks unrun and the test
    // green.
    EXPECT_EQ(seen, 3u);
}

TEST_F(EventsManagerTest, PostingDuringDeliveryWaitsForTheNextPass)
{
    Recorder listener("a", log);
    // Only event 1 posts, so event 3 starts no further chain.
    listener.react = [&](Event* e) {
        if (e->GetId() == 1)
            events->PostEvent(3, nullptr, 0);
    };
    events->AddListener(&listener);
    events->PostEvent(1, nullptr, 0);
    events->PostEvent(2, nullptr, 0);
    events->ProcessEvents();
    // Event 3 was queued while 1 was being delivered, yet the pass stops after 2: it covers just
    // the events waiting when it began.
    EXPECT_EQ(log, (Log { "a:1", "a:2" }));
    events->ProcessEvents();
    EXPECT_EQ(log, (Log { "a:1", "a:2", "a:3" }));
}

TEST_F(EventsManagerTest, ListenersAddedDuringDeliveryHearOnlyLaterEvents)
{
    // Enough late listeners to make the vector grow under the walk.
    std::vector<std::unique_ptr<Recorder>> late;
    Recorder first("a", log);
    first.react = [&](Event* e) {
        // Reacting to event 2 alone adds the twenty listeners once, with event 1 before and event
        // 3 after to compare.
        if (e->GetId() != 2)
            return;
        for (int i = 0; i < 20; i++) {
            late.push_back(std::make_unique<Recorder>("late" + std::to_string(i), log));
            // The manager is given a bare address. The recorder lives on the heap, so that address
            // holds while the list of owners grows.
            events->AddListener(late.back().get());
        }
    };
    events->AddListener(&first);
    for (int id = 1; id <= 3; id++)
        events->PostEvent(id, nullptr, 0);
    events->ProcessEvents();
    // Event 1 and event 2 are heard by the first listener alone, event 3 by it and the twenty late
    // ones: 1 + 1 + 21 = 23. It is an assertion because the lines below index into the log.
    ASSERT_EQ(log.size(), 1u + 1u + 21u);
    EXPECT_EQ(log[0], "a:1");
    EXPECT_EQ(log[1], "a:2");
    EXPECT_EQ(log[2], "a:3");
    EXPECT_EQ(log[3], "late0:3");
    EXPECT_EQ(log.back(), "late19:3");
}

TEST_F(EventsManagerTest, ATwiceRegisteredListenerHearsTwice)
{
    Recorder listener("a", log);
    events->AddListener(&listener);
    events->AddListener(&listener);
    events->PostEvent(5, nullptr, 0);
    events->ProcessEvents();
    // Registrations are not merged: each one brings its own call.
    EXPECT_EQ(log, (Log { "a:5", "a:5" }));
}

TEST_F(EventsManagerTest, RemovedListenersHearNothingMoreEvenMidDelivery)
{
    Recorder first("a", log);
    auto second = std::make_unique<Recorder>("b", log);
    Recorder third("c", log);
    events->AddListener(&first);
    events->AddListener(second.get());
    // Registered twice on purpose, to see that one removal takes out both entries.
    events->AddListener(second.get());
    events->AddListener(&third);
    // The first listener removes the second during the pass (as a board
    // destroyed by an event would leave).
    first.react = [&](Event*) {
        // Removal comes before destruction, as the manager would otherwise keep a dangling
        // address. At event 6 the pointer is already null, so this also removes a listener that is
        // not there, which changes nothing.
        events->RemoveListener(second.get());
        second.reset();
    };
    events->PostEvent(5, nullptr, 0);
    events->PostEvent(6, nullptr, 0);
    events->ProcessEvents();
    // The removed listener misses even event 5, which was under way, and the one registered after
    // it is not skipped when the entries before it go.
    EXPECT_EQ(log, (Log { "a:5", "c:5", "a:6", "c:6" }));
    // Four registrations less the two of the second listener.
    EXPECT_EQ(events->GetListenerCount(), 2u);
    EXPECT_TRUE(events->HasListener(&third));
    events->RemoveListener(&third);
    EXPECT_FALSE(events->HasListener(&third));
}

TEST_F(EventsManagerTest, ClearDropsListenersAndQueuedEvents)
{
    Recorder listener("a", log);
    events->AddListener(&listener);
    events->PostEvent(5, nullptr, 0);
    events->Clear();
    EXPECT_EQ(events->GetQueuedCount(), 0u);
    EXPECT_EQ(events->GetListenerCount(), 0u);
    // Registered again so that an event 5 surviving the clearing would show up in the log.
    events->AddListener(&listener);
    events->ProcessEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsManagerTest, ClearFromAListenerEndsThePass)
{
    Recorder first("a", log);
    Recorder second("b", log);
    // Clears while event 1 is being delivered, then fills the manager anew from the same call.
    first.react = [&](Event* e) {
        if (e->GetId() == 1) {
            events->Clear();
            events->AddListener(&second);
            events->PostEvent(83, nullptr, 0);
        }
    };
    events->AddListener(&first);
    events->AddListener(&second);
    events->PostEvent(1, nullptr, 0);
    events->PostEvent(2, nullptr, 0);
    events->ProcessEvents();
    // The second listener was registered before and again after the clearing, yet does not hear
    // event 1, and event 2 is gone.
    EXPECT_EQ(log, (Log { "a:1" }));
    events->ProcessEvents();
    EXPECT_EQ(log, (Log { "a:1", "b:83" })) << "what was posted after the clearing is kept";
}

TEST_F(EventsManagerTest, ProcessingFromAListenerDoesNothing)
{
    Recorder listener("a", log);
    // Called with a pass already running, so it returns at once and the outer pass goes on to
    // event 2. Each event is logged once.
    listener.react = [&](Event*) { events->ProcessEvents(); };
    events->AddListener(&listener);
    events->PostEvent(1, nullptr, 0);
    events->PostEvent(2, nullptr, 0);
    events->ProcessEvents();
    EXPECT_EQ(log, (Log { "a:1", "a:2" }));
}

TEST_F(EventsManagerTest, EventsAfterAThrowingListenerComeNextPass)
{
    Recorder listener("a", log);
    // Event 2 posts a follow-up and then throws, leaving event 3 undelivered and 9 queued behind
    // it.
    listener.react = [&](Event* e) {
        if (e->GetId() == 2) {
            events->PostEvent(9, nullptr, 0);
            throw new counted::NullPointerException();
        }
    };
    events->AddListener(&listener);
    for (int id = 1; id <= 3; id++)
        events->PostEvent(id, nullptr, 0);
    try {
        events->ProcessEvents();
        ADD_FAILURE() << "the listener's exception must reach the tick";
    } catch (counted::NullPointerException* exception) {
        // The exception is thrown as a pointer to a new object, so whoever catches it has to
        // delete it.
        delete exception;
    }
    listener.react = nullptr;
    // This pass also proves that the throw did not leave the manager marked as delivering, or the
    // call would do nothing. Event 2 is not repeated, and the leftover 3 comes before 9.
    events->ProcessEvents();
    EXPECT_EQ(log, (Log { "a:1", "a:2", "a:3", "a:9" }));
}

// Does without the fixture, whose SetUp would already have made a manager.
TEST(EventsManagerInstance, IsTheLastMadeAndThrowsWhenNone)
{
    testing::DropEventsManager();
    try {
        EventsManager::Instance();
        ADD_FAILURE() << "no manager exists";
    } catch (counted::NullPointerException* exception) {
        delete exception;
    }
    auto* first = new EventsManager();
    EXPECT_EQ(EventsManager::Instance(), first);
    auto* second = new EventsManager(); // the first is deleted here
    EXPECT_EQ(EventsManager::Instance(), second);
    testing::DropEventsManager();
}

// An item of the board as its owners hold it: by counted pointer.
struct Item {
    // The counter lives outside the item, so it can be read after the item is destroyed.
    explicit Item(int& deaths) : deaths(deaths) {}
    ~Item() { deaths++; }
    int& deaths;
    std::string subtype = "stones";
};

TEST_F(EventsManagerTest, ACountedItemOutlivesItsRemovalUntilDelivered)
{
    int deaths = 0;
    counted::ptr<Item> obstacle(new Item(deaths));
    // Declared outside the listener, so the reference taken during delivery outlasts the event.
    counted::ptr<Item> kept;
    Recorder level("level", log);
    level.react = [&](Event* e) {
        // Removed in the posting tick, still readable a tick later.
        auto* item = static_cast<Item*>(e->GetExtra());
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(item->subtype, "stones");
        // Unlike the bare pointer from GetExtra, this is a counted reference that keeps the item
        // alive once the event is gone.
        kept = e->GetHeldExtra<Item>();
        EXPECT_FALSE(e->GetHeldExtra<int>().IsValid()) << "held as an Item, not as an int";
    };
    events->AddListener(&level);
    // Given a counted pointer, the event holds a reference of its own, which is then the only one
    // left after the Reset below.
    events->PostEvent(GameEventId::kStonesObstacleCleared, nullptr, 0, obstacle);
    obstacle.Reset(); // the board applies the removal at the end of the tick
    EXPECT_EQ(deaths, 0);
    events->ProcessEvents();
    EXPECT_EQ(log, (Log { "level:27" }));
    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(deaths, 0) << "the listener kept a reference";
    // The last reference goes here: the event's own was released after delivery.
    kept.Reset();
    EXPECT_EQ(deaths, 1);

    // Events dropped undelivered let go of their items too.
    counted::ptr<Item> animal(new Item(deaths));
    // This overload takes the item in second place. The queued event again holds the only
    // reference after the Reset, so Clear raises the count from 1 to 2.
    events->PostEvent(GameEventId::kAnimalLeft, animal, 0);
    animal.Reset();
    events->Clear();
    EXPECT_EQ(deaths, 2);
}

} // namespace
