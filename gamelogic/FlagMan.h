#pragma once
// The two teams' flags. A flag is an actor of type "flag" and also a block.
// The grab, drop, recovery and capture rules build on this.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gamelogic/BlockMan.h"
#include "processes/IProcess.h"
#include "util/GeometryVector.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class FlagMan;
class PlayerManager;
class VumbaGameLogic;

// Flag states.
enum FlagState : int32_t { kFlagHome = 0, kFlagCarried = 1, kFlagDropped = 2, kFlagCaptured = 3 };

class Flag {
public:
    explicit Flag(const BlockDataPtr& block);

    const ActorPtr& GetActor() const { return actor; }
    const BlockDataPtr& GetBlock() const { return block; }
    const Geometry::Vector3& GetHome() const { return home; }
    int32_t GetState() const { return state; }
    uint16_t GetHolder() const { return holder; }

private:
    ActorPtr actor;
    BlockDataPtr block;
    Geometry::Vector3 home;
    int32_t state = kFlagHome;
    uint16_t holder = kNoActorId;
};

// Applies the flag rules once per frame.
class CheckFlagStatusProc : public ProcessSystem::IProcess {
public:
    explicit CheckFlagStatusProc(FlagMan* flagMan);

    void OnUpdate(int ms) override;

private:
    FlagMan* flagMan;
};

class FlagMan {
public:
    // Called by CreateActor for every "flag" actor, with its block record.
    void RegisterFlag(const BlockDataPtr& block);
    Flag* FindFlag(uint16_t flagId);
    const std::map<uint16_t, Flag>& GetFlags() const { return flags; }

    // Builds the CheckFlagStatusProc and attaches it.
    void StartStatusCheck(ProcessSystem::ProcessManager& processes);
    // The mean home of the team's flags; (0, 0, 0) when it has none.
    Geometry::Vector3 GetTeamFlagHome(uint8_t team) const;

    void SetLinks(BlockMan* blocks, PlayerManager* players);
    void SetLogic(VumbaGameLogic* owner) { logic = owner; }

    // Empties the flag list, kills the status check and forgets the links.
    void Clear();

private:
    std::map<uint16_t, Flag> flags;
    ProcessSystem::ProcessManager* processManager = nullptr;
    std::shared_ptr<CheckFlagStatusProc> statusCheck;
    BlockMan* blockMan = nullptr;
    PlayerManager* playerManager = nullptr;
    VumbaGameLogic* logic = nullptr;
};

}  // namespace GameLogicView
