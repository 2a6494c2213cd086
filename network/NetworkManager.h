#pragma once
// The one transport object of a network game, reached through a global
// pointer. It exists only during network play: the host's server view or the
// client's network logic creates it, and their destructors delete it.
//
// One UDP socket, a slot table of connections (a peer's slot index is its
// client id), the host's attempts that have not been answered yet (they get
// a slot once they answer, see HalfOpenTable.h), the role handler, the queue of events waiting to go out, and
// the per-frame Process that counts time, drops silent peers, packs events
// into datagrams, sends, receives and resends.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "events/IEvent.h"
#include "gamelogic/BaseGameLogic.h"
#include "network/Connection.h"
#include "network/HalfOpenTable.h"
#include "network/NetworkSettings.h"
#include "network/Packet.h"
#include "network/RefusalLog.h"
#include "network/RoleHandler.h"
#include "platform/net/UdpSocket.h"

namespace Networking {

using IncomingEvents = std::vector<std::shared_ptr<EventSystem::IEvent>>;

class NetworkManager {
public:
    // A host keeps one slot per remote client ([INIT] NumClients), a client
    // one for the host.
    static constexpr std::size_t kHostSlots = NetworkSettings::kDefaultClients;
    static constexpr std::size_t kClientSlots = 1;
    // A peer silent for longer than this (ms) is dropped.
    static constexpr uint32_t kSilenceLimit = 10000;
    // Longest wait for the socket to become readable, per check.
    static constexpr long kReadinessWaitMicroseconds = 10;
    // Datagrams handled per frame at most; the rest wait for the next frame,
    // so a flood cannot hold the game in its receive loop.
    static constexpr int kMaxDatagramsPerFrame = 256;
    // Host: the longest a closing connection waits for its peer to
    // acknowledge the end of its game (ms).
    static constexpr uint32_t kClosingLimit = 5000;
    // Client: after the host announced a victory, a host silent for longer
    // than this (ms) has ended its game; the client ends it with that winner,
    // as the host's game over would have. The host's keep-alives come once a
    // second until its game over.
    static constexpr uint32_t kSilenceAfterVictory = 4000;

    // Makes the manager when there is none (as host or client) and points it
    // at the proxy's incoming list; an existing manager only gets the list.
    static NetworkManager* Create(IncomingEvents* incoming, bool host);
    static NetworkManager* Get();
    static void Destroy();

    // Settings for managers created from now on, in place of the files
    // (tests use a free port and a loopback broadcast address); reset()
    // returns to the files.
    static void OverrideSettings(std::optional<NetworkSettings> settings);

    virtual ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // The per-frame step.
    void Process(uint32_t ms);
    void QueueOutgoing(const EventSystem::IEventPtr& event);
    // Handles one datagram as if it had just arrived from `from`: the source
    // and direction checks, the reliable stream and the role handler.
    void ReceiveDatagram(const uint8_t* bytes, std::size_t length, const sockaddr_in& from);
    // The events waiting for the next packing, in the order queued.
    const std::vector<EventSystem::IEventPtr>& GetOutgoing() const { return outgoing; }

    bool IsHost() const { return host; }
    void SetIncoming(IncomingEvents* list) { incoming = list; }
    IncomingEvents* GetIncoming() const { return incoming; }
    void SetRoleHandler(std::unique_ptr<BaseEventHandler> handler);
    BaseEventHandler* GetRoleHandler() const { return roleHandler.get(); }
    // Hands the host's logic to a host's role handler, which adds the
    // joining players; other handlers get nothing.
    void SetServerLogic(GameLogicView::BaseGameLogic* logic);

    // Marks every used slot as awaiting its join, so each client gets a
    // fresh join package when the next game confirms its player (a closing
    // one is not).
    void MarkAllAwaitingJoin();

    // Host, when its network side shuts down: what is queued goes out now,
    // and a client whose game was not over yet (the host left it, or it still
    // waited for its join package) is sent a game over without a winner.
    // From then on every connection only waits until its peer has
    // acknowledged all of that, fails or falls silent, or kClosingLimit
    // passes; then its slot empties, without a bot taking its player. Until
    // Reopen the host admits nobody, announces nothing and passes nothing
    // its peers send to the game.
    void CloseConnections();
    // Host: a new game is hosted while the old clients' connections may
    // still be closing: the host admits and announces again; those go on
    // closing.
    void Reopen();
    bool IsOpen() const { return open; }
    // True while any slot holds a connection, closing or not.
    bool HasConnections() const;
    // Client, when it leaves: one datagram that acknowledges what arrived
    // from the host, so a host whose game ended need not wait for more.
    void SendFarewell();
    // Client: the host announced the winner of its game.
    void NoteVictory(uint8_t team) { victor = team; }
    std::optional<uint8_t> GetVictor() const { return victor; }

