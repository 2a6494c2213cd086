/*
 * Turns the offset between a bomb and one body into push numbers, without touching either body.
 * Both functions take n, the unit direction from the body towards the bomb, and floor the squared
 * distance at kMinSquaredDistance. Every push points along -n, away from the bomb. Blocks get an
 * impulse at the side facing the bomb plus a velocity change. Players get a kill direction and
 * impulse plus a velocity change scaled by deathVelocityFactor and clamped downward.
 */
#include "gamelogic/BombPush.h"

#include <algorithm>
#include <cmath>

namespace GameLogicView {
namespace BombPush {
namespace {

// d scaled to unit length; false when it has none (or is not finite).
bool UnitDirection(const Geometry::Vector3& d, Geometry::Vector3& unit) {
    // TryNormalize works in place, so d is copied first and stays intact for the caller.
    unit = d;
    return Geometry::TryNormalize(unit);
}

Geometry::Vector3 FacingPoint(const Geometry::Vector3& position,
                              const Geometry::Vector3& absHalfExtents,
                              const Geometry::Vector3& towardsBomb) {
    // An element-wise product. With half-extents (0.5,1,0.5) and n (1,0,0), the point is position
    // plus (0.5,0,0), the centre of the face towards the bomb.
    return Geometry::Add(position, Geometry::MultiplyElements(absHalfExtents, towardsBomb));
}

}  // namespace

std::optional<Push> ForBlock(const Geometry::Vector3& bombPosition,
                             const Geometry::Vector3& blockPosition,
                             const Geometry::Vector3& absHalfExtents,
                             const BombSettings& settings) {
    const Geometry::Vector3 d = Geometry::Subtract(bombPosition, blockPosition);
    Geometry::Vector3 n;
    if (!UnitDirection(d, n)) return std::nullopt;
    const float q = std::max(Geometry::LengthSquared(d), kMinSquaredDistance);
    Push push;
    push.point = FacingPoint(blockPosition, absHalfExtents, n);
    // For a bomb at (2,0,0), a block at the origin and settings of 3: q=4, impulse is (-0.75,0,0),
    // speed is max(0.75,3)=3, and velocityChange is (-3,0,0).
    push.impulse = Geometry::Scale(n, -settings.impulse / q);
    const float speed = std::max(settings.velocityAdd / q, settings.minVelocityAdd);
    push.velocityChange = Geometry::Scale(n, -speed);
    return push;
}

std::optional<PlayerHit> ForPlayer(const Geometry::Vector3& bombPosition,
                                   const Geometry::Vector3& playerPosition,
                                   const Geometry::Vector3& absHalfExtents,
                                   const BombSettings& settings) {
    const Geometry::Vector3 d = Geometry::Subtract(bombPosition, playerPosition);
    const float q = Geometry::LengthSquared(d);
    if (!(q < settings.killRadius * settings.killRadius)) return std::nullopt;

    PlayerHit hit;
    hit.point = playerPosition;
    Geometry::Vector3 n;
    if (!UnitDirection(d, n)) return hit;

    // The push grows as the player nears the bomb; below the floor the offset
    // is taken at the floor's length, which bounds both the kill impulse and
    // the added velocity.
    const float boundedQ = std::max(q, kMinSquaredDistance);
    // offset keeps d's length rather than unit length, so the velocity change grows with distance.
    // For d=(2,0,0) with settings of 3, speed is 3 and velocityChange is (-18,0,0) before the
    // downward clamp.
    const Geometry::Vector3 offset =
        q >= kMinSquaredDistance ? d : Geometry::Scale(n, std::sqrt(kMinSquaredDistance));
    hit.point = FacingPoint(playerPosition, absHalfExtents, n);
    hit.killDirection = Geometry::NegateVector3(offset);
    hit.killImpulse = settings.impulse / boundedQ;
    const float speed = std::max(settings.velocityAdd / boundedQ, settings.minVelocityAdd);
    hit.velocityChange = Geometry::Scale(offset, -speed * settings.deathVelocityFactor);
    hit.velocityChange.y = std::max(hit.velocityChange.y, kMaxDownwardVelocity);
    return hit;
}

}  // namespace BombPush
}  // namespace GameLogicView
