#pragma once
// What one world step reports: contacts between actors and bodies that moved.
#include <cstdint>

#include "physics/PhysMath.h"

namespace Physics {

struct CollisionRecord {
    static constexpr int32_t kImpact = 0;
    static constexpr int32_t kSlowTouch = 1;  // approach below 0.5: not reported to the game

    int32_t kind = kImpact;
    float normalSpeed = 0.0f;  // n . (vA - vB) at the centres; 0 for a slow touch
    Vector3 point;
    Vector3 normal;  // from B towards A
    uint16_t idA = 0xFFFF;
    float massA = 0.0f;
    uint16_t idB = 0xFFFF;
    float massB = 0.0f;
};

struct MoveRecord {
    uint16_t actorId = 0xFFFF;
    Vector3 position;
    Vector3 velocity;
    Quaternion orientation;
};

}  // namespace Physics
