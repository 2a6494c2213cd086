// VumbaGameLogic: the block calls of the logic, forwarded to its BlockMan.
#include "gamelogic/BlockMan.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

std::shared_ptr<BlockData> VumbaGameLogic::GetBlockData(uint16_t id) const {
    return blockMan ? blockMan->GetBlockData(id) : nullptr;
}

void VumbaGameLogic::DeleteBlock(uint16_t id) {
    if (blockMan) blockMan->DetachBlock(id);
    DeleteActor(id);
}

}  // namespace GameLogicView
