/*
 * Implements the connect-to-server event, whose record stays local: serialising writes no bytes,
 * and deserialising returns a copy of the prototype.
 */
#include "events/NetworkEvents.h"

namespace Networking {

const EventSystem::EventType& EventConnectToServer::StaticType() {
    // A function-local static is built on the first call, so the constructors do not depend on
    // static initialisation order.
    static const EventSystem::EventType type(kName);
    return type;
}

EventConnectToServer::EventConnectToServer() : IEvent(StaticType(), nullptr) {}

EventConnectToServer::EventConnectToServer(uint32_t socketHandle, const sockaddr_in& hostAddress)
    : IEvent(StaticType(), std::make_shared<DataType>(socketHandle, hostAddress)) {}

EventSystem::WriteBuffer& EventConnectToServer::Serialise(EventSystem::WriteBuffer& out) const {
    return out;
}

EventSystem::IEventPtr EventConnectToServer::Deserialise(EventSystem::ReadBuffer&) {
    auto event = std::make_shared<EventConnectToServer>(*this);
    // Only the copy's pointer is reset, so the prototype keeps its own record.
    event->SetData(nullptr);
    return event;
}

}  // namespace Networking
