#pragma once
// One datagram in memory: the 14-byte header ("Vumba", reliable, packet id,
// previous reliable id, ack, sender, event count) followed by event records,
// each a one-byte wire id and the event's payload. A move packet carries the
// wire id of "LtVUpdateActorMove" once at byte 14 and then bare payloads.
#include <netinet/in.h>

#include <array>
#include <cstdint>

#include "events/IEvent.h"
#include "network/WireEventRegistry.h"

namespace Networking {

class Packet {
public:
    static constexpr uint16_t kMaxSize = 1024;
    static constexpr uint16_t kHeaderSize = 14;
    // The event count is one byte.
    static constexpr uint8_t kMaxEvents = 0xFF;

    explicit Packet(uint8_t senderId = 0);

    // Appends one event record; false, with the packet unchanged, when it
    // does not fit, when the packet already holds kMaxEvents events, or when
    // the event's class is not the one registered for its wire id.
    bool AddEvent(const EventSystem::IEvent& event) { return Append(event, true); }
    // The payload alone: the body of a move packet.
    bool AddEventNoType(const EventSystem::IEvent& event) { return Append(event, false); }
    // Starts a move packet; call on an empty packet only.
    void WriteMoveType();
    // Copies the magic and the header fields into bytes 0..13.
    void WriteHeader();

    // Takes a received datagram of `length` bytes (at most kMaxSize are
    // used). False when it is shorter than a header or the magic is wrong.
    // Event reads never go past the received bytes.
    bool ReadHeader(const uint8_t* bytes, std::size_t length);
    // True when byte 14 is the move type; the cursor then moves past it.
    bool IsMovePacket();
    // The next event record, or null when its wire id has no registration or
    // its payload is cut short (the rest of the datagram cannot be trusted).
    EventSystem::IEventPtr ReadEvent();
    // The next bare "LtVUpdateActorMove" payload, or null.
    EventSystem::IEventPtr ReadMoveEvent();
    void ResetCursor() { cursor = kHeaderSize; }

    bool IsReliable() const { return reliable != 0; }
    void SetReliable(bool value) { reliable = value ? 1 : 0; }
    uint16_t GetId() const { return id; }
    void SetId(uint16_t value) { id = value; }
    uint16_t GetPreviousReliableId() const { return previousReliableId; }
    void SetPreviousReliableId(uint16_t value) { previousReliableId = value; }
    uint16_t GetAck() const { return ack; }
    void SetAck(uint16_t value) { ack = value; }
    uint8_t GetSenderId() const { return senderId; }
    uint8_t GetEventCount() const { return eventCount; }
    uint16_t GetUsedLength() const { return usedLength; }
    const uint8_t* GetData() const { return wire.data(); }

    const sockaddr_in& GetDestination() const { return destination; }
    void SetDestination(const sockaddr_in& address) { destination = address; }
    uint32_t GetQueuedTime() const { return queuedTime; }
    void SetQueuedTime(uint32_t ms) { queuedTime = ms; }
    // When the packet first left (the round trip is measured from it).
    uint32_t GetSentTime() const { return sentTime; }
    void SetSentTime(uint32_t ms) { sentTime = ms; }
    bool IsStamped() const { return stamped != 0; }
    void SetStamped() { stamped = 1; }
    // How often the packet has been sent again.
    uint16_t GetResendCount() const { return resendCount; }
    void CountResend() { ++resendCount; }

private:
    bool Append(const EventSystem::IEvent& event, bool withWireId);
    EventSystem::IEventPtr Read(uint8_t wireId);

    uint8_t reliable = 0;
    uint16_t id = 0;
    uint16_t previousReliableId = 0;
    uint16_t ack = 0;
    uint8_t senderId = 0;
    uint8_t eventCount = 0;
    std::array<uint8_t, kMaxSize> wire{};
    uint16_t cursor = kHeaderSize;
    uint16_t usedLength = kHeaderSize;
    // Bytes that reads may reach: the received length, or the whole buffer.
    uint16_t readLimit = kMaxSize;
    sockaddr_in destination{};
    uint32_t queuedTime = 0;
    uint32_t sentTime = 0;
    uint8_t stamped = 0;
    uint16_t resendCount = 0;
    EventRegistry* registry;
};

// The wire id of "LtVUpdateActorMove".
uint8_t MoveWireId();

}  // namespace Networking
