#include "AI/BotSight.h"

#include "AI/SearchSpace.h"
#include "gamelogic/Player.h"
#include "util/GeometryQuaternion.h"

namespace AI {
namespace BotSight {

Geometry::Vector3 Facing(const GameLogicView::Player& player) {
    return Geometry::QuatRotateVector(player.GetOrientation(), Geometry::Vector3{0.0f, 0.0f, 1.0f});
}

Geometry::Vector3 StandingCell(const SearchSpace& grid, const Geometry::Vector3& position) {
    return grid.WorldToCell(grid.GetGroundPosition(position));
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
