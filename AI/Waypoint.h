#pragma once
// One point of a bot path, and the path itself (start first, goal last).
#include <cstdint>
#include <vector>

#include "util/GeometryVector.h"

namespace AI {

struct Waypoint {
    Geometry::Vector3 point;
    std::uint8_t flag = 0;  // 0 in searched paths
};

using Path = std::vector<Waypoint>;

// Names a finished search's path in the path store until it is fetched.
using PathId = std::uint32_t;

}  // namespace AI
