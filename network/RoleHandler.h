#pragma once
// The part of the transport that differs between host and client: it sees
// every event before it is packed and after it is read, and may consume it.
// It also judges what a datagram's source may send at all. The host's and the
// client's handlers derive from this; the base consumes nothing.
#include <cstddef>
#include <cstdint>

#include "events/IEvent.h"

namespace Networking {

class BaseEventHandler {
public:
    // The slot of a datagram whose source holds no connection.
    static constexpr int kUnknownPeer = -1;

    virtual ~BaseEventHandler() = default;
    // Once per frame, before packing and receiving.
    virtual void Update() {}
    // True when the handler consumed an event on its way out.
    virtual bool OnOutgoing(const EventSystem::IEventPtr&) { return false; }
    // After a packing period's events have been packed and queued.
    virtual void OnPacked() {}
    // Host: whether the slot's peer, started again and now asking for
    // `team`, plays on with the player it had.
    virtual bool KeepsPlayer(std::size_t /*slot*/, uint8_t /*team*/) const { return false; }
    // Host: a peer that answered now holds the slot.
    virtual void OnAnswered(std::size_t /*slot*/) {}
    // Host: the peer of the slot is gone (silent, failed or restarted).
    virtual void OnDropped(std::size_t /*slot*/) {}
    // True when the handler consumed a received event; otherwise it goes to
    // the owner's incoming list.
    virtual bool OnIncoming(const EventSystem::IEventPtr&) { return false; }
    // Whether the peer in `slot` (kUnknownPeer for a stranger) may send the
    // event. One refused event drops its whole datagram before it changes
    // anything.
    virtual bool Accepts(const EventSystem::IEvent&, int /*slot*/) const { return true; }
};

}  // namespace Networking
