#include "events/EventRegistry.h"

#include "events/EventManager.h"

namespace EventSystem {

IEventListener::~IEventListener() = default;

EventRegistry::EventRegistry() {
    // Builds the manager first, so that it also outlives a registry that
    // happens to have static storage.
    EventManager::Get();
}

EventRegistry::~EventRegistry() {
    EventManager::Get().RemoveRegistry(this);
}

const char* EventRegistry::GetName() const {
    return "Event Registry";
}

bool EventRegistry::HandleEvent(const IEvent& event) {
    const auto found = handlers.find(event.GetId());
    if (found == handlers.end()) {
        return false;
    }
    // A copy, so the handler may replace or drop its own entry while it runs.
    const EventHandler handler = found->second;
    return handler(event);
}

}  // namespace EventSystem
