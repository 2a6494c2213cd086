#pragma once
// A client's stand-in for the game logic: the authoritative game runs on the
// host. GameRunner puts it where the local logic was when this machine joins
// a network game, and replaces it with a fresh local logic on
// "VtLShutDownNetLogic". The human view stays attached to it. It owns the
// network manager for its life and feeds the host's updates into the event
// manager every frame.
//
// Forwarding the view's commands to the host joins it with the networking
// layer.
#include "gamelogic/BaseGameLogic.h"
#include "network/NetworkManager.h"

namespace GameLogicView {

class NetworkClientLogic : public BaseGameLogic {
public:
    explicit NetworkClientLogic(const PerfSetting& perfSetting);
    // Deletes the network manager.
    ~NetworkClientLogic() override;

    // The common frame (processes, an event tick and the views), then the
    // host's updates go into the event manager's queue.
    void OnUpdate(int ms) override;
    void ProcessIncoming();

    Networking::NetworkManager* GetNetworkManager() const { return manager; }

private:
    Networking::NetworkManager* manager = nullptr;
    Networking::IncomingEvents incoming;
};

}  // namespace GameLogicView
