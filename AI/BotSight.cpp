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
constexpr float kSideMargin = 0.5f;
}  // namespace

Geometry::Vector3 Facing(const GameLogicView::Player& player) {
    return Geometry::QuatRotateVector(player.GetOrientation(), Geometry::Vector3{0.0f, 0.0f, 1.0f});
}

Geometry::Vector3 StandingCell(const SearchSpace& grid, const Geometry::Vector3& position) {
    return grid.WorldToCell(grid.GetGroundPosition(position));
}

Geometry::Vector3 RestingCell(const SearchSpace& grid, const GameLogicView::Actor& actor,
                              const Geometry::Vector3& looker) {
    const Geometry::Quaternion turn = actor.GetOrientation();
    const Geometry::Vector3 extents = actor.GetExtents();
    const Geometry::Vector3 turnedHalves[3] = {
        Geometry::QuatRotateVector(turn, Geometry::Vector3{extents.x, 0.0f, 0.0f}),
        Geometry::QuatRotateVector(turn, Geometry::Vector3{0.0f, extents.y, 0.0f}),
        Geometry::QuatRotateVector(turn, Geometry::Vector3{0.0f, 0.0f, extents.z})};
    // The half size of the turned box along an axis: each turned half axis
    // adds its share.
    const auto halfSize = [&](int axis) {
        float size = 0.0f;
        for (const Geometry::Vector3& turned : turnedHalves) {
            size += std::fabs(axis == 0 ? turned.x : axis == 1 ? turned.y : turned.z);
        }
        return size;
    };
    // A quarter cell above its lowest point, so that a thing sunk a little
    // into the ground still counts as resting on it.
    const Geometry::Vector3 position = actor.GetPosition();
    Geometry::Vector3 foot = position;
    foot.y = std::max(position.y - halfSize(1), grid.GetBoundsMin().y) + kFootLift;
    Geometry::Vector3 cell = grid.WorldToCell(foot);
    // Its own cells may stand blocked in the grid (a flag at home): then the
    // lowest is where it rests. Else it rests on the ground below, or will
    // when it comes down.
    if (!grid.IsCellBlocked(cell)) cell.y = StandingCell(grid, foot).y;

    // Seen from the side that faces the looker, just beyond its own cells,
    // but never beyond the looker.
    Geometry::Vector3 toLooker{looker.x - position.x, 0.0f, looker.z - position.z};
    const float distance = Geometry::Length(toLooker);
    if (distance > 0.0f) {
        const float reach = std::min(halfSize(0) + halfSize(2) + kSideMargin, distance);
        const Geometry::Vector3 side =
            Geometry::Add(foot, Geometry::Scale(toLooker, reach / distance));
        const Geometry::Vector3 sideCell = grid.WorldToCell(side);
        cell.x = sideCell.x;
        cell.z = sideCell.z;
    }
    return cell;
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
