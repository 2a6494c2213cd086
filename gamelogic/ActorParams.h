/*
 * Plain, copyable data that an actor carries, with a virtual destructor so the derived Actor is
 * destroyed properly through it.
 */
#pragma once
// The description of an actor: id, team, object state, kind, size and body.
#include <cstdint>
#include <memory>

#include "gamelogic/ActorTypes.h"
#include "gamelogic/ObjectStateTags.h"
#include "util/GeometryVector.h"

namespace Physics {
class PhysBody;
}

namespace GameLogicView {

// Also the id of an actor not yet given one, and the carried id when nothing is carried.
inline constexpr uint16_t kNoActorId = 0xFFFF;
// The team a block starts with and is set back to once its hit timer passes the fatal time.
inline constexpr uint8_t kNeutralTeam = 255;

struct ActorParams {
    ActorParams() = default;
    ActorParams(uint8_t team, uint32_t objectStateTag, const ActorType& type)
        : team(team), objectStateTag(objectStateTag), typeName(type.name), typeId(type.id) {}
    virtual ~ActorParams() = default;
    ActorParams(const ActorParams&) = default;
    ActorParams& operator=(const ActorParams&) = default;

    const Geometry::Vector3& GetExtents() const { return halfExtents; }
    Geometry::Vector3& GetExtents() { return halfExtents; }
    uint16_t GetId() const { return actorId; }
    uint8_t GetTeam() const { return team; }
    void SetTeam(uint8_t newTeam) { team = newTeam; }
    // Only the id is compared; the name plays no part.
    bool IsOfType(const ActorType& type) const { return typeId == type.id; }
    void SetType(const ActorType& type) {
        typeName = type.name;
        typeId = type.id;
    }

    uint16_t actorId = kNoActorId;
    uint8_t team = 0;
    // The key into the object state table.
    uint32_t objectStateTag = 0;
    ObjectStateTags tags;
    const char* typeName = nullptr;
    uint32_t typeId = 0;
    Geometry::Vector3 halfExtents;
    std::shared_ptr<Physics::PhysBody> physBody;
};

}  // namespace GameLogicView
