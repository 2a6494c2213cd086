/*
 * Runs one UDP socket for either the host or a client as a single global instance. It keeps a
 * Connection per client slot, the host's half-open attempts and a role handler that judges and
 * consumes events. Process runs each frame in order: advance the clock, flush refusal logs, drop
 * silent peers, expire attempts, update the role handler while open, pack and send, receive, then
 * resend unacknowledged packets. Outgoing events gather through QueueOutgoing and leave each
 * packing period as keep-alive, ordinary and move packets. Received datagrams are checked by
 * header, sender slot and role handler. Reliable ones are released in order, and their events go
 * to the role handler or the incoming list.
 */
#include "network/NetworkManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "gamelogic/VumbaGameLogic.h"
#include "network/ClientEventHandler.h"
#include "network/ServerEventHandler.h"
#include "network/WireEventRegistry.h"
#include "util/HtmlLog.h"

namespace Networking {

namespace {

// The instance handed out by Create and Get and deleted by Destroy.
NetworkManager* theManager = nullptr;
// When set, StartUp uses these settings instead of loading them.
std::optional<NetworkSettings> settingsOverride;

// Receives one byte more than a datagram may hold, so an oversized one shows.
constexpr std::size_t kReceiveBufferSize = Packet::kMaxSize + 1;

// Sent as the winner in a game over that has no victor.
constexpr uint8_t kNoWinner = 0xFF;

void LogError(const char* format, int value) {
    Utility::NetworkLog().Write(Utility::LOG_ERROR, format, value);
}

// The flag counts this machine as well, so callers pass clientCount + 1.
void SetPlayersFlag(uint8_t players) {
    if (auto* state = GameLogicView::GlobalGameState::Instance()) {
        state->SetFlag(GameLogicView::FLAG_HUMAN_PLAYERS, players);
    }
}

bool NameIs(const EventSystem::IEvent& event, const EventSystem::EventType& type) {
    return event.GetId() == type.id;
}

// The key of a collision: first actor in the low 16 bits, second in the high.
std::optional<uint32_t> CollisionKey(const EventSystem::IEvent& event) {
    if (const auto* record = event.GetDataAs<EventTypes::EventUpdateCollisionToClientData>()) {
        // Actors 3 and 7 give 3 + 65536 × 7 = 458755, while 7 and 3 give a different key, so the
        // order of the pair matters.
        return record->actorIdA + 65536u * record->actorIdB;
    }
    if (const auto* record = event.GetDataAs<EventTypes::EventUpdateCollisionData>()) {
        return record->actorIdA + 65536u * record->actorIdB;
    }
    return std::nullopt;
}

}  // namespace

NetworkManager* NetworkManager::Create(IncomingEvents* incoming, bool host) {
    // A later Create keeps the existing instance, and its host argument is ignored.
    if (theManager != nullptr) {
        theManager->SetIncoming(incoming);
        return theManager;
    }
    // Returns null when allocation fails, which callers check for.
    theManager = new (std::nothrow) NetworkManager(incoming, host);
    return theManager;
}

NetworkManager* NetworkManager::Get() {
    return theManager;
}

void NetworkManager::Destroy() {
    delete theManager;
    theManager = nullptr;
}

void NetworkManager::OverrideSettings(std::optional<NetworkSettings> settings) {
    settingsOverride = std::move(settings);
}

NetworkManager::NetworkManager(IncomingEvents* incomingList, bool isHost)
    : incoming(incomingList), host(isHost) {
    StartUp();
}

NetworkManager::~NetworkManager() {
    ShutDown();
}

void NetworkManager::StartUp() {
    // Paired with EventRegistry::Destroy in ShutDown.
    EventRegistry::Get();
    settings = settingsOverride ? *settingsOverride : NetworkSettings::Load();
    if (!Platform::MakeAddress(settings.broadcastAddress.c_str(), settings.port,
                               broadcastAddress)) {
        Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                    "NetworkManager::StartUp: bad broadcast address %s",
                                    settings.broadcastAddress.c_str());
        // A bad broadcast address falls back to loopback on the same port.
        Platform::MakeAddress("127.0.0.1", settings.port, broadcastAddress);
    }