    // Puts a new connection to `peer` into the slot; false for a slot
    // outside the table.
    bool OpenConnection(std::size_t slot, const sockaddr_in& peer);
    // Host: a connection for an attempt from the last datagram's source,
    // promised `slot`, that gets only what its source's datagrams allow until
    // it answers (the attempt itself counts).
    HalfOpenPeer& AddHalfOpen(std::size_t slot, uint8_t team);
    HalfOpenTable& GetHalfOpen() { return halfOpen; }
    const HalfOpenTable& GetHalfOpen() const { return halfOpen; }
    void CloseConnection(std::size_t slot);
    // The connection of a slot, or null when the slot is empty or outside.
    Connection* GetConnection(std::size_t slot);
    // The slot whose connection's peer is `address` (address and port), or
    // BaseEventHandler::kUnknownPeer.
    int SlotOf(const sockaddr_in& address) const;
    // Queues the packet on every connection; those still waiting for their
    // join package get it only when `toAwaitingJoin` is set.
    void QueueOnAllConnections(const Packet& packet, bool toAwaitingJoin = false);

    // Sends one packet to the configured broadcast address and port.
    bool SendBroadcast(Packet packet);
    void SetBroadcastAddress(const sockaddr_in& address) { broadcastAddress = address; }
    const sockaddr_in& GetBroadcastAddress() const { return broadcastAddress; }

    std::vector<Connection>& GetConnections() { return connections; }
    const std::vector<Connection>& GetConnections() const { return connections; }
    std::size_t GetSlotCount() const { return connections.size(); }
    uint8_t GetClientCount() const { return clientCount; }
    void SetClientCount(uint8_t count) { clientCount = count; }
    uint8_t GetOwnClientId() const { return ownClientId; }
    void SetOwnClientId(uint8_t id) { ownClientId = id; }
    bool IsGameStarted() const { return gameStarted; }
    void SetGameStarted(bool started) { gameStarted = started; }
    uint32_t GetClock() const { return clock; }
    // A row about a refused datagram or attempt, rate-limited; `format`
    // takes one int.
    void LogRefusal(const char* format, int value) { refusals.Refuse(clock, format, value); }
    const RefusalLog& GetRefusals() const { return refusals; }
    // The source of the last datagram received.
    const sockaddr_in& GetPeerAddress() const { return peerAddress; }
    const Platform::UdpSocket& GetSocket() const { return socket; }
    const NetworkSettings& GetSettings() const { return settings; }

private:
    NetworkManager(IncomingEvents* incoming, bool host);

    void StartUp();
    void ShutDown();
    // Drops the peers that fell silent or whose connection failed.
    void DropSilentPeers(uint32_t ms);
    // A host's peer leaves its slot: its player goes to a bot.
    void HandOver(Connection& connection);
    // A host's closing connection has ended: a row of the log level says
    // why (`why` takes the slot and the ms since its game ended), and its
    // slot empties.
    void EndClosing(std::size_t slot, int level, const char* why);
    // Ends the closing connections at the address: their peer has started
    // again, and a slot of theirs would stand in its way.
    void EndClosingAt(const sockaddr_in& address);
    // The half-open peer answered: it takes its slot (a peer that restarted
    // from the slot's own source starts afresh there).
    void Promote(HalfOpenPeer peer);
    void Update(uint32_t ms);
    void PackOutgoing();
    void ReceivePackets();
    // True when every event of the datagram decodes and its source may send
    // it; nothing has been changed by the check.
    bool IsAcceptable(const Packet& packet, int slot) const;
    void HandleDatagram(const uint8_t* bytes, std::size_t length);
    // Why the packet from the source in `slot` is refused, or null.
    const char* RefusalOf(const Packet& packet, int slot) const;
    // A refused reliable packet from a connected source still takes its
    // place in that source's stream, released with nothing in it, so the
    // source's later reliable packets are not held behind it for ever.
    void ReleaseEmpty(Connection& connection, const Packet& packet);
    // Dispatches the slot's buffered packets that are now in order.
    void DispatchInOrder(std::size_t slot);
    void DispatchPacket(Packet& packet);
    // Adds an event to `packet`, or closes a full packet and starts a fresh
    // one; an event that fits no packet at all is dropped and logged.
    void AddToPacket(Packet& packet, const EventSystem::IEventPtr& event, bool movePacket);

    IncomingEvents* incoming = nullptr;
    bool host = false;
    NetworkSettings settings;
    Platform::UdpSocket socket;
    sockaddr_in peerAddress{};
    sockaddr_in broadcastAddress{};
    std::vector<Connection> connections;
    std::unique_ptr<BaseEventHandler> roleHandler;
    RefusalLog refusals;
    HalfOpenTable halfOpen;
    // The length of the datagram being handled.
    std::size_t datagramLength = 0;
    std::vector<EventSystem::IEventPtr> outgoing;
    std::map<uint16_t, EventSystem::IEventPtr> moves;
    std::map<uint16_t, EventSystem::IEventPtr> blocksInactive;
    std::map<uint32_t, EventSystem::IEventPtr> collisions;
    uint32_t clock = 0;
    uint32_t sendAccumulator = 0;
    uint8_t ownClientId = 0;
    uint8_t clientCount = 0;
    bool gameStarted = false;
    // Host: admits, announces and passes events to the game (see
    // CloseConnections).
    bool open = true;
    std::optional<uint8_t> victor;
};

// Hands every event of the list to the event manager's queue, in order, and
// empties the list. An event nobody listens to is dropped there.
void QueueIncoming(IncomingEvents& incoming);

}  // namespace Networking
