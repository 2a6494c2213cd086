#pragma once
// The short timer that follows a block's hit: the block turns neutral after
// [LOGIC] BlockFatalTime and free after [LOGIC] BlockFreeTime, each on the
// first frame that passes the time.
#include <cstdint>

#include "gamelogic/BlockData.h"
#include "processes/IProcess.h"

namespace GameLogicView {

class VumbaGameLogic;

class CollisionToFreeStateProc : public ProcessSystem::IProcess {
public:
    CollisionToFreeStateProc(const BlockDataPtr& block, VumbaGameLogic* logic);

    void OnUpdate(int ms) override;
    // Stops the timer and lets go of the block.
    void Kill() override;

    const BlockDataPtr& GetBlock() const { return block; }

private:
    // Only a block still on its way (thrown, rolling loose, or flung by an
    // explosion) is freed; a block taken, placed or fading meanwhile is left
    // as it is.
    static bool IsStillLoose(const BlockData& block);

    int fatalTime;
    int freeTime;
    int elapsed = 0;
    int stage = 0;
    BlockDataPtr block;
    VumbaGameLogic* logic;
};

}  // namespace GameLogicView
