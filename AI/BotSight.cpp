#include "AI/BotSight.h"

#include <algorithm>
#include <cmath>

#include "AI/SearchSpace.h"
#include "gamelogic/Actor.h"
#include "gamelogic/Player.h"
#include "util/GeometryQuaternion.h"

namespace AI {
namespace BotSight {
namespace {
constexpr float kFootLift = 0.25f;
}  // namespace

Geometry::Vector3 Facing(const GameLogicView::Player& player) {
    return Geometry::QuatRotateVector(player.GetOrientation(), Geometry::Vector3{0.0f, 0.0f, 1.0f});
}

Geometry::Vector3 StandingCell(const SearchSpace& grid, const Geometry::Vector3& position) {
    return grid.WorldToCell(grid.GetGroundPosition(position));
}

Geometry::Vector3 RestingCell(const SearchSpace& grid, const GameLogicView::Actor& actor) {
    const Geometry::Quaternion turn = actor.GetOrientation();
    const Geometry::Vector3 extents = actor.GetExtents();
    // The height of the turned box: each turned half axis adds its rise.
    const float halfHeight =
        std::fabs(Geometry::QuatRotateVector(turn, {extents.x, 0.0f, 0.0f}).y) +
        std::fabs(Geometry::QuatRotateVector(turn, {0.0f, extents.y, 0.0f}).y) +
        std::fabs(Geometry::QuatRotateVector(turn, {0.0f, 0.0f, extents.z}).y);
    // A quarter cell above its lowest point, so that a thing sunk a little
    // into the ground still counts as resting on it.
    Geometry::Vector3 foot = actor.GetPosition();
    foot.y = std::max(foot.y - halfHeight, grid.GetBoundsMin().y) + kFootLift;
    const Geometry::Vector3 cell = grid.WorldToCell(foot);
    // Its own cells may stand blocked in the grid (a flag at home): then the
    // lowest is where it rests. Else it rests on the ground below, or will
    // when it comes down.
    return grid.IsCellBlocked(cell) ? cell : StandingCell(grid, foot);
}

bool CosineBetween(const Geometry::Vector3& a, const Geometry::Vector3& b, float& cosine) {
    Geometry::Vector3 unitA = a;
    Geometry::Vector3 unitB = b;
    if (!Geometry::TryNormalize(unitA) || !Geometry::TryNormalize(unitB)) return false;
    cosine = Geometry::Dot(unitA, unitB);
    return true;
}

bool IsInFront(const Geometry::Vector3& facing, const Geometry::Vector3& direction,
               float minCosine) {
    if (Geometry::LengthSquared(direction) <= 0.0f) return true;
    float cosine = 0.0f;
    if (!CosineBetween(facing, direction, cosine)) return false;
    return cosine >= minCosine;
}

}  // namespace BotSight
}  // namespace AI
