#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/Connection.h"
#include "platform/net/UdpSocket.h"

using Networking::Connection;
using Networking::Packet;

namespace {

Packet ReliablePacket() {
    Packet packet;
    packet.AddEvent(EventTypes::EventUpdateStartGame());
    return packet;
}

Packet UnreliablePacket() {
    Packet packet;
    packet.AddEvent(Networking::EventServerBroadcast("Vumba", 0, 0, 1));
    return packet;
}

// A received packet as the peer would have stamped it.
Packet Arrived(uint16_t id, uint16_t previous) {
    Packet packet = ReliablePacket();
    packet.SetId(id);
    packet.SetPreviousReliableId(previous);
    return packet;
}

// A connection whose peer is a socket of ours on a free loopback port.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(socket.Open());
        ASSERT_TRUE(socket.Bind(0));
        ASSERT_TRUE(peerSocket.Open());
        ASSERT_TRUE(peerSocket.Bind(0));
        sockaddr_in peer{};
        ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", peerSocket.GetBoundPort(), peer));
        connection = Connection(peer, &socket);
        // Counted from the first id, so the cases read as 1, 2, 3.
        connection.packetCounter = 0;
    }

    std::vector<Packet> Received() {
        std::vector<Packet> packets;
        uint8_t buffer[Packet::kMaxSize] = {};
        sockaddr_in from{};
        while (peerSocket.WaitReadable(100000) == 1) {
            const long length = peerSocket.ReceiveFrom(buffer, sizeof(buffer), from);
            Packet packet;
            if (length > 0 && packet.ReadHeader(buffer, static_cast<std::size_t>(length))) {
                packets.push_back(packet);
            }
        }
        return packets;
    }

    Platform::UdpSocket socket;
    Platform::UdpSocket peerSocket;
    Connection connection;
};

}  // namespace

TEST_F(ConnectionTest, NumbersFreshPacketsAndKeepsStampedOnes) {
    connection.QueuePacket(UnreliablePacket(), 0);
    connection.QueuePacket(ReliablePacket(), 0);
    connection.QueuePacket(UnreliablePacket(), 0);
    ASSERT_EQ(connection.outgoing.size(), 3u);
    struct Expected {
        uint16_t id, previous;
    };
    const Expected expected[] = {{1, 0}, {2, 0}, {3, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(connection.outgoing[i].GetId(), expected[i].id) << i;
        EXPECT_EQ(connection.outgoing[i].GetPreviousReliableId(), expected[i].previous) << i;
        EXPECT_EQ(connection.outgoing[i].GetAck(), 0) << i;
    }

    Packet stamped = connection.outgoing[1];
    stamped.SetStamped();
    connection.lastReliableReleased = 9;
    connection.QueuePacket(stamped, 70);
    EXPECT_EQ(connection.outgoing.back().GetId(), 2);
    EXPECT_EQ(connection.outgoing.back().GetPreviousReliableId(), 0);
    EXPECT_EQ(connection.outgoing.back().GetAck(), 9);
    EXPECT_EQ(connection.outgoing.back().GetQueuedTime(), 70u);
}

TEST_F(ConnectionTest, AFreshConnectionStartsItsIdsWhereNoOneCanGuess) {
    // The first packet still has previous id 0 and ack 0: a peer knows the
    // stream's start from its header alone.
    std::set<uint16_t> firsts;
    for (int i = 0; i < 20; ++i) {
        Connection fresh(connection.peer, &socket);
        fresh.QueuePacket(ReliablePacket(), 0);
        const Packet& first = fresh.outgoing.front();
        EXPECT_NE(first.GetId(), 0);
        EXPECT_EQ(first.GetPreviousReliableId(), 0);
        EXPECT_EQ(first.GetAck(), 0);
        firsts.insert(first.GetId());
    }
    EXPECT_GE(firsts.size(), 15u);
}

TEST_F(ConnectionTest, IdsSkipZeroAfterTheLastOne) {
    connection.packetCounter = 0xFFFE;
    for (int i = 0; i < 3; ++i) connection.QueuePacket(UnreliablePacket(), 0);
    EXPECT_EQ(connection.outgoing[0].GetId(), 0xFFFF);
    EXPECT_EQ(connection.outgoing[1].GetId(), 1);
    EXPECT_EQ(connection.outgoing[2].GetId(), 2);
}

TEST_F(ConnectionTest, SendsToThePeerAndKeepsReliablePacketsOnce) {
    connection.QueuePacket(ReliablePacket(), 0);
    connection.QueuePacket(UnreliablePacket(), 0);
    connection.SendQueued(0);
    EXPECT_TRUE(connection.outgoing.empty());
    ASSERT_EQ(connection.unacked.size(), 1u);
    EXPECT_TRUE(connection.unacked.front().IsStamped());

    const std::vector<Packet> arrived = Received();
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].GetId(), 1);
    EXPECT_TRUE(arrived[0].IsReliable());
    EXPECT_EQ(arrived[1].GetId(), 2);

    // A resend goes out again but is not kept twice.
    connection.Resend(51);
    connection.SendQueued(51);
    EXPECT_EQ(connection.unacked.size(), 1u);
    ASSERT_EQ(Received().size(), 1u);
}

