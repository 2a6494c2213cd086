#include "gamelogic/FlagMan.h"

#include "processes/ProcessManager.h"

namespace GameLogicView {

Flag::Flag(const BlockDataPtr& block) : block(block) {
    if (block) actor = block->GetActor();
    if (actor) home = actor->GetPosition();
}

CheckFlagStatusProc::CheckFlagStatusProc(FlagMan* flagMan)
    : IProcess(ProcessSystem::PROCESS_GAME), flagMan(flagMan) {}

void CheckFlagStatusProc::OnUpdate(int) {}

void FlagMan::RegisterFlag(const BlockDataPtr& block) {
    if (!block || !block->GetActor()) return;
    block->SetState(kBlockPlaced);
    const uint16_t id = block->GetActor()->GetId();
    flags.erase(id);
    flags.emplace(id, Flag(block));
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
        if (!flag.GetActor() || flag.GetActor()->GetTeam() != team) continue;
        sum = Geometry::Add(sum, flag.GetHome());
        ++count;
    }
    return count == 0 ? sum : Geometry::Scale(sum, 1.0f / static_cast<float>(count));
}

void FlagMan::SetLinks(BlockMan* blocks, PlayerManager* players) {
    blockMan = blocks;
    playerManager = players;
}

void FlagMan::Clear() {
    flags.clear();
    if (statusCheck) statusCheck->Kill();
    statusCheck.reset();
    blockMan = nullptr;
    playerManager = nullptr;
    processManager = nullptr;
}

}  // namespace GameLogicView
