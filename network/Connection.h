#pragma once
// One remote party (a client on the host, the host on a client) and the
// reliability state kept for it. Every packet to the peer carries its own id,
// the id of the previous reliable packet and a cumulative ack; reliable
// packets are kept until acknowledged and resent once older than the resend
// age (50 ms until the round trip is measured, then following it), and
// received ones are released in the order they were sent.
//
// Ids start at an unpredictable value, so that only a peer that hears what
// was sent can acknowledge it, and only an ack of an id that is still
// waiting for one counts.
//
// A peer admitted from a connection attempt has answered nothing yet and may
// be a forged source: until it acknowledges something it gets no unreliable
// traffic, and what it is sent stays within three times the bytes it sent
// and within a small budget of bytes and datagrams; the rest waits in the
// outgoing list.
//
// The packets waiting to be sent and to be acknowledged are bounded: a peer
// that lets them pile up has failed and is dropped by the transport.
#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "network/Packet.h"
#include "network/RowThrottle.h"
#include "platform/net/UdpSocket.h"
#include "util/HtmlLog.h"

namespace Networking {

struct Connection {
    // A packet older than this (ms) that is still unacknowledged is resent;
    // the measured round trip may make the age longer, never shorter.
    static constexpr uint32_t kResendAge = 50;
    // The longest resend age the round trip may give.
    static constexpr uint32_t kMaxResendAge = 1000;
    // Each round of resends doubles the resend age, up to this many times,
    // until an ack arrives: a stalled peer is not flooded with copies.
    static constexpr uint32_t kMaxBackoffSteps = 2;
    // What a peer that has not answered may be sent: a first burst that
    // holds its client id and join package, then a trickle per second.
    static constexpr uint32_t kUnansweredBurstBytes = 48 * 1024;
    static constexpr uint32_t kUnansweredBurstDatagrams = 64;
    static constexpr uint32_t kUnansweredBytesPerSecond = 6 * 1024;
    static constexpr uint32_t kUnansweredDatagramsPerSecond = 6;
    // Early packets kept at most while a gap is open; more are dropped and
    // come back by resending.
    static constexpr std::size_t kMaxBuffered = 64;
    // An early packet whose gap has not closed within this long (ms) is
    // dropped: the sender resends it, and a stray packet of an earlier
    // connection from the same address does not wait for its turn.
    static constexpr uint32_t kBufferedLifetime = 3000;
    // A peer that has not answered is sent at most this many bytes for each
    // byte it sent.
    static constexpr uint32_t kUnansweredAmplification = 3;
    // Packets waiting to be sent or acknowledged at most; more and the
    // connection has failed.
    static constexpr std::size_t kMaxBacklog = 1024;
    // A packet is sent again at most this often (about ten seconds' worth);
    // then the connection has failed.
    static constexpr uint16_t kMaxResends = 200;
    // Packets resent per frame at most; older ones wait their turn.
    static constexpr std::size_t kMaxResendsPerFrame = 32;
    // One resend row in the log per this many ms, one sent row per
    // kSentLogInterval; the others are counted.
    static constexpr uint32_t kResendLogInterval = 1000;
    static constexpr uint32_t kSentLogInterval = 10000;

    // What became of a reliable packet handed to ReceiveReliable.
    enum class Arrival { Release, Buffered, Dropped };

    Connection() = default;
    // A connection whose ids start at an unpredictable value.
    Connection(const sockaddr_in& peer, Platform::UdpSocket* socket);

