#pragma once
// The one transport object of a network game, reached through a global
// pointer. It exists only during network play: the host's server view or the
// client's network logic creates it, and their destructors delete it.
//
// So far it holds the connection slots and the incoming-event list the
// proxies drain; the socket, the role handlers and the wire protocol join it
// with the networking layer.
#include <cstddef>
#include <memory>
#include <vector>

#include "events/IEvent.h"
#include "network/Connection.h"

namespace Networking {

using IncomingEvents = std::vector<std::shared_ptr<EventSystem::IEvent>>;

class NetworkManager {
public:
    // A host keeps one slot per remote client, a client one for the host.
    static constexpr std::size_t kHostSlots = 3;
    static constexpr std::size_t kClientSlots = 1;

    // Makes the manager when there is none (as host or client) and points it
    // at the proxy's incoming list; an existing manager only gets the list.
    static NetworkManager* Create(IncomingEvents* incoming, bool host);
    static NetworkManager* Get();
    static void Destroy();

    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    bool IsHost() const { return host; }
    void SetIncoming(IncomingEvents* list) { incoming = list; }
    IncomingEvents* GetIncoming() const { return incoming; }

    // Marks every used slot as awaiting its join, so each client gets a
    // fresh join package when the next game confirms its player.
    void MarkAllAwaitingJoin();

    std::vector<Connection>& GetConnections() { return connections; }
    const std::vector<Connection>& GetConnections() const { return connections; }

private:
    NetworkManager(IncomingEvents* incoming, bool host);

    IncomingEvents* incoming = nullptr;
    bool host = false;
    std::vector<Connection> connections;
};

// Hands every event of the list to the event manager's queue, in order, and
// empties the list. An event nobody listens to is dropped there.
void QueueIncoming(IncomingEvents& incoming);

}  // namespace Networking
