/*
 * Exercises the event manager through `manager`. It covers the order in which listeners of one
 * type are offered an event, and how a consuming listener ends a run. It also covers how queued
 * events wait for Tick, how ids and names are checked against the table of known types, and what
 * happens when listeners are added or removed while an event is being dispatched. Listeners from
 * MakeListener append their label to a shared EventLog when offered an event, so each test
 * compares the log with the expected run order. Each test that registers listeners removes them
 * again before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/EventManager.h"
#include "tests/events/RecordingListener.h"
#include "tests/events/SampleEvents.h"

namespace {

using EventSystem::EventManager;
using EventSystem::EventType;
using EventSystem::IEventListenerPtr;
using EventSystemTests::EventLog;
using EventSystemTests::EventManagerFixture;
using EventSystemTests::MakeListener;
using EventSystemTests::RecordingListener;
using EventSystemTests::SampleEvent;

using ListenerOrderTest = EventManagerFixture;

// Run order is built by insertion: the first listener stays last, and each later one goes just
// before the last entry. Traced: L1 gives [L1]; adding L2 gives [L2, L1]; adding L3 gives [L2, L3,
// L1]; adding L4 gives [L2, L3, L4, L1].
TEST_F(ListenerOrderTest, FirstAddedIsOfferedLast) {
    struct Case {
        EventType type;
        int listenerCount;
        EventLog expected;
    };
    const std::vector<Case> cases = {
        {EventType("Order.One"), 1, {"L1"}},
        {EventType("Order.Two"), 2, {"L2", "L1"}},
        {EventType("Order.Three"), 3, {"L2", "L3", "L1"}},
        {EventType("Order.Four"), 4, {"L2", "L3", "L4", "L1"}},
    };
    // Each case uses its own type name, so one case's listeners cannot be reached by another
    // case's dispatch.
    for (const auto& c : cases) {
        EventLog log;
        std::vector<IEventListenerPtr> added;
        for (int i = 1; i <= c.listenerCount; ++i) {
            added.push_back(MakeListener("L" + std::to_string(i), log));
            ASSERT_TRUE(manager.AddListenerCore(c.type, added.back()));
        }
        // No listener here consumes, so TriggerEvent offers the event to all of them and reports
        // false.
        EXPECT_FALSE(manager.TriggerEvent(SampleEvent(c.type))) << c.type.name;
        EXPECT_EQ(log, c.expected) << c.type.name;
        for (const auto& listener : added) {
            manager.RemoveListener(c.type, listener);
        }
        EXPECT_FALSE(manager.HasListeners(c.type));
    }
}

// With L1, L2 and L3 added, the run order is L2, L3, L1. L3 consumes, so L1 is never offered and
// TriggerEvent returns true.
TEST_F(ListenerOrderTest, ConsumingListenerStopsTheRun) {
    const EventType type("Order.Consume");
    EventLog log;
    auto l1 = MakeListener("L1", log);
    auto l2 = MakeListener("L2", log);
    auto l3 = MakeListener("L3", log, /*consumes=*/true);
    manager.AddListenerCore(type, l1);
    manager.AddListenerCore(type, l2);
    manager.AddListenerCore(type, l3);

    EXPECT_TRUE(manager.TriggerEvent(SampleEvent(type)));
    EXPECT_EQ(log, (EventLog{"L2", "L3"}));

    // The same order holds for queued events.
    log.clear();
    // QueueEvent returns true because the type has a listener; nothing is dispatched until Tick.
    EXPECT_TRUE(manager.QueueEvent(std::make_shared<SampleEvent>(type)));
    manager.Tick();
    EXPECT_EQ(log, (EventLog{"L2", "L3"}));

    for (const auto& l : {l1, l2, l3}) {
        manager.RemoveListener(type, l);
    }
}

// Adding the same pointer for the same type a second time returns false and leaves a single entry,
// so one trigger logs the label once.
TEST_F(ListenerOrderTest, SameListenerTwiceStandsOnce) {
    const EventType type("Order.Twice");
    EventLog log;
    auto listener = MakeListener("L", log);
    EXPECT_TRUE(manager.AddListenerCore(type, listener));
    EXPECT_FALSE(manager.AddListenerCore(type, listener));
    EXPECT_TRUE(manager.IsListenerRegistered(type, listener));
    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"L"}));
    manager.RemoveListener(type, listener);
    EXPECT_FALSE(manager.IsListenerRegistered(type, listener));
}