    // Socket failures are only logged, and startup goes on with the manager in place.
    if (!socket.Open()) {
        Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                    "NetworkManager::StartUp(): could not create socket.");
    } else if (!socket.Bind(settings.bindAddress.c_str(), settings.port)) {
        LogError("BindSocketToPort() - UDP Bind Error: %i", socket.GetLastError());
        Utility::NetworkLog().Write(Utility::LOG_ERROR, "Bind failed in NetworkManager::StartUp");
    } else {
        socket.EnableBroadcast();
    }
    // peerAddress starts as the any-address on the bound port, until ReceiveDatagram overwrites it
    // with a datagram's source.
    Platform::MakeAddress("0.0.0.0", socket.GetBoundPort(), peerAddress);

    ownClientId = 0;
    // A host gets settings.numClients slots and a client gets kClientSlots; a slot's index is the
    // sender id that its packets must carry.
    connections.assign(host ? settings.numClients : kClientSlots, Connection());
    if (host) {
        roleHandler = std::make_unique<ServerEventHandler>(*this);
    } else {
        roleHandler = std::make_unique<ClientEventHandler>(*this);
    }
    clientCount = 0;
    SetPlayersFlag(1);
}

void NetworkManager::ShutDown() {
    socket.Close();
    connections.clear();
    halfOpen.Clear();
    roleHandler.reset();
    outgoing.clear();
    moves.clear();
    blocksInactive.clear();
    collisions.clear();
    EventRegistry::Destroy();
}

void NetworkManager::SetRoleHandler(std::unique_ptr<BaseEventHandler> handler) {
    // A null handler is replaced by the base handler, so the calls through roleHandler still have
    // an object.
    roleHandler = handler ? std::move(handler) : std::make_unique<BaseEventHandler>();
}

void NetworkManager::SetServerLogic(GameLogicView::BaseGameLogic* logic) {
    if (auto* server = dynamic_cast<ServerEventHandler*>(roleHandler.get())) {
        // A logic that is not a VumbaGameLogic reaches the server handler as null.
        server->SetLogic(dynamic_cast<GameLogicView::VumbaGameLogic*>(logic));
    }
}

void NetworkManager::MarkAllAwaitingJoin() {
    for (Connection& connection : connections) {
        if (connection.used && !connection.closing) connection.awaitingJoin = true;
    }
}

void NetworkManager::CloseConnections() {
    if (!host) return;
    // Packing first lets the queued events leave ahead of the game over, and resetting the
    // accumulator restarts the packing period.
    PackOutgoing();
    sendAccumulator = 0;
    // Packing passes the end of the game outward, which ends the game on
    // this side as well; a game still running was left by the host.
    const bool gameLeft = gameStarted;
    Packet gameOver(ownClientId);
    gameOver.AddEvent(EventTypes::EventUpdateGameOver(kNoWinner, 0));
    for (Connection& connection : connections) {
        if (!connection.used || connection.closing) continue;
        // Only peers whose game is running, or who still await their join, are told the game is
        // over.
        if (gameLeft || connection.awaitingJoin) connection.QueuePacket(gameOver, clock);
        connection.awaitingJoin = false;
        // A closing connection stays in its slot until DropSilentPeers or EndClosingAt ends it.
        connection.closing = true;
        connection.closingSince = clock;
        connection.SendQueued(clock);
    }
    halfOpen.Clear();
    // While closed, datagrams from unknown sources are dropped and the role handler's Update is
    // skipped, until Reopen.
    open = false;
}

void NetworkManager::Reopen() {
    open = true;
}

bool NetworkManager::HasConnections() const {
    return std::any_of(connections.begin(), connections.end(),
                       [](const Connection& connection) { return connection.used; });
}

void NetworkManager::SendFarewell() {
    // Only a client that has its id: the host would take an earlier ack
    // for the answer that admits it.
    if (host || clientCount == 0) return;
    for (Connection& connection : connections) {
        if (!connection.used) continue;
        // An empty packet still carries this side's ack to the host.
        connection.QueuePacket(Packet(ownClientId), clock);
        connection.SendQueued(clock);
    }
}

void NetworkManager::EndClosing(std::size_t slot, int level, const char* why) {
    Connection& connection = connections[slot];
    Utility::NetworkLog().Write(level, why, static_cast<int>(slot),
                                static_cast<unsigned>(clock - connection.closingSince));
    // The slot is reset only after OnDropped, so the handler can still see the slot's old state.
    if (clientCount > 0) --clientCount;
    SetPlayersFlag(static_cast<uint8_t>(clientCount + 1));
    roleHandler->OnDropped(slot);
    connection = Connection();
}

