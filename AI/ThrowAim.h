#pragma once
// Where a bot throws. The logic raises every throw above its aim and the
// block then flies under gravity and air drag; a bot works out the aim whose
// flight passes through the point where its target will be when the block
// arrives, and spreads it by chance.
#include "util/GeometryVector.h"

namespace GameLogicView {
class Player;
}

namespace AI {

// A block's flight from the hand, as the logic and the physics give it.
struct ThrowFlight {
    Geometry::Vector3 start;  // the held block's centre as it leaves
    float speed = 0.0f;       // launch speed
    float lift = 0.0f;        // radians the logic raises an aim by
    float gravity = 0.0f;     // downward acceleration
    float drag = 0.0f;        // deceleration per squared speed
    float halfDepth = 0.0f;   // the held block's forward half extent
};

// The flight of a throw by the player from where it stands now: the logic's
// throw speed and lift, the physics' gravity and a block's drag.
ThrowFlight FlightOf(const GameLogicView::Player& thrower);

// The aim (a unit direction to hand the logic) that sends a block along the
// flight through the target, led by the target's velocity in the ground plane
// over the time of flight. Each axis of the target point is first moved by a
// chance amount in [-randomness, randomness); the chance comes from one source
// all bots share, so runs repeat. A target out of reach gets the longest
// throw toward it.
Geometry::Vector3 ComputeThrow(const ThrowFlight& flight, const Geometry::Vector3& target,
                               float randomness, const Geometry::Vector3& targetVelocity);

// The same, from the thrower's current flight.
Geometry::Vector3 ComputeThrow(const GameLogicView::Player& thrower,
                               const Geometry::Vector3& target, float randomness,
                               const Geometry::Vector3& targetVelocity);

}  // namespace AI
