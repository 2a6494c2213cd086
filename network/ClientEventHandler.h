#pragma once
// A client's role: it turns the hosts' announcements into server-list rows,
// connects to the chosen host (repeating its attempt until the host answers),
// takes its client id, and holds back the game's own events until the host's
// game has started. A client that has its id but hears nothing more from the
// host for kRetryAfter (its attempt was lost on the host's side) attempts
// again on a fresh connection. It takes from the host only what a host sends, and keeps
// the actors it was told of, so a creation heard twice makes one actor and a
// move of an unknown actor goes nowhere. It tells the transport the winner the
// host announces (NetworkManager::NoteVictory).
#include <netinet/in.h>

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
    // With its id and its game not started, a client that released nothing
    // new from the host for this long (ms) attempts again. The host's
    // keep-alives come once a second.
    static constexpr uint32_t kRetryAfter = 3000;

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
    // Attempts again on a fresh connection to the host.
    void Retry();

    NetworkManager& manager;
    bool connecting = false;
    bool connected = false;
    uint32_t lastAttempt = 0;
    sockaddr_in hostAddress{};
    // The last reliable packet released from the host, and when it changed.
    uint16_t lastReleased = 0;
    uint32_t lastProgress = 0;
    std::set<uint16_t> knownActors;
};

}  // namespace Networking
