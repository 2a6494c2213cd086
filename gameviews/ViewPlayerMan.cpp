/*
 * Turns block, actor and flag events about players into the view. It keeps one ViewPlayer per
 * actor id, moves blocks between hands and pouches, queues effects and cues, and feeds the HUD's
 * pouch, teammate icons and markers. It also starts processes for the float, the local block
 * selection, respawn, spawn blocks, invincibility flicker and body fades. playerProcesses and
 * bodyFades keep the per-player processes so that a later death or spawn can kill them first. The
 * float process exists from construction but is attached only when Wire supplies a process
 * manager.
 */
#include "gameviews/ViewPlayerMan.h"

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawscreen.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/FadeActorProcess.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewBlock.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewHud.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewTunables.h"
#include "processes/ProcessManager.h"
#include "processes/WaitProcess.h"

namespace GameLogicView {

using namespace EventTypes;

namespace {

// The cast is unchecked; each handler uses it only with the event type RegisterListeners binds it
// to.
template <class Event>
const typename Event::DataType* Record(const EventSystem::IEvent& event) {
    return static_cast<const Event&>(event).GetRecord();
}

void Effect(const char* name, const Geometry::Vector3& at, const Geometry::Vector3& direction,
            uint8_t noCull = 0) {
    EventSystem::SafeQueueEvent(new EventCreateEffect(name, at, direction, noCull));
}

void Cue(const char* name, uint8_t team) {
    // Cues queued here carry 0xFFFF as their subject.
    EventSystem::SafeQueueEvent(new EventCreateCue(name, 0xFFFF, team));
}

std::shared_ptr<Gfx::Camera> ActiveCamera() {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    return screen ? screen->GetActiveCamera() : nullptr;
}

const Geometry::Vector3 kUp{0.0f, 1.0f, 0.0f};
const Geometry::Vector3 kOrigin{0.0f, 0.0f, 0.0f};

}  // namespace

ViewPlayerMan::ViewPlayerMan() {
    // Made before any Wire, so that Wire has a process to attach.
    floatProcess = std::make_shared<PlayerFloat>(*this);
    RegisterListeners();
}

ViewPlayerMan::ViewPlayerMan(ViewBlockMan* blockMan, IViewHud* viewHud,
                             ProcessSystem::ProcessManager* processManager)
    : ViewPlayerMan() {
    Wire(blockMan, viewHud, processManager);
}

void ViewPlayerMan::Wire(ViewBlockMan* blockMan, IViewHud* viewHud,
                         ProcessSystem::ProcessManager* processManager) {
    blocks = blockMan;
    hud = viewHud;
    // Attaching only when the manager changes keeps a repeat Wire with the same manager from
    // adding the float process twice.
    if (processes != processManager) {
        processes = processManager;
        Attach(floatProcess);
    }
}

ViewPlayerMan::~ViewPlayerMan() {
    // Processes left in the manager must not reach a manager that is gone.
    if (floatProcess) floatProcess->Kill();
    if (selectBlock) selectBlock->Kill();
    if (processes) {
        processes->Detach(floatProcess);
        processes->Detach(selectBlock);
    }
}

void ViewPlayerMan::RegisterListeners() {
    using EventSystem::BindHandler;
    BindHandler(listeners, EventUpdatePickUpBlock::StaticType(), *this,
                &ViewPlayerMan::OnPickUpBlock);
    BindHandler(listeners, EventCommandPickUpBlock::StaticType(), *this,
                &ViewPlayerMan::OnCommandPickUpBlock);
    BindHandler(listeners, EventUpdateThrowBlock::StaticType(), *this,
                &ViewPlayerMan::OnThrowBlock);
    BindHandler(listeners, EventCommandThrowBlock::StaticType(), *this,
                &ViewPlayerMan::OnCommandThrowBlock);
    BindHandler(listeners, EventUpdateActorDeath::StaticType(), *this,
                &ViewPlayerMan::OnActorDeath);
    BindHandler(listeners, EventUpdateActorSpawn::StaticType(), *this,
                &ViewPlayerMan::OnActorSpawn);
    BindHandler(listeners, EventUpdateActorMove::StaticType(), *this, &ViewPlayerMan::OnActorMove);
    BindHandler(listeners, EventCommandActorTurn::StaticType(), *this, &ViewPlayerMan::OnActorTurn);
    BindHandler(listeners, EventUpdateFlagCaptured::StaticType(), *this,
                &ViewPlayerMan::OnFlagCaptured);
    BindHandler(listeners, EventUpdateFlagGrabbed::StaticType(), *this,
                &ViewPlayerMan::OnFlagGrabbed);
    BindHandler(listeners, EventUpdateFlagDropped::StaticType(), *this,
                &ViewPlayerMan::OnFlagDropped);
    BindHandler(listeners, EventUpdateJump::StaticType(), *this, &ViewPlayerMan::OnJump);
    BindHandler(listeners, EventUpdateExplosion::StaticType(), *this, &ViewPlayerMan::OnExplosion);
    BindHandler(listeners, EventUpdateTeamVictory::StaticType(), *this,
                &ViewPlayerMan::OnTeamVictory);
    BindHandler(listeners, EventUpdateHeldBlocks::StaticType(), *this,
                &ViewPlayerMan::OnHeldBlocks);
}

void ViewPlayerMan::Attach(const std::shared_ptr<ProcessSystem::IProcess>& process) {
    // Drops the process without a word when no manager is wired or the pointer is null.
    if (processes && process) processes->Attach(process);
}

bool ViewPlayerMan::AddPlayer(uint16_t id, const std::shared_ptr<ViewActor>& actor) {
    if (id == 0xFFFF || !actor) return false;
    // A duplicate id keeps the existing player and still returns true; only a fresh entry gets a
    // ViewPlayer and a teammate icon.
    auto [entry, added] = players.emplace(id, nullptr);
    if (added) entry->second = ViewPlayer::Create(actor);
    // Makes the select-block process for the local player if none exists yet; SetLocalPlayer
    // covers the case where the player was added first.
    if (IsLocal(id) && !selectBlock) CreateSelectBlockProc(entry->second);
    if (hud && added) hud->AddTeammateIcon(entry->second);
    return true;
}

void ViewPlayerMan::SetLocalPlayer(uint16_t id, uint8_t team) {
    localPlayerId = id;
    localTeam = team;
    if (auto player = FindPlayer(id)) CreateSelectBlockProc(player);
}

void ViewPlayerMan::CreateSelectBlockProc(const std::shared_ptr<ViewPlayer>& local) {
    // The earlier process is killed, so a second call replaces the select-block process rather
    // than adding another.
    if (selectBlock) selectBlock->Kill();
    selectBlock = std::make_shared<SelectBlockProc>(local, blocks);
    Attach(selectBlock);
    if (blocks) blocks->SetLocalTeam(local->GetTeam());
}

std::shared_ptr<ViewPlayer> ViewPlayerMan::FindPlayer(uint16_t id) const {
    const auto found = players.find(id);
    return found == players.end() ? nullptr : found->second;
}

std::shared_ptr<ProcessSystem::IProcess> ViewPlayerMan::GetPlayerProcess(uint16_t id) const {
    const auto found = playerProcesses.find(id);
    return found == playerProcesses.end() ? nullptr : found->second;
}

void ViewPlayerMan::KillPlayerProcess(uint16_t id) {
    const auto found = playerProcesses.find(id);
    if (found == playerProcesses.end()) return;
    if (found->second) found->second->Kill();
    playerProcesses.erase(found);
}

void ViewPlayerMan::StopBodyFade(uint16_t id) {
    const auto found = bodyFades.find(id);
    if (found == bodyFades.end()) return;
    // KillAndClearNext on the wait keeps the fade from starting later; the fade is also killed in
    // case it is already running.
    found->second.first->KillAndClearNext();
    found->second.second->Kill();
    bodyFades.erase(found);
}

void ViewPlayerMan::ShowFlagIconsAgain() {
    // Needs a non-null hud; both callers check it first.
    hud->ShowFlagIcons();
    hud->HideGoalMarkers();
}

bool ViewPlayerMan::OnPickUpBlock(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdatePickUpBlock>(event);
    if (!data || !blocks) return false;
    auto player = FindPlayer(data->playerId);
    auto block = blocks->Find(data->pickedId);
    if (!player || !block) return false;
    const bool local = IsLocal(data->playerId);
    if (local && hud) hud->PouchAddBlock(block);
    player->TakeBlock(block);
    block->HeldLook(local);
    return false;
}

bool ViewPlayerMan::OnCommandPickUpBlock(const EventSystem::IEvent& event) {
    const auto* data = Record<EventCommandPickUpBlock>(event);
    if (!data || !IsLocal(data->actorId)) return false;
    auto player = FindPlayer(data->actorId);
    if (!player || !player->IsPouchFull()) return false;
    // Plays the full-pouch effect unless a select-block process exists with nothing selected
    // (0xFFFF).
    if (!selectBlock || selectBlock->GetSelected() != 0xFFFF)
        Effect("AddBlockToFullPouch", kOrigin, kUp);
    return false;
}

bool ViewPlayerMan::OnThrowBlock(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateThrowBlock>(event);
    if (!data) return false;
    auto thrower = FindPlayer(data->throwerId);
    if (!thrower) return false;
    // Read before ShowNextBlock replaces the hand. A throw with an empty hand still plays the
    // throw animation but takes nothing off the HUD pouch.
    const bool showedBlock = thrower->GetHandBlock() != nullptr;
    if (showedBlock) thrower->GetHandBlock()->ThrownLook(thrower->GetTeam());
    thrower->ShowNextBlock();
    if (hud && showedBlock && IsLocal(data->throwerId)) {
        hud->PouchRemoveLastBlock();
        Effect("ThrowBlockSelf", {0.09f, 0.73f, 0.5f}, {1.0f, 0.0f, 0.0f}, 1);
    }
    return false;
}

bool ViewPlayerMan::OnCommandThrowBlock(const EventSystem::IEvent& event) {
    const auto* data = Record<EventCommandThrowBlock>(event);
    if (!data || !IsLocal(data->actorId)) return false;
    auto player = FindPlayer(data->actorId);
    // Only the stack is checked; the hand block does not count.
    if (player && player->GetCarried().empty()) Effect("ThrowBlockEmptyPouch", kOrigin, kUp);
    return false;
}

bool ViewPlayerMan::OnActorDeath(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateActorDeath>(event);
    if (!data) return false;
    auto dead = FindPlayer(data->deadId);
    if (!dead) return false;
    dead->OnDeathLook();
    // A local death clears the pouch and plays the death cues. Otherwise, if the local player was
    // the killer, it gets the kill cue with its own team.
    if (IsLocal(data->deadId)) {
        Cue("Killed", dead->GetTeam());
        if (hud) hud->PouchClear();
        Effect("SelfDeath", {0.5f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1);
        Effect("SelfDeathCue", kOrigin, kUp);
    } else if (IsLocal(data->killerId)) {
        Cue("KilledSomeone", localTeam);
        Effect("KilledSomeoneCue", kOrigin, kUp);
    }
    // Any invincibility flicker of the dead player ends here.
    KillPlayerProcess(data->deadId);
    if (IsLocal(data->deadId)) Attach(std::make_shared<PlayerRespawnProc>(dead, countdown));

    const ViewTunables& tunables = ViewTunables::Get();
    // faded is set so that the spawn's UndoFade shows the actor again; PrepareFade strips its
    // effects before the fade.
    dead->SetFaded(true);
    dead->PrepareFade();
    // An older wait-and-fade pair for this player is stopped before the new pair takes its entry.
    StopBodyFade(data->deadId);
    auto wait = std::make_shared<ProcessSystem::WaitProcess>(tunables.deadPlayerDelayFadeTimeMs);
    // A negative fade time is clamped to 0 before the unsigned cast. The fade starts only when the
    // wait of deadPlayerDelayFadeTimeMs ends.
    auto fade = std::make_shared<FadeActorProcess>(
        dead->GetActor(), static_cast<unsigned>(std::max(tunables.deadPlayerFadeTimeMs, 0)));
    wait->SetNext(fade);
    bodyFades[data->deadId] = {wait, fade};
    Attach(wait);
    return false;
}

bool ViewPlayerMan::OnActorSpawn(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateActorSpawn>(event);
    if (!data) return false;
    if (IsLocal(data->actorId)) {
        // The camera looks along the spawn orientation's x axis.
        if (auto camera = ActiveCamera())
            camera->LookAlong(Geometry::QuatRotateVector(data->orientation, {1.0f, 0.0f, 0.0f}));
    }
    auto player = FindPlayer(data->actorId);
    // A fade still running would fade the new life out.
    StopBodyFade(data->actorId);
    if (player) {
        player->OnSpawnReset();
        player->SetBasePosition(data->position);
        player->FloatStep(0.0f);
        player->UndoFade();
        // The player is placed again after UndoFade, which may pop the draw object's state and
        // reruns Setup, so the last pose written is the spawn position.
        player->SetBasePosition(data->position);
        player->FloatStep(0.0f);
    }
    KillPlayerProcess(data->actorId);
    // Attached even for an unknown player; the block ids come straight from the record.
    Attach(std::make_shared<SpawnInitBlocksProccess>(this, data->actorId, data->firstBlockId,
                                                     data->lastBlockId));
    if (player) {
        auto flicker = std::make_shared<InvincibleFxProc>(player);
        // Kept per player so that the next death or spawn can kill the flicker.
        playerProcesses[data->actorId] = flicker;
        Attach(flicker);
    }
    return false;
}

bool ViewPlayerMan::OnActorMove(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateActorMove>(event);
    if (!data || data->actorId == 0xFFFF) return false;
    if (auto player = FindPlayer(data->actorId)) {
        player->SetBasePosition(data->position);
        player->FloatStep(0.0f);
    }
    return false;
}

bool ViewPlayerMan::OnActorTurn(const EventSystem::IEvent& event) {
    const auto* data = Record<EventCommandActorTurn>(event);
    if (!data) return false;
    // A turn changes no base position; FloatStep(0) only re-places the actor.
    if (auto player = FindPlayer(data->actorId)) player->FloatStep(0.0f);
    return false;
}

bool ViewPlayerMan::OnFlagGrabbed(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateFlagGrabbed>(event);
    if (!data) return false;
    if (auto carrier = FindPlayer(data->playerId)) carrier->SetHasFlag(true);
    // Flag icons give way to goal markers only while the markers are hidden, so a second grab does
    // not switch again.
    if (IsLocal(data->playerId) && hud && hud->AreGoalMarkersHidden()) {
        hud->HideFlagIcons();
        hud->ShowGoalMarkers();
    }
    return false;
}

bool ViewPlayerMan::OnFlagDropped(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateFlagDropped>(event);
    // A flag pushed off its home has no carrier (0xFFFF) and changes no player.
    if (!data || data->playerId == 0xFFFF) return false;
    if (auto carrier = FindPlayer(data->playerId)) carrier->SetHasFlag(false);
    if (IsLocal(data->playerId) && hud && !hud->AreGoalMarkersHidden()) ShowFlagIconsAgain();
    return false;
}

bool ViewPlayerMan::OnFlagCaptured(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateFlagCaptured>(event);
    if (!data) return false;
    auto carrier = FindPlayer(data->playerId);
    if (!carrier) return false;
    const auto& hand = carrier->GetHandBlock();
    // A carrier whose hand shows some other block is ignored; an empty hand goes on.
    if (hand && hand->GetId() != data->flagId) return false;
    const bool local = IsLocal(data->playerId);
    if (local && hud && !hud->AreGoalMarkersHidden()) ShowFlagIconsAgain();
    if (hand) {
        hand->Pop();
        hand->held = 0;
        // The flag leaves the hand: the next block comes up, as after a throw.
        carrier->ClearHand();
    }
    // Runs even with an empty hand, so the pouch's top comes up and the throw animation plays.
    carrier->ShowNextBlock();
    if (hud && local) {
        hud->PouchRemoveLastBlock();
        Effect("ThrowBlockSelf", {0.09f, 0.73f, 0.5f}, {1.0f, 0.0f, 0.0f}, 1);
    }
    carrier->SetHasFlag(false);
    return false;
}

bool ViewPlayerMan::OnJump(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateJump>(event);
    if (!data) return false;
    auto jumper = FindPlayer(data->actorId);
    if (!jumper) return false;
    const Geometry::Vector3 base = jumper->GetBasePosition();
    // Jump effects start 1.32 below the base position and point down.
    const Geometry::Vector3 feet{base.x, base.y - 1.32f, base.z};
    const Geometry::Vector3 down{0.0f, -1.0f, 0.0f};
    Effect("Jump", feet, down);
    if (IsLocal(data->actorId)) Effect("JumpSelf", feet, down);
    jumper->PlayJump();
    return false;
}

bool ViewPlayerMan::OnExplosion(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateExplosion>(event);
    if (!data) return false;
    if (IsLocal(data->throwerId)) Effect("SelfBombExplode", data->position, kUp);
    // Any explosion shakes the active camera at its position, whoever threw the bomb.
    if (auto camera = ActiveCamera()) camera->AddShake(data->position);
    return false;
}

bool ViewPlayerMan::OnTeamVictory(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateTeamVictory>(event);
    if (data) Cue("Win", data->team);
    return false;
}

bool ViewPlayerMan::OnHeldBlocks(const EventSystem::IEvent& event) {
    const auto* data = Record<EventUpdateHeldBlocks>(event);
    if (!data) return false;
    auto player = FindPlayer(data->playerId);
    if (!player) return false;
    // A client that joins a game learns its own hand and pouch only from
    // this record: the spawn that gave them to it was sent before it joined.
    const bool local = IsLocal(data->playerId);
    if (local) {
        // Only the local player's hand and HUD pouch are cleared here; a remote player's hand is
        // emptied by ShowNextBlock below.
        player->DropHandBlock();
        if (hud) hud->PouchClear();
    }
    player->ReleaseBlocks();
    player->ShowNextBlock();
    // The hand's block comes first in the record and is taken last, so it
    // ends above the head with the pouch's top next in line.
    for (auto slot = data->blockIds.rbegin(); slot != data->blockIds.rend(); ++slot) {
        // Empty slots (0xFFFF) are skipped, and so is every slot when no block manager is wired.
        if (*slot == 0xFFFF || !blocks) continue;
        // For ids [H, P1, P2], P2 is taken first, then P1, then H: the hand shows H, the stack
        // holds P2 under P1, and P1 comes up next.
        if (auto block = blocks->Find(*slot)) {
            if (local && hud) hud->PouchAddBlock(block);
            player->TakeBlock(block);
            block->HeldLook(local);
        }
    }
    return false;
}

}  // namespace GameLogicView
