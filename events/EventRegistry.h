#pragma once
// The listener that an event-handling class owns: one handler per event type,
// usually a member function of the owner bound to it (see BindHandler in
// events/EventManager.h). Destroying the registry withdraws it from the
// event manager.
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "events/IEventListener.h"

namespace EventSystem {

using EventHandler = std::function<bool(const IEvent&)>;

// Deleter of the non-owning shared pointers through which the event manager
// holds registries: the owner, not the manager, decides their lifetime.
struct NullDeleter {
    void operator()(const void*) const {}
};

class EventRegistry : public IEventListener {
public:
    EventRegistry();
    ~EventRegistry() override;
    EventRegistry(const EventRegistry&) = delete;
    EventRegistry& operator=(const EventRegistry&) = delete;

    const char* GetName() const override;
    // Runs the handler of the event's id; false when there is none.
    bool HandleEvent(const IEvent& event) override;

private:
    friend class EventManager;

    std::unordered_map<uint32_t, EventHandler> handlers;
};

}  // namespace EventSystem