void NetworkManager::EndClosingAt(const sockaddr_in& address) {
    for (std::size_t slot = 0; slot < connections.size(); ++slot) {
        const Connection& connection = connections[slot];
        // Only the address is compared, so a client that starts again from a new port still ends
        // its old closing slot.
        if (connection.used && connection.closing &&
            connection.peer.sin_addr.s_addr == address.sin_addr.s_addr) {
            EndClosing(slot, Utility::LOG_INFO,
                       "Client %i started again %u ms after the end of its game");
        }
    }
}

bool NetworkManager::OpenConnection(std::size_t slot, const sockaddr_in& peer) {
    if (slot >= connections.size()) return false;
    // Whatever the slot held is replaced without a hand-over.
    connections[slot] = Connection(peer, &socket);
    return true;
}

void NetworkManager::CloseConnection(std::size_t slot) {
    if (slot < connections.size()) connections[slot] = Connection();
}

Connection* NetworkManager::GetConnection(std::size_t slot) {
    if (slot >= connections.size() || !connections[slot].used) return nullptr;
    return &connections[slot];
}

int NetworkManager::SlotOf(const sockaddr_in& address) const {
    for (std::size_t slot = 0; slot < connections.size(); ++slot) {
        const Connection& connection = connections[slot];
        if (connection.used && connection.peer.sin_addr.s_addr == address.sin_addr.s_addr &&
            connection.peer.sin_port == address.sin_port) {
            return static_cast<int>(slot);
        }
    }
    // Both the address and the port must match a used connection.
    return BaseEventHandler::kUnknownPeer;
}

bool NetworkManager::SendBroadcast(Packet packet) {
    packet.WriteHeader();
    if (socket.SendTo(packet.GetData(), packet.GetUsedLength(), broadcastAddress) !=
        packet.GetUsedLength()) {
        LogError("SendData() - Error returned from sendto: %i", socket.GetLastError());
        return false;
    }
    return true;
}

void NetworkManager::QueueOutgoing(const EventSystem::IEventPtr& event) {
    if (event) outgoing.push_back(event);
}

void NetworkManager::Process(uint32_t ms) {
    // Durations are taken as differences of this unsigned clock, which stay right when it wraps.
    clock += ms;
    refusals.Flush(clock);
    DropSilentPeers(ms);
    halfOpen.Expire(clock);
    if (open) roleHandler->Update();
    Update(ms);
    ReceivePackets();
    for (Connection& connection : connections) {
        if (connection.used) connection.Resend(clock);
    }
    halfOpen.Resend(clock);
}

void NetworkManager::DropSilentPeers(uint32_t ms) {
    for (std::size_t slot = 0; slot < connections.size(); ++slot) {
        Connection& connection = connections[slot];
        if (!connection.used) continue;
        connection.silence += ms;
        if (connection.closing) {
            // A closing connection ends quietly once all its reliable packets are acked. It ends
            // with a warning on failure, on silence past kSilenceLimit, or after kClosingLimit ms
            // of closing.
            if (connection.HasAllReliable()) {
                EndClosing(slot, Utility::LOG_INFO,
                           "Client %i has its game's end, acknowledged after %u ms");
            } else if (connection.HasFailed() || connection.silence > kSilenceLimit ||
                       clock - connection.closingSince > kClosingLimit) {
                EndClosing(slot, Utility::LOG_WARNING,
                           "Client %i gave no ack of its game's end within %u ms");
            }
            continue;
        }
        // After the host's victory its game over is due within seconds: a
        // host silent that long has ended its game.
        const uint32_t limit = !host && victor ? kSilenceAfterVictory : kSilenceLimit;
        const bool silent = connection.silence > limit;
        if (!silent && !connection.HasFailed()) continue;
        // The silence as this side's clock saw it: on a busy machine the
        // game's clock runs behind the wall's.
        if (host && silent) {
            Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                        "Client silent for %u ms: actor %u handed to a bot",
                                        static_cast<unsigned>(connection.silence),
                                        static_cast<unsigned>(connection.playerActorId));
        } else if (host) {
            Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                        "Client not acknowledging: actor %u handed to a bot",
                                        static_cast<unsigned>(connection.playerActorId));
        } else if (victor) {
            Utility::NetworkLog().Write(
                Utility::LOG_WARNING, "Host gone %u ms after team %i won: game over",
                static_cast<unsigned>(connection.silence), static_cast<int>(*victor));
        } else if (silent) {
            Utility::NetworkLog().Write(Utility::LOG_WARNING, "Host silent for %u ms: game over",
                                        static_cast<unsigned>(connection.silence));
        } else {
            Utility::NetworkLog().Write(Utility::LOG_WARNING, "Host not acknowledging: game over");
        }
        // On the host the player's actor goes to a bot and the handler drops the slot. On a client
        // the host's loss ends the game, with the victor's team if there was one.
        if (host) {
            HandOver(connection);
            roleHandler->OnDropped(slot);
        } else {
            EventSystem::SafeQueueEventPtr(
                std::make_shared<EventTypes::EventUpdateGameOver>(victor.value_or(kNoWinner), 0));
        }
        connection = Connection();
    }
}

