#pragma once
// The network proxies' forwarders: a listener per event type that hands a
// copy of each event (a new event of the same class sharing the record) to
// the network manager and leaves the event to its other listeners. Only the
// class named here travels: another class of the same name stays local.
#include <memory>

#include "events/EventManager.h"
#include "events/EventRegistry.h"
#include "network/NetworkManager.h"

namespace Networking {

template <class Event>
void Forward(EventSystem::EventRegistry& registry, NetworkManager* manager) {
    EventSystem::EventManager::Get().AddListener(
        Event::StaticType(), &registry, [manager](const EventSystem::IEvent& event) {
            const auto* typed = dynamic_cast<const Event*>(&event);
            if (typed != nullptr && manager != nullptr) {
                manager->QueueOutgoing(std::make_shared<Event>(*typed));
            }
            return false;
        });
}

template <class... Events>
void ForwardAll(EventSystem::EventRegistry& registry, NetworkManager* manager) {
    (Forward<Events>(registry, manager), ...);
}

}  // namespace Networking
