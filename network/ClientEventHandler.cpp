/*
 * Drives a client's join: OnOutgoing opens connection 0 to the chosen host and queues the first
 * attempt, and Update repeats it every kAttemptRepeat until OnIncoming takes the assigned id.
 * After that, until the game starts, Update watches the host's released reliable ids and starts
 * over through Retry when they stall. Both filters return true for an event that goes no further
 * and false for one that passes on. OnIncoming also keeps the set of created actors that gates
 * creations and moves.
 */
#include "network/ClientEventHandler.h"

#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/EventDirections.h"
#include "network/NetworkManager.h"
#include "util/HtmlLog.h"

namespace Networking {

namespace {

using GameLogicView::GlobalGameState;

bool Is(const EventSystem::IEvent& event, const EventSystem::EventType& type) {
    return event.GetId() == type.id;
}

// Without a game state the flag is simply not set.
void SetFlag(std::size_t index, uint8_t value) {
    if (GlobalGameState* state = GlobalGameState::Instance()) state->SetFlag(index, value);
}

uint8_t OwnTeam() {
    const GlobalGameState* state = GlobalGameState::Instance();
    // Team 0 when there is no game state.
    return state != nullptr ? state->GetFlagValue(GameLogicView::FLAG_TEAM) : 0;
}

}  // namespace

ClientEventHandler::ClientEventHandler(NetworkManager& owner) : manager(owner) {}

void ClientEventHandler::Update() {
    // Progress is a change of the host connection's last released reliable id; kRetryAfter ms with
    // the same id, for example 3000 ms, calls Retry.
    if (connected && !manager.IsGameStarted()) {
        const Connection* host = manager.GetConnection(0);
        if (host == nullptr) return;
        if (host->lastReliableReleased != lastReleased) {
            lastReleased = host->lastReliableReleased;
            lastProgress = manager.GetClock();
        } else if (manager.GetClock() - lastProgress >= kRetryAfter) {
            Retry();
        }
        return;
    }
    // Before any connect request, and once connected, no attempt is repeated.
    if (!connecting || connected) return;
    if (manager.GetClock() - lastAttempt < kAttemptRepeat) return;
    SendAttempt();
}

void ClientEventHandler::Retry() {
    // The host's silence goes on counting: a join that never gets through
    // still fails after it.
    const Connection* old = manager.GetConnection(0);
    const uint32_t silence = old != nullptr ? old->silence : 0;
    manager.OpenConnection(0, hostAddress);
    manager.GetConnection(0)->silence = silence;
    connected = false;
    connecting = true;
    // Resetting the client count, own id and assigned flag returns the client to its state before
    // the id, so a fresh EventAssignClientID is taken again.
    manager.SetClientCount(0);
    manager.SetOwnClientId(0);
    SetFlag(GameLogicView::FLAG_CLIENT_ID_ASSIGNED, 0);
    Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                "ClientEventHandler: no word from the host since its client id, "
                                "attempting again");
    // Sent at once; SendAttempt restarts the kAttemptRepeat timer that Update follows.
    SendAttempt();
}

void ClientEventHandler::SendAttempt() {
    lastAttempt = manager.GetClock();
    manager.QueueOutgoing(std::make_shared<EventClientConnect>(OwnTeam()));
}

bool ClientEventHandler::OnOutgoing(const EventSystem::IEventPtr& event) {
    if (Is(*event, EventConnectToServer::StaticType())) {
        const auto* record = event->GetDataAs<EventConnectToServerData>();
        // A second connect request while one is under way is swallowed.
        if (record == nullptr || connecting || connected) return true;
        connecting = true;
        hostAddress = record->hostAddress;
        manager.OpenConnection(0, hostAddress);
        // The first attempt is queued now, so Update's first repeat comes 500 ms later.
        lastAttempt = manager.GetClock();
        EventSystem::SafeQueueEventPtr(std::make_shared<EventClientConnect>(OwnTeam()));
        return true;
    }
    // Attempts pass only until the id arrives; any still queued after that are held back.
    if (Is(*event, EventClientConnect::StaticType())) return connected;
    // Reliable packets carry the sender id; none may leave before the host
    // gave this client its id.
    if (Is(*event, EventClientIsAlive::StaticType())) return !connected;
    // Every other event is held back until the host's game has started.
    return !manager.IsGameStarted();
}

