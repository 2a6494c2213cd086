#pragma once
// The two teams' flags. A flag is an actor of type "flag" and also a block.
//
// A player grabs the other team's flag by coming close to it and captures it
// by bringing it close to a capture point of the player's own team. A flag
// that is dropped, or knocked away from home, lies where it is until a player
// of its own team touches it or its respawn time runs out; either way it goes
// back home. FlagMan reacts to the grab and drop events; CheckFlagStatusProc
// applies the distance rules once per frame.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "events/EventRegistry.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/FlagSettings.h"
#include "processes/IProcess.h"
#include "util/GeometryVector.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class FlagMan;
class Player;
class PlayerManager;
class VumbaGameLogic;

// Flag states.
enum FlagState : int32_t { kFlagHome = 0, kFlagCarried = 1, kFlagDropped = 2, kFlagCaptured = 3 };

class Flag {
public:
    explicit Flag(const BlockDataPtr& block);
    ~Flag();
    // The respawn timer points at the flag, so it stays where the map put it.
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

    const ActorPtr& GetActor() const { return actor; }
    const BlockDataPtr& GetBlock() const { return block; }
    const Geometry::Vector3& GetHome() const { return home; }
    int32_t GetState() const { return state; }
    uint16_t GetHolder() const { return holder; }
    uint16_t GetId() const;
    uint8_t GetTeam() const;
    bool HasPendingRespawn() const { return pendingRespawn != nullptr; }

    // A player took the flag: the respawn timer stops.
    void Grab(uint16_t playerId);
    // The flag lies dropped; after [FLAGMAN] RespawnTime ms it goes home.
    void StartRespawn(ProcessSystem::ProcessManager& processes);
    // Only a dropped flag: back to its home position at rest, then
    // "LtVFlagRecovered". `by` is the player who touched it, kNoActorId when
    // the timer brought it home.
    void Recover(uint16_t by);
    // Stops the respawn timer, if one runs.
    void CancelRespawn();
    void MarkCaptured();

private:
    ProcessSystem::IProcessPtr pendingRespawn;
    ActorPtr actor;
    BlockDataPtr block;
    Geometry::Vector3 home;
    int32_t state = kFlagHome;
    uint16_t holder = kNoActorId;
};

// Applies the flag rules once per frame, in ascending flag id: pick-up, then
// leaving home, then recovery, then capture.
class CheckFlagStatusProc : public ProcessSystem::IProcess {
public:
    explicit CheckFlagStatusProc(FlagMan* flagMan,
                                 const FlagDistances& distances = FlagDistances::Read());

    void OnUpdate(int ms) override;

    const FlagDistances& GetDistances() const { return distances; }

private:
    // Each test is true when it fired.
    bool TryPickUp(GameLogicView::Flag& flag);
    bool TryLeaveHome(GameLogicView::Flag& flag);
    bool TryRecover(GameLogicView::Flag& flag);
    bool TryCapture(GameLogicView::Flag& flag);
    // The living players of the team, in the player manager's order.
    std::vector<Player*> LivingPlayers(uint8_t team) const;

    FlagMan* flagMan;
    // Refreshed by every capture test; empty when the team has no points.
    std::vector<Geometry::Vector3> capturePoints[2];
    FlagDistances distances;
};

class FlagMan {
public:
    FlagMan();
    ~FlagMan();
    FlagMan(const FlagMan&) = delete;
    FlagMan& operator=(const FlagMan&) = delete;

    // Called by CreateActor for every "flag" actor, with its block record.
    void RegisterFlag(const BlockDataPtr& block);
    Flag* FindFlag(uint16_t flagId);
    const std::map<uint16_t, Flag>& GetFlags() const { return flags; }
    std::map<uint16_t, Flag>& GetFlags() { return flags; }

    // Builds the CheckFlagStatusProc and attaches it.
    void StartStatusCheck(ProcessSystem::ProcessManager& processes);
    // The mean home of the team's flags; (0, 0, 0) when it has none.
    Geometry::Vector3 GetTeamFlagHome(uint8_t team) const;

    void SetLinks(BlockMan* blocks, PlayerManager* players);
    void SetLogic(VumbaGameLogic* owner) { logic = owner; }
    BlockMan* GetBlockMan() const { return blockMan; }
    PlayerManager* GetPlayerManager() const { return playerManager; }
    VumbaGameLogic* GetLogic() const { return logic; }
    ProcessSystem::ProcessManager* GetProcessManager() const { return processManager; }
    const std::shared_ptr<CheckFlagStatusProc>& GetStatusCheck() const { return statusCheck; }

    // The flag leaves the map, its block the BlockMan and its actor the game;
    // returns the position of the flag that followed it.
    std::map<uint16_t, Flag>::iterator RemoveFlag(std::map<uint16_t, Flag>::iterator flag);

    // Empties the flag list, kills the status check and forgets the links.
    void Clear();

    // "LtVFlagGrabbed" and "LtVFlagDropped"; both return false.
    bool OnFlagGrabbed(const EventSystem::IEvent& event);
    bool OnFlagDropped(const EventSystem::IEvent& event);

private:
    EventSystem::EventRegistry registry;
    std::map<uint16_t, Flag> flags;
    ProcessSystem::ProcessManager* processManager = nullptr;
    std::shared_ptr<CheckFlagStatusProc> statusCheck;
    BlockMan* blockMan = nullptr;
    PlayerManager* playerManager = nullptr;
    VumbaGameLogic* logic = nullptr;
};

}  // namespace GameLogicView
