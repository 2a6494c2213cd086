#pragma once
// The logic's record of one block, bomb or flag: what it is doing (standing in
// a wall, lying free, flying, held, in a pouch, fading) and who threw it last.
// The block's state decides how the physics treats its body.
#include <cstdint>
#include <memory>

#include "gamelogic/Actor.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace GameLogicView {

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
    // Changes the state and with it the body's shape and whether it is in the
    // physics world. Asking for the current state changes nothing; a fading
    // block keeps its state whatever is asked.
    void SetState(uint32_t newState);
    // Stores the state without touching the body (a throw sets up the body
    // itself).
    void SetStateDirect(uint32_t newState) { state = newState; }

    const ActorPtr& GetActor() const { return actor; }
    // The actor's id, kNoActorId without an actor.
    uint16_t GetId() const;
    bool IsFlag() const;
    bool IsSolid() const;
    // A 1 x 1 x 1 cube: every half-extent exactly 0.5.
    bool IsUnitBlock() const;
    // The half-extents rotated by the body's orientation, made positive and
    // rounded to halves: the block's footprint in the bots' grid.
    Geometry::Vector3 GetAxisAlignedHalfSize() const;

    uint8_t GetTeam() const { return team; }
    void SetTeam(uint8_t newTeam) { team = newTeam; }
    // The player that threw the block last; kNoActorId for none.
    uint16_t GetHolder() const { return holder; }
    void SetHolder(uint16_t actorId) { holder = actorId; }
    // The block's rotation relative to the player who holds it.
    const Geometry::Quaternion& GetRelativeRotation() const { return relativeRotation; }
    void SetRelativeRotation(const Geometry::Quaternion& q) { relativeRotation = q; }
    float GetBoundingRadius() const { return boundingRadius; }

    // The wall search's mark; clear between searches.
    bool IsVisited() const { return visited != 0; }
    void SetVisited(bool mark) { visited = mark ? 1 : 0; }

private:
    uint8_t visited = 0;
    Geometry::Quaternion relativeRotation = Geometry::IdentityQuaternion;
    uint8_t team = kNeutralTeam;
    uint16_t holder = kNoActorId;
    uint32_t state = kBlockCreated;
    ActorPtr actor;
    float boundingRadius = 0.0f;
};

using BlockDataPtr = std::shared_ptr<BlockData>;

}  // namespace GameLogicView
