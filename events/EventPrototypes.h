#pragma once
// The registry from event type id to prototype for the events that travel
// between machines. A received payload is rebuilt by the prototype of its
// type id; a payload that is short, or a whole body with bytes left over, is
// dropped. Each registry owns its prototypes (reading through a prototype
// changes it), so it is not copied.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "events/IEvent.h"
#include "events/ReadBuffer.h"

namespace EventTypes {

class EventPrototypes {
public:
    // One prototype for each class of the catalogue that travels.
    EventPrototypes();
    EventPrototypes(const EventPrototypes&) = delete;
    EventPrototypes& operator=(const EventPrototypes&) = delete;
    EventPrototypes(EventPrototypes&&) = default;
    EventPrototypes& operator=(EventPrototypes&&) = default;

    bool Contains(uint32_t typeId) const;
    // The prototype registered under the id, or null.
    const EventSystem::IEvent* Find(uint32_t typeId) const;
    // True when `event` is of the class that travels under its id: false for
    // local events and for the physics' "LtVCollision", whose id belongs to
    // the client copy.
    bool IsWireClass(const EventSystem::IEvent& event) const;

    // Reads one payload of the type `typeId` from the reader's position. Null
    // when the id is not registered or the payload is cut short; nothing is
    // read past the end of the buffer.
    EventSystem::IEventPtr Read(uint32_t typeId, EventSystem::ReadBuffer& in);
    // Reads a body that holds exactly one payload: null also when bytes are
    // left over after it.
    EventSystem::IEventPtr ReadBody(uint32_t typeId, const void* body, uint32_t size);

    // The registered type ids, in catalogue order.
    const std::vector<uint32_t>& GetTypeIds() const { return typeIds; }

private:
    std::unordered_map<uint32_t, EventSystem::IEventPtr> prototypes;
    std::vector<uint32_t> typeIds;
};

}  // namespace EventTypes
