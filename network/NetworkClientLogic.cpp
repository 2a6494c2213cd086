/*
 * Stands in for the game logic on a client. The constructor makes the network manager in client
 * mode and clears the session flags. It then hooks forwarders onto the command, keep-alive and
 * connection events, and binds the host's join confirmation. Each frame runs the base logic, then
 * the manager's Process, then moves the received events into the event queue. After that it may
 * queue a keep-alive, which its forwarder hands back to the manager for the next packing.
 */
#include "network/NetworkClientLogic.h"

#include "app/core/GlobalGameState.h"
#include "app/core/PerfMon.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "network/Forwarders.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

NetworkClientLogic::NetworkClientLogic(const PerfSetting& perfSetting)
    : BaseGameLogic(perfSetting) {
    // When a manager already exists, Create returns that one and points it at this logic's
    // incoming list.
    manager = Networking::NetworkManager::Create(&incoming, false);
    if (manager == nullptr) {
        Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                    "NetworkClientLogic::NetworkClientLogic: No network manager");
        // Without a manager, no forwarders are registered and OnUpdate stops after the base logic.
        return;
    }
    // A new session: no client id and no started game yet.
    if (GlobalGameState* state = GlobalGameState::Instance()) {
        state->SetFlag(FLAG_CLIENT_ID_ASSIGNED, 0);
        state->SetFlag(FLAG_GAME_STARTED, 0);
    }
    using namespace EventTypes;
    using namespace Networking;
    // Each listener queues a copy of its event on the manager and returns false, so the event
    // still reaches its local listeners.
    ForwardAll<EventClientIsAlive, EventCommandActorMove, EventCommandActorJump,
               EventCommandActorTurn, EventCommandPickUpBlock, EventCommandThrowBlock,
               EventCommandPlaceBlock, EventCommandWhistle, EventHackActorView, EventClientConnect,
               EventConnectToServer>(registry, manager);
    EventSystem::BindHandler(registry, EventUpdateGameIDs::StaticType(), *this,
                             &NetworkClientLogic::OnJoinConfirmed);
}

NetworkClientLogic::~NetworkClientLogic() {
    if (manager != nullptr) manager->SendFarewell();
    // The farewell has to go out before Destroy deletes the manager and closes its socket.
    Networking::NetworkManager::Destroy();
    // The list is cleared after Destroy, because the manager held a pointer to it until then.
    incoming.clear();
}

void NetworkClientLogic::OnUpdate(int ms) {
    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    profiler.BeginSection("UPDATE_BASE_LOGIC");
    BaseGameLogic::OnUpdate(ms, true);
    profiler.EndSection();
    // A frame of zero or negative ms skips the network work, since Process takes an unsigned
    // count.
    if (manager == nullptr || ms <= 0) return;
    profiler.BeginSection("NET_MAN");
    manager->Process(static_cast<uint32_t>(ms));
    profiler.EndSection();
    profiler.BeginSection("NET_PROCESS_INCOMING");
    ProcessIncoming();
    profiler.EndSection();

    keepAliveAccumulator += static_cast<uint32_t>(ms);
    const GlobalGameState* state = GlobalGameState::Instance();
    // While this client has its id but the game has not started, a keep-alive is queued every
    // frame.
    const bool waitingForStart = state != nullptr && state->GetFlag(FLAG_CLIENT_ID_ASSIGNED) &&
                                 !state->GetFlag(FLAG_GAME_STARTED);
    if (keepAliveAccumulator >= kKeepAlivePeriod || waitingForStart) {
        // Either trigger restarts the one-second count.
        keepAliveAccumulator = 0;
        QueueKeepAlive();
    }
}

void NetworkClientLogic::ProcessIncoming() {
    Networking::QueueIncoming(incoming);
}

bool NetworkClientLogic::OnJoinConfirmed(const EventSystem::IEvent&) {
    QueueKeepAlive();
    return false;
}

void NetworkClientLogic::QueueKeepAlive() {
    if (manager == nullptr) return;
    // The keep-alive goes through the event queue. The EventClientIsAlive forwarder then passes it
    // to the manager, which packs keep-alives apart from other events so they also reach
    // connections still awaiting their join.
    EventSystem::SafeQueueEventPtr(
        std::make_shared<Networking::EventClientIsAlive>(manager->GetOwnClientId()));
}

}  // namespace GameLogicView
