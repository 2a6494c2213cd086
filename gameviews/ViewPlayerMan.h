#pragma once
// The view's keeper of players: one ViewPlayer per "character" and "bot"
// actor. It turns fifteen logic and view events into the players' looks and
// animations, HUD calls, named effects ("VtVCreateEffect"), cues
// ("VtVCreateCue") and view processes. It changes no game state.
#include <cstdint>
#include <map>
#include <memory>

#include "events/EventRegistry.h"
#include "gameviews/PlayerViewProcesses.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace EventSystem {
class IEvent;
}

namespace GameLogicView {

class IViewHud;
class ViewActor;
class ViewBlockMan;
class ViewPlayer;

class ViewPlayerMan {
public:
    using Players = std::map<uint16_t, std::shared_ptr<ViewPlayer>>;

    ViewPlayerMan();
    // Wire as well.
    ViewPlayerMan(ViewBlockMan* blocks, IViewHud* hud, ProcessSystem::ProcessManager* processes);
    // The block manager, the HUD (either may be null) and the view's process
    // manager, to which the float process is attached.
    void Wire(ViewBlockMan* blocks, IViewHud* hud, ProcessSystem::ProcessManager* processes);
    ~ViewPlayerMan();
    ViewPlayerMan(const ViewPlayerMan&) = delete;
    ViewPlayerMan& operator=(const ViewPlayerMan&) = delete;

    // False for id 0xFFFF; a known id keeps its first player.
    bool AddPlayer(uint16_t id, const std::shared_ptr<ViewActor>& actor);
    // On the join confirmation: the local player and its team.
    void SetLocalPlayer(uint16_t id, uint8_t team);
    uint16_t GetLocalPlayerId() const { return localPlayerId; }
    uint8_t GetLocalTeam() const { return localTeam; }

    std::shared_ptr<ViewPlayer> FindPlayer(uint16_t id) const;
    const Players& GetPlayers() const { return players; }
    ViewBlockMan* GetBlockMan() const { return blocks; }
    IViewHud* GetHud() const { return hud; }
    const std::shared_ptr<SelectBlockProc>& GetSelectBlockProc() const { return selectBlock; }
    // The player's running invincibility flicker, if any.
    std::shared_ptr<ProcessSystem::IProcess> GetPlayerProcess(uint16_t id) const;
    // How the local player's respawn countdown is shown (tests; default: text).
    void SetCountdownDisplay(PlayerRespawnProc::Display display) { countdown = std::move(display); }

    bool OnPickUpBlock(const EventSystem::IEvent& event);
    bool OnCommandPickUpBlock(const EventSystem::IEvent& event);
    bool OnThrowBlock(const EventSystem::IEvent& event);
    bool OnCommandThrowBlock(const EventSystem::IEvent& event);
    bool OnActorDeath(const EventSystem::IEvent& event);
    bool OnActorSpawn(const EventSystem::IEvent& event);
    bool OnActorMove(const EventSystem::IEvent& event);
    bool OnActorTurn(const EventSystem::IEvent& event);
    bool OnFlagCaptured(const EventSystem::IEvent& event);
    bool OnFlagGrabbed(const EventSystem::IEvent& event);
    bool OnFlagDropped(const EventSystem::IEvent& event);
    bool OnJump(const EventSystem::IEvent& event);
    bool OnExplosion(const EventSystem::IEvent& event);
    bool OnTeamVictory(const EventSystem::IEvent& event);
    bool OnHeldBlocks(const EventSystem::IEvent& event);

private:
    void RegisterListeners();
    void CreateSelectBlockProc(const std::shared_ptr<ViewPlayer>& local);
    void Attach(const std::shared_ptr<ProcessSystem::IProcess>& process);
    void KillPlayerProcess(uint16_t id);
    void StopBodyFade(uint16_t id);
    void ShowFlagIconsAgain();
    bool IsLocal(uint16_t id) const { return id != 0xFFFF && id == localPlayerId; }

    Players players;
    uint16_t localPlayerId = 0xFFFF;
    uint8_t localTeam = 0xFF;
    std::shared_ptr<SelectBlockProc> selectBlock;
    std::shared_ptr<PlayerFloat> floatProcess;
    std::map<uint16_t, std::shared_ptr<ProcessSystem::IProcess>> playerProcesses;
    // A dead player's body fade (its delay, then the fade): a respawn stops it.
    std::map<uint16_t, std::pair<std::shared_ptr<ProcessSystem::IProcess>,
                                 std::shared_ptr<ProcessSystem::IProcess>>>
        bodyFades;
    ViewBlockMan* blocks = nullptr;
    ProcessSystem::ProcessManager* processes = nullptr;
    IViewHud* hud = nullptr;
    PlayerRespawnProc::Display countdown;
    EventSystem::EventRegistry listeners;
};

}  // namespace GameLogicView
