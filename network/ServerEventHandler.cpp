/*
 * Host side of the transport's role handler. It advertises the server while slots are free, admits
 * connection attempts into slots through half-open peers, and lets a connected client send only
 * commands for its own player. Once a client answers, a player is requested from the logic while a
 * game runs. OnOutgoing pairs the logic's player confirmation with the oldest waiting slot, and
 * OnPacked then sends that slot a join package. Game over clears this state so each client gets a
 * new player in the next game.
 */
#include "network/ServerEventHandler.h"

#include <algorithm>

#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "network/EventDirections.h"
#include "network/NetworkManager.h"
#include "util/HtmlLog.h"

namespace Networking {

namespace {

using GameLogicView::GlobalGameState;

bool Is(const EventSystem::IEvent& event, const EventSystem::EventType& type) {
    return event.GetId() == type.id;
}

uint8_t SetupFlag(std::size_t index) {
    const GlobalGameState* state = GlobalGameState::Instance();
    return state != nullptr ? state->GetFlagValue(index) : 0;
}

void LogError(const char* text) {
    Utility::NetworkLog().Write(Utility::LOG_ERROR, "%s", text);
}

}  // namespace

ServerEventHandler::ServerEventHandler(NetworkManager& owner) : manager(owner) {}

void ServerEventHandler::Update() {
    // No broadcast goes out when there are no slots or every slot holds a client.
    if (manager.GetSlotCount() == 0 || manager.GetClientCount() >= manager.GetSlotCount()) return;
    if (manager.GetClock() - lastBroadcast <= kBroadcastPeriod) return;
    lastBroadcast = manager.GetClock();
    // Queued like any other event, so it comes back through OnOutgoing, which sends it as a
    // broadcast datagram.
    manager.QueueOutgoing(std::make_shared<EventServerBroadcast>(
        kServerName, SetupFlag(GameLogicView::FLAG_MODE), SetupFlag(GameLogicView::FLAG_LEVEL),
        SetupFlag(GameLogicView::FLAG_HUMAN_PLAYERS)));
}

bool ServerEventHandler::OnOutgoing(const EventSystem::IEventPtr& event) {
    using namespace EventTypes;
    if (Is(*event, EventServerBroadcast::StaticType())) {
        // Sent alone outside every connection; returning true keeps it out of normal packing.
        Packet packet(manager.GetOwnClientId());
        if (packet.AddEvent(*event)) manager.SendBroadcast(packet);
        return true;
    }
    if (Is(*event, EventUpdateGameIDs::StaticType())) {
        // The confirmation belongs to the slot that asked for the player
        // longest ago and is still connected.
        while (!playerRequests.empty()) {
            // Slots are taken first in, first out. A slot that has gone or no longer awaits a join
            // is discarded, so the confirmation goes to the next one. For example, with requests
            // [2, 0] and slot 2 gone, slot 0 gets it.
            const std::size_t slot = playerRequests.front();
            playerRequests.pop_front();
            Connection* connection = manager.GetConnection(slot);
            if (connection == nullptr || !connection->awaitingJoin) continue;
            // Without data, the connection is not marked as having a player, but it still gets the
            // join package.
            if (const auto* record = event->GetDataAs<EventUpdateGameIDsData>()) {
                connection->hasPlayer = true;
                connection->playerActorId = record->playerId;
                connection->team = record->team;
                connection->playerSince = manager.GetClock();
            }
            pendingJoins.push_back({slot, event});
            // Consumed, so it is not packed for every client; the confirmation reaches only this
            // slot, inside its join package.
            return true;
        }
        LogError("ServerEventHandler: a player confirmation with no client waiting, dropped");
        return true;
    }
    if (Is(*event, EventUpdateCreateActor::StaticType())) {
        // StoreCreate keeps one record per actor id. The event is still forwarded to the connected
        // clients.
        StoreCreate(event);
        return false;
    }
    if (Is(*event, EventUpdateStartGame::StaticType())) {
        manager.SetGameStarted(true);
        // Clients that joined before the game started get their players now.
        for (std::size_t slot = 0; slot < manager.GetSlotCount(); ++slot) {
            // playerRequested keeps a slot from having a second player added.
            Connection* connection = manager.GetConnection(slot);
            if (connection != nullptr && connection->awaitingJoin && !connection->playerRequested) {
                RequestPlayer(slot, connection->requestedTeam);
            }
        }
        return false;
    }
    if (Is(*event, EventUpdateGameOver::StaticType())) {
        // A new game reuses actor ids; nothing of this one may be sent again,
        // and each client gets a new player when the next one starts.
        manager.SetGameStarted(false);
        // awaitingJoin is left as it is; only the player marks are reset below.
        storedCreates.clear();
        playerRequests.clear();
        pendingJoins.clear();
        for (Connection& connection : manager.GetConnections()) {
            connection.hasPlayer = false;
            connection.playerRequested = false;
        }
        return false;
    }
    if (Is(*event, EventForcedActorUpdate::StaticType())) {
        // Consumed: only the target client receives it.
        SendForcedUpdate(*event);
        return true;
    }
    return false;
}

void ServerEventHandler::OnPacked() {
    // Built after the period's other events were stored, so a joiner's own
    // new actor is part of its package.
    std::vector<PendingJoin> due;
    // The list is emptied before sending, so anything queued meanwhile waits for the next period.
    due.swap(pendingJoins);
    for (const PendingJoin& join : due) SendJoinPackage(join.slot, join.confirmation);
}

bool ServerEventHandler::OnIncoming(const EventSystem::IEventPtr& event) {
    // A broadcast from another host is not passed on to the logic.
    if (Is(*event, EventServerBroadcast::StaticType())) return true;
    if (Is(*event, EventClientConnect::StaticType())) {
        const auto* record = event->GetDataAs<EventClientConnectData>();
        // Missing data is taken as team 0.
        return !Admit(record != nullptr ? record->team : 0);
    }
    if (Is(*event, EventClientIsAlive::StaticType())) {
        if (const auto* record = event->GetDataAs<EventClientIsAliveData>()) {
            if (Connection* connection = manager.GetConnection(record->clientId)) {
                // Accepts has already checked that the named slot is the sender's own.
                connection->silence = 0;
            }
        }
        return true;
    }
    return false;
}

bool ServerEventHandler::Accepts(const EventSystem::IEvent& event, int slot) const {
    if (Is(event, EventServerBroadcast::StaticType()) ||
        Is(event, EventClientConnect::StaticType())) {
        // Discovery and connect attempts are accepted from anyone, strangers included; everything
        // else needs a connection.
        return true;
    }
    if (slot == kUnknownPeer) return false;
    const Connection* connection =
        const_cast<NetworkManager&>(manager).GetConnection(static_cast<std::size_t>(slot));
    if (connection == nullptr) return false;
    if (Is(event, EventClientIsAlive::StaticType())) {
        const auto* record = event.GetDataAs<EventClientIsAliveData>();
        // A client may keep only its own slot alive.
        return record != nullptr && record->clientId == slot;
    }
    // Any other event must be a command for the sender's own player actor. Events for which
    // CommandActorId gives no actor are refused.
    const std::optional<uint16_t> actor = CommandActorId(event);
    return actor.has_value() && connection->hasPlayer && *actor == connection->playerActorId;
}

bool ServerEventHandler::Admit(uint8_t team) {
    const sockaddr_in& peer = manager.GetPeerAddress();
    // Refusals go through the manager's throttled log.
    if (team >= kTeams) {
        manager.LogRefusal("ServerEventHandler: connection attempt for team %i refused", team);
        return false;
    }
    const int live = manager.SlotOf(peer);
    if (live != kUnknownPeer) {
        const Connection* connection = manager.GetConnection(static_cast<std::size_t>(live));
        // An attempt soon after this peer last answered is taken as a late copy of the one already
        // served, and nothing is done.
        if (manager.GetClock() - connection->answeredAt < kLateAttemptWindow) return true;
        // Started again on the other side too soon: it may try again later.
        if (connection->hasPlayer && connection->team != team &&
            manager.GetClock() - connection->playerSince < kSideChangeSpacing) {
            // Changing team too soon after getting a player is ignored without a row.
            return true;
        }
    } else if (AddressHasSlot(peer)) {
        // One slot per address, compared without the port. A second copy of the game on the same
        // address is refused unless it binds another address.
        manager.LogRefusal(
            "ServerEventHandler: connection attempt from port %i of an address that has a slot "
            "refused",
            ntohs(peer.sin_port));
        return false;
    }
    // The same peer and team already half-open only refreshes the time of its last attempt; no
    // second assign packet is queued.
    if (HalfOpenPeer* repeated = manager.GetHalfOpen().Find(peer, team)) {
        repeated->lastAttempt = manager.GetClock();
        return true;
    }
    // A peer that started again keeps its slot, taken afresh once it answers.
    const std::size_t slot = live != kUnknownPeer ? static_cast<std::size_t>(live) : FreeSlot();
    // FreeSlot returns the slot count when every slot is connected.
    if (slot == manager.GetSlotCount()) {
        manager.LogRefusal("ServerEventHandler: every slot is taken (%i), connection attempt refused",
                           static_cast<int>(slot));
        return false;
    }
    // Spent its attempts for now: no row, a flood of them would write many.
    if (!attempts.Take(peer.sin_addr.s_addr, manager.GetClock())) return true;
    // The slot is only promised here. The reliable assign packet carries the slot number, and the
    // slot is taken once the peer answers.
    HalfOpenPeer& halfOpen = manager.AddHalfOpen(slot, team);
    Packet assign(manager.GetOwnClientId());
    assign.AddEvent(EventAssignClientID(static_cast<uint8_t>(slot)));
    assign.SetReliable(true);
    halfOpen.link.QueuePacket(assign, manager.GetClock());
    return true;
}

std::size_t ServerEventHandler::FreeSlot() const {
    // Among unconnected slots, picks the one with the fewest half-open promises; the strict
    // comparison sends ties to the lowest index. For example, with slot 0 connected and promises
    // of 2 on slot 1 and 0 on slot 2, slot 2 is chosen.
    std::size_t best = manager.GetSlotCount();
    std::size_t fewest = 0;
    for (std::size_t slot = 0; slot < manager.GetSlotCount(); ++slot) {
        if (const_cast<NetworkManager&>(manager).GetConnection(slot) != nullptr) continue;
        const std::size_t promised = manager.GetHalfOpen().Promised(slot);
        if (best == manager.GetSlotCount() || promised < fewest) {
            best = slot;
            fewest = promised;
        }
    }
    return best;
}

bool ServerEventHandler::KeepsPlayer(std::size_t slot, uint8_t team) const {
    const Connection* connection = const_cast<NetworkManager&>(manager).GetConnection(slot);
    // With no game running, no player is kept.
    if (connection == nullptr || !manager.IsGameStarted()) return false;
    if (connection->hasPlayer) {
        // Kept only for the same team and while the actor still exists. A requested but
        // unconfirmed player is kept when the team matches the requested one.
        return connection->team == team && logic != nullptr &&
               logic->GetActor(connection->playerActorId) != nullptr;
    }
    // Its player is being made: the confirmation comes to the slot.
    return connection->playerRequested && connection->requestedTeam == team;
}

void ServerEventHandler::OnAnswered(std::size_t slot) {
    const Connection* connection = manager.GetConnection(slot);
    if (connection == nullptr) return;
    if (connection->hasPlayer) {
        // A peer that started again and plays on: its player, confirmed anew.
        if (!HasPendingJoin(slot)) {
            pendingJoins.push_back({slot, std::make_shared<EventTypes::EventUpdateGameIDs>(
                                              0, connection->playerActorId, connection->team)});
        }
        return;
    }
    // Before the start, the start-game branch of OnOutgoing makes this request.
    if (manager.IsGameStarted() && !connection->playerRequested) {
        RequestPlayer(slot, connection->requestedTeam);
    }
}

bool ServerEventHandler::HasPendingJoin(std::size_t slot) const {
    return std::any_of(pendingJoins.begin(), pendingJoins.end(),
                       [slot](const PendingJoin& join) { return join.slot == slot; });
}

void ServerEventHandler::OnDropped(std::size_t slot) {
    // Every queued request and join of the slot is removed.
    playerRequests.erase(std::remove(playerRequests.begin(), playerRequests.end(), slot),
                         playerRequests.end());
    pendingJoins.erase(std::remove_if(pendingJoins.begin(), pendingJoins.end(),
                                      [slot](const PendingJoin& join) { return join.slot == slot; }),
                       pendingJoins.end());
}

bool ServerEventHandler::AddressHasSlot(const sockaddr_in& peer) const {
    for (const Connection& connection : manager.GetConnections()) {
        // Only used slots count.
        if (connection.used && connection.peer.sin_addr.s_addr == peer.sin_addr.s_addr) return true;
    }
    return false;
}

void ServerEventHandler::RequestPlayer(std::size_t slot, uint8_t team) {
    Connection* connection = manager.GetConnection(slot);
    if (connection == nullptr || logic == nullptr) return;
    // Marked and queued before AddPlayer, so the slot is already waiting whenever the confirmation
    // reaches OnOutgoing.
    connection->playerRequested = true;
    playerRequests.push_back(slot);
    logic->AddPlayer(team);
}

void ServerEventHandler::StoreCreate(const EventSystem::IEventPtr& event) {
    const auto* record = event->GetDataAs<EventTypes::EventUpdateCreateActorData>();
    if (record == nullptr) return;
    const uint16_t id = record->actorId;
    storedCreates.erase(
        std::remove_if(
            storedCreates.begin(), storedCreates.end(),
            [id](const EventSystem::IEventPtr& stored) {
                // Every stored record has data, because StoreCreate returns early for a record
                // without it.
                return stored->GetDataAs<EventTypes::EventUpdateCreateActorData>()->actorId == id;
            }),
        storedCreates.end());
    storedCreates.push_back(event);
}

void ServerEventHandler::SendForcedUpdate(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventForcedActorUpdateData>();
    Connection* connection =
        record != nullptr ? manager.GetConnection(record->targetClientId) : nullptr;
    // A client still awaiting its join package gets no forced update.
    if (connection == nullptr || connection->awaitingJoin) {
        LogError("ServerEventHandler: forced update for a client that is not connected, dropped");
        return;
    }
    Packet packet(manager.GetOwnClientId());
    // Only the move inside the forced update is sent; if it does not fit, it is dropped without a
    // row.
    if (!packet.AddEvent(record->move)) return;
    packet.SetReliable(true);
    connection->QueuePacket(packet, manager.GetClock());
}

void ServerEventHandler::SendJoinPackage(std::size_t slot,
                                         const EventSystem::IEventPtr& confirmation) {
    Connection* connection = manager.GetConnection(slot);
    if (connection == nullptr) return;
    // Cleared first, so forced updates reach the slot from now on.
    connection->awaitingJoin = false;

    // Starts with one packet; Append opens another whenever the last one is full.
    std::vector<Packet> packets(1, Packet(manager.GetOwnClientId()));
    Append(packets, *confirmation);
    AddCreates(packets);
    AddHeldBlocks(packets);
    AddFlagStatus(packets);
    for (Packet& packet : packets) {
        // A packet opened for an event that then fitted nowhere stays empty and is skipped.
        if (packet.GetEventCount() == 0) continue;
        packet.SetReliable(true);
        connection->QueuePacket(packet, manager.GetClock());
    }
    // The start event goes in its own packet, queued after the packets with the game's state.
    Packet start(manager.GetOwnClientId());
    start.AddEvent(EventTypes::EventUpdateStartGame());
    start.SetReliable(true);
    connection->QueuePacket(start, manager.GetClock());
}

void ServerEventHandler::Append(std::vector<Packet>& packets, const EventSystem::IEvent& event) {
    // If the event fits in no packet, even a new empty one, the new packet stays empty and the
    // event is logged and dropped.
    if (packets.back().AddEvent(event)) return;
    packets.emplace_back(manager.GetOwnClientId());
    if (!packets.back().AddEvent(event)) {
        LogError("ServerEventHandler: a join package event fits no datagram, dropped");
    }
}

void ServerEventHandler::AddCreates(std::vector<Packet>& packets) {
    using EventTypes::EventUpdateCreateActorData;
    std::vector<EventSystem::IEventPtr> live;
    for (const EventSystem::IEventPtr& stored : storedCreates) {
        const auto* record = stored->GetDataAs<EventUpdateCreateActorData>();
        const GameLogicView::ActorPtr actor =
            logic != nullptr ? logic->GetActor(record->actorId) : nullptr;
        // Actors gone from the logic are also dropped from storedCreates by the swap below.
        if (!actor) continue;  // gone: forgotten
        live.push_back(stored);
        // A copy with where the actor stands now; the sent record stays.
        EventTypes::EventUpdateCreateActor now(
            record->actorId, actor->GetPosition(), actor->GetOrientation(), record->scale,
            record->tags, record->team, record->halfExtents, record->typeName, record->typeId);
        // The join copy carries the actor's current position and orientation, while the stored
        // record keeps its original ones.
        Append(packets, now);
    }
    storedCreates.swap(live);
}

void ServerEventHandler::AddHeldBlocks(std::vector<Packet>& packets) {
    if (logic == nullptr) return;
    std::vector<GameLogicView::Player*> players;
    logic->GetPlayerManager().GetAllPlayers(players);
    for (const GameLogicView::Player* player : players) {
        // Dead players get no record.
        if (player->IsDead()) continue;
        EventTypes::HeldBlockIds ids;
        // Entries left unfilled stay kNoActor.
        ids.fill(EventTypes::kNoActor);
        // The hand's block first, then the pouch from its top down.
        const GameLogicView::BlockDataPtr& hand = player->GetHeldBlock();
        // The hand's block counts only while it has an actor.
        if (hand && hand->GetActor()) ids[0] = hand->GetId();
        std::size_t entry = 1;
        const GameLogicView::Player::Pouch& pouch = player->GetPouch();
        // Read back to front, and null entries take no slot. For example, a pouch [a, b, c] gives
        // [hand, c, b, a]. Blocks beyond the array's size are left out.
        for (auto block = pouch.rbegin(); block != pouch.rend() && entry < ids.size(); ++block) {
            if (*block) ids[entry++] = (*block)->GetId();
        }
        Append(packets, EventTypes::EventUpdateHeldBlocks(player->GetActorId(), ids));
    }
}

void ServerEventHandler::AddFlagStatus(std::vector<Packet>& packets) {
    if (logic == nullptr) return;
    for (const auto& [id, flag] : logic->GetFlagMan().GetFlags()) {
        // Any state other than carried or dropped is sent as at rest.
        uint32_t status = EventTypes::kFlagStatusAtRest;
        if (flag.GetState() == GameLogicView::kFlagCarried) status = EventTypes::kFlagStatusCarried;
        if (flag.GetState() == GameLogicView::kFlagDropped) status = EventTypes::kFlagStatusDropped;
        Append(packets, EventTypes::EventUpdateFlagStatus(id, status));
    }
    const GameLogicView::ScoreMan* score = logic->GetScoreMan();
    if (score == nullptr) return;
    // Each capture so far, as a count of the flags the game is played for.
    const int32_t numFlags = std::max<int32_t>(1, GameLogicView::ScoreMan::ReadNumFlags());
    // numFlags is at least 1.
    const uint32_t kinds[2] = {EventTypes::kFlagStatusCapturedByTeam0,
                               EventTypes::kFlagStatusCapturedByTeam1};
    for (uint8_t team = 0; team < 2; ++team) {
        // Captures are the flags played for minus those remaining, clamped to 0..numFlags. For
        // example, 3 flags with 1 remaining gives 2 capture events for that team, each naming no
        // actor.
        const int32_t captured = std::clamp(numFlags - score->GetRemaining(team), 0, numFlags);
        for (int32_t i = 0; i < captured; ++i) {
            Append(packets, EventTypes::EventUpdateFlagStatus(EventTypes::kNoActor, kinds[team]));
        }
    }
}

}  // namespace Networking
