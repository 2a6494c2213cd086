/*
 * Tests the wire format, which has two parts. One is the registry that maps event types to
 * one-byte wire ids. The other is Packet, which writes a fourteen-byte header that starts with the
 * five magic bytes, followed by events that each begin with their wire id. Wire writes a packet's
 * header and copies out its used bytes, and Received parses bytes back. Most tests therefore build
 * a packet, pass it through both and read the events out. Size limits are checked at kMaxSize and
 * kMaxEvents, and malformed or foreign bytes are refused at the header or read as null events.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/Packet.h"
#include "network/WireEventRegistry.h"

using Networking::EventRegistry;
using Networking::Packet;

namespace {

std::vector<uint8_t> Wire(Packet& packet) {
    // The header is written only here, after every setter, so the copied bytes carry the final id,
    // ack and flags.
    packet.WriteHeader();
    return std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetUsedLength());
}

Packet Received(const std::vector<uint8_t>& bytes) {
    Packet packet;
    // EXPECT rather than ASSERT, so a refused header is reported but the caller still gets a
    // packet.
    EXPECT_TRUE(packet.ReadHeader(bytes.data(), bytes.size()));
    return packet;
}

// A broadcast whose record is exactly `bytes` long: u16 length, name, three u8.
Networking::EventServerBroadcast BroadcastOfSize(std::size_t bytes) {
    // For 100 bytes the name is 95 characters, since the length and the three u8 take the other 5.
    return Networking::EventServerBroadcast(std::string(bytes - 5, 'x'), 0, 1, 2);
}

}  // namespace

TEST(WireEventRegistryTest, IdsFollowTheRegistrationOrder) {
    const EventRegistry& registry = EventRegistry::Get();
    // Wire ids follow registration order: 38 registered types take ids 0 to 37, so 38 and 0xFF
    // have no factory. Types with no wire form report kNoWireId. Ids 11 and 12 are earlier
    // registrations of the pick-up and throw commands, which now sit at 24 and 26.
    EXPECT_EQ(registry.GetCount(), 38u);
    struct Row {
        uint32_t typeId;
        uint8_t wireId;
    };
    const Row rows[] = {
        {Networking::EventServerBroadcast::StaticType().id, 0},
        {Networking::EventClientIsAlive::StaticType().id, 3},
        {EventTypes::EventUpdateActorMove::StaticType().id, 6},
        {EventTypes::EventCommandPickUpBlock::StaticType().id, 24},
        {EventTypes::EventCommandThrowBlock::StaticType().id, 26},
        {TestEvent::StaticType().id, 37},
        {Networking::EventClientToBot::StaticType().id, EventRegistry::kNoWireId},
        {EventTypes::EventForcedActorUpdate::StaticType().id, EventRegistry::kNoWireId},
    };
    for (const Row& row : rows) EXPECT_EQ(registry.GetId(row.typeId), row.wireId);
    EXPECT_EQ(registry.GetFactory(38), nullptr);
    EXPECT_EQ(registry.GetFactory(0xFF), nullptr);
    // The earlier registrations still decode, with the same class.
    EXPECT_EQ(typeid(*registry.GetFactory(11)), typeid(*registry.GetFactory(24)));
    EXPECT_EQ(typeid(*registry.GetFactory(12)), typeid(*registry.GetFactory(26)));
}

TEST(PacketTest, EmptyPacketIsAHeaderOfFourteenBytes) {
    Packet packet(2);
    const std::vector<uint8_t> bytes = Wire(packet);
    // Sender 2 sits at offset 12 and the event count, 0, at offset 13; everything between the
    // magic and the sender is zero for a fresh packet.
    const std::vector<uint8_t> expected = {'V', 'u', 'm', 'b', 'a', 0, 0, 0, 0, 0, 0, 0, 2, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(PacketTest, HeaderAndEventsSurviveTheRoundTrip) {
    Packet packet(1);
    // The broadcast alone leaves the packet unreliable. Every header field, and both events, must
    // come back equal after Wire and Received.
    ASSERT_TRUE(packet.AddEvent(Networking::EventServerBroadcast("Vumba", 1, 3, 2)));
    EXPECT_FALSE(packet.IsReliable());
    ASSERT_TRUE(packet.AddEvent(Networking::EventClientIsAlive(1)));
    EXPECT_TRUE(packet.IsReliable());  // one reliable event makes the packet reliable
    packet.SetId(0x1234);
    packet.SetPreviousReliableId(0x1233);
    packet.SetAck(0xBEEF);

    Packet received = Received(Wire(packet));
    EXPECT_TRUE(received.IsReliable());
    EXPECT_EQ(received.GetId(), 0x1234);
    EXPECT_EQ(received.GetPreviousReliableId(), 0x1233);
    EXPECT_EQ(received.GetAck(), 0xBEEF);
    EXPECT_EQ(received.GetSenderId(), 1);
    ASSERT_EQ(received.GetEventCount(), 2);
    EXPECT_FALSE(received.IsMovePacket());

    auto first = received.ReadEvent();
    ASSERT_NE(first, nullptr);
    const auto* broadcast = first->GetDataAs<Networking::EventServerBroadcastData>();
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->gameName, "Vumba");
    EXPECT_EQ(broadcast->level, 3);
    auto second = received.ReadEvent();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDataAs<Networking::EventClientIsAliveData>()->clientId, 1);
}

TEST(PacketTest, FillsToExactlyTheDatagramLimitAndRefusesTheNextByteWhole) {
    // With kMaxSize at 1024 and a 14-byte header, room is 1009. A record of 1010 bytes is refused
    // whole and leaves only the header. A record of 1009 bytes fills the packet to exactly
    // kMaxSize, after which even a start-game event does not fit, and the name comes back 1004
    // characters long.
    const std::size_t room = Packet::kMaxSize - Packet::kHeaderSize - 1;  // less the wire id
    Packet tooBig;
    EXPECT_FALSE(tooBig.AddEvent(BroadcastOfSize(room + 1)));
    EXPECT_EQ(tooBig.GetUsedLength(), Packet::kHeaderSize);
    EXPECT_EQ(tooBig.GetEventCount(), 0);

    Packet full;
    ASSERT_TRUE(full.AddEvent(BroadcastOfSize(room)));
    EXPECT_EQ(full.GetUsedLength(), Packet::kMaxSize);
    EXPECT_FALSE(full.AddEvent(EventTypes::EventUpdateStartGame()));
    EXPECT_EQ(full.GetEventCount(), 1);

    Packet received = Received(Wire(full));
    auto event = received.ReadEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetDataAs<Networking::EventServerBroadcastData>()->gameName.size(), room - 5);
}

TEST(PacketTest, EventCountStopsAtWhatItsByteHolds) {
    Packet packet;
    // kMaxEvents start-game events all fit, and the next one is refused without the used length
    // changing.
    for (int i = 0; i < Packet::kMaxEvents; ++i) {
        ASSERT_TRUE(packet.AddEvent(EventTypes::EventUpdateStartGame()));
    }
    const uint16_t used = packet.GetUsedLength();
    EXPECT_FALSE(packet.AddEvent(EventTypes::EventUpdateStartGame()));
    EXPECT_EQ(packet.GetEventCount(), Packet::kMaxEvents);
    EXPECT_EQ(packet.GetUsedLength(), used);
}

TEST(PacketTest, RefusesEventsWithNoWireForm) {
    Packet packet;
    // This type has no wire id, shown as kNoWireId in the registry test.
    EXPECT_FALSE(packet.AddEvent(Networking::EventClientToBot(4, 1)));
    // The physics' collision shares its name with the client record.
    EXPECT_FALSE(packet.AddEvent(EventTypes::EventUpdateCollision()));
    EXPECT_TRUE(packet.AddEvent(EventTypes::EventUpdateCollisionToClient()));
}

TEST(PacketTest, FirstRegistrationIdsStillDecode) {
    Packet packet;
    ASSERT_TRUE(packet.AddEvent(EventTypes::EventCommandPickUpBlock()));
    // second marks where the throw's wire id byte will sit, so it can be patched after writing.
    const std::size_t second = packet.GetUsedLength();
    ASSERT_TRUE(packet.AddEvent(EventTypes::EventCommandThrowBlock()));
    std::vector<uint8_t> bytes = Wire(packet);
    ASSERT_EQ(bytes[Packet::kHeaderSize], 24);
    // The current ids 24 and 26 are overwritten with the first-registration ids 11 and 12, and
    // both must still decode to their classes.
    bytes[Packet::kHeaderSize] = 11;
    ASSERT_EQ(bytes[second], 26);
    bytes[second] = 12;

    Packet received = Received(bytes);
    auto pickUp = received.ReadEvent();
    auto throwBlock = received.ReadEvent();
    ASSERT_NE(pickUp, nullptr);
    ASSERT_NE(throwBlock, nullptr);
    EXPECT_EQ(typeid(*pickUp), typeid(EventTypes::EventCommandPickUpBlock));
    EXPECT_EQ(typeid(*throwBlock), typeid(EventTypes::EventCommandThrowBlock));
}

TEST(PacketTest, MovePacketCarriesBarePayloads) {
    Packet packet(3);
    // WriteMoveType marks the packet as a move packet, and AddEventNoType appends payloads with no
    // wire id. ReadMoveEvent reads them back in order, up to the count.
    packet.WriteMoveType();
    ASSERT_TRUE(packet.AddEventNoType(EventTypes::EventUpdateActorMove(7, {1, 2, 3}, {})));
    ASSERT_TRUE(packet.AddEventNoType(EventTypes::EventUpdateActorMove(9, {4, 5, 6}, {})));

    Packet received = Received(Wire(packet));
    ASSERT_TRUE(received.IsMovePacket());
    ASSERT_EQ(received.GetEventCount(), 2);
    std::vector<uint16_t> actors;
    for (int i = 0; i < received.GetEventCount(); ++i) {
        auto event = received.ReadMoveEvent();
        ASSERT_NE(event, nullptr);
        actors.push_back(event->GetDataAs<EventTypes::EventUpdateActorMoveData>()->actorId);
    }
    EXPECT_EQ(actors, (std::vector<uint16_t>{7, 9}));
}

TEST(PacketTest, OneMoveWrittenWithItsWireIdReadsAsAMovePacket) {
    Packet packet;
    // The move is added the ordinary way, without WriteMoveType, yet the receiver still reads it
    // as a move packet.
    ASSERT_TRUE(packet.AddEvent(EventTypes::EventUpdateActorMove(5, {1, 1, 1}, {})));
    Packet received = Received(Wire(packet));
    ASSERT_TRUE(received.IsMovePacket());
    auto event = received.ReadMoveEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetDataAs<EventTypes::EventUpdateActorMoveData>()->actorId, 5);
}

TEST(PacketTest, RejectsDatagramsThatAreNotOurs) {
    Packet good;
    std::vector<uint8_t> bytes = Wire(good);
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
    };
    std::vector<uint8_t> lowerCase = bytes;
    // The magic is compared case by case, so both altered spellings fail, as does anything shorter
    // than the header, down to no bytes at all.
    lowerCase[0] = 'v';
    std::vector<uint8_t> upperCase = bytes;
    std::memcpy(upperCase.data(), "VUMBA", 5);
    const Case cases[] = {
        {"magic in another case", lowerCase},
        {"magic all capitals", upperCase},
        {"shorter than a header", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        Packet packet;
        EXPECT_FALSE(packet.ReadHeader(c.datagram.data(), c.datagram.size())) << c.what;
    }
}

TEST(PacketTest, ReadsStopAtTheReceivedBytes) {
    Packet packet;
    ASSERT_TRUE(packet.AddEvent(Networking::EventServerBroadcast("Vumba", 0, 0, 1)));
    std::vector<uint8_t> bytes = Wire(packet);

    // One byte missing from the broadcast's record makes ReadEvent return null instead of reading
    // past the received bytes.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    Packet shortPacket = Received(cut);
    EXPECT_EQ(shortPacket.ReadEvent(), nullptr);

    std::vector<uint8_t> unknown = bytes;
    // 38 is the first wire id with no factory.
    unknown[Packet::kHeaderSize] = 38;
    Packet unknownPacket = Received(unknown);
    EXPECT_EQ(unknownPacket.ReadEvent(), nullptr);

    // A count larger than the events present gives null past the end.
    std::vector<uint8_t> inflated = bytes;
    // The count byte claims 200 events where one is present.
    inflated[13] = 200;
    Packet inflatedPacket = Received(inflated);
    EXPECT_NE(inflatedPacket.ReadEvent(), nullptr);
    EXPECT_EQ(inflatedPacket.ReadEvent(), nullptr);

    // Oversized datagrams keep only the first 1024 bytes.
    std::vector<uint8_t> oversized(2000, 0);
    std::memcpy(oversized.data(), bytes.data(), bytes.size());
    Packet big = Received(oversized);
    EXPECT_EQ(big.GetUsedLength(), Packet::kMaxSize);
}
