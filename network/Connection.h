#pragma once
// One remote party (a client on the host, the host on a client) and the
// reliability state kept for it. Every packet to the peer carries its own id,
// the id of the previous reliable packet and a cumulative ack; reliable
// packets are kept until acknowledged and resent when older than 50 ms, and
// received ones are released in the order they were sent.
#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "network/Packet.h"
#include "platform/net/UdpSocket.h"

namespace Networking {

struct Connection {
    // A packet older than this (ms) that is still unacknowledged is resent.
    static constexpr uint32_t kResendAge = 50;
    // Early packets kept at most while a gap is open; more are dropped and
    // come back by resending.
    static constexpr std::size_t kMaxBuffered = 64;
    // A packet is sent again at most this often (about ten seconds' worth),
    // then given up: a peer that never answers is dropped by its silence.
    static constexpr uint16_t kMaxResends = 200;
    // Packets resent per frame at most; older ones wait their turn.
    static constexpr std::size_t kMaxResendsPerFrame = 32;
    // One resend row in the log per this many ms; the others are counted.
    static constexpr uint32_t kResendLogInterval = 1000;

    // What became of a reliable packet handed to ReceiveReliable.
    enum class Arrival { Release, Buffered, Dropped };

    Connection() = default;
    Connection(const sockaddr_in& peer, Platform::UdpSocket* socket);

    // Stamps a fresh packet with the next id (1..0xFFFF, never 0) and the
    // previous reliable id; a stamped one (a resend) keeps both. Either gets
    // the current ack, the peer's address and `now`, and is queued.
    void QueuePacket(const Packet& packet, uint32_t now);
    // Sends the queued packets; reliable ones are kept until acknowledged.
    void SendQueued();
    // Queues again every unacknowledged packet older than kResendAge.
    void Resend(uint32_t now);
    // Forgets every unacknowledged packet up to and including `ack`.
    void ProcessAck(uint16_t ack);
    // Release: the packet is next in order and counts as released.
    Arrival ReceiveReliable(const Packet& packet);
    // The next buffered packet that is now in order, released; false when
    // there is none.
    bool TakeNextInOrder(Packet& out);

    bool used = false;
    // Host only: the peer got its client id and still waits for its join package.
    bool awaitingJoin = false;
    sockaddr_in peer{};
    Platform::UdpSocket* socket = nullptr;
    uint16_t packetCounter = 0;
    uint16_t lastReliableSent = 0;
    uint16_t lastReliableReleased = 0;
    std::vector<Packet> outgoing;
    std::deque<Packet> unacked;
    std::vector<Packet> buffered;  // early arrivals, in arrival order
    uint32_t silence = 0;
    // Packets sent again so far.
    uint32_t resent = 0;
    // Rate limit of the resend rows.
    uint32_t lastResendLog = 0;
    bool resendLogged = false;
    uint32_t resendsNotLogged = 0;
    // Host only: the player this peer controls, known from its confirmation.
    bool hasPlayer = false;
    uint16_t playerActorId = 0;
    uint8_t team = 0;
    // Host only: the team the peer asked for, and whether the logic has been
    // asked to make its player.
    uint8_t requestedTeam = 0;
    bool playerRequested = false;
};

// True when id `a` was given after id `b`, also across the step from 0xFFFF
// back to 1 (ids within half the range of each other).
bool IsNewerId(uint16_t a, uint16_t b);

}  // namespace Networking
