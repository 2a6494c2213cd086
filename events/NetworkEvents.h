/*
 * Pairs each network-control event with a record whose Fields template lists its wire fields in
 * order. The payload Writer and Reader walk that one list, so moving or retyping a field changes
 * both directions of the wire format together. Every event except the connect-to-server request
 * derives from CatalogueEvent; that one derives from IEvent directly and keeps its record off the
 * wire. A test event and its record sit after the namespace.
 */
#pragma once
// Network-control events: a host announces itself, a client finds it, asks to
// join and gets a client number, both sides report that they are alive, and a
// silent client is handed to a bot. The host address is the 16-byte IPv4
// socket address, copied byte for byte.
#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "events/CatalogueEvent.h"

namespace Networking {

// ---- records ---------------------------------------------------------------

struct EventServerBroadcastData : EventSystem::IEventData {
    EventServerBroadcastData() = default;
    EventServerBroadcastData(const std::string& gameName, uint8_t mode, uint8_t level,
                             uint8_t players)
        : gameName(gameName), mode(mode), level(level), players(players) {}

    std::string gameName;
    uint8_t mode = 0;
    uint8_t level = 0;
    uint8_t players = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        // ReadString reads the name back as a 16-bit length followed by its bytes, so "Arena" with
        // mode, level and players makes 2 + 5 + 1 + 1 + 1 = 10 bytes.
        c(r.gameName);
        c(r.mode);
        c(r.level);
        c(r.players);
    }
};

// Begins with the broadcast's four fields in the same order, then the socket handle and the host
// address; for the name "Arena" the payload is 10 + 4 + 16 = 30 bytes.
struct EventUpdateServerListData : EventSystem::IEventData {
    EventUpdateServerListData() = default;
    EventUpdateServerListData(const std::string& gameName, uint8_t mode, uint8_t level,
                              uint8_t players, uint32_t socketHandle,
                              const sockaddr_in& hostAddress)
        : gameName(gameName),
          mode(mode),
          level(level),
          players(players),
          socketHandle(socketHandle),
          hostAddress(hostAddress) {}

    std::string gameName;
    uint8_t mode = 0;
    uint8_t level = 0;
    uint8_t players = 0;
    uint32_t socketHandle = 0;
    sockaddr_in hostAddress{};  // port 8003

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.gameName);
        c(r.mode);
        c(r.level);
        c(r.players);
        c(r.socketHandle);
        // Written and read as one 16-byte block with no per-field encoding, so port and address
        // keep the byte order they have in the struct; a payload cut short here comes back as all
        // zero bytes.
        c(r.hostAddress);
    }
};

struct EventClientConnectData : EventSystem::IEventData {
    EventClientConnectData() = default;
    explicit EventClientConnectData(uint8_t team) : team(team) {}

    uint8_t team = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.team);
    }
};

// Has the same one-byte layout as the alive record below; the two are separate classes, so
// GetDataAs on either event finds only its own record.
struct EventAssignClientIDData : EventSystem::IEventData {
    EventAssignClientIDData() = default;
    explicit EventAssignClientIDData(uint8_t clientId) : clientId(clientId) {}

    uint8_t clientId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.clientId);
    }
};

struct EventClientIsAliveData : EventSystem::IEventData {
    EventClientIsAliveData() = default;
    explicit EventClientIsAliveData(uint8_t clientId) : clientId(clientId) {}

    uint8_t clientId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.clientId);
    }
};

// Three bytes on the wire: the 16-bit player id, then the team.
struct EventClientToBotData : EventSystem::IEventData {
    EventClientToBotData() = default;
    EventClientToBotData(uint16_t playerId, uint8_t team) : playerId(playerId), team(team) {}

    uint16_t playerId = 0;
    uint8_t team = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.playerId);
        c(r.team);
    }
};

// Never travels: the join menu's choice of a host.
struct EventConnectToServerData : EventSystem::IEventData {
    // Has no Fields list, so it cannot go through the payload Writer or Reader; its event writes
    // and reads nothing instead.
    EventConnectToServerData() = default;
    EventConnectToServerData(uint32_t socketHandle, const sockaddr_in& hostAddress)
        : socketHandle(socketHandle), hostAddress(hostAddress) {}