TEST_F(ConnectionTest, ResendsOnlyPacketsOlderThanFiftyMilliseconds) {
    connection.QueuePacket(ReliablePacket(), 0);
    connection.QueuePacket(ReliablePacket(), 10);
    connection.SendQueued(10);
    Received();

    connection.Resend(50);
    EXPECT_TRUE(connection.outgoing.empty());
    connection.Resend(51);
    ASSERT_EQ(connection.outgoing.size(), 1u);  // the second is 41 ms old: it and later wait
    EXPECT_EQ(connection.outgoing[0].GetId(), 1);
    EXPECT_EQ(connection.unacked.front().GetQueuedTime(), 51u);
    connection.outgoing.clear();
    // The walk stops at the renewed first packet.
    connection.Resend(61);
    EXPECT_TRUE(connection.outgoing.empty());
    // A round of resends doubles the age until something is measured.
    connection.Resend(102);
    EXPECT_TRUE(connection.outgoing.empty());
    connection.Resend(152);
    ASSERT_EQ(connection.outgoing.size(), 2u);
    EXPECT_EQ(connection.outgoing[1].GetId(), 2);
}

// Sends one reliable packet at `sent` and acknowledges it at `acked`; true
// when it had to be resent in between (checked every 10 ms, as frames would).
bool SendAndAcknowledge(Connection& connection, uint32_t sent, uint32_t acked) {
    connection.QueuePacket(ReliablePacket(), sent);
    connection.SendQueued(sent);
    const uint32_t resentBefore = connection.resent;
    for (uint32_t now = sent + 10; now < acked; now += 10) connection.Resend(now);
    connection.outgoing.clear();
    connection.ProcessAck(connection.lastReliableSent, acked);
    return connection.resent != resentBefore;
}

TEST(ConnectionRoundTripTest, TheResendAgeFollowsTheRoundTripAndNeverFallsBelowFifty) {
    struct Case {
        const char* what;
        std::vector<uint32_t> roundTrips;
        uint32_t minAge, maxAge;
    };
    const Case cases[] = {
        {"nothing measured", {}, 50, 50},
        {"loopback", {1, 2, 1, 1, 2, 1}, 50, 50},
        {"a slow frame after steady ones", {40, 40, 40, 90}, 100, 200},
        // Frames of 60-100 ms on both sides: two frames there and back.
        {"slow frames", {130, 170, 120, 200, 160, 140, 190, 150, 180, 125}, 200, 400},
        // Resent until acknowledged: measured from its first send.
        {"a second", {1500}, 1000, 1000},
    };
    for (const Case& c : cases) {
        Connection connection;  // no socket: sends fail, the bookkeeping stays
        uint32_t now = 0;
        for (uint32_t roundTrip : c.roundTrips) {
            SendAndAcknowledge(connection, now, now + roundTrip);
            now += roundTrip + 5;
        }
        EXPECT_GE(connection.ResendAge(), c.minAge) << c.what;
        EXPECT_LE(connection.ResendAge(), c.maxAge) << c.what;
    }
}

TEST(ConnectionRoundTripTest, SlowFramesStopCountingAsLossesOnceMeasured) {
    Connection connection;
    // Acks come two slow frames after the send: the first packets are resent
    // (only 50 ms are known), the rounds of resends back off, and a packet
    // sent once measures the round trip; from then on none is resent.
    const uint32_t roundTrips[] = {130, 170, 120, 200, 160, 140, 190, 150, 180, 125};
    int resentEarly = 0, resentLate = 0;
    uint32_t now = 0;
    for (int round = 0; round < 10; ++round) {
        for (uint32_t roundTrip : roundTrips) {
            (round < 2 ? resentEarly : resentLate) +=
                SendAndAcknowledge(connection, now, now + roundTrip) ? 1 : 0;
            now += roundTrip + 5;
        }
    }
    EXPECT_GT(resentEarly, 0);
    EXPECT_EQ(resentLate, 0);
}

