/*
 * Ties a block's state to its physics body: each state change sets up the body's shape by name and
 * puts the body into, or takes it out of, the physics world.
 */
#include "gamelogic/BlockData.h"

#include "physics/PhysBody.h"

namespace GameLogicView {

namespace {
constexpr float kUnitHalfExtent = 0.5f;
}  // namespace

BlockData::BlockData(const ActorPtr& actor) : actor(actor) {
    // The length of the half-extents, about 0.866 for a unit cube.
    if (actor) boundingRadius = Geometry::Length(actor->GetExtents());
}

uint16_t BlockData::GetId() const {
    return actor ? actor->GetId() : kNoActorId;
}

bool BlockData::IsFlag() const {
    return actor && actor->IsOfType(ActorTypes::Flag());
}

bool BlockData::IsSolid() const {
    return actor && actor->IsOfType(ActorTypes::Solid());
}

bool BlockData::IsUnitBlock() const {
    if (!actor) return false;
    const Geometry::Vector3& e = actor->GetExtents();
    // Exact float comparison: a half-extent of 0.4999 does not count.
    return e.x == kUnitHalfExtent && e.y == kUnitHalfExtent && e.z == kUnitHalfExtent;
}

Geometry::Vector3 BlockData::GetAxisAlignedHalfSize() const {
    if (!actor) return Geometry::Vector3{};
    return Geometry::RoundToHalf(Geometry::AbsCopy(
        Geometry::QuatRotateVector(actor->GetOrientation(), actor->GetExtents())));
}

void BlockData::SetState(uint32_t newState) {
    if (newState == state || state == kBlockFading) return;
    if (actor) {
        // Placed, created and unknown states keep this shape and stay in the world.
        const char* shape = "massless_box";
        bool inWorld = true;
        switch (newState) {
            case kBlockFree:
            case kBlockThrown:
            case kBlockExploded:
                // A flag keeps its own shape when loose; everything else becomes a box.
                shape = IsFlag() ? "flag" : "box";
                actor->Wake();
                break;
            case kBlockHeld:
            case kBlockPouched:
                inWorld = false;
                break;
            case kBlockFading:
                shape = "box";
                break;
            default:
                break;
        }
        if (actor->GetPhysBody()) actor->GetPhysBody()->Setup(shape);
        if (inWorld) {
            actor->AddToWorld();
        } else {
            actor->RemoveFromWorld();
        }
    }
    // Stored even when there is no actor.
    state = newState;
}

}  // namespace GameLogicView
