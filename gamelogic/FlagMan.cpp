/*
 * Flag holds one flag's block and actor, keeps the actor's position at construction as its home,
 * and tracks its state and respawn timer. FlagMan keeps flags by actor id and binds the grab and
 * drop handlers in its constructor. A grab marks a flag carried and stops its timer; a drop starts
 * a WaitProcess chained to Recover. Drops are handled only after StartStatusCheck has stored the
 * process manager. Clear and the destructor destroy every Flag, which cancels its timer.
 */
#include "gamelogic/FlagMan.h"

#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/VumbaGameLogic.h"
#include "processes/FunctorProcess.h"
#include "processes/ProcessManager.h"
#include "processes/WaitProcess.h"

namespace GameLogicView {

// ---- Flag ------------------------------------------------------------------

Flag::Flag(const BlockDataPtr& block) : block(block) {
    // A null block leaves the actor null, so the id falls back to kNoActorId and home stays the
    // default vector.
    if (block) actor = block->GetActor();
    if (actor) home = actor->GetPosition();
}

Flag::~Flag() {
    // The chained Recover captures this; cancelling here keeps it from running on a destroyed
    // flag.
    CancelRespawn();
}

uint16_t Flag::GetId() const {
    return actor ? actor->GetId() : kNoActorId;
}

uint8_t Flag::GetTeam() const {
    return actor ? actor->GetTeam() : kNeutralTeam;
}

void Flag::Grab(uint16_t playerId) {
    CancelRespawn();
    holder = playerId;
    state = kFlagCarried;
}

void Flag::StartRespawn(ProcessSystem::ProcessManager& processes) {
    CancelRespawn();
    state = kFlagDropped;
    // The wait length comes from FlagRespawnTime(), read once, and is narrowed to int.
    auto wait = std::make_shared<ProcessSystem::WaitProcess>(static_cast<int>(FlagRespawnTime()));
    // kNoActorId as `by` marks a return brought about by the timer rather than by a player.
    wait->SetNext(ProcessSystem::MakeFunctorProcess([this] { Recover(kNoActorId); }));
    processes.Attach(wait);
    pendingRespawn = wait;
}

void Flag::Recover(uint16_t by) {
    // Ignores a flag that is home, carried or captured.
    if (state != kFlagDropped) return;
    // Without an actor, both positions in the event are the home position.
    Geometry::Vector3 lying = home;
    if (actor) {
        lying = actor->GetPosition();
        actor->SetPosition(home);
        actor->SetOrientation(Geometry::IdentityQuaternion);
        actor->Stop();
        actor->UpdateInWorld();
    }
    // Drops the timer handle whether a player or the timer brought the flag back.
    CancelRespawn();
    state = kFlagHome;
    EventSystem::SafeQueueEvent(
        new EventTypes::EventUpdateFlagRecovered(GetId(), GetTeam(), by, lying, home));
}

void Flag::CancelRespawn() {
    if (!pendingRespawn) return;
    // Killing the wait and clearing its next process keeps the chained Recover from ever firing.
    pendingRespawn->KillAndClearNext();
    pendingRespawn.reset();
}

void Flag::MarkCaptured() {
    CancelRespawn();
    state = kFlagCaptured;
}

// ---- FlagMan ---------------------------------------------------------------

FlagMan::FlagMan() {
    EventSystem::BindHandler(registry, EventTypes::EventUpdateFlagDropped::StaticType(), *this,
                             &FlagMan::OnFlagDropped);
    EventSystem::BindHandler(registry, EventTypes::EventUpdateFlagGrabbed::StaticType(), *this,
                             &FlagMan::OnFlagGrabbed);
}

FlagMan::~FlagMan() {
    Clear();
}

void FlagMan::RegisterFlag(const BlockDataPtr& block) {
    if (!block || !block->GetActor()) return;
    block->SetState(kBlockPlaced);
    const uint16_t id = block->GetActor()->GetId();
    // emplace would keep an existing entry, so an old flag with this id is erased first; its
    // destructor cancels its timer.
    flags.erase(id);
    // Flag cannot be copied, so it is constructed in place from the block.
    flags.emplace(std::piecewise_construct, std::forward_as_tuple(id),
                  std::forward_as_tuple(block));
}

Flag* FlagMan::FindFlag(uint16_t flagId) {
    const auto found = flags.find(flagId);
    return found == flags.end() ? nullptr : &found->second;
}

void FlagMan::StartStatusCheck(ProcessSystem::ProcessManager& processes) {
    processManager = &processes;
    statusCheck = std::make_shared<CheckFlagStatusProc>(this);
    processes.Attach(statusCheck);
}

Geometry::Vector3 FlagMan::GetTeamFlagHome(uint8_t team) const {
    Geometry::Vector3 sum;
    int count = 0;
    for (const auto& entry : flags) {
        const Flag& flag = entry.second;
        if (flag.GetTeam() != team) continue;
        sum = Geometry::Add(sum, flag.GetHome());
        ++count;
    }
    // Example: homes (2, 0, 4) and (4, 0, 0) give (3, 0, 2).
    return count == 0 ? sum : Geometry::Scale(sum, 1.0f / static_cast<float>(count));
}

void FlagMan::SetLinks(BlockMan* blocks, PlayerManager* players) {
    blockMan = blocks;
    playerManager = players;
}

std::map<uint16_t, Flag>::iterator FlagMan::RemoveFlag(std::map<uint16_t, Flag>::iterator flag) {
    const uint16_t id = flag->first;
    // Erasing destroys the Flag and cancels its timer; the returned iterator lets a caller keep
    // looping over the map.
    const auto next = flags.erase(flag);
    if (blockMan != nullptr) blockMan->DetachBlock(id);
    if (logic != nullptr) logic->DeleteActor(id);
    return next;
}

void FlagMan::Clear() {
    flags.clear();
    // The logic link is kept; only the block, player and process links are forgotten.
    if (statusCheck) statusCheck->Kill();
    statusCheck.reset();
    blockMan = nullptr;
    playerManager = nullptr;
    processManager = nullptr;
}

bool FlagMan::OnFlagGrabbed(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateFlagGrabbedData>();
    if (record == nullptr) return false;
    // Events for unknown flag ids are ignored.
    if (Flag* flag = FindFlag(record->flagId)) flag->Grab(record->playerId);
    return false;
}

bool FlagMan::OnFlagDropped(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateFlagDroppedData>();
    // processManager is null until StartStatusCheck, so earlier drops start no timer.
    if (record == nullptr || processManager == nullptr) return false;
    if (Flag* flag = FindFlag(record->flagId)) flag->StartRespawn(*processManager);
    return false;
}

}  // namespace GameLogicView
