#pragma once
// Every block of the game (level blocks, loose and pouch blocks, bombs and the
// flags) with what it is doing. The walls, loose-block limit, free timers and
// collisions of blocks build on this.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "gamelogic/Actor.h"
#include "processes/IProcess.h"

namespace GameLogicView {

class VumbaGameLogic;

// Block states.
enum BlockState : uint32_t {
    kBlockPlaced = 0,   // part of a wall or of the level
    kBlockFree = 1,     // loose, lying or rolling
    kBlockThrown = 2,   // in flight after a throw
    kBlockHeld = 3,     // in a player's hand
    kBlockPouched = 4,  // in a player's pouch
    kBlockFading = 6,   // fading out; final
    kBlockCreated = 7,  // not yet placed or freed
    kBlockExploded = 8  // an exploded bomb
};

class BlockData {
public:
    explicit BlockData(const ActorPtr& actor);

    uint32_t GetState() const { return state; }
    // Changes the state and with it how the physics treats the body. A fading
    // block keeps its state.
    void SetState(uint32_t newState);

    const ActorPtr& GetActor() const { return actor; }
    uint8_t GetTeam() const { return team; }
    void SetTeam(uint8_t newTeam) { team = newTeam; }
    float GetBoundingRadius() const { return boundingRadius; }

private:
    uint32_t state = kBlockCreated;
    uint8_t team = kNeutralTeam;
    ActorPtr actor;
    float boundingRadius = 0.0f;
};

using BlockDataPtr = std::shared_ptr<BlockData>;

class BlockMan {
public:
    explicit BlockMan(VumbaGameLogic* logic);

    // Reads [LOGIC] MaxFreeUnitBlocks, the limit on loose unit blocks.
    void ReadMaxFreeUnitBlocks();
    uint32_t GetMaxFreeUnitBlocks() const { return maxFreeUnitBlocks; }

    // Takes a new block actor: "massless_box", "flag" and "solid" actors are
    // placed (and block their cells of the bots' grid), others are free.
    bool AddBlock(const ActorPtr& actor);
    // The block record of the actor, empty when it is not a block.
    BlockDataPtr GetBlockData(uint16_t actorId) const;
    // Forgets the block; always true.
    bool DetachBlock(uint16_t actorId);
    void Clear();

    const std::unordered_map<uint16_t, BlockDataPtr>& GetAllBlocks() const { return allBlocks; }
    const std::unordered_map<uint16_t, BlockDataPtr>& GetPlacedBlocks() const {
        return placedBlocks;
    }

private:
    VumbaGameLogic* logic;
    std::unordered_map<uint16_t, BlockDataPtr> allBlocks;
    std::unordered_map<uint16_t, BlockDataPtr> placedBlocks;
    uint32_t maxFreeUnitBlocks = 100;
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
