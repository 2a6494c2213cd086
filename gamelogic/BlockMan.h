#pragma once
// Every block of the game (level blocks, loose and pouch blocks, bombs and the
// flags) by actor id, with what it is doing. The block manager changes the
// blocks' states, runs the timer that frees a thrown block after a hit, keeps
// the walls standing or brings them down (BlockManWalls.cpp), handles blocks
// that hit each other (BlockManCollision.cpp) and keeps the loose unit blocks
// bounded (UnitBlockMan).
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gamelogic/Actor.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/UnitBlockMan.h"
#include "processes/IProcess.h"

namespace EventTypes {
struct EventUpdateCollisionData;
}

namespace GameLogicView {

class CollisionToFreeStateProc;
class VumbaGameLogic;

class BlockMan {
public:
    using BlockMap = std::unordered_map<uint16_t, BlockDataPtr>;

    explicit BlockMan(VumbaGameLogic* logic);
    ~BlockMan();
    BlockMan(const BlockMan&) = delete;
    BlockMan& operator=(const BlockMan&) = delete;

    // Reads [LOGIC] MaxFreeUnitBlocks, the limit on loose unit blocks.
    void ReadMaxFreeUnitBlocks();
    uint32_t GetMaxFreeUnitBlocks() const { return unitBlocks.GetLimit(); }

    // Takes a new block actor: "massless_box", "flag" and "solid" actors are
    // placed (and block their cells of the bots' grid), others are free.
    // Always true.
    bool AddBlock(const ActorPtr& actor);
    // The block record of the actor, empty when it is not a block.
    BlockDataPtr GetBlockData(uint16_t actorId) const;
    // Forgets the block: out of the loose-block list, the block maps and the
    // free timers. Always true.
    bool DetachBlock(uint16_t actorId);
    // Forgets every block, timer and loose block.
    void Clear();

    const BlockMap& GetAllBlocks() const { return allBlocks; }
    const BlockMap& GetPlacedBlocks() const { return placedBlocks; }
    UnitBlockMan& GetUnitBlockMan() { return unitBlocks; }
    VumbaGameLogic* GetLogic() const { return logic; }

    // --- the free timer of a block that hit something
    // Starts the block's timer unless it has one running.
    void StartFreeTimer(const BlockDataPtr& block);
    // Stops the block's timer (a player took the block).
    void CancelFreeTimer(const BlockDataPtr& block);
    bool HasFreeTimer(uint16_t actorId) const;

    // --- walls
    // Frees a placed block and every placed block that rested on it alone,
    // one "LtVUpdateDetachBlock" each.
    void SplitUnit(const BlockDataPtr& block);
    // Marks the block and, depth first, every placed block that rests on a
    // marked one and on nothing else still standing.
    void FloodFill(const BlockDataPtr& start);
    // True when the upper block rests on the lower one and on nothing else
    // that the bots' grid still shows standing.
    bool IsSupportedBy(const BlockDataPtr& lower, const BlockDataPtr& upper) const;
    // A player takes the block: out of its wall or the loose blocks, held.
    void TakeFromUnit(const BlockDataPtr& block);
    // A thrown unit block joins the loose blocks.
    void AddThrownBlock(const BlockDataPtr& block);

    // --- blocks against blocks; always false.
    bool OnBlockCollision(const EventTypes::EventUpdateCollisionData& record);

    // --- bombs
    void ExplodeBomb(const BlockDataPtr& bomb, uint16_t thrower, int8_t team);
    // The bomb goes off [LOGIC] BombChainExplodeDelay x index ms from now.
    void ScheduleChainExplosion(const BlockDataPtr& bomb, uint16_t thrower, int8_t team, int index);

private:
    // Releases the block's cells in the bots' grid; a no-op without bots.
    static void ClearFootprint(const BlockData& block);
    // The knock of a thrown block on a placed one.
    void KnockLoose(const BlockDataPtr& placed, const BlockDataPtr& thrown,
                    const Geometry::Vector3& pushDirection, float impactSpeed,
                    const Geometry::Vector3& contactPoint);

    BlockMap allBlocks;
    BlockMap placedBlocks;
    // The maps DetachBlock erases from, all blocks first.
    std::vector<BlockMap*> blockMaps;
    VumbaGameLogic* logic;
    // One entry per block that was given a timer; an ended timer keeps its
    // entry (holding nothing) until the block is taken or forgotten, so a
    // block lying free is not timed again.
    std::map<uint16_t, std::shared_ptr<CollisionToFreeStateProc>> freeTimers;
    UnitBlockMan unitBlocks;
};

// Every 25 seconds, fades out the loose unit blocks beyond the limit.
class DeleteExcessBlocksLoop : public ProcessSystem::IProcess {
public:
    DeleteExcessBlocksLoop(BlockMan* blockMan, VumbaGameLogic* logic, int periodMs = 25000);

    void OnUpdate(int ms) override;

private:
    BlockMan* blockMan;
    VumbaGameLogic* logic;
    int period;
    int countdown;
};

}  // namespace GameLogicView
