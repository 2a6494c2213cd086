/*
 * The host's network view makes the network manager as host (or points an existing one at its
 * incoming list), gives it the host's logic and registers listeners that forward game events to
 * the clients. Each frame VOnUpdate runs the manager's Process, hands received events to the event
 * manager and queues a keep-alive once per kKeepAlivePeriod. Close stops forwarding and starts
 * closing the connections. Reopen binds a new game's logic and listeners while old connections may
 * still be closing, and IsClosed reports when they are gone. The destructor destroys the manager.
 */
#include "network/NetworkServerView.h"

#include "app/core/PerfMon.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/Forwarders.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

NetworkServerView::NetworkServerView(BaseGameLogic* hostLogic) : logic(hostLogic) {
    manager = Networking::NetworkManager::Create(&incoming, true);
    // Without a manager no listeners are registered, so nothing is forwarded.
    if (manager == nullptr) {
        Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                    "NetworkServerView::NetworkServerView: No network manager");
        return;
    }
    manager->SetServerLogic(logic);
    RegisterListeners();
}

NetworkServerView::~NetworkServerView() {
    // The warning is written only when the manager this view holds is still the current one and
    // some slot still holds a connection.
    if (manager != nullptr && manager == Networking::NetworkManager::Get() &&
        manager->HasConnections()) {
        Utility::NetworkLog().Write(Utility::LOG_WARNING,
                                    "NetworkServerView: network ended before every client "
                                    "acknowledged the end of its game");
    }
    Networking::NetworkManager::Destroy();
    incoming.clear();
}

void NetworkServerView::Close() {
    if (closing) return;
    closing = true;
    // Removing the registry first means no event of the ended game is forwarded to the connections
    // that are now closing.
    EventSystem::EventManager::Get().RemoveRegistry(&registry);
    if (manager != nullptr) manager->CloseConnections();
    incoming.clear();
}

void NetworkServerView::Reopen(BaseGameLogic* hostLogic) {
    logic = hostLogic;
    closing = false;
    // The next game's first join confirmation is swallowed rather than sent to the clients.
    skipNextJoinConfirmation = true;
    keepAliveAccumulator = 0;
    if (manager == nullptr) return;
    manager->Reopen();
    manager->SetServerLogic(logic);
    RegisterListeners();
}

bool NetworkServerView::IsClosed() const {
    // The view counts as closed only after Close, once no slot holds a connection, closing or not.
    return closing && (manager == nullptr || !manager->HasConnections());
}

void NetworkServerView::RegisterListeners() {
    using namespace EventTypes;
    using namespace Networking;
    EventSystem::BindHandler(registry, EventUpdateGameIDs::StaticType(), *this,
                             &NetworkServerView::OnJoinConfirmed);
    ForwardAll<EventUpdateCreateActor, EventUpdateStartGame, EventUpdateActorMove,
               EventUpdatePlaceBlock, EventUpdateDeleteActor, EventUpdateCollisionToClient,
               EventUpdateExplosion, EventForcedActorUpdate, EventUpdateFlagGrabbed,
               EventUpdateFlagDropped, EventUpdateFlagCaptured, EventUpdateFlagRecovered,
               EventUpdatePickUpBlock, EventUpdateThrowBlock, EventUpdateActorSpawn,
               EventUpdateActorDeath, EventUpdateBlockActive, EventUpdateGameOver,
               EventUpdateTeamVictory, EventUpdateJump, EventUpdateHeldBlocks,
               EventUpdateFlagStatus, EventUpdateBotFollowPlayer, EventClientIsAlive>(registry,
                                                                                      manager);
    // A connection attempt was handled by the manager; nothing else takes it.
    EventSystem::EventManager::Get().AddListener(EventClientConnect::StaticType(), &registry,
                                                 [](const EventSystem::IEvent&) { return true; });
}

bool NetworkServerView::OnJoinConfirmed(const EventSystem::IEvent& event) {
    if (skipNextJoinConfirmation) {
        skipNextJoinConfirmation = false;
        // Returning false leaves the event to the other listeners.
        return false;
    }
    const auto* typed = dynamic_cast<const EventTypes::EventUpdateGameIDs*>(&event);
    if (typed != nullptr && manager != nullptr) {
        // A copy is queued, so the outgoing list holds its own event.
        manager->QueueOutgoing(std::make_shared<EventTypes::EventUpdateGameIDs>(*typed));
    }
    return false;
}

void NetworkServerView::VOnUpdate(int ms) {
    // A zero or negative frame time skips the whole step, including the keep-alive count.
    if (manager == nullptr || ms <= 0) return;
    Utility::PerfMon::Get().BeginSection("NET");
    manager->Process(static_cast<uint32_t>(ms));
    if (closing) {
        // Nothing of an ended game goes to the one that runs now.
        incoming.clear();
        Utility::PerfMon::Get().EndSection();
        return;
    }
    ProcessIncoming();
    keepAliveAccumulator += static_cast<uint32_t>(ms);
    // Resetting to zero drops any remainder: with a period of 1000 ms and 400 ms frames,
    // keep-alives go out at 1200 ms and 2400 ms.
    if (keepAliveAccumulator >= kKeepAlivePeriod) {
        keepAliveAccumulator = 0;
        EventSystem::SafeQueueEventPtr(
            std::make_shared<Networking::EventClientIsAlive>(manager->GetOwnClientId()));
    }
    Utility::PerfMon::Get().EndSection();
}

void NetworkServerView::ProcessIncoming() {
    // The list is empty afterwards, and an event nobody listens to is dropped by the event
    // manager.
    Networking::QueueIncoming(incoming);
}

}  // namespace GameLogicView