void NetworkManager::HandOver(Connection& connection) {
    if (clientCount > 0) --clientCount;
    SetPlayersFlag(static_cast<uint8_t>(clientCount + 1));
    // A peer that never got a player only lowers the count.
    if (connection.hasPlayer) {
        EventSystem::SafeQueueEventPtr(
            std::make_shared<EventClientToBot>(connection.playerActorId, connection.team));
    }
}

HalfOpenPeer& NetworkManager::AddHalfOpen(std::size_t slot, uint8_t team) {
    HalfOpenPeer peer;
    // The attempt's source and length are the ones HandleDatagram stored for the datagram being
    // handled, so this must run during that handling.
    peer.link = Connection(peerAddress, &socket);
    peer.slot = slot;
    peer.team = team;
    peer.created = clock;
    peer.lastAttempt = clock;
    peer.link.LimitUntilAnswered(clock);
    peer.link.NoteReceived(datagramLength);
    peer.link.writesRows = false;
    return halfOpen.Add(std::move(peer));
}

void NetworkManager::Promote(HalfOpenPeer peer) {
    const std::size_t slot = peer.slot;
    if (slot >= connections.size()) return;
    // The answer is refused when another source holds the slot, or holds any slot from the same
    // address. For example, slot 2 held by port 4000 refuses an answer from port 4001 of the same
    // address. A connection with the exact same source is skipped, so a restart from that source
    // goes through.
    for (std::size_t other = 0; other < connections.size(); ++other) {
        const Connection& held = connections[other];
        if (!held.used || SameSource(held.peer, peer.link.peer)) continue;
        if (other == slot || held.peer.sin_addr.s_addr == peer.link.peer.sin_addr.s_addr) {
            LogRefusal("NetworkManager: an answer for slot %i came too late, refused",
                       static_cast<int>(slot));
            return;
        }
    }
    Connection& target = connections[slot];
    Connection answered = std::move(peer.link);
    // The slot's own peer started again from the same address and port:
    // nothing of its old stream may reach the new one. On the side it
    // played, it plays its old player on; a bot takes it only when the peer
    // changes sides.
    const bool restarted = target.used;
    // Without a restart there is no old player to keep, and the peer counts as a new client.
    const bool keepsPlayer = restarted && roleHandler->KeepsPlayer(slot, peer.team);
    if (keepsPlayer) {
        Utility::NetworkLog().Write(Utility::LOG_WARNING, "Client %i joined again: keeps actor %u",
                                    static_cast<int>(slot),
                                    static_cast<unsigned>(target.playerActorId));
        answered.hasPlayer = target.hasPlayer;
        answered.playerActorId = target.playerActorId;
        answered.team = target.team;
        answered.playerSince = target.playerSince;
        answered.playerRequested = target.playerRequested;
    } else if (restarted) {
        Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                    "Client %i joined again: actor %u handed to a bot",
                                    static_cast<int>(slot),
                                    static_cast<unsigned>(target.playerActorId));
        HandOver(target);
        roleHandler->OnDropped(slot);
    }
    // awaitingJoin keeps ordinary packets from this connection until its join ends, because
    // QueueOnAllConnections sends it only keep-alives.
    target = std::move(answered);
    target.writesRows = true;
    target.answeredAt = clock;
    target.awaitingJoin = true;
    target.requestedTeam = peer.team;
    // A restart that keeps its player was never removed from the count. A restart handed to a bot
    // was removed by HandOver, so it is counted again here.
    if (!keepsPlayer) {
        ++clientCount;
        SetPlayersFlag(static_cast<uint8_t>(clientCount + 1));
    }
    Utility::NetworkLog().Write(Utility::LOG_INFO, "Client %i answered and joins team %i",
                                static_cast<int>(slot), static_cast<int>(peer.team));
    roleHandler->OnAnswered(slot);
}

