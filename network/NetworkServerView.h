#pragma once
// The host's view of all remote clients at once. GameRunner attaches it to the
// host's logic when network play starts and drops it on "VtLShutDownNetView".
// It owns the network manager for its life, forwards the logic's updates to
// the clients, feeds what the clients send into the event manager every frame
// and tells the clients about once a second that the host is alive.
//
// Shut down, it first closes: it forwards nothing more, and keeps the network
// manager running until every client has acknowledged what was sent to it up
// to the end of the game (or has failed, fallen silent, or kClosingLimit has
// passed; NetworkManager::CloseConnections). A new hosted game may reopen it
// meanwhile.
#include <cstdint>

#include "events/EventRegistry.h"
#include "gamelogic/BaseGameLogic.h"
#include "gamelogic/IGameView.h"
#include "network/NetworkManager.h"

namespace GameLogicView {

class NetworkServerView : public IGameView {
public:
    // A keep-alive leaves once this many ms have gathered.
    static constexpr uint32_t kKeepAlivePeriod = 1000;

    // `logic` is the host's logic the view will be attached to.
    explicit NetworkServerView(BaseGameLogic* logic);
    // Deletes the network manager, also one whose clients have not
    // acknowledged everything yet.
    ~NetworkServerView() override;

    // Forwards nothing more, sends what is queued and closes every
    // connection (see the top).
    void Close();
    // Serves a new game of `hostLogic` again; closing connections go on
    // closing.
    void Reopen(BaseGameLogic* hostLogic);
    bool IsClosing() const { return closing; }
    // Closing, and no connection is left: the view may go.
    bool IsClosed() const;

    void OnAttach() override {}
    void VOnUpdate(int ms) override;
    void VOnRender(int) override {}

    // Queues what the clients sent on the event manager and empties the list.
    void ProcessIncoming();

    // The first "LtVJoinConfirmed" after construction or a re-arm belongs to
    // the host's own player and is not forwarded.
    bool OnJoinConfirmed(const EventSystem::IEvent& event);
    bool GetSkipNextJoinConfirmation() const { return skipNextJoinConfirmation; }
    void SetSkipNextJoinConfirmation(bool skip) { skipNextJoinConfirmation = skip; }

    Networking::NetworkManager* GetNetworkManager() const { return manager; }
    BaseGameLogic* GetLogic() const { return logic; }
    uint32_t GetKeepAliveAccumulator() const { return keepAliveAccumulator; }

private:
    void RegisterListeners();

    BaseGameLogic* logic;
    Networking::NetworkManager* manager = nullptr;
    Networking::IncomingEvents incoming;
    bool skipNextJoinConfirmation = true;
    bool closing = false;
    uint32_t keepAliveAccumulator = 0;
    // Last, so its listeners go first.
    EventSystem::EventRegistry registry;
};

}  // namespace GameLogicView
