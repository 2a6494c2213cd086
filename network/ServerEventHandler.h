#pragma once
// The host's role: it announces the game on the local network while a slot
// is free, admits joining clients and gives each its client id (its slot),
// and sends a newly confirmed client the whole current game in one go: its
// confirmation, every live actor, the players' pouches, the flags and the
// score, then "LtVStartGame". It also judges what a client may send: only
// client commands for its own player and its keep-alives.
#include <cstdint>
#include <deque>
#include <vector>

#include "events/IEvent.h"
#include "network/AttemptBudget.h"
#include "network/Packet.h"
#include "network/RoleHandler.h"

namespace GameLogicView {
class VumbaGameLogic;
}

namespace Networking {

class NetworkManager;

class ServerEventHandler : public BaseEventHandler {
public:
    // An announcement leaves when more than this (ms) passed since the last.
    static constexpr uint32_t kBroadcastPeriod = 5000;
    // The name every host announces.
    static constexpr const char* kServerName = "Vumba";

    explicit ServerEventHandler(NetworkManager& manager);

    void SetLogic(GameLogicView::VumbaGameLogic* hostLogic) { logic = hostLogic; }
    GameLogicView::VumbaGameLogic* GetLogic() const { return logic; }

    void Update() override;
    bool OnOutgoing(const EventSystem::IEventPtr& event) override;
    void OnPacked() override;
    bool OnIncoming(const EventSystem::IEventPtr& event) override;
    bool Accepts(const EventSystem::IEvent& event, int slot) const override;
    bool KeepsPlayer(std::size_t slot, uint8_t team) const override;
    void OnAnswered(std::size_t slot) override;
    void OnDropped(std::size_t slot) override;

    // The creations sent so far, the newest per actor id.
    const std::vector<EventSystem::IEventPtr>& GetStoredCreates() const { return storedCreates; }

private:
    struct PendingJoin {
        std::size_t slot;
        EventSystem::IEventPtr confirmation;
    };

    // Teams a client may ask for.
    static constexpr uint8_t kTeams = 2;
    // An attempt from a peer's own source this soon (ms) after it answered
    // is a late copy of the attempt that made it, not a new start.
    static constexpr uint32_t kLateAttemptWindow = 1000;
    // A peer that started again on the other side gets a new player only
    // this long (ms) after its last one was confirmed: its old player goes
    // to a bot, and a bot's player to it, no faster than a person notices.
    static constexpr uint32_t kSideChangeSpacing = 10000;

    // Gives the datagram's source a client id and a half-open connection
    // (NetworkManager::AddHalfOpen); false when the attempt is refused (a
    // team that does not exist, a second player from one address, no free
    // slot).
    bool Admit(uint8_t team);
    // True when the join package for the slot is due already.
    bool HasPendingJoin(std::size_t slot) const;
    // The free slot promised to the fewest half-open peers, or the slot count.
    std::size_t FreeSlot() const;
    bool AddressHasSlot(const sockaddr_in& peer) const;
    // The logic makes the slot's player; its confirmation is matched to the
    // slot in this order.
    void RequestPlayer(std::size_t slot, uint8_t team);
    void StoreCreate(const EventSystem::IEventPtr& event);
    void SendForcedUpdate(const EventSystem::IEvent& event);
    void SendJoinPackage(std::size_t slot, const EventSystem::IEventPtr& confirmation);
    void AddCreates(std::vector<Packet>& packets);
    void AddHeldBlocks(std::vector<Packet>& packets);
    void AddFlagStatus(std::vector<Packet>& packets);
    // Adds the event to the last packet, or to a fresh one when it is full.
    void Append(std::vector<Packet>& packets, const EventSystem::IEvent& event);

    NetworkManager& manager;
    GameLogicView::VumbaGameLogic* logic = nullptr;
    uint32_t lastBroadcast = 0;
    std::vector<EventSystem::IEventPtr> storedCreates;
    std::deque<std::size_t> playerRequests;
    std::vector<PendingJoin> pendingJoins;
    AttemptBudget attempts;
};

}  // namespace Networking