void NetworkManager::Update(uint32_t ms) {
    sendAccumulator += ms;
    // With a period of 50, packing happens on the frame that brings the sum to 51 or more.
    if (sendAccumulator > settings.packingPeriod) {
        PackOutgoing();
        sendAccumulator = 0;
    }
    for (Connection& connection : connections) {
        if (connection.used) connection.SendQueued(clock);
    }
    halfOpen.SendQueued(clock);
}

void NetworkManager::PackOutgoing() {
    // A handler may make the logic queue more while this runs: those wait
    // for the next period.
    std::vector<EventSystem::IEventPtr> queued;
    // The swap leaves outgoing empty for events queued while this runs.
    queued.swap(outgoing);
    std::vector<EventSystem::IEventPtr> keepAlives;
    std::vector<EventSystem::IEventPtr> reliable;
    std::vector<EventSystem::IEventPtr> unreliable;
    for (const EventSystem::IEventPtr& event : queued) {
        // An event the role handler takes is not sent from here.
        if (roleHandler->OnOutgoing(event)) continue;
        if (NameIs(*event, EventClientIsAlive::StaticType())) {
            // Also for a client that still waits for its join package.
            keepAlives.push_back(event);
            continue;
        }
        if (NameIs(*event, EventTypes::EventUpdateActorMove::StaticType())) {
            if (const auto* record = event->GetDataAs<EventTypes::EventUpdateActorMoveData>()) {
                // Only the last move per actor in a period is sent, in the move packet.
                moves[record->actorId] = event;
                continue;
            }
        } else if (NameIs(*event, EventTypes::EventUpdateCollisionToClient::StaticType())) {
            if (const auto key = CollisionKey(*event)) {
                // Only the last collision per actor pair is sent, unreliably.
                collisions[*key] = event;
                continue;
            }
        } else if (NameIs(*event, EventTypes::EventUpdateBlockActive::StaticType())) {
            if (const auto* record = event->GetDataAs<EventTypes::EventUpdateBlockActiveData>()) {
                // Only the last active state per block is sent, reliably.
                blocksInactive[record->actorId] = event;
                continue;
            }
        }
        (event->IsReliable() ? reliable : unreliable).push_back(event);
    }
    // The gathered collisions and block states go after the ones packed above, and the reliable
    // ones lead the ordinary packet.
    for (const auto& entry : collisions) unreliable.push_back(entry.second);
    for (const auto& entry : blocksInactive) reliable.push_back(entry.second);

    Packet keepAlivePacket(ownClientId);
    for (const auto& event : keepAlives) AddToPacket(keepAlivePacket, event, false);
    // Keep-alives travel in a packet of their own, the only kind that also reaches connections
    // awaiting their join.
    if (keepAlivePacket.GetEventCount() > 0) QueueOnAllConnections(keepAlivePacket, true);

    Packet packet(ownClientId);
    for (const auto& event : reliable) AddToPacket(packet, event, false);
    for (const auto& event : unreliable) AddToPacket(packet, event, false);
    if (packet.GetEventCount() > 0) QueueOnAllConnections(packet);

    Packet movePacket(ownClientId);
    movePacket.WriteMoveType();
    // A move packet is marked once in its header, and its events carry no type of their own.
    for (const auto& entry : moves) AddToPacket(movePacket, entry.second, true);
    if (movePacket.GetEventCount() > 0) QueueOnAllConnections(movePacket);

    // The maps are emptied after each packing, so an update never goes out twice.
    moves.clear();
    blocksInactive.clear();
    collisions.clear();
    roleHandler->OnPacked();
}

void NetworkManager::AddToPacket(Packet& packet, const EventSystem::IEventPtr& event,
                                 bool movePacket) {
    const auto add = [&](Packet& target) {
        return movePacket ? target.AddEventNoType(*event) : target.AddEvent(*event);
    };
    // A full packet is queued and a fresh one started, with the move mark written again when it is
    // a move packet. The awaiting-join choice follows the event that did not fit, which is a
    // keep-alive only in the keep-alive packet.
    if (add(packet)) return;
    if (packet.GetEventCount() > 0) {
        QueueOnAllConnections(packet, NameIs(*event, EventClientIsAlive::StaticType()));
        packet = Packet(ownClientId);
        if (movePacket) packet.WriteMoveType();
        if (add(packet)) return;
    }
    // Not even an empty packet takes it: too large, or no wire form.
    Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                "NetworkManager::PackOutgoing: event %s cannot be sent, dropped",
                                event->GetName() != nullptr ? event->GetName() : "?");
}

