#pragma once
// The bookkeeping of loose unit blocks: the 1 x 1 x 1 blocks that players
// threw and nobody has taken since. Every pass of DeleteExcessBlocksLoop fades
// out the ones beyond the limit that lie farthest from every player, so the
// number of loose bodies stays bounded.
#include <cstdint>
#include <list>
#include <map>

#include "gamelogic/BlockData.h"

namespace GameLogicView {

class VumbaGameLogic;

class UnitBlockMan {
public:
    uint32_t GetLimit() const { return limit; }
    void SetLimit(uint32_t maxFreeUnitBlocks) { limit = maxFreeUnitBlocks; }

    // Appends the block unless it is listed already.
    void AddFreeBlock(const BlockDataPtr& block);
    // Takes the block out of the list if it is there.
    void RemoveFreeBlock(const BlockDataPtr& block);
    bool Contains(const BlockDataPtr& block) const;
    size_t Count() const { return looseBlocks.size(); }
    // The listed blocks, oldest first.
    const std::list<BlockDataPtr>& GetLooseBlocks() const { return looseBlocks; }
    void Clear();

    // Fades out the listed blocks beyond the limit: of the 2 x excess oldest,
    // those farthest from every player.
    void DeleteExcessBlocks(VumbaGameLogic* logic);
    // The block stops changing state, the views fade it out, and it is deleted
    // [LOGIC] UnitBlockFadeTime + 150 ms later.
    void FadeOut(const BlockDataPtr& block, VumbaGameLogic* logic);
    static void DeleteFadedBlock(const BlockDataPtr& block, VumbaGameLogic* logic);

private:
    uint32_t limit = 100;
    std::list<BlockDataPtr> looseBlocks;
    std::map<const BlockData*, std::list<BlockDataPtr>::iterator> index;
};

}  // namespace GameLogicView
