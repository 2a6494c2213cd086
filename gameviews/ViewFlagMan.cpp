/*
 * Turns the game logic's flag events into what the local player sees and hears. Each handler reads
 * its event's record, queues effect and cue events, sets a flag's particle look and updates the
 * HUD and the two per-team flag lists. Flags are looked up by actor id in every handler, so an
 * event about an unknown flag only skips the steps that need the flag. A drop starts a
 * FlagRespawnProc kept in the countdowns map, and a later grab, recovery or capture stops it. Wire
 * (or the four-argument constructor) supplies the collaborators, and each one is checked for null
 * where it is used.
 */
#include "gameviews/ViewFlagMan.h"

#include <algorithm>

#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/FlagRespawnProc.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewHud.h"
#include "gameviews/ViewTunables.h"
#include "processes/ProcessManager.h"

namespace GameLogicView {

using namespace EventTypes;

namespace {

// The cast is unchecked, so use it only inside a handler bound to that event's StaticType, as the
// constructor binds each one.
template <class Event>
const typename Event::DataType* Record(const EventSystem::IEvent& event) {
    return static_cast<const Event&>(event).GetRecord();
}

const Geometry::Vector3 kOrigin{0.0f, 0.0f, 0.0f};
const Geometry::Vector3 kUp{0.0f, 1.0f, 0.0f};

void QueueEffect(const char* name, const Geometry::Vector3& at) {
    EventSystem::SafeQueueEvent(new EventCreateEffect(name, at, kUp, 0));
}

// The HUD's captured state, which SetFlagState documents as 3.
constexpr uint32_t kCapturedState = 3;

}  // namespace

// Binds the five flag handlers into the listeners registry; the collaborator pointers stay null
// until Wire.
ViewFlagMan::ViewFlagMan() {
    using Self = ViewFlagMan;
    EventSystem::BindHandler(listeners, EventUpdateFlagStatus::StaticType(), *this,
                             &Self::OnFlagStatus);
    EventSystem::BindHandler(listeners, EventUpdateFlagCaptured::StaticType(), *this,
                             &Self::OnFlagCaptured);
    EventSystem::BindHandler(listeners, EventUpdateFlagRecovered::StaticType(), *this,
                             &Self::OnFlagRecovered);
    EventSystem::BindHandler(listeners, EventUpdateFlagDropped::StaticType(), *this,
                             &Self::OnFlagDropped);
    EventSystem::BindHandler(listeners, EventUpdateFlagGrabbed::StaticType(), *this,
                             &Self::OnFlagGrabbed);
}

ViewFlagMan::ViewFlagMan(ViewBlockMan* blockMan, IViewHud* viewHud,
                         ProcessSystem::ProcessManager* processManager, ViewActorMan* actorMan)
    : ViewFlagMan() {
    Wire(blockMan, viewHud, processManager, actorMan);
}

// Only stores the pointers, so it may be called again; markers and countdowns already made are not
// carried over to the new collaborators.
void ViewFlagMan::Wire(ViewBlockMan* blockMan, IViewHud* viewHud,
                       ProcessSystem::ProcessManager* processManager, ViewActorMan* actorMan) {
    blocks = blockMan;
    hud = viewHud;
    processes = processManager;
    actors = actorMan;
}

ViewFlagMan::~ViewFlagMan() {
    // Countdowns left in the process manager end without drawing again.
    for (auto& entry : countdowns) {
        entry.second->Kill();
        if (processes) processes->Detach(entry.second);
    }
}

// The actor also goes to the block manager, then the flag is filed under team 0 or, for any other
// team value, team 1. While localTeam is still kNoTeam no marker is added; SetLocalTeam adds the
// markers later.
bool ViewFlagMan::AddFlag(const std::shared_ptr<ViewActor>& actor) {
    if (!actor || actor->GetId() == kNoActor) return false;
    if (blocks) blocks->AddBlock(actor);
    auto flag = std::make_shared<ViewFlag>(actor);
    (actor->GetTeam() == 0 ? team0Flags : team1Flags).push_back(flag);
    if (hud && localTeam != kNoTeam && actor->GetTeam() != localTeam) hud->AddFlagIcon(actor);
    return true;
}

void ViewFlagMan::SetLocalTeam(uint8_t team) {
    localTeam = team;
    if (!hud) return;
    // Team 0 marks the team-1 list, and any other team value marks the team-0 list.
    for (const auto& flag : team == 0 ? team1Flags : team0Flags) hud->AddFlagIcon(flag->GetActor());
}

std::shared_ptr<ViewFlag> ViewFlagMan::FindFlag(uint16_t id) const {
    for (const FlagList* list : {&team0Flags, &team1Flags}) {
        for (const auto& flag : *list) {
            if (flag->GetId() == id) return flag;
        }
    }
    return nullptr;
}

void ViewFlagMan::RemoveFlag(uint16_t id, uint8_t capturingTeam) {
    // A capture by team 0 removes from team 1's list and the other way round; an id missing from
    // that list leaves everything untouched, the HUD marker included.
    FlagList& list = capturingTeam == 0 ? team1Flags : team0Flags;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [id](const auto& flag) { return flag->GetId() == id; });
    if (found == list.end()) return;
    // The marker goes first, then the list entry, the block entry and the actor, all under the
    // same id.
    if (hud) hud->RemoveFlagIcon(id);
    list.erase(found);
    if (blocks) blocks->Erase(id);
    if (actors) actors->Remove(id);
}

