// One received datagram through the network manager, as host or as client,
// from a stranger or from the peer of an open connection: the source and
// direction checks, the reliable stream, the role handler, and what reaches
// the event queue. The datagram then comes again, as a peer repeats itself;
// a peer that answers the host acknowledges the id it was sent in every copy
// until the host has confirmed it, as a real client does, so the answer that
// gives an attempt its slot is reached too, and, from the source of a slot,
// the restart that keeps the slot's player or hands it to a bot.
//
// The first byte sets the scene, one bit each:
//   1  host (else client)            2  the source holds slot 0
//   4  the source answers the host   8  slot 0 answered over a second ago,
//                                       so an attempt from it is a restart
//  16  the game has started         32  slot 0's player is being made
//  64  ... for team 1 (else team 0) 128 slot 0's player is confirmed
// Every reply the manager sends goes to loopback.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <vector>

#include "events/EventManager.h"
#include "network/AckGuesses.h"
#include "network/NetworkManager.h"
#include "network/NetworkSettings.h"

namespace {

constexpr uint32_t kFrameMs = 16;
// Where the ack sits in a datagram's header.
constexpr std::size_t kAckOffset = 10;
// Well past the second in which a late copy of the attempt that made a slot
// may come, and well within the silence that drops a peer.
constexpr uint32_t kSinceAnswerMs = 2000;

sockaddr_in Peer() {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(9);                  // discard: nobody answers
    peer.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2
    return peer;
}

// The id the host waits to hear back from the source's attempt, or 0.
uint16_t AwaitedId(const Networking::NetworkManager& manager, const sockaddr_in& source) {
    for (const Networking::HalfOpenPeer& attempt : manager.GetHalfOpen().Peers()) {
        if (Networking::SameSource(attempt.link.peer, source) && !attempt.link.unacked.empty()) {
            return attempt.link.unacked.front().GetId();
        }
    }
    return 0;
}

// Slot 0 as the scene byte has it: a peer of the game, maybe with a player.
void SetUpSlot(Networking::NetworkManager& manager, uint8_t scene, const sockaddr_in& peer) {
    manager.OpenConnection(0, peer);
    manager.SetGameStarted((scene & 16) != 0);
    Networking::Connection& slot = *manager.GetConnection(0);
    const uint8_t team = (scene & 64) != 0 ? 1 : 0;
    slot.playerRequested = (scene & 32) != 0;
    slot.requestedTeam = team;
    slot.hasPlayer = (scene & 128) != 0;
    slot.playerActorId = 7;
    slot.team = team;
    if ((scene & 8) != 0) manager.Process(kSinceAnswerMs);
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
    const uint8_t scene = data[0];
    const bool host = (scene & 1) != 0;
    const bool answers = (scene & 4) != 0;
    Networking::IncomingEvents incoming;
    Networking::NetworkManager* manager = Networking::NetworkManager::Create(&incoming, host);
    if (manager == nullptr) return 0;
    const sockaddr_in peer = Peer();
    if ((scene & 2) != 0) SetUpSlot(*manager, scene, peer);
    manager->ReceiveDatagram(data + 1, size - 1, peer);
    manager->Process(kFrameMs);
    // The copies, one a frame: enough for an answer to count, and one more
    // that comes after it.
    const int copies = answers ? Networking::AckGuesses::kRepeats + 1 : 1;
    std::vector<uint8_t> again(data + 1, data + size);
    uint16_t heard = 0;
    for (int copy = 0; copy < copies; ++copy) {
        if (answers) {
            if (const uint16_t id = AwaitedId(*manager, peer)) heard = id;
        }
        if (heard != 0 && again.size() >= Networking::Packet::kHeaderSize) {
            again[kAckOffset] = static_cast<uint8_t>(heard & 0xFF);
            again[kAckOffset + 1] = static_cast<uint8_t>(heard >> 8);
        }
        manager->ReceiveDatagram(again.data(), again.size(), peer);
        manager->Process(kFrameMs);
    }
    Networking::QueueIncoming(incoming);
    EventSystem::SafeTickEventManager();
    EventSystem::SafeTickEventManager();
    Networking::NetworkManager::Destroy();
    return 0;
}
