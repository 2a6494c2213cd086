/*
 * Checks EventRegistry, a per-object table that binds member functions to event types and is
 * offered events in the manager's listener order. Owner binds its own OnEvent or OnOtherEvent
 * through BindHandler, and a true return from a handler ends the run. A registry leaves the
 * manager when its owner is destroyed or when RemoveRegistry is called, including in the middle of
 * a dispatch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "events/EventManager.h"
#include "events/EventRegistry.h"
#include "tests/events/RecordingListener.h"
#include "tests/events/SampleEvents.h"

namespace {

using EventSystem::BindHandler;
using EventSystem::EventManager;
using EventSystem::EventRegistry;
using EventSystem::EventType;
using EventSystem::IEvent;
using EventSystemTests::EventLog;
using EventSystemTests::EventManagerFixture;
using EventSystemTests::SampleEvent;

// A listening class as the game writes them: it owns a registry and binds
// its own members into it.
class Owner {
public:
    // log is held by reference, so it must outlive the Owner.
    Owner(std::string label, EventLog& log, bool consumes = false)
        : label(std::move(label)), log(log), consumes(consumes) {}

    bool Bind(const EventType& type) { return BindHandler(registry, type, *this, &Owner::OnEvent); }
    bool BindOther(const EventType& type) {
        return BindHandler(registry, type, *this, &Owner::OnOtherEvent);
    }

    // The return value says whether the event is consumed; true stops the manager from offering it
    // to later registries.
    bool OnEvent(const IEvent&) {
        log.push_back(label);
        if (onEvent) {
            onEvent();
        }
        return consumes;
    }
    bool OnOtherEvent(const IEvent&) {
        log.push_back(label + "-other");
        return consumes;
    }

    EventRegistry registry;
    // An optional hook run after logging, which the tests use to act from inside a dispatch.
    std::function<void()> onEvent;

private:
    std::string label;
    EventLog& log;
    bool consumes;
};

using EventRegistryTest = EventManagerFixture;

// A registry with nothing bound does not handle the event and reports false.
TEST_F(EventRegistryTest, NameAndMissingHandler) {
    EventRegistry registry;
    EXPECT_STREQ(registry.GetName(), "Event Registry");
    EXPECT_FALSE(registry.HandleEvent(SampleEvent(EventType("Registry.Unbound"))));
}

// Binding places the registry in the manager's run order. R1, bound first, is offered last, and R3
// goes just before it.
TEST_F(EventRegistryTest, RegistriesAreOfferedSecondBoundFirst) {
    const EventType type("Registry.Order");
    EventLog log;
    Owner r1("R1", log);
    Owner r2("R2", log);
    Owner r3("R3", log);
    EXPECT_TRUE(r1.Bind(type));
    EXPECT_TRUE(r2.Bind(type));
    EXPECT_FALSE(manager.TriggerEvent(SampleEvent(type)));
    EXPECT_EQ(log, (EventLog{"R2", "R1"}));

    log.clear();
    EXPECT_TRUE(r3.Bind(type));
    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"R2", "R3", "R1"}));
}

TEST_F(EventRegistryTest, ConsumingHandlerStopsLaterRegistries) {
    const EventType type("Registry.Consume");
    EventLog log;
    Owner r1("R1", log);
    Owner r2("R2", log, /*consumes=*/true);
    r1.Bind(type);
    r2.Bind(type);
    EXPECT_TRUE(manager.TriggerEvent(SampleEvent(type)));
    EXPECT_EQ(log, (EventLog{"R2"}));
}

// The second bind for the same id returns false and replaces OnEvent with OnOtherEvent, so only
// the "-other" label is logged.
TEST_F(EventRegistryTest, SecondHandlerForAnIdReplacesTheFirst) {
    const EventType type("Registry.Replace");
    EventLog log;
    Owner owner("R", log);
    EXPECT_TRUE(owner.Bind(type));
    EXPECT_FALSE(owner.BindOther(type));
    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"R-other"}));
}

// Leaving the block destroys goes, whose registry is withdrawn from both ids. onlyTheirs then has
// no listeners, but its name stays in the table of known types.
TEST_F(EventRegistryTest, DestroyedOwnerIsWithdrawn) {
    const EventType type("Registry.Destroyed");
    const EventType onlyTheirs("Registry.DestroyedOnly");
    EventLog log;
    Owner stays("stays", log);
    stays.Bind(type);
    {
        Owner goes("goes", log);
        goes.Bind(type);
        goes.Bind(onlyTheirs);
        manager.TriggerEvent(SampleEvent(type));
        EXPECT_EQ(log, (EventLog{"goes", "stays"}));
    }
    log.clear();
    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"stays"}));
    EXPECT_FALSE(manager.HasListeners(onlyTheirs));
    EXPECT_EQ(manager.GetKnownType(onlyTheirs.id).name, onlyTheirs.name);
}

TEST_F(EventRegistryTest, RemoveRegistryStopsListeningAndStartsAfresh) {
    const EventType type("Registry.Remove");
    const EventType other("Registry.RemoveOther");
    EventLog log;
    Owner stays("stays", log);
    Owner owner("owner", log);
    stays.Bind(type);
    owner.Bind(type);
    owner.Bind(other);

    // RemoveRegistry withdraws the registry from every id and empties its table, so both triggers
    // reach only stays. Binding again starts from an empty table and returns true.
    manager.RemoveRegistry(&owner.registry);
    manager.TriggerEvent(SampleEvent(type));
    manager.TriggerEvent(SampleEvent(other));
    EXPECT_EQ(log, (EventLog{"stays"}));
    EXPECT_FALSE(owner.registry.HandleEvent(SampleEvent(type)));  // the table is empty
    EXPECT_STREQ(manager.GetKnownType(other.id).name, "Registry.RemoveOther");

    log.clear();
    EXPECT_TRUE(owner.Bind(other));
    manager.TriggerEvent(SampleEvent(other));
    EXPECT_EQ(log, (EventLog{"owner"}));
}

// An owner torn down by another handler in the middle of a dispatch of its
// own id, and one that stops all its listening from inside its handler.
TEST_F(EventRegistryTest, RegistryWithdrawnDuringDispatchIsSafe) {
    const EventType type("Registry.Teardown");
    EventLog log;
    auto victim = std::make_unique<Owner>("victim", log);
    Owner first("first", log);
    Owner killer("killer", log);
    first.Bind(type);
    killer.Bind(type);
    victim->Bind(type);
    // Run order: killer, victim, first.
    killer.onEvent = [&] { victim.reset(); };
    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"killer", "first"}));

    // killer withdraws its own registry while running. It is still logged in that run, and the
    // second trigger reaches only first.
    killer.onEvent = [&] { manager.RemoveRegistry(&killer.registry); };
    log.clear();
    manager.TriggerEvent(SampleEvent(type));
    manager.TriggerEvent(SampleEvent(type));
    EXPECT_EQ(log, (EventLog{"killer", "first", "first"}));
}

}  // namespace