void ViewFlagMan::QueueTeamEffect(const std::string& suffix, uint8_t team, uint16_t voiceKey) {
    const std::string name = (team == 0 ? "Angel" : "Demon") + suffix;
    EventSystem::SafeQueueEvent(new EventCreateEffect(name, kOrigin, kUp, 0, voiceKey));
}

void ViewFlagMan::QueueCue(const std::string& name, uint32_t subjectId, uint8_t team) {
    EventSystem::SafeQueueEvent(new EventCreateCue(name, subjectId, team));
}

std::shared_ptr<FlagRespawnProc> ViewFlagMan::GetCountdown(uint16_t flagId) const {
    const auto found = countdowns.find(flagId);
    return found == countdowns.end() ? nullptr : found->second;
}

void ViewFlagMan::StopCountdown(uint16_t flagId) {
    const auto found = countdowns.find(flagId);
    if (found == countdowns.end()) return;
    found->second->Kill();
    countdowns.erase(found);
}

void ViewFlagMan::StartCountdown(uint16_t flagId) {
    // Stopping first means a second drop restarts the countdown, and with countdowns hidden an
    // older one still ends.
    StopCountdown(flagId);
    if (!countdownsShown) return;
    auto countdown = std::make_shared<FlagRespawnProc>(FindFlag(flagId));
    countdowns[flagId] = countdown;
    if (processes) processes->Attach(countdown);
}

bool ViewFlagMan::OnFlagGrabbed(const EventSystem::IEvent& event) {
    const auto* grab = Record<EventUpdateFlagGrabbed>(event);
    if (!grab) return false;
    // Both tests are needed: while the local id is still kNoActor, a grab record carrying kNoActor
    // would otherwise count as the local player's.
    const bool self = grab->playerId == localPlayerId && localPlayerId != kNoActor;
    QueueCue(self ? "FlagTakenSelf" : "FlagTaken", grab->flagId, grab->flagTeam);
    QueueTeamEffect("FlagTaken", grab->flagTeam, grab->flagId);
    // A grab ends any countdown left from an earlier drop before the look changes to carried.
    StopCountdown(grab->flagId);
    if (auto flag = FindFlag(grab->flagId)) flag->CarriedLook();
    return false;
}

bool ViewFlagMan::OnFlagDropped(const EventSystem::IEvent& event) {
    const auto* drop = Record<EventUpdateFlagDropped>(event);
    if (!drop) return false;
    // A flag pushed off its home has no carrier and no cue, but counts down.
    if (drop->playerId != kNoActor) QueueCue("FlagDropped", drop->flagId, drop->flagTeam);
    StartCountdown(drop->flagId);
    if (auto flag = FindFlag(drop->flagId)) flag->StandingLook();
    return false;
}