void NetworkManager::QueueOnAllConnections(const Packet& packet, bool toAwaitingJoin) {
    for (Connection& connection : connections) {
        if (connection.used && !connection.closing &&
            (toAwaitingJoin || !connection.awaitingJoin)) {
            connection.QueuePacket(packet, clock);
        }
    }
}

void NetworkManager::ReceivePackets() {
    uint8_t buffer[kReceiveBufferSize];
    // At most kMaxDatagramsPerFrame datagrams are handled per frame. The loop stops early when
    // nothing is readable within the short wait.
    for (int handled = 0; handled < kMaxDatagramsPerFrame; ++handled) {
        const int ready = socket.WaitReadable(kReadinessWaitMicroseconds);
        if (ready < 0) {
            LogError("SniffForRecieving() - Error returned from select(): %i",
                     socket.GetLastError());
            return;
        }
        if (ready == 0) return;
        std::memset(buffer, 0, sizeof(buffer));
        sockaddr_in source{};
        const long received = socket.ReceiveFrom(buffer, Packet::kMaxSize, source);
        if (received < 0) {
            LogError("RecieveData() - Error returned from recvfrom: %i", socket.GetLastError());
            // A failed receive still counts toward the per-frame cap.
            continue;
        }
        ReceiveDatagram(buffer, static_cast<std::size_t>(received), source);
    }
}

void NetworkManager::ReceiveDatagram(const uint8_t* bytes, std::size_t length,
                                     const sockaddr_in& from) {
    // Handlers, Promote and AddHalfOpen read the source from here.
    peerAddress = from;
    HandleDatagram(bytes, length);
}

void NetworkManager::HandleDatagram(const uint8_t* bytes, std::size_t length) {
    if (length > Packet::kMaxSize) {
        LogRefusal("NetworkManager::ReceivePackets: oversized datagram of %i bytes dropped",
                   static_cast<int>(length));
        return;
    }
    Packet packet;
    if (!packet.ReadHeader(bytes, length)) {
        LogRefusal("NetworkManager::ReceivePackets: datagram of %i bytes is not ours, dropped",
                   static_cast<int>(length));
        return;
    }
    datagramLength = length;
    if (host) {
        // An answer is promoted before the slot lookup, so the same datagram is then judged as
        // coming from the new connection.
        if (auto answered = halfOpen.Answer(peerAddress, packet.GetAck(), length, clock)) {
            Promote(std::move(*answered));
        }
    }
    int slot = SlotOf(peerAddress);
    // A closing peer's packet counts only as an ack, unless it is an unreliable, non-empty packet
    // that a stranger could send; that one is treated as a fresh attempt.
    if (slot != BaseEventHandler::kUnknownPeer && connections[slot].closing) {
        // Its game has ended: only its acks count, unless it starts again.
        connections[slot].ProcessAck(packet.GetAck(), clock);
        const bool startsAgain = packet.GetEventCount() > 0 && !packet.IsReliable() &&
                                 IsAcceptable(packet, BaseEventHandler::kUnknownPeer);
        if (!startsAgain) return;
        slot = BaseEventHandler::kUnknownPeer;
    }
    if (slot == BaseEventHandler::kUnknownPeer) {
        // An unknown source ends any closing connection from its address, and while the host is
        // closed nothing else happens.
        EndClosingAt(peerAddress);
        if (!open) return;
    }
    // A peer that started again from its slot's source has no client id
    // yet: its attempt is judged as a stranger's.
    if (slot != BaseEventHandler::kUnknownPeer && slot != packet.GetSenderId() &&
        !packet.IsReliable() && IsAcceptable(packet, BaseEventHandler::kUnknownPeer)) {
        slot = BaseEventHandler::kUnknownPeer;
    }
    Connection* connection =
        slot == BaseEventHandler::kUnknownPeer ? nullptr : GetConnection(static_cast<std::size_t>(slot));
    if (const char* refusal = RefusalOf(packet, slot)) {
        // A source whose attempt is still open is in the middle of its
        // answer (or guessing): neither gets a row.
        if (connection != nullptr || !host || !halfOpen.Holds(peerAddress)) {
            LogRefusal(refusal, packet.GetSenderId());
        }
        // An empty packet with the refused packet's ids takes its place, so the in-order stream
        // does not stall there. Any packets waiting behind it are then dispatched.
        if (connection != nullptr && packet.IsReliable()) {
            ReleaseEmpty(*connection, packet);
            DispatchInOrder(static_cast<std::size_t>(slot));
        }
        return;
    }
    // Acks count only after the packet has been accepted.
    if (connection != nullptr) connection->ProcessAck(packet.GetAck(), clock);

    // Unreliable packets are dispatched at once, even from unknown sources. RefusalOf has already
    // turned away reliable packets from unknown sources.
    if (!packet.IsReliable()) {
        DispatchPacket(packet);
    } else if (connection == nullptr) {
        return;
    } else if (connection->ReceiveReliable(packet, clock) == Connection::Arrival::Release) {
        DispatchPacket(packet);
    }
    if (connection != nullptr) DispatchInOrder(static_cast<std::size_t>(slot));
}

