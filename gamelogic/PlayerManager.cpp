/*
 * Keeps every player in a map keyed by actor id and hands out pointers into that map; a pointer
 * stays valid while its entry lives, and Clear ends them all. The block manager, flag manager,
 * logic and process manager links stay null until SetLinks runs. The view-direction event is bound
 * at construction and writes into the matching player. ReleaseFlag takes a carried flag out of the
 * hand and refills the hand from the pouch.
 */
#include "gamelogic/PlayerManager.h"

#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/CommandChecks.h"

namespace GameLogicView {

// The handler is bound to *this here; the header deletes copying, so the bound object cannot be
// duplicated.
PlayerManager::PlayerManager() {
    RegisterListeners();
}

void PlayerManager::RegisterListeners() {
    EventSystem::BindHandler(registry, EventTypes::EventHackActorView::StaticType(), *this,
                             &PlayerManager::OnHackActorView);
}

void PlayerManager::SetLinks(BlockMan* blocks, FlagMan* flags, VumbaGameLogic* owner,
                             ProcessSystem::ProcessManager* processes) {
    blockMan = blocks;
    flagMan = flags;
    logic = owner;
    processManager = processes;
}

Player* PlayerManager::GetPlayer(uint16_t actorId) {
    const auto found = players.find(actorId);
    return found == players.end() ? nullptr : &found->second;
}

void PlayerManager::GetAllPlayers(std::vector<Player*>& out) {
    for (auto& entry : players) out.push_back(&entry.second);
}

void PlayerManager::GetTeamPlayers(std::vector<Player*>& out, uint8_t team) {
    // Reserves room for the worst case of every player being on the team.
    out.reserve(out.size() + players.size());
    for (auto& entry : players) {
        if (entry.second.GetTeam() == team) out.push_back(&entry.second);
    }
}

Player* PlayerManager::AddPlayer(const ActorPtr& actor) {
    if (!actor) return nullptr;
    // emplace does not overwrite. For an id that already has a player, the existing record is
    // returned and the new Player built from the actor is discarded.
    return &players.emplace(actor->GetId(), Player(actor)).first->second;
}

void PlayerManager::Clear() {
    players.clear();
}

bool PlayerManager::ReleaseFlag(uint16_t actorId, uint16_t flagId) {
    Player* player = GetPlayer(actorId);
    // Only a player who carries a flag and holds the block with exactly this id is changed; any
    // other call leaves the player as it was.
    if (player == nullptr || !player->CarriesFlag() || !player->GetHeldBlock()) return false;
    if (player->GetHeldBlock()->GetId() != flagId) return false;
    player->ClearHeldBlock();
    player->SetCarriesFlag(false);
    // The hand is emptied first, so the block taken from the pouch lands in a free hand.
    player->TakeNextFromPouch();
    return false;
}

bool PlayerManager::OnHackActorView(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("PlayerManager::OnHackActorView", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventHackActorViewData>();
        if (record == nullptr) return;
        // The picker adds its own lift to this vector before it normalises, so
        // its length is kept; only values that are not numbers are refused.
        if (!CommandChecks::CheckVector(record->view)) return;
        if (Player* player = GetPlayer(record->actorId)) player->SetViewDirection(record->view);
    });
    return false;
}

}  // namespace GameLogicView
