/*
 * Keeps the logic's blocks by actor id. Every block is in allBlocks, and walls, flags and solids
 * are also in placedBlocks. Free unit blocks are in the unit-block manager, and each block has at
 * most one hit timer. DetachBlock removes an id from all of these, and a periodic process trims
 * excess free unit blocks.
 */
#include "gamelogic/BlockMan.h"

#include "AI/AIMan.h"
#include "gamelogic/BlockFreeTimer.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {
bool IsPlacedKind(const Actor& actor) {
    return actor.IsOfType(ActorTypes::MasslessBox()) || actor.IsOfType(ActorTypes::Flag()) ||
           actor.IsOfType(ActorTypes::Solid());
}
}  // namespace

BlockMan::BlockMan(VumbaGameLogic* logic) : logic(logic) {
    // DetachBlock erases the id from every map listed here.
    blockMaps.push_back(&allBlocks);
    blockMaps.push_back(&placedBlocks);
}

BlockMan::~BlockMan() {
    Clear();
}

void BlockMan::ReadMaxFreeUnitBlocks() {
    // Read once per program, so every BlockMan gets the same limit.
    static const uint32_t limit = LogicConfig::ReadUInt("LOGIC", "MaxFreeUnitBlocks", 100);
    unitBlocks.SetLimit(limit);
}

bool BlockMan::AddBlock(const ActorPtr& actor) {
    // A null actor is not stored but still counts as success.
    if (!actor) return true;
    auto block = std::make_shared<BlockData>(actor);
    if (IsPlacedKind(*actor)) {
        block->SetState(kBlockPlaced);
        placedBlocks.emplace(actor->GetId(), block);
        // The bots' search space learns of placed blocks only when an AI manager exists.
        if (AI::AIMan* ai = AI::AIMan::Get()) {
            ai->GetSearchSpace().MarkBlock(actor->GetId(), actor->GetPosition(),
                                           actor->GetExtents());
        }
    } else {
        block->SetState(kBlockFree);
    }
    allBlocks.emplace(actor->GetId(), block);
    return true;
}

BlockDataPtr BlockMan::GetBlockData(uint16_t actorId) const {
    const auto found = allBlocks.find(actorId);
    return found == allBlocks.end() ? nullptr : found->second;
}

bool BlockMan::DetachBlock(uint16_t actorId) {
    // Looked up before the maps are erased, since GetBlockData reads allBlocks.
    if (BlockDataPtr block = GetBlockData(actorId)) unitBlocks.RemoveFreeBlock(block);
    for (BlockMap* map : blockMaps) map->erase(actorId);
    const auto timer = freeTimers.find(actorId);
    if (timer != freeTimers.end()) {
        timer->second->Kill();
        freeTimers.erase(timer);
    }
    return true;
}

void BlockMan::Clear() {
    for (auto& entry : freeTimers) entry.second->Kill();
    freeTimers.clear();
    allBlocks.clear();
    placedBlocks.clear();
    unitBlocks.Clear();
}

void BlockMan::StartFreeTimer(const BlockDataPtr& block) {
    // A timer that killed itself stays in the map, so this also refuses a new one until the id is
    // cancelled or detached.
    if (!block || freeTimers.count(block->GetId()) != 0) return;
    auto timer = std::make_shared<CollisionToFreeStateProc>(block, logic);
    // Without a logic the timer is recorded but never attached, so it never runs.
    if (logic != nullptr) logic->GetProcessManager().Attach(timer);
    freeTimers.emplace(block->GetId(), timer);
}

void BlockMan::CancelFreeTimer(const BlockDataPtr& block) {
    if (!block) return;
    const auto timer = freeTimers.find(block->GetId());
    if (timer == freeTimers.end()) return;
    timer->second->Kill();
    freeTimers.erase(timer);
}

bool BlockMan::HasFreeTimer(uint16_t actorId) const {
    const auto timer = freeTimers.find(actorId);
    return timer != freeTimers.end() && !timer->second->IsDead();
}

void BlockMan::AddThrownBlock(const BlockDataPtr& block) {
    if (block && block->IsUnitBlock()) unitBlocks.AddFreeBlock(block);
}

DeleteExcessBlocksLoop::DeleteExcessBlocksLoop(BlockMan* blockMan, VumbaGameLogic* logic,
                                               int periodMs)
    : IProcess(ProcessSystem::PROCESS_GAME),
      blockMan(blockMan),
      logic(logic),
      period(periodMs),
      countdown(periodMs) {}

void DeleteExcessBlocksLoop::OnUpdate(int ms) {
    countdown -= ms;
    if (countdown < 0) {
        if (blockMan != nullptr) blockMan->GetUnitBlockMan().DeleteExcessBlocks(logic);
        // The overshoot is dropped: with a 1000 ms period and 16 ms frames, the trim runs on frame
        // 63 (countdown -8), then counting starts again from 1000.
        countdown = period;
    }
}

}  // namespace GameLogicView
