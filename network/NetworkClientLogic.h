#pragma once
// A client's stand-in for the game logic: the authoritative game runs on the
// host. GameRunner puts it where the local logic was when this machine joins
// a network game, and replaces it with a fresh local logic on
// "VtLShutDownNetLogic". The human view stays attached to it. It owns the
// network manager for its life, forwards the view's commands to the host,
// feeds the host's updates into the event manager every frame and keeps the
// connection alive.
#include <cstdint>

#include "events/EventRegistry.h"
#include "gamelogic/BaseGameLogic.h"
#include "network/NetworkManager.h"

namespace GameLogicView {

class NetworkClientLogic : public BaseGameLogic {
public:
    // A keep-alive leaves once this many ms have gathered (and on every
    // frame between getting a client id and the game's start).
    static constexpr uint32_t kKeepAlivePeriod = 1000;

    explicit NetworkClientLogic(const PerfSetting& perfSetting);
    // Acknowledges to the host what arrived, and deletes the network
    // manager.
    ~NetworkClientLogic() override;

    // The common frame (processes, an event tick and the views), then the
    // network's, then the host's updates go into the event manager's queue.
    void OnUpdate(int ms) override;
    void ProcessIncoming();

    // The host confirmed this client's player: one keep-alive more.
    bool OnJoinConfirmed(const EventSystem::IEvent& event);

    Networking::NetworkManager* GetNetworkManager() const { return manager; }
    uint32_t GetKeepAliveAccumulator() const { return keepAliveAccumulator; }

private:
    void QueueKeepAlive();

    Networking::NetworkManager* manager = nullptr;
    Networking::IncomingEvents incoming;
    uint32_t keepAliveAccumulator = 0;
    // Last, so its listeners go first.
    EventSystem::EventRegistry registry;
};

}  // namespace GameLogicView
