/*
 * Writes events into a packet's fixed 1024-byte buffer and reads them back, using the registry to
 * map event ids to one-byte wire ids and to factory events that deserialise payloads. Writing
 * appends records from byte 14 and then fills the header with WriteHeader. Reading starts with
 * ReadHeader; IsMovePacket then decides between ReadEvent and ReadMoveEvent, and all of them
 * advance one shared cursor.
 */
#include "network/Packet.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "events/ActorEvents.h"
#include "events/ReadBuffer.h"
#include "events/WireEncoding.h"
#include "events/WriteBuffer.h"

namespace Networking {

namespace {
constexpr char kMagic[5] = {'V', 'u', 'm', 'b', 'a'};
}  // namespace

uint8_t MoveWireId() {
    return EventRegistry::Get().GetId(EventTypes::EventUpdateActorMove::StaticType().id);
}

Packet::Packet(uint8_t sender) : senderId(sender), registry(&EventRegistry::Get()) {}

bool Packet::Append(const EventSystem::IEvent& event, bool withWireId) {
    if (eventCount == kMaxEvents) return false;
    // Without a wire id the event is taken to be a move, so its class is checked against the move
    // registration.
    const uint8_t wireId = withWireId ? registry->GetId(event.GetId()) : MoveWireId();
    const EventSystem::IEvent* factory = registry->GetFactory(wireId);
    // Another class under a registered name (the physics' collision) would
    // be written in a layout the peer cannot read.
    if (factory == nullptr || typeid(*factory) != typeid(event)) return false;

    // While writing, the cursor and usedLength advance together, and the buffer is bounded by the
    // bytes still free.
    EventSystem::WriteBuffer out(wire.data() + cursor, kMaxSize - usedLength);
    if (withWireId) out.Write(wireId);
    event.Serialise(out);
    // On overflow, neither cursor nor usedLength moves, so the partial bytes are not counted and
    // the next append writes over them.
    if (out.HasOverflowed()) return false;

    usedLength = static_cast<uint16_t>(usedLength + out.GetUsed());
    cursor = static_cast<uint16_t>(cursor + out.GetUsed());
    ++eventCount;
    // One reliable event makes the whole packet reliable; nothing here clears the flag again.
    if (event.IsReliable()) reliable = 1;
    return true;
}

void Packet::WriteMoveType() {
    wire[cursor] = MoveWireId();
    ++cursor;
    ++usedLength;
}

void Packet::WriteHeader() {
    std::memcpy(wire.data(), kMagic, sizeof(kMagic));
    wire[5] = reliable;
    EventSystem::Wire::Encode(id, &wire[6]);
    EventSystem::Wire::Encode(previousReliableId, &wire[8]);
    EventSystem::Wire::Encode(ack, &wire[10]);
    wire[12] = senderId;
    wire[13] = eventCount;
}

bool Packet::ReadHeader(const uint8_t* bytes, std::size_t length) {
    if (bytes == nullptr || length < kHeaderSize) return false;
    const std::size_t kept = std::min<std::size_t>(length, kMaxSize);
    // Zeroed first, so bytes from an earlier, longer datagram do not linger past this one.
    wire.fill(0);
    std::memcpy(wire.data(), bytes, kept);
    if (std::memcmp(wire.data(), kMagic, sizeof(kMagic)) != 0) return false;
    reliable = wire[5];
    id = EventSystem::Wire::Decode<uint16_t>(&wire[6]);
    previousReliableId = EventSystem::Wire::Decode<uint16_t>(&wire[8]);
    ack = EventSystem::Wire::Decode<uint16_t>(&wire[10]);
    senderId = wire[12];
    eventCount = wire[13];
    // A datagram longer than 1024 bytes is cut to 1024, and reads stop there.
    readLimit = static_cast<uint16_t>(kept);
    usedLength = static_cast<uint16_t>(kept);
    cursor = kHeaderSize;
    return true;
}

bool Packet::IsMovePacket() {
    // A datagram that is only a header is not a move packet. On false, the cursor stays at byte
    // 14.
    if (cursor >= readLimit || wire[kHeaderSize] != MoveWireId()) return false;
    cursor = kHeaderSize + 1;
    return true;
}

EventSystem::IEventPtr Packet::ReadEvent() {
    if (cursor >= readLimit) return nullptr;
    const uint8_t wireId = wire[cursor];
    ++cursor;
    return Read(wireId);
}

EventSystem::IEventPtr Packet::ReadMoveEvent() {
    return Read(MoveWireId());
}

EventSystem::IEventPtr Packet::Read(uint8_t wireId) {
    EventSystem::IEvent* factory = registry->GetFactory(wireId);
    // The payload read is bounded by readLimit - cursor.
    if (factory == nullptr || cursor > readLimit) return nullptr;
    EventSystem::ReadBuffer in(wire.data() + cursor, readLimit - cursor);
    EventSystem::IEventPtr event = factory->Deserialise(in);
    // On failure the cursor does not move.
    if (event == nullptr || in.HasUnderflowed()) return nullptr;
    cursor = static_cast<uint16_t>(cursor + in.GetPosition());
    return event;
}

}  // namespace Networking
