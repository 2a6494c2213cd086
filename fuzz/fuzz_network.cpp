// One received datagram through the network manager, as host or as client,
// from a stranger or from the peer of an open connection: the source and
// direction checks, the reliable stream, the role handler, and what reaches
// the event queue. The first byte picks the role and the source. Every reply
// the manager sends goes to loopback.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

#include "events/EventManager.h"
#include "network/NetworkManager.h"
#include "network/NetworkSettings.h"

namespace {

sockaddr_in Peer() {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(9);                  // discard: nobody answers
    peer.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2
    return peer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Networking::NetworkSettings settings;
    settings.port = 0;
    settings.bindAddress = "127.0.0.1";
    settings.broadcastAddress = "127.0.0.1";
    Networking::NetworkManager::OverrideSettings(settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool host = (data[0] & 1) != 0;
    const bool known = (data[0] & 2) != 0;
    Networking::IncomingEvents incoming;
    Networking::NetworkManager* manager = Networking::NetworkManager::Create(&incoming, host);
    if (manager == nullptr) return 0;
    const sockaddr_in peer = Peer();
    if (known) manager->OpenConnection(0, peer);
    manager->ReceiveDatagram(data + 1, size - 1, peer);
    manager->Process(16);
    manager->ReceiveDatagram(data + 1, size - 1, peer);  // the same again: a duplicate
    manager->Process(16);
    Networking::QueueIncoming(incoming);
    EventSystem::SafeTickEventManager();
    EventSystem::SafeTickEventManager();
    Networking::NetworkManager::Destroy();
    return 0;
}