    // Stamps a fresh packet with the next id (1..0xFFFF, never 0) and the
    // previous reliable id; a stamped one (a resend) keeps both. Either gets
    // the current ack, the peer's address and `now`, and is queued.
    void QueuePacket(const Packet& packet, uint32_t now);
    // Sends the queued packets with the current ack; reliable ones are kept
    // until acknowledged. A peer that has not answered is sent only what its
    // budget allows; its unreliable packets are dropped.
    void SendQueued(uint32_t now);
    // Queues again every unacknowledged packet older than its resend age.
    void Resend(uint32_t now);
    // When `ack` is the id of an unacknowledged packet: forgets it and every
    // one before it, measures the round trip by the newest of them, and the
    // peer has answered; true then. Any other ack changes nothing.
    bool ProcessAck(uint16_t ack, uint32_t now);
    // True when `ack` is the id of an unacknowledged packet.
    bool Awaits(uint16_t ack) const;
    // The peer gets only a budget until it acknowledges something.
    void LimitUntilAnswered(uint32_t now);
    // A datagram of `length` bytes came from the peer: while it has not
    // answered, it may be sent a few times as much.
    void NoteReceived(std::size_t length);
    // Set when the backlog overflowed or a packet was resent kMaxResends
    // times: the peer cannot be served any more.
    bool HasFailed() const { return failed; }
    // True when the peer has acknowledged every reliable packet queued for
    // it.
    bool HasAllReliable() const;
    // The resend age: the measured round trip with room for its variation
    // (kResendAge before any), doubled for each round of resends since.
    uint32_t ResendAge() const;
    // Release: the packet is next in order and counts as released. Until
    // the first release nothing is buffered: a fresh stream starts with the
    // packet whose previous id is 0. `now` dates a buffered packet.
    Arrival ReceiveReliable(const Packet& packet, uint32_t now = 0);
    // The next buffered packet that is now in order, released; false when
    // there is none. Buffered packets older than kBufferedLifetime at `now`
    // are dropped first.
    bool TakeNextInOrder(Packet& out, uint32_t now = 0);

private:
    void MeasureRoundTrip(uint32_t sample);
    void RefillBudget(uint32_t now);
    // Takes the packet's cost from the budget; false when it does not fit.
    bool SpendBudget(const Packet& packet);
    // True when a copy of the packet already waits in the outgoing list.
    bool IsWaiting(uint16_t id) const;
    void CheckBacklog();

public:

    bool used = false;
    // Host only: the peer got its client id and still waits for its join package.
    bool awaitingJoin = false;
    // Host only: the peer's game has ended. It gets nothing new, only what
    // was queued for it until it acknowledges that (see NetworkManager's
    // CloseConnections); `closingSince` is when it ended (transport clock).
    bool closing = false;
    uint32_t closingSince = 0;
    sockaddr_in peer{};
    Platform::UdpSocket* socket = nullptr;
    uint16_t packetCounter = 0;
    uint16_t lastReliableSent = 0;
    uint16_t lastReliableReleased = 0;
    std::vector<Packet> outgoing;
    std::deque<Packet> unacked;
    std::vector<Packet> buffered;  // early arrivals, in arrival order
    uint32_t silence = 0;
    // Reliable packets sent so far, and sent again.
    uint32_t reliableSent = 0;
    uint32_t resent = 0;
    // Rate limits of the sent and resend rows.
    RowThrottle sentRows{kSentLogInterval, Utility::LOG_INFO,
                         "Reliable packets sent without a row: %u"};
    RowThrottle resendRows{kResendLogInterval, Utility::LOG_ERROR,
                           "Reliable packets RE-SENT without a row: %u"};
    // Rows of its own in the log; a half-open connection writes none (a
    // flood of attempts would write as many).
    bool writesRows = true;
    // Host only: admitted and nothing acknowledged yet (see the top).
    bool unanswered = false;
    // Bytes a peer that has not answered may still be sent for what it sent.
    uint64_t allowanceBytes = 0;
    // Host only: when the peer answered (transport clock).
    uint32_t answeredAt = 0;
    bool failed = false;
    uint32_t budgetBytes = 0;
    uint32_t budgetDatagrams = 0;
    uint32_t budgetTime = 0;
    // The round trip (ms) smoothed, and its mean deviation; 0 before the
    // first measurement.
    uint32_t smoothedRoundTrip = 0;
    uint32_t roundTripDeviation = 0;
    // Rounds of resends since the last measurement.
    uint32_t backoffSteps = 0;
    // Host only: the player this peer controls, known from its confirmation.
    bool hasPlayer = false;
    uint16_t playerActorId = 0;
    uint8_t team = 0;
    // Host only: when its player was confirmed (transport clock).
    uint32_t playerSince = 0;
    // Host only: the team the peer asked for, and whether the logic has been
    // asked to make its player.
    uint8_t requestedTeam = 0;
    bool playerRequested = false;
};

// True when id `a` was given after id `b`, also across the step from 0xFFFF
// back to 1 (ids within half the range of each other).
bool IsNewerId(uint16_t a, uint16_t b);

}  // namespace Networking
