// What the team manager hears from the logic between two of its updates.
#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/ChatPool.h"
#include "AI/Idle.h"
#include "AI/SML/msg.h"
#include "AI/SML/msgroute.h"
#include "AI/TeamMan.h"
#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {

namespace {

// Duration passed with the "Death" cue to ChatPool::Say when a bot of this team dies, in
// milliseconds as the name gives.
constexpr std::uint32_t kDeathLineMs = 1000;

// The game set-up in which a person needs no tutorial: a network game, a
// game after either team has won one, or the player asked to skip it.
bool TutorialAlreadyDone() {
    using namespace GameLogicView;
    // With no global state the person counts as done, so a human who joins before that state
    // exists never gets a tutoring bot.
    const GlobalGameState* state = GlobalGameState::Instance();
    if (state == nullptr) return true;
    if (state->GetFlagValue(FLAG_MULTIPLAYER) == 1) return true;
    // The two win counters are summed, so a single win by either side is enough to skip the
    // tutorial for everyone who joins afterwards.
    if (state->GetFlagValue(FLAG_WINS_TEAM0) + state->GetFlagValue(FLAG_WINS_TEAM1) > 0) {
        return true;
    }
    return state->GetFlagValue(FLAG_SKIP_TUTORIAL) == 1;
}

}  // namespace

// Each handler below returns false. Some event types are bound through their StaticType and others
// by a type name string. A typo in one of those strings would leave that handler unbound without
// any error here.
void TeamMan::RegisterListeners() {
    using EventSystem::BindHandler;
    using EventSystem::EventType;
    BindHandler(registry, EventTypes::EventUpdatePickUpBlock::StaticType(), *this,
                &TeamMan::OnPickUpBlock);
    BindHandler(registry, EventType("LtVUpdateDetachBlock"), *this, &TeamMan::OnDetachBlock);
    BindHandler(registry, EventType("LtVUpdatePlaceBlock"), *this, &TeamMan::OnPlaceBlock);
    BindHandler(registry, EventTypes::EventCommandWhistle::StaticType(), *this,
                &TeamMan::OnWhistleEvent);
    BindHandler(registry, EventTypes::EventUpdateThrowBlock::StaticType(), *this,
                &TeamMan::OnThrowBlock);
    BindHandler(registry, EventType("LtVEventUpdateCreateActor"), *this, &TeamMan::OnCreateActor);
    BindHandler(registry, EventType("LtVFlagGrabbed"), *this, &TeamMan::OnFlagGrabbed);
    BindHandler(registry, EventTypes::EventUpdateGameIDs::StaticType(), *this,
                &TeamMan::OnJoinConfirmed);
    BindHandler(registry, EventTypes::EventUpdateActorSpawn::StaticType(), *this,
                &TeamMan::OnActorSpawn);
    BindHandler(registry, EventTypes::EventUpdateActorDeath::StaticType(), *this,
                &TeamMan::OnActorDeath);
}

// The pickup is confirmed only to a picker of this team. The loop then runs for picks by either
// team, so an enemy taking a block also turns this team's bots away from it. The block is released
// from claimedBlocks in every case.
bool TeamMan::OnPickUpBlock(const EventSystem::IEvent& event) {
    const auto* update = event.GetDataAs<EventTypes::EventUpdatePickUpBlockData>();
    if (update == nullptr) return false;
    if (update->playerTeam == team) {
        if (const AIMan* ai = AIMan::Get(); ai != nullptr && ai->GetRouter() != nullptr) {
            // The message goes to the picking actor and carries the picked block's id.
            ai->GetRouter()->SendMsg(0, MSG_PICKUP_CONFIRMATION, update->playerId, 0, SCOPE_NONE, 0,
                                     1, update->pickedId, false, false);
        }
    }
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        // The picker itself keeps its target; only the other bots that were heading for the same
        // block fall back to their default goal.
        if (bot->GetActorId() == update->playerId) continue;
        if (bot->GetTargetBlock() && *bot->GetTargetBlock() == update->pickedId) {
            bot->OnDefaultGoal();
            bot->ClearTargetBlock();
        }
    }
    claimedBlocks.erase(update->pickedId);
    return false;
}

