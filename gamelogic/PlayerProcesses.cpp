/*
 * Runs the delayed player steps. Each step is attached behind a wait process, and on its first
 * update it looks its player up by actor id, acts if the player is found, and then kills itself.
 * AttachAfter chains the wait and the step. CallPlayerAfter wraps a lambda as the step and does
 * nothing when no process manager is linked. The jump reset compares serials so that a stale reset
 * is dropped.
 */
#include "gamelogic/PlayerProcesses.h"

#include <memory>
#include <utility>

#include "gamelogic/PlayerManager.h"
#include "processes/ProcessManager.h"
#include "processes/WaitProcess.h"

namespace GameLogicView {

PlayerProcess::PlayerProcess(PlayerManager* manager, uint16_t actorId)
    : IProcess(ProcessSystem::PROCESS_GAME), manager(manager), actorId(actorId) {}

void PlayerProcess::OnUpdate(int) {
    if (manager != nullptr) {
        if (Player* player = manager->GetPlayer(actorId)) Act(*player);
    }
    // Kill runs whether or not the player was found, so each step acts at most once.
    Kill();
}

void RespawnProcess::Act(Player& player) {
    // A player brought back meanwhile (a person took over the bot) already
    // has its pouch; a second spawn would fill it twice.
    if (player.IsDead()) player.Respawn(*GetManager());
}

void InvincibleProc::Act(Player& player) {
    player.SetInvincible(false);
}

void ResetFlagThrown::Act(Player& player) {
    player.ClearThrownFlagMark();
}

ResetJumpCountProcess::ResetJumpCountProcess(PlayerManager* manager, uint16_t actorId,
                                             uint32_t jumpSerial)
    : PlayerProcess(manager, actorId), jumpSerial(jumpSerial) {}

void ResetJumpCountProcess::Act(Player& player) {
    // No reset is made while the manager has no game logic linked.
    if (GetManager()->GetLogic() == nullptr) return;
    // A different serial means the player landed and started a new jump sequence since this reset
    // was scheduled.
    if (player.GetJumpSerial() != jumpSerial || !player.IsJumpResetAllowed()) return;
    player.ResetJump();
}

PlayerCallProcess::PlayerCallProcess(PlayerManager* manager, uint16_t actorId,
                                     std::function<void(Player&)> call)
    : PlayerProcess(manager, actorId), call(std::move(call)) {}

void PlayerCallProcess::Act(Player& player) {
    if (call) call(player);
}

void AttachAfter(ProcessSystem::ProcessManager& processes, int ms,
                 const ProcessSystem::IProcessPtr& then) {
    auto wait = std::make_shared<ProcessSystem::WaitProcess>(ms);
    // The wait runs for ms milliseconds and then hands over to the step.
    wait->SetNext(then);
    processes.Attach(wait);
}

void CallPlayerAfter(PlayerManager& manager, uint16_t actorId, int ms,
                     std::function<void(Player&)> call) {
    ProcessSystem::ProcessManager* processes = manager.GetProcessManager();
    if (processes == nullptr) return;
    AttachAfter(*processes, ms,
                std::make_shared<PlayerCallProcess>(&manager, actorId, std::move(call)));
}

}  // namespace GameLogicView
