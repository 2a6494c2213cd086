#pragma once
// The timed steps of the player rules. Each refers to its player by actor id
// through the player manager, so a step that outlives its player (the game
// was reset meanwhile) finds nobody and does nothing.
#include <cstdint>
#include <functional>

#include "processes/IProcess.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class Player;
class PlayerManager;

// A process that finds its player and acts on it once, then dies.
class PlayerProcess : public ProcessSystem::IProcess {
public:
    PlayerProcess(PlayerManager* manager, uint16_t actorId);
    void OnUpdate(int ms) override;

protected:
    virtual void Act(Player& player) = 0;
    PlayerManager* GetManager() const { return manager; }

private:
    PlayerManager* manager;
    uint16_t actorId;
};

// Respawns the player (the first spawn of a new player, and after a death)
// unless it is alive again by then.
class RespawnProcess : public PlayerProcess {
public:
    using PlayerProcess::PlayerProcess;

protected:
    void Act(Player& player) override;
};

// Ends the invincibility that follows a spawn.
class InvincibleProc : public PlayerProcess {
public:
    using PlayerProcess::PlayerProcess;

protected:
    void Act(Player& player) override;
};

// Ends the 250 ms in which a player may not grab the flag it just threw.
class ResetFlagThrown : public PlayerProcess {
public:
    using PlayerProcess::PlayerProcess;

protected:
    void Act(Player& player) override;
};

// Resets the jump count after a double jump, unless the player has landed
// and jumped again since (the serial no longer matches).
class ResetJumpCountProcess : public PlayerProcess {
public:
    ResetJumpCountProcess(PlayerManager* manager, uint16_t actorId, uint32_t jumpSerial);

protected:
    void Act(Player& player) override;

private:
    uint32_t jumpSerial;
};

// A bound member call of the player as a process.
class PlayerCallProcess : public PlayerProcess {
public:
    PlayerCallProcess(PlayerManager* manager, uint16_t actorId, std::function<void(Player&)> call);

protected:
    void Act(Player& player) override;

private:
    std::function<void(Player&)> call;
};

// Attaches a wait of `ms` whose next process is `then`.
void AttachAfter(ProcessSystem::ProcessManager& processes, int ms,
                 const ProcessSystem::IProcessPtr& then);
// Attaches a wait of `ms` after which `call` runs on the player, if it still
// exists.
void CallPlayerAfter(PlayerManager& manager, uint16_t actorId, int ms,
                     std::function<void(Player&)> call);

}  // namespace GameLogicView
