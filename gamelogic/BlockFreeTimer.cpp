/*
 * Runs as one game process per hit block. It adds up elapsed time each frame and acts in two
 * stages, and it stops as soon as the block is gone or no longer loose.
 */
#include "gamelogic/BlockFreeTimer.h"

#include "events/BlockEvents.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/LogicEvents.h"

namespace GameLogicView {

namespace {
int FatalTime() {
    // Read once, when the first timer is made; later config changes do not reach it.
    static const int32_t ms = LogicConfig::ReadInt("LOGIC", "BlockFatalTime", 10);
    return ms;
}

int FreeTime() {
    static const int32_t ms = LogicConfig::ReadInt("LOGIC", "BlockFreeTime", 200);
    return ms;
}
}  // namespace

CollisionToFreeStateProc::CollisionToFreeStateProc(const BlockDataPtr& block, VumbaGameLogic* logic)
    : IProcess(ProcessSystem::PROCESS_GAME),
      fatalTime(FatalTime()),
      freeTime(FreeTime()),
      block(block),
      logic(logic) {}

bool CollisionToFreeStateProc::IsStillLoose(const BlockData& block) {
    const uint32_t state = block.GetState();
    return state == kBlockThrown || state == kBlockFree || state == kBlockExploded;
}

void CollisionToFreeStateProc::Kill() {
    IProcess::Kill();
    block.reset();
}

void CollisionToFreeStateProc::OnUpdate(int ms) {
    if (!block) {
        Kill();
        return;
    }
    // The block was deleted meanwhile: nobody else holds it.
    if (block.use_count() == 1) {
        Kill();
        return;
    }
    if (!IsStillLoose(*block)) {
        Kill();
        return;
    }
    elapsed += ms;
    // Both stages can fall in one frame: a single 250 ms update with the defaults 10 and 200 makes
    // the block neutral and frees it at once.
    if (elapsed > fatalTime && stage == 0) {
        block->SetTeam(kNeutralTeam);
        stage = 1;
    }
    if (elapsed > freeTime && stage == 1) {
        block->SetState(kBlockFree);
        QueueLogicEvent(logic,
                        std::make_shared<EventTypes::EventUpdateBlockActive>(block->GetId()));
        Kill();
    }
}

}  // namespace GameLogicView
