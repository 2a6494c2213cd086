/*
 * Builds one prototype per travelling catalogue class, keyed by its type id, and rebuilds received
 * payloads through that prototype's Deserialise; each rejection is written to the network log and
 * answered with null.
 */
#include "events/EventPrototypes.h"

#include <typeinfo>

#include "events/EventCatalogue.h"
#include "util/HtmlLog.h"

namespace EventTypes {

EventPrototypes::EventPrototypes() {
    for (const CatalogueEntry& entry : ListEventClasses()) {
        // Classes that stay local are skipped, so Contains, Find and Read know nothing of their
        // ids.
        if (!entry.travels) {
            continue;
        }
        EventSystem::IEventPtr prototype = entry.makePrototype();
        const uint32_t id = prototype->GetId();
        // emplace keeps the first class under an id; a later one with the same id is logged and
        // left out of both the map and typeIds, so the id list holds no repeats.
        if (!prototypes.emplace(id, prototype).second) {
            Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                        "EventPrototypes::EventPrototypes: %s shares type id "
                                        "0x%08X with another class and is not registered",
                                        entry.className, id);
            continue;
        }
        typeIds.push_back(id);
    }
}

bool EventPrototypes::Contains(uint32_t typeId) const {
    return prototypes.count(typeId) != 0;
}

const EventSystem::IEvent* EventPrototypes::Find(uint32_t typeId) const {
    const auto found = prototypes.find(typeId);
    return found != prototypes.end() ? found->second.get() : nullptr;
}

bool EventPrototypes::IsWireClass(const EventSystem::IEvent& event) const {
    const EventSystem::IEvent* prototype = Find(event.GetId());
    // typeid on both objects compares their dynamic classes, so another class that merely shares
    // the id fails.
    return prototype != nullptr && typeid(*prototype) == typeid(event);
}

EventSystem::IEventPtr EventPrototypes::Read(uint32_t typeId, EventSystem::ReadBuffer& in) {
    const auto found = prototypes.find(typeId);
    if (found == prototypes.end()) {
        Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                    "EventPrototypes::Read: unknown event type id 0x%08X", typeId);
        return nullptr;
    }
    EventSystem::IEventPtr event = found->second->Deserialise(in);
    // Underflow is checked after Deserialise, so a payload that asked for more bytes than remained
    // is dropped even when an event came back.
    if (event == nullptr || in.HasUnderflowed()) {
        Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                    "EventPrototypes::Read: payload of %s is cut short, dropped",
                                    found->second->GetName());
        return nullptr;
    }
    return event;
}

EventSystem::IEventPtr EventPrototypes::ReadBody(uint32_t typeId, const void* body, uint32_t size) {
    EventSystem::ReadBuffer in(body, size);
    EventSystem::IEventPtr event = Read(typeId, in);
    // For a 10-byte body whose payload reads 8, 2 bytes remain and the event is dropped.
    if (event != nullptr && in.GetRemaining() != 0) {
        Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                    "EventPrototypes::ReadBody: %u bytes left after %s, dropped",
                                    in.GetRemaining(), event->GetName());
        return nullptr;
    }
    return event;
}

}  // namespace EventTypes