TEST_F(ConnectionTest, AckRemovesFromTheFrontUpToItsId) {
    struct Case {
        uint16_t ack;
        std::size_t left;
    };
    // An ack of nothing, or of an id never sent, changes nothing.
    const Case cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {9, 3}, {0xFFFF, 3}};
    for (const Case& c : cases) {
        Connection fresh = connection;
        for (int i = 0; i < 3; ++i) fresh.QueuePacket(ReliablePacket(), 0);
        fresh.SendQueued(0);
        EXPECT_EQ(fresh.ProcessAck(c.ack, 0), c.left < 3) << "ack " << c.ack;
        EXPECT_EQ(fresh.unacked.size(), c.left) << "ack " << c.ack;
    }
    Received();
}

TEST(ConnectionReceiveTest, ReleasesInOrderAndDropsDuplicates) {
    Connection connection;
    using Arrival = Connection::Arrival;
    // Before the stream's first packet nothing waits: this one comes again.
    EXPECT_EQ(connection.ReceiveReliable(Arrived(4, 3)), Arrival::Dropped);
    EXPECT_EQ(connection.ReceiveReliable(Arrived(1, 0)), Arrival::Release);
    EXPECT_EQ(connection.ReceiveReliable(Arrived(4, 3)), Arrival::Buffered);
    Packet next;
    EXPECT_FALSE(connection.TakeNextInOrder(next));
    EXPECT_EQ(connection.ReceiveReliable(Arrived(2, 1)), Arrival::Release);
    EXPECT_FALSE(connection.TakeNextInOrder(next));
    EXPECT_EQ(connection.ReceiveReliable(Arrived(3, 2)), Arrival::Release);
    ASSERT_TRUE(connection.TakeNextInOrder(next));
    EXPECT_EQ(next.GetId(), 4);
    EXPECT_EQ(connection.lastReliableReleased, 4);

    EXPECT_EQ(connection.ReceiveReliable(Arrived(2, 1)), Arrival::Dropped);
    EXPECT_EQ(connection.lastReliableReleased, 4);
}

TEST(ConnectionReceiveTest, AnEarlyPacketWhoseGapStaysOpenIsDroppedInTime) {
    // A stray of an earlier stream must not wait until this one's ids reach it.
    Connection connection;
    using Arrival = Connection::Arrival;
    ASSERT_EQ(connection.ReceiveReliable(Arrived(100, 0), 0), Arrival::Release);
    ASSERT_EQ(connection.ReceiveReliable(Arrived(105, 102), 10), Arrival::Buffered);
    Packet next;
    EXPECT_FALSE(connection.TakeNextInOrder(next, 10 + Connection::kBufferedLifetime));
    EXPECT_EQ(connection.buffered.size(), 1u);
    EXPECT_FALSE(connection.TakeNextInOrder(next, 11 + Connection::kBufferedLifetime));
    EXPECT_TRUE(connection.buffered.empty());
    ASSERT_EQ(connection.ReceiveReliable(Arrived(102, 100), 4000), Arrival::Release);
    EXPECT_FALSE(connection.TakeNextInOrder(next, 4000));
}

TEST(ConnectionReceiveTest, StaleBufferedCopyDoesNotBlockLaterPackets) {
    Connection connection;
    connection.lastReliableReleased = 0xF000;  // where the stream began
    using Arrival = Connection::Arrival;
    EXPECT_EQ(connection.ReceiveReliable(Arrived(2, 1)), Arrival::Buffered);
    EXPECT_EQ(connection.ReceiveReliable(Arrived(2, 1)), Arrival::Dropped);  // already held
    EXPECT_EQ(connection.ReceiveReliable(Arrived(1, 0xF000)), Arrival::Release);
    Packet next;
    ASSERT_TRUE(connection.TakeNextInOrder(next));
    EXPECT_EQ(next.GetId(), 2);
    // A copy of 3 buffered before 3 itself was released must not stop 4.
    EXPECT_EQ(connection.ReceiveReliable(Arrived(4, 3)), Arrival::Buffered);
    EXPECT_EQ(connection.ReceiveReliable(Arrived(3, 2)), Arrival::Release);
    ASSERT_TRUE(connection.TakeNextInOrder(next));
    EXPECT_EQ(next.GetId(), 4);
}

TEST(ConnectionReceiveTest, OrdersAcrossTheIdWrap) {
    Connection connection;
    connection.lastReliableReleased = 0xFFFE;
    using Arrival = Connection::Arrival;
    EXPECT_EQ(connection.ReceiveReliable(Arrived(1, 0xFFFF)), Arrival::Buffered);
    EXPECT_EQ(connection.ReceiveReliable(Arrived(0xFFFF, 0xFFFE)), Arrival::Release);
    Packet next;
    ASSERT_TRUE(connection.TakeNextInOrder(next));
    EXPECT_EQ(next.GetId(), 1);
    EXPECT_EQ(connection.ReceiveReliable(Arrived(0xFFFF, 0xFFFE)), Arrival::Dropped);
}

