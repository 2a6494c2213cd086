#pragma once
// The part of the transport that differs between host and client: it sees
// every event before it is packed and after it is read, and may consume it.
// The host's and the client's handlers derive from this; the base consumes
// nothing.
#include "events/IEvent.h"

namespace Networking {

class BaseEventHandler {
public:
    virtual ~BaseEventHandler() = default;
    // Once per frame, before packing and receiving.
    virtual void Update() {}
    // True when the handler consumed an event on its way out.
    virtual bool OnOutgoing(const EventSystem::IEventPtr&) { return false; }
    // True when the handler consumed a received event; otherwise it goes to
    // the owner's incoming list.
    virtual bool OnIncoming(const EventSystem::IEventPtr&) { return false; }
};

}  // namespace Networking