    uint32_t socketHandle = 0;
    sockaddr_in hostAddress{};
};

// ---- events ----------------------------------------------------------------

class EventServerBroadcast
    : public EventTypes::CatalogueEvent<EventServerBroadcast, EventServerBroadcastData, false> {
public:
    static constexpr char kName[] = "ServerBroadcast";
    EventServerBroadcast() = default;
    EventServerBroadcast(const std::string& gameName, uint8_t mode, uint8_t level, uint8_t players)
        : CatalogueEvent(std::make_shared<DataType>(gameName, mode, level, players)) {}
};

class EventUpdateServerList
    : public EventTypes::CatalogueEvent<EventUpdateServerList, EventUpdateServerListData, false> {
public:
    static constexpr char kName[] = "LtVEventUpdateServerList";
    EventUpdateServerList() = default;
    EventUpdateServerList(const std::string& gameName, uint8_t mode, uint8_t level, uint8_t players,
                          uint32_t socketHandle, const sockaddr_in& hostAddress)
        : CatalogueEvent(std::make_shared<DataType>(gameName, mode, level, players, socketHandle,
                                                    hostAddress)) {}
};

// "ClientConnectionAttempt".
class EventClientConnect
    : public EventTypes::CatalogueEvent<EventClientConnect, EventClientConnectData, false> {
public:
    static constexpr char kName[] = "ClientConnectionAttempt";
    EventClientConnect() = default;
    explicit EventClientConnect(uint8_t team) : CatalogueEvent(std::make_shared<DataType>(team)) {}
};

class EventAssignClientID
    : public EventTypes::CatalogueEvent<EventAssignClientID, EventAssignClientIDData, false> {
public:
    static constexpr char kName[] = "AssignClientID";
    EventAssignClientID() = default;
    explicit EventAssignClientID(uint8_t clientId)
        : CatalogueEvent(std::make_shared<DataType>(clientId)) {}
};

// The only event in this file whose last template argument is true.
class EventClientIsAlive
    : public EventTypes::CatalogueEvent<EventClientIsAlive, EventClientIsAliveData, true> {
public:
    static constexpr char kName[] = "ClientIsAlive";
    EventClientIsAlive() = default;
    explicit EventClientIsAlive(uint8_t clientId)
        : CatalogueEvent(std::make_shared<DataType>(clientId)) {}
};

class EventClientToBot
    : public EventTypes::CatalogueEvent<EventClientToBot, EventClientToBotData, false> {
public:
    static constexpr char kName[] = "ClientToBot";
    EventClientToBot() = default;
    EventClientToBot(uint16_t playerId, uint8_t team)
        : CatalogueEvent(std::make_shared<DataType>(playerId, team)) {}
};

// Carries a record locally but writes and reads no bytes.
class EventConnectToServer : public EventSystem::IEvent {
public:
    using DataType = EventConnectToServerData;
    static constexpr char kName[] = "EventConnectToServer";

    // Every constructor of this class passes this one type, so all instances share it.
    static const EventSystem::EventType& StaticType();

    // Holds no record, so GetRecord returns null.
    EventConnectToServer();
    EventConnectToServer(uint32_t socketHandle, const sockaddr_in& hostAddress);

    EventSystem::WriteBuffer& Serialise(EventSystem::WriteBuffer& out) const override;
    // A copy of the prototype with no record.
    EventSystem::IEventPtr Deserialise(EventSystem::ReadBuffer& in) override;

    // Null on a default-constructed event and on every event that Deserialise returns.
    const DataType* GetRecord() const { return GetDataAs<DataType>(); }
};

}  // namespace Networking

// Sits outside both namespaces; its payload is four bytes, the single unsigned value.
struct TestEventData : EventSystem::IEventData {
    TestEventData() = default;
    explicit TestEventData(uint32_t value) : value(value) {}

    uint32_t value = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.value);
    }
};

// "EventTest": nothing sends or hears it.
class TestEvent : public EventTypes::CatalogueEvent<TestEvent, TestEventData, false> {
public:
    static constexpr char kName[] = "EventTest";
    TestEvent() = default;
};
