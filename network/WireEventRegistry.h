#pragma once
// The table of wire ids: each event class that travels is registered under a
// one-byte id, and the order of registration is the protocol. Two classes are
// registered twice; the id map keeps their later id, while the earlier id
// still decodes to the same class.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "events/IEvent.h"

namespace Networking {

class EventRegistry {
public:
    // The id of a type that is not registered.
    static constexpr uint8_t kNoWireId = 0xFF;

    // The one registry, made with all registrations on first use.
    static EventRegistry& Get();
    static void Destroy();

    EventRegistry(const EventRegistry&) = delete;
    EventRegistry& operator=(const EventRegistry&) = delete;

    // The wire id of an event type id, or kNoWireId.
    uint8_t GetId(uint32_t typeId) const;
    // The prototype registered under the wire id, or null for an id with no
    // registration.
    EventSystem::IEvent* GetFactory(uint8_t wireId) const;
    std::size_t GetCount() const { return factories.size(); }

private:
    EventRegistry();
    template <class Event>
    void Register();

    std::vector<EventSystem::IEventPtr> factories;
    std::unordered_map<uint32_t, uint8_t> ids;
};

}  // namespace Networking