// A listener added during the dispatch of its id is put before the run's last
// entry: reached when the dispatch has not yet got there.
TEST_F(ListenerOrderTest, ListenerAddedDuringDispatch) {
    const EventType type("Order.AddedDuring");
    EventLog log;
    auto l1 = MakeListener("L1", log);
    auto l2 = MakeListener("L2", log);
    auto lateFromL2 = MakeListener("late2", log);
    auto lateFromL1 = MakeListener("late1", log);
    // L2 runs first in the order [L2, L1]. It adds late2 just before L1, which the dispatch has
    // not reached yet, so late2 is offered in this same run.
    l2->onEvent = [&](const EventSystem::IEvent&) { manager.AddListenerCore(type, lateFromL2); };
    // L1 is the last entry and is already running when it adds late1 just before itself. late1
    // therefore lies behind the dispatch and is not offered, so the log ends with L1.
    l1->onEvent = [&](const EventSystem::IEvent&) { manager.AddListenerCore(type, lateFromL1); };
    manager.AddListenerCore(type, l1);
    manager.AddListenerCore(type, l2);

    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"L2", "late2", "L1"}));

    // late1 and late2 stay registered after the run, so they must be removed as well.
    for (const auto& l : {l1, l2, lateFromL1, lateFromL2}) {
        manager.RemoveListener(type, l);
    }
}

using EventQueueTest = EventManagerFixture;

// QueueEvent refuses a type with no listener at queue time and lets go of the event at once, which
// the expired weak_ptr proves.
TEST_F(EventQueueTest, QueueWithoutListenerRefusesAndReleasesAtOnce) {
    const EventType type("Queue.Nobody");
    auto event = std::make_shared<SampleEvent>(type, 1, 1.0f, "x");
    std::weak_ptr<EventSystem::IEvent> watch = event;
    EXPECT_FALSE(manager.QueueEvent(std::move(event)));
    EXPECT_TRUE(watch.expired());

    // A listener added afterwards does not get it.
    EventLog log;
    auto listener = MakeListener("L", log);
    manager.AddListenerCore(type, listener);
    // Two ticks show that the refused event was never stored, not merely delayed.
    manager.Tick();
    manager.Tick();
    EXPECT_TRUE(log.empty());
    manager.RemoveListener(type, listener);
}

// The free functions SafeQueueEvent and SafeTickEventManager act on the same manager the listener
// is registered on, since the tick delivers to it.
TEST_F(EventQueueTest, SafeQueueEventOwnsTheEvent) {
    const EventType type("Queue.Owned");
    EventLog log;
    auto listener = MakeListener("L", log);
    manager.AddListenerCore(type, listener);

    // SafeQueueEvent takes a raw pointer. It returns true when the type has a listener, and false
    // for a type nobody listens to or for null.
    EXPECT_TRUE(EventSystem::SafeQueueEvent(new SampleEvent(type)));
    EXPECT_FALSE(EventSystem::SafeQueueEvent(new SampleEvent(EventType("Queue.Unheard"))));
    EXPECT_FALSE(EventSystem::SafeQueueEvent(nullptr));
    EXPECT_FALSE(manager.AddListenerCore(type, nullptr));
    // Queueing alone dispatches nothing; the log stays empty until the tick.
    EXPECT_TRUE(log.empty());
    EventSystem::SafeTickEventManager();
    EXPECT_EQ(log, (EventLog{"L"}));
    manager.RemoveListener(type, listener);
}

// One frame ticks twice: at its start and inside the logic's update. An event
// queued by a handler waits for the next tick, never the current one.
TEST_F(EventQueueTest, EventQueuedDuringATickWaitsForTheNextTick) {
    const EventType first("Queue.First");
    const EventType second("Queue.Second");
    const EventType third("Queue.Third");
    EventLog log;
    auto onFirst = MakeListener("first", log);
    auto onSecond = MakeListener("second", log);
    auto onThird = MakeListener("third", log);
    onFirst->onEvent = [&](const EventSystem::IEvent&) {
        EXPECT_TRUE(manager.QueueEvent(std::make_shared<SampleEvent>(second)));
    };
    onSecond->onEvent = [&](const EventSystem::IEvent&) {
        EXPECT_TRUE(manager.QueueEvent(std::make_shared<SampleEvent>(third)));
    };
    manager.AddListenerCore(first, onFirst);
    manager.AddListenerCore(second, onSecond);
    manager.AddListenerCore(third, onThird);

    // Traced: tick 1 delivers first, whose handler queues second; tick 2 delivers second, which
    // queues third; tick 3 delivers third. Each tick therefore adds exactly one label.
    manager.QueueEvent(std::make_shared<SampleEvent>(first));
    manager.Tick();  // frame 1, first tick
    EXPECT_EQ(log, (EventLog{"first"}));
    manager.Tick();  // frame 1, tick inside the logic's update
    EXPECT_EQ(log, (EventLog{"first", "second"}));
    manager.Tick();  // frame 2, first tick
    EXPECT_EQ(log, (EventLog{"first", "second", "third"}));

    manager.RemoveListener(first, onFirst);
    manager.RemoveListener(second, onSecond);
    manager.RemoveListener(third, onThird);
}