bool ViewFlagMan::OnFlagRecovered(const EventSystem::IEvent& event) {
    const auto* recovery = Record<EventUpdateFlagRecovered>(event);
    if (!recovery) return false;
    StopCountdown(recovery->flagId);
    const auto flag = FindFlag(recovery->flagId);
    if (!flag) return false;
    // The flag goes back to the record's home position with the identity rotation and then takes
    // its resting look.
    flag->GetActor()->SetTransform(recovery->homePosition, Geometry::IdentityQuaternion, false);
    flag->StandingLook();
    // No recoverer means the flag went home on its own, so it gets only the returned cue and no
    // celebration.
    if (recovery->recovererId == kNoActor) {
        QueueCue("FlagReturned", recovery->flagId, flag->GetTeam());
        return false;
    }
    QueueCue("FlagRecovered", recovery->flagId, flag->GetTeam());
    // This runs after the kNoActor branch, so an unknown local id can't match here.
    if (recovery->recovererId == localPlayerId) QueueEffect("SelfCelebrate", kOrigin);
    return false;
}

bool ViewFlagMan::OnFlagCaptured(const EventSystem::IEvent& event) {
    const auto* capture = Record<EventUpdateFlagCaptured>(event);
    if (!capture) return false;
    // The record's team-0 flag byte is 1 when team 1 took team 0's flag.
    const uint8_t capturingTeam = capture->teamZeroFlag;
    StopCountdown(capture->flagId);
    // The capture effect is queued at the flag's position before RemoveFlag drops its actor.
    if (auto flag = FindFlag(capture->flagId)) {
        QueueEffect("FlagCaptureAtFlag", flag->GetActor()->GetPosition());
    }
    RemoveFlag(capture->flagId, capturingTeam);
    if (capture->playerId == localPlayerId && localPlayerId != kNoActor) {
        QueueEffect("SelfCelebrate", kOrigin);
    }
    const uint32_t score = capturingTeam == 0 ? ++capturesTeam0 : ++capturesTeam1;
    // While the local team is still kNoTeam (0xFFFF), no team matches, so every capture plays the
    // enemy cue.
    QueueEffect(capturingTeam == localTeam ? "FlagCapFriendly" : "FlagCapEnemy", kOrigin);
    QueueTeamEffect("Score", capturingTeam, capture->flagId);
    // The winning capture gets the victory cue instead.
    if (score != static_cast<uint32_t>(ViewTunables::Get().numFlags)) {
        // With numFlags 3, a team's third capture makes score 3 and skips both cues; its first and
        // second captures get them. For 2 to 1, the second cue is "Score21".
        QueueCue("Score", capture->flagId, capturingTeam);
        QueueCue("Score" + std::to_string(capturesTeam0) + std::to_string(capturesTeam1),
                 capture->flagId, capturingTeam);
    }
    return false;
}

bool ViewFlagMan::OnFlagStatus(const EventSystem::IEvent& event) {
    const auto* status = Record<EventUpdateFlagStatus>(event);
    // A missing record returns true, as every path of this handler does, while the other four
    // handlers always return false.
    if (!status) return true;
    switch (status->status) {
        case kFlagStatusAtRest:
            break;
        case kFlagStatusCapturedByTeam0:
            // A capture by team 0 shows team 1's flag as captured (state 3, no player) and counts
            // the capture; team 1's case mirrors it.
            if (hud) hud->SetFlagState(1, kNoActor, kCapturedState);
            ++capturesTeam0;
            break;
        case kFlagStatusCapturedByTeam1:
            if (hud) hud->SetFlagState(0, kNoActor, kCapturedState);
            ++capturesTeam1;
            break;
        default:
            // Any other status goes to the HUD unchanged, under the flag's own team, and only for
            // a flag this view knows.
            if (auto flag = FindFlag(status->flagId)) {
                if (hud) hud->SetFlagState(flag->GetTeam(), status->flagId, status->status);
            }
            break;
    }
    return true;
}

}  // namespace GameLogicView
