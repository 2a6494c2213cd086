#pragma once
// The host's view of all remote clients at once. GameRunner attaches it to the
// host's logic when network play starts and drops it on "VtLShutDownNetView".
// It owns the network manager for its life and feeds what the clients send
// into the event manager every frame.
//
// Forwarding the logic's updates to the clients joins it with the
// networking layer.
#include <memory>

#include "gamelogic/BaseGameLogic.h"
#include "gamelogic/IGameView.h"
#include "network/NetworkManager.h"

namespace GameLogicView {

class NetworkServerView : public IGameView {
public:
    // `logic` is the host's logic the view will be attached to.
    explicit NetworkServerView(BaseGameLogic* logic);
    // Deletes the network manager.
    ~NetworkServerView() override;

    void OnAttach() override {}
    void VOnUpdate(int ms) override;
    void VOnRender(int) override {}

    // Queues what the clients sent on the event manager and empties the list.
    void ProcessIncoming();

    // The first "LtVJoinConfirmed" after construction or a re-arm belongs to
    // the host's own player and is not forwarded.
    bool GetSkipNextJoinConfirmation() const { return skipNextJoinConfirmation; }
    void SetSkipNextJoinConfirmation(bool skip) { skipNextJoinConfirmation = skip; }

    Networking::NetworkManager* GetNetworkManager() const { return manager; }
    BaseGameLogic* GetLogic() const { return logic; }

private:
    BaseGameLogic* logic;
    Networking::NetworkManager* manager = nullptr;
    Networking::IncomingEvents incoming;
    bool skipNextJoinConfirmation = true;
};

}  // namespace GameLogicView