// Tick delivers queued events in the order they were queued and drops its hold on each one. watch
// tracks the last event queued, the one with id 3.
TEST_F(EventQueueTest, TickKeepsQueueOrderAndReleasesEvents) {
    const EventType type("Queue.Order");
    EventLog log;
    auto listener = MakeListener("L", log);
    std::vector<uint16_t> seen;
    listener->onEvent = [&](const EventSystem::IEvent& e) {
        // The handler reads the actor id from the event's record, so seen records the order of
        // delivery.
        seen.push_back(e.GetDataAs<EventSystemTests::SampleData>()->actorId);
    };
    manager.AddListenerCore(type, listener);

    std::weak_ptr<EventSystem::IEvent> watch;
    for (uint16_t id = 1; id <= 3; ++id) {
        auto event = std::make_shared<SampleEvent>(type, id, 0.0f, "");
        watch = event;
        manager.QueueEvent(std::move(event));
    }
    // The local pointer was moved into the queue, so before Tick the manager is the only owner
    // keeping the event alive.
    EXPECT_FALSE(watch.expired());
    manager.Tick();
    EXPECT_EQ(seen, (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_TRUE(watch.expired());
    manager.RemoveListener(type, listener);
}

using EventTypeTableTest = EventManagerFixture;

// Two names on one id: the same name in another letter case is accepted, a
// different name is refused everywhere.
TEST_F(EventTypeTableTest, CollidingNameIsRefused) {
    // All four types are built with sharedId as their id, which is how two different names meet on
    // one id.
    const uint32_t sharedId = 0x5EED0001u;
    const EventType known("XY", sharedId);
    const EventType otherCase("Xy", sharedId);
    const EventType clash("Other", sharedId);
    const EventType nameless(nullptr, sharedId);
    EventLog log;
    auto first = MakeListener("first", log);
    auto second = MakeListener("second", log);

    ASSERT_TRUE(manager.AddListenerCore(known, first));
    EXPECT_TRUE(manager.ValidateType(otherCase));
    EXPECT_TRUE(manager.AddListenerCore(otherCase, second));
    // Accepting the other-case name replaces the recorded name, so GetKnownType now returns "Xy".
    EXPECT_STREQ(manager.GetKnownType(sharedId).name, "Xy");

    EXPECT_FALSE(manager.ValidateType(clash));
    EXPECT_FALSE(manager.AddListenerCore(clash, MakeListener("clash", log)));
    EXPECT_FALSE(manager.QueueEvent(std::make_shared<SampleEvent>(clash)));
    EXPECT_FALSE(manager.TriggerEvent(SampleEvent(clash)));
    // The refused clash event was never queued, so the tick offers nothing and the log stays
    // empty.
    manager.Tick();
    EXPECT_TRUE(log.empty());

    // A type read off the network carries only the id and is dispatched.
    EXPECT_FALSE(manager.TriggerEvent(SampleEvent(nameless)));
    // The nameless event reaches both listeners added under "XY" and "Xy", first-added last. No
    // one consumes, so the trigger returns false.
    EXPECT_EQ(log, (EventLog{"second", "first"}));
    // ... and does not wipe out the name recorded for the id.
    auto third = MakeListener("third", log);
    // A listener added under a null name joins the list of the same id.
    EXPECT_TRUE(manager.AddListenerCore(nameless, third));
    EXPECT_STREQ(manager.GetKnownType(sharedId).name, "Xy");
    EXPECT_FALSE(manager.ValidateType(clash));

    for (const auto& l : {first, second, third}) {
        manager.RemoveListener(known, l);
    }
    EXPECT_STREQ(manager.GetKnownType(sharedId).name, "Xy");  // known types stay
}

TEST_F(EventTypeTableTest, UnknownIdGivesEmptyType) {
    // SafeGetEventType on an id that no type has used returns an empty type: a null name and id 0,
    // not the requested id.
    const EventType unknown = EventSystem::SafeGetEventType(0x5EED0002u);
    EXPECT_EQ(unknown.name, nullptr);
    EXPECT_EQ(unknown.id, 0u);
}

using RemovalDuringDispatchTest = EventManagerFixture;

// Listeners under one id: L2, L3, L4, L1 in run order. Each case names who
// removes whom while the event is being offered.
TEST_F(RemovalDuringDispatchTest, RemovedListenerIsOfferedNothingMore) {
    struct Case {
        const char* name;
        int remover;  // 1..4
        std::vector<int> removed;
        EventLog expectedFirst;
        EventLog expectedSecond;
    };
    // Traces against the order L2, L3, L4, L1. Self: L2 removes itself after being offered, so the
    // first run is full and the second lacks L2. Next: L2 removes L3 before the run reaches it, so
    // L3 is missed in both runs. Last: L3 removes L1, the final entry. All: L2 removes everyone,
    // so nothing follows it and the second run is empty. Earlier: L4 removes L2, which was already
    // passed.
    const std::vector<Case> cases = {
        {"Removal.Self", 2, {2}, {"L2", "L3", "L4", "L1"}, {"L3", "L4", "L1"}},
        {"Removal.Next", 2, {3}, {"L2", "L4", "L1"}, {"L2", "L4", "L1"}},
        {"Removal.Last", 3, {1}, {"L2", "L3", "L4"}, {"L2", "L3", "L4"}},
        {"Removal.All", 2, {1, 2, 3, 4}, {"L2"}, {}},
        {"Removal.Earlier", 4, {2}, {"L2", "L3", "L4", "L1"}, {"L3", "L4", "L1"}},
    };
    for (const auto& c : cases) {
        const EventType type(c.name);
        EventLog log;
        std::vector<std::shared_ptr<RecordingListener>> listeners;
        for (int i = 1; i <= 4; ++i) {
            listeners.push_back(MakeListener("L" + std::to_string(i), log));
            manager.AddListenerCore(type, listeners.back());
        }
        // done makes the removals happen only on the first trigger. On the second trigger, a
        // remover that is still registered only logs.
        bool done = false;
        listeners[c.remover - 1]->onEvent = [&](const EventSystem::IEvent&) {
            if (done) {
                return;
            }
            done = true;
            for (int index : c.removed) {
                manager.RemoveListener(type, listeners[index - 1]);
            }
        };
        // The weak_ptr lets the test see whether anything besides its own vector still owns the
        // first removed listener.
        std::weak_ptr<RecordingListener> firstRemoved = listeners[c.removed.front() - 1];

        manager.TriggerEvent(SampleEvent(type));
        EXPECT_EQ(log, c.expectedFirst) << c.name;
        log.clear();
        manager.TriggerEvent(SampleEvent(type));
        EXPECT_EQ(log, c.expectedSecond) << c.name;

        // Once the dispatch is over, the manager holds nothing of the removed.
        listeners[c.removed.front() - 1].reset();
        EXPECT_TRUE(firstRemoved.expired()) << c.name;
        for (const auto& l : listeners) {
            if (l) {
                manager.RemoveListener(type, l);
            }
        }
        EXPECT_FALSE(manager.HasListeners(type)) << c.name;
    }
}

// A handler triggers a second event of the same id, and the inner dispatch
// removes listeners; the outer dispatch must carry on safely.
TEST_F(RemovalDuringDispatchTest, NestedDispatchDefersTheEraseToTheOutermost) {
    const EventType type("Removal.Nested");
    EventLog log;
    auto l1 = MakeListener("L1", log);
    auto l2 = MakeListener("L2", log);
    auto l3 = MakeListener("L3", log);
    int depth = 0;
    // depth lets only the first call of L2 start the inner trigger, so the nesting is exactly one
    // level deep.
    l2->onEvent = [&](const EventSystem::IEvent&) {
        if (depth++ == 0) {
            manager.TriggerEvent(SampleEvent(type));
        }
    };
    // L3 removes L2 and itself during the inner run, while the outer run is still standing on L2.
    l3->onEvent = [&](const EventSystem::IEvent&) {
        manager.RemoveListener(type, l2);
        manager.RemoveListener(type, l3);
    };
    manager.AddListenerCore(type, l1);
    manager.AddListenerCore(type, l2);
    manager.AddListenerCore(type, l3);

    manager.TriggerEvent(SampleEvent(type));
    // Outer: L2 (inner: L2, L3 removes L2 and L3, L1), then L1.
    EXPECT_EQ(log, (EventLog{"L2", "L2", "L3", "L1", "L1"}));
    // After both runs end, only L1 remains registered.
    EXPECT_FALSE(manager.IsListenerRegistered(type, l2));
    EXPECT_TRUE(manager.IsListenerRegistered(type, l1));

    // Removed and added back during one dispatch: stands once, at the new place.
    l1->onEvent = [&](const EventSystem::IEvent&) {
        // L1 is the only entry. Removing and re-adding it mid-run must not offer it a second time
        // in the same run, so each of the two triggers logs L1 once.
        manager.RemoveListener(type, l1);
        manager.AddListenerCore(type, l1);
    };
    log.clear();
    manager.TriggerEvent(SampleEvent(type));
    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"L1", "L1"}));
    l1->onEvent = nullptr;
    manager.RemoveListener(type, l1);
    EXPECT_FALSE(manager.HasListeners(type));
}

}  // namespace