const char* NetworkManager::RefusalOf(const Packet& packet, int slot) const {
    // The sender id must be the slot of the source's connection, and a
    // source without one may send only what opens a connection.
    if (slot != BaseEventHandler::kUnknownPeer && slot != packet.GetSenderId()) {
        // The checks run in a fixed order, and the first failing one gives the refusal text.
        return "NetworkManager::ReceivePackets: sender id %i is not its source's, dropped";
    }
    if (slot == BaseEventHandler::kUnknownPeer && packet.IsReliable()) {
        return "NetworkManager::ReceivePackets: reliable packet from unknown sender %i dropped";
    }
    if (!IsAcceptable(packet, slot)) {
        return "NetworkManager::ReceivePackets: datagram from sender %i refused";
    }
    return nullptr;
}

void NetworkManager::ReleaseEmpty(Connection& connection, const Packet& packet) {
    Packet empty(packet.GetSenderId());
    empty.SetReliable(true);
    empty.SetId(packet.GetId());
    empty.SetPreviousReliableId(packet.GetPreviousReliableId());
    connection.ReceiveReliable(empty, clock);
}

void NetworkManager::DispatchInOrder(std::size_t slot) {
    // Dispatching may close the connection.
    Packet next;
    Connection* connection = nullptr;
    // The connection is looked up again on every pass, because a dispatched event may have reset
    // the slot.
    while ((connection = GetConnection(slot)) != nullptr &&
           connection->TakeNextInOrder(next, clock)) {
        DispatchPacket(next);
    }
}

bool NetworkManager::IsAcceptable(const Packet& received, int slot) const {
    // A copy, so that reading does not move the caller's cursor.
    Packet packet = received;
    packet.ResetCursor();
    const bool movePacket = packet.IsMovePacket();
    for (int i = 0; i < packet.GetEventCount(); ++i) {
        EventSystem::IEventPtr event = movePacket ? packet.ReadMoveEvent() : packet.ReadEvent();
        // For example, with three events where the first is accepted and the second does not
        // decode, the packet is accepted. DispatchPacket then delivers the first and drops the
        // rest.
        if (event == nullptr) return i > 0;  // the decodable front still counts
        if (!roleHandler->Accepts(*event, slot)) return false;
    }
    return true;
}

void NetworkManager::DispatchPacket(Packet& packet) {
    packet.ResetCursor();
    const bool movePacket = packet.IsMovePacket();
    for (int i = 0; i < packet.GetEventCount(); ++i) {
        EventSystem::IEventPtr event = movePacket ? packet.ReadMoveEvent() : packet.ReadEvent();
        if (event == nullptr) {
            LogRefusal("NetworkManager::DispatchPacket: undecodable event %i, rest dropped", i);
            return;
        }
        // An event the role handler consumes does not reach the incoming list.
        if (roleHandler->OnIncoming(event)) continue;
        if (incoming != nullptr) incoming->push_back(event);
    }
}

void QueueIncoming(IncomingEvents& incoming) {
    // The events reach the event manager's queue in arrival order, and the list is emptied for the
    // next frame.
    for (const auto& event : incoming) EventSystem::SafeQueueEventPtr(event);
    incoming.clear();
}

}  // namespace Networking