// A detach by any team sends each bot of this team MSG_SEARCHSPACE_ALTERED, one message per bot.
// Nothing is sent if AIMan or its router is missing.
bool TeamMan::OnDetachBlock(const EventSystem::IEvent&) {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr || ai->GetRouter() == nullptr) return false;
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        ai->GetRouter()->SendMsg(0, MSG_SEARCHSPACE_ALTERED, bot->GetActorId(), 0, SCOPE_NONE, 0, 1,
                                 0, false, false);
    }
    return false;
}

bool TeamMan::OnPlaceBlock(const EventSystem::IEvent&) {
    return false;
}

bool TeamMan::OnWhistleEvent(const EventSystem::IEvent& event) {
    if (const auto* command = event.GetDataAs<EventTypes::EventCommandWhistleData>()) {
        OnWhistle(command->actorId);
    }
    return false;
}

// Releases the claim on a thrown block, whichever team threw it, so it can be chosen again.
bool TeamMan::OnThrowBlock(const EventSystem::IEvent& event) {
    if (const auto* update = event.GetDataAs<EventTypes::EventUpdateThrowBlockData>()) {
        claimedBlocks.erase(update->thrownBlockId);
    }
    return false;
}

// Only massless boxes of this team are recorded. Each one adds its x/z footprint to teamArea as
// min x, min z, max x, max z. Example: position (10, 0, 4) with half extents (2, 1, 3) gives the
// area (8, 1, 12, 7).
bool TeamMan::OnCreateActor(const EventSystem::IEvent& event) {
    const auto* update = event.GetDataAs<EventTypes::EventUpdateCreateActorData>();
    if (update == nullptr || update->team != team) return false;
    if (update->typeId != GameLogicView::ActorTypes::MasslessBox().id) return false;
    // The update carries half extents: the rectangle's half sizes.
    const Geometry::Vector3& half = update->halfExtents;
    teamArea.push_back(GroundArea{update->position.x - half.x, update->position.z - half.z,
                                  update->position.x + half.x, update->position.z + half.z});
    return false;
}

bool TeamMan::OnFlagGrabbed(const EventSystem::IEvent&) {
    return false;
}

// Creates a HumanMember at most once per player of this team: a repeated join for an id FindHuman
// already knows is ignored. The tutorial flag is read from the global state at the moment of
// joining.
bool TeamMan::OnJoinConfirmed(const EventSystem::IEvent& event) {
    const auto* update = event.GetDataAs<EventTypes::EventUpdateGameIDsData>();
    if (update == nullptr || update->team != team) return false;
    const AIMan* ai = AIMan::Get();
    GameLogicView::Player* player = nullptr;
    if (ai != nullptr && ai->GetLogic() != nullptr) {
        player = ai->GetLogic()->GetPlayerManager().GetPlayer(update->playerId);
    }
    if (player == nullptr || FindHuman(update->playerId) != nullptr) return false;
    HumanMember* human = AddHuman(player);
    human->tutorialDone = TutorialAlreadyDone();
    return false;
}

// A respawning bot of this team starts over with an Idle machine and the idle goal name. Actors
// that FindBotInTeam does not return are ignored.
bool TeamMan::OnActorSpawn(const EventSystem::IEvent& event) {
    const auto* update = event.GetDataAs<EventTypes::EventUpdateActorSpawnData>();
    if (update == nullptr) return false;
    if (BotGameView* bot = FindBotInTeam(update->actorId)) {
        bot->PushStateMachine(std::make_shared<Idle>(bot, false));
        bot->SetGoalName(kGoalIdle);
    }
    return false;
}

// A dead bot of this team loses its machine stack, its role and its goal role value, and says its
// death line. It then returns, so a bot is never also looked up as a human.
bool TeamMan::OnActorDeath(const EventSystem::IEvent& event) {
    const auto* update = event.GetDataAs<EventTypes::EventUpdateActorDeathData>();
    if (update == nullptr) return false;
    if (BotGameView* bot = FindBotInTeam(update->deadId)) {
        bot->ClearStack();
        LeaveRole(*bot);
        bot->SetRoleValue(ROLE_NONE);
        ChatPool::Say(bot->GetActorId(), "Death", kDeathLineMs);
        return false;
    }
    if (HumanMember* human = FindHuman(update->deadId)) {
        // When a dead person leads a squad, that squad is disbanded.
        if (Squad* squad = squads.FindSquadOfLeader(*human->player)) squads.DisbandSquad(*squad);
    }
    return false;
}

}  // namespace AI
