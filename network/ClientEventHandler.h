#pragma once
// A client's role: it turns the hosts' announcements into server-list rows,
// connects to the chosen host (repeating its attempt until the host answers),
// takes its client id, and holds back the game's own events until the host's
// game has started. It takes from the host only what a host sends, and keeps
// the actors it was told of, so a creation heard twice makes one actor and a
// move of an unknown actor goes nowhere.
#include <cstdint>
#include <set>

#include "events/IEvent.h"
#include "network/RoleHandler.h"

namespace Networking {

class NetworkManager;

class ClientEventHandler : public BaseEventHandler {
public:
    // An unanswered connection attempt is sent again after this long (ms).
    static constexpr uint32_t kAttemptRepeat = 500;

    explicit ClientEventHandler(NetworkManager& manager);

    void Update() override;
    bool OnOutgoing(const EventSystem::IEventPtr& event) override;
    bool OnIncoming(const EventSystem::IEventPtr& event) override;
    bool Accepts(const EventSystem::IEvent& event, int slot) const override;

    bool IsConnecting() const { return connecting; }
    bool IsConnected() const { return connected; }
    const std::set<uint16_t>& GetKnownActors() const { return knownActors; }

private:
    void SendAttempt();

    NetworkManager& manager;
    bool connecting = false;
    bool connected = false;
    uint32_t lastAttempt = 0;
    std::set<uint16_t> knownActors;
};

}  // namespace Networking
