#include "network/NetworkManager.h"

#include <new>

#include "events/EventManager.h"

namespace Networking {

namespace {
NetworkManager* theManager = nullptr;
}  // namespace

NetworkManager* NetworkManager::Create(IncomingEvents* incoming, bool host) {
    if (theManager != nullptr) {
        theManager->SetIncoming(incoming);
        return theManager;
    }
    theManager = new (std::nothrow) NetworkManager(incoming, host);
    return theManager;
}

NetworkManager* NetworkManager::Get() {
    return theManager;
}

void NetworkManager::Destroy() {
    delete theManager;
    theManager = nullptr;
}

NetworkManager::NetworkManager(IncomingEvents* incomingList, bool isHost)
    : incoming(incomingList), host(isHost), connections(isHost ? kHostSlots : kClientSlots) {}

void NetworkManager::MarkAllAwaitingJoin() {
    for (Connection& connection : connections) {
        if (connection.used) connection.awaitingJoin = true;
    }
}

void QueueIncoming(IncomingEvents& incoming) {
    for (const auto& event : incoming) EventSystem::SafeQueueEventPtr(event);
    incoming.clear();
}

}  // namespace Networking
