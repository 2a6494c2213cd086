// One received datagram through the network manager, as host or as client,
// from a stranger or from the peer of an open connection: the source and
// direction checks, the reliable stream, the role handler, and what reaches
// the event queue. The first byte picks the role and the source, and whether
// the second copy acknowledges what a host sent a half-open source (so the
// answer that gives it a slot is reached too). Every reply the manager sends
// goes to loopback.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <vector>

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
    std::vector<uint8_t> again(data + 1, data + size);  // the same again: a duplicate
    const auto& halfOpen = manager->GetHalfOpen().Peers();
    if ((data[0] & 4) != 0 && !halfOpen.empty() && !halfOpen.front().link.unacked.empty() &&
        again.size() >= Networking::Packet::kHeaderSize) {
        const uint16_t sent = halfOpen.front().link.unacked.front().GetId();
        again[10] = static_cast<uint8_t>(sent & 0xFF);
        again[11] = static_cast<uint8_t>(sent >> 8);
    }
    manager->ReceiveDatagram(again.data(), again.size(), peer);
    manager->Process(16);
    Networking::QueueIncoming(incoming);
    EventSystem::SafeTickEventManager();
    EventSystem::SafeTickEventManager();
    Networking::NetworkManager::Destroy();
    return 0;
}