bool ClientEventHandler::OnIncoming(const EventSystem::IEventPtr& event) {
    using namespace EventTypes;
    if (Is(*event, EventServerBroadcast::StaticType())) {
        // While joining or joined, announcements make no server-list rows.
        if (connecting || connected) return true;
        const auto* record = event->GetDataAs<EventServerBroadcastData>();
        if (record == nullptr) return true;
        EventSystem::SafeQueueEventPtr(std::make_shared<EventUpdateServerList>(
            record->gameName, record->mode, record->level, record->players,
            static_cast<uint32_t>(manager.GetSocket().GetHandle()), manager.GetPeerAddress()));
        return true;
    }
    if (Is(*event, EventAssignClientID::StaticType())) {
        const auto* record = event->GetDataAs<EventAssignClientIDData>();
        // Only the first assignment of an attempt counts; a repeated one is swallowed.
        if (record != nullptr && connecting && !connected) {
            connecting = false;
            connected = true;
            manager.SetClientCount(static_cast<uint8_t>(manager.GetClientCount() + 1));
            manager.SetOwnClientId(record->clientId);
            SetFlag(GameLogicView::FLAG_CLIENT_ID_ASSIGNED, 1);
            if (const Connection* host = manager.GetConnection(0)) {
                // The progress watch in Update starts from this released id and this time.
                lastReleased = host->lastReliableReleased;
            }
            lastProgress = manager.GetClock();
        }
        return true;
    }
    if (Is(*event, EventUpdateStartGame::StaticType())) {
        SetFlag(GameLogicView::FLAG_GAME_STARTED, 1);
        manager.SetGameStarted(true);
        return false;
    }
    if (Is(*event, EventUpdateTeamVictory::StaticType())) {
        // Should the host go before its game over arrives, the game still
        // ends with this winner.
        if (const auto* record = event->GetDataAs<EventUpdateTeamVictoryData>()) {
            manager.NoteVictory(record->team);
        }
        return false;
    }
    if (Is(*event, EventClientIsAlive::StaticType())) {
        const auto* record = event->GetDataAs<EventClientIsAliveData>();
        if (record != nullptr) {
            if (Connection* connection = manager.GetConnection(record->clientId)) {
                // A keep-alive resets the silence of the connection whose id its record names.
                connection->silence = 0;
            }
        }
        return true;
    }
    if (Is(*event, EventUpdateCreateActor::StaticType())) {
        const auto* record = event->GetDataAs<EventUpdateCreateActorData>();
        // insert fails for a known id, so a second creation of actor 7 returns true and is
        // dropped.
        return record == nullptr || !knownActors.insert(record->actorId).second;
    }
    if (Is(*event, EventUpdateDeleteActor::StaticType())) {
        if (const auto* record = event->GetDataAs<EventUpdateDeleteActorData>()) {
            // Forgetting the id lets a later creation of it through.
            knownActors.erase(record->actorId);
        }
        return false;
    }
    if (Is(*event, EventUpdateActorMove::StaticType())) {
        const auto* record = event->GetDataAs<EventUpdateActorMoveData>();
        // Moves of an actor never created, or already deleted, are dropped.
        return record == nullptr || knownActors.count(record->actorId) == 0;
    }
    return false;
}

bool ClientEventHandler::Accepts(const EventSystem::IEvent& event, int slot) const {
    // Strangers may only announce their games.
    if (slot == kUnknownPeer) return Is(event, EventServerBroadcast::StaticType());
    // A known peer may send anything except what IsClientOnly picks out.
    return !IsClientOnly(event);
}

}  // namespace Networking
