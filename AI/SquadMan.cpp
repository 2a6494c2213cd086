/*
 * Owns the squads through unique_ptrs and marks a squad disbanded by nulling its leader. Only
 * PruneSquads frees a disbanded squad, and both lookups and Update run it first, so a Squad
 * pointer must not be kept past the next one of these calls. Membership and slots are kept in
 * step: AddMember takes the first free slot and gives its offset to the bot, and RemoveMember
 * frees the taken slot whose offset equals the bot's. Joins and departures in human-led squads are
 * queued as follow events.
 */
#include "AI/SquadMan.h"

#include <algorithm>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"

namespace AI {

namespace {

void AnnounceFollowing(const Squad& squad, const BotGameView& bot, std::uint8_t follows) {
    // Only a human-led squad with a leader announces; follows is 1 on joining and 0 on leaving.
    if (!squad.humanLeader || squad.leader == nullptr) return;
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateBotFollowPlayer(
        squad.leader->GetActorId(), bot.GetActorId(), follows));
}

}  // namespace

Squad* SquadMan::CreateSquad(GameLogicView::Player* leader, bool humanLeader) {
    squads.push_back(std::make_unique<Squad>());
    Squad* squad = squads.back().get();
    squad->leader = leader;
    squad->humanLeader = humanLeader;
    return squad;
}

void SquadMan::PruneSquads() {
    squads.erase(std::remove_if(
                     squads.begin(), squads.end(),
                     [](const std::unique_ptr<Squad>& squad) { return squad->leader == nullptr; }),
                 squads.end());
}

Squad* SquadMan::FindSquadOfLeader(const GameLogicView::Player& leader) {
    PruneSquads();
    for (const std::unique_ptr<Squad>& squad : squads) {
        // The prune above leaves only squads with a non-null leader, so this dereference has one.
        if (squad->leader->GetActorId() == leader.GetActorId()) return squad.get();
    }
    return nullptr;
}

Squad* SquadMan::FindNearestSquad(const Geometry::Vector3& position) {
    PruneSquads();
    Squad* nearest = nullptr;
    // Distances are squared, so a squad whose leader is 1e9 or more squared units away is never
    // chosen.
    float best = 1e9f;
    for (const std::unique_ptr<Squad>& squad : squads) {
        if (squad->members.size() >= Squad::kMaxMembers) continue;
        const float distance =
            Geometry::LengthSquared(Geometry::Subtract(squad->leader->GetPosition(), position));
        if (distance < best) {
            best = distance;
            nearest = squad.get();
        }
    }
    return nearest;
}

bool SquadMan::IsMember(const Squad& squad, std::uint16_t botId) {
    return std::any_of(
        squad.members.begin(), squad.members.end(),
        [botId](const BotGameView* member) { return member->GetActorId() == botId; });
}

bool SquadMan::AddMember(Squad& squad, BotGameView& bot) {
    if (squad.members.size() >= Squad::kMaxMembers) return false;
    squad.members.push_back(&bot);
    for (FormationSlot& slot : squad.slots) {
        if (slot.taken) continue;
        slot.taken = true;
        bot.SetFormationOffset(slot.offset);
        bot.SetSquad(&squad);
        break;
    }
    AnnounceFollowing(squad, bot, 1);
    return true;
}

void SquadMan::RemoveMember(Squad& squad, BotGameView& bot) {
    // The leader's own bot leaving ends the whole squad rather than just one membership.
    if (squad.leader != nullptr && squad.leader->GetActorId() == bot.GetActorId()) {
        DisbandSquad(squad);
        return;
    }
    bot.SetSquad(nullptr);
    const auto member = std::find_if(
        squad.members.begin(), squad.members.end(),
        [&bot](const BotGameView* entry) { return entry->GetActorId() == bot.GetActorId(); });
    if (member != squad.members.end()) squad.members.erase(member);
    for (FormationSlot& slot : squad.slots) {
        // The squad records no slot per bot, so the slot is found by the offset AddMember gave the
        // bot.
        if (slot.taken && Geometry::Equal(slot.offset, bot.GetFormationOffset())) {
            slot.taken = false;
            break;
        }
    }
    AnnounceFollowing(squad, bot, 0);
}

void SquadMan::DisbandSquad(Squad& squad) {
    while (!squad.members.empty()) {
        // Each pass hands the front member to RemoveMember, which erases it from members, frees
        // its slot and announces that it stopped following.
        BotGameView& member = *squad.members.front();
        member.SetSquad(nullptr);
        // The squad is already gone from the member, so leaving the role only
        // touches the counts and the guard position.
        if (teamMan != nullptr) teamMan->LeaveRole(member);
        member.SetRoleValue(ROLE_NONE);
        member.OnDefaultGoal();
        RemoveMember(squad, member);
    }
    if (squad.leader != nullptr) {
        const std::uint16_t leaderId = squad.leader->GetActorId();
        BotGameView* leaderBot = nullptr;
        // A bot leader is looked up in the AI manager first, then in the team. Its squad pointer
        // is cleared only if it still points here.
        if (const AIMan* ai = AIMan::Get()) leaderBot = ai->FindBot(leaderId);
        if (leaderBot == nullptr && teamMan != nullptr)
            leaderBot = teamMan->FindBotInTeam(leaderId);
        if (leaderBot != nullptr && leaderBot->GetSquad() == &squad) leaderBot->SetSquad(nullptr);
    }
    // A null leader marks the squad for freeing at the next prune.
    squad.leader = nullptr;
}

void SquadMan::Update() {
    if (teamMan == nullptr) return;
    PruneSquads();
    for (const std::unique_ptr<Squad>& squad : squads) {
        // Only human-led squads with room recruit; bot-led squads are left as they are.
        if (squad->humanLeader && squad->members.size() < Squad::kMaxMembers) {
            teamMan->RecruitEscort(*squad);
        }
    }
}

}  // namespace AI
