#pragma once
// Where a bot throws: at the target, led by its velocity, a little low, and
// spread by chance.
#include "util/GeometryVector.h"

namespace AI {

// A unit throw direction from the thrower's position toward a point 3 below
// the target, led by distance times the target's velocity times 0.02, with
// each axis spread uniformly in [-randomness, randomness). The spread comes
// from one source all bots share, so runs repeat.
Geometry::Vector3 ComputeThrow(const Geometry::Vector3& from, const Geometry::Vector3& target,
                               float randomness, const Geometry::Vector3& targetVelocity);

}  // namespace AI