TEST(ConnectionReceiveTest, FailedSendKeepsTheReliablePacket) {
    Connection connection;  // no socket
    connection.QueuePacket(ReliablePacket(), 0);
    connection.SendQueued(0);
    EXPECT_EQ(connection.unacked.size(), 1u);
    EXPECT_TRUE(connection.outgoing.empty());
}

TEST_F(ConnectionTest, APeerThatHasNotAnsweredIsSentLittleMoreThanItSentUntilItAcknowledges) {
    connection.LimitUntilAnswered(0);
    connection.NoteReceived(16);  // its attempt
    // The client id first, then a big join package, ordinary traffic and
    // moves, all queued at once.
    connection.QueuePacket(ReliablePacket(), 0);
    Packet big = ReliablePacket();
    while (big.AddEvent(EventTypes::EventUpdateStartGame())) {
    }
    for (int i = 0; i < 200; ++i) {
        connection.QueuePacket(big, 0);
        connection.QueuePacket(UnreliablePacket(), 0);
    }
    const auto sendFor = [&](uint32_t from, uint32_t until) {
        for (uint32_t now = from; now <= until; now += 16) {
            connection.Resend(now);
            connection.SendQueued(now);
        }
        std::size_t bytes = 0;
        const std::vector<Packet> sent = Received();
        for (const Packet& packet : sent) {
            EXPECT_TRUE(packet.IsReliable());
            bytes += packet.GetUsedLength();
        }
        return std::make_pair(sent.size(), bytes);
    };
    // Ten seconds of frames, resends included: three times its 16 bytes.
    const auto [firstDatagrams, firstBytes] = sendFor(0, 10000);
    EXPECT_GT(firstDatagrams, 0u);
    EXPECT_LE(firstBytes, 3u * 16u);
    // Resends held back wait as one copy each, not one per frame.
    EXPECT_LE(connection.outgoing.size(), 2u * 200u + 1u);
    // A source that sends a lot is still held to the budget.
    for (int i = 0; i < 1000; ++i) connection.NoteReceived(Packet::kMaxSize);
    const auto [burstDatagrams, burstBytes] = sendFor(10016, 10016);
    EXPECT_GT(burstDatagrams, 10u);
    EXPECT_LE(burstDatagrams, Connection::kUnansweredBurstDatagrams);
    EXPECT_LE(burstBytes, Connection::kUnansweredBurstBytes);
    const auto [laterDatagrams, laterBytes] = sendFor(10032, 20000);
    EXPECT_LE(laterDatagrams, 10 * Connection::kUnansweredDatagramsPerSecond + 1);
    (void)laterBytes;
    // An ack of the first packet: the held packets go out in their order,
    // with the ack of their sending.
    connection.lastReliableReleased = 4;
    EXPECT_TRUE(connection.ProcessAck(1, 20016));
    EXPECT_FALSE(connection.unanswered);
    connection.SendQueued(20016);
    const std::vector<Packet> rest = Received();
    ASSERT_FALSE(rest.empty());
    EXPECT_TRUE(connection.outgoing.empty());
    EXPECT_EQ(rest.back().GetAck(), 4);
}

TEST_F(ConnectionTest, ABacklogThatOverflowsOrAPacketNeverAcknowledgedFailsTheConnection) {
    struct Case {
        const char* what;
        std::size_t queued;
        uint32_t silentMs;
        bool fails;
    };
    const Case cases[] = {
        {"a busy link", Connection::kMaxBacklog / 2, 0, false},
        {"a backlog over its bound", Connection::kMaxBacklog + 1, 0, true},
        {"a packet resent without end", 1, 60000, true},
    };
    for (const Case& c : cases) {
        Connection fresh(connection.peer, nullptr);
        for (std::size_t i = 0; i < c.queued; ++i) fresh.QueuePacket(ReliablePacket(), 0);
        fresh.SendQueued(0);
        for (uint32_t now = 16; now <= c.silentMs; now += 16) {
            fresh.Resend(now);
            fresh.SendQueued(now);
        }
        EXPECT_EQ(fresh.HasFailed(), c.fails) << c.what;
        EXPECT_LE(fresh.unacked.size() + fresh.outgoing.size(), Connection::kMaxBacklog + 1)
            << c.what;
    }
}
