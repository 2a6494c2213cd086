#pragma once
// What an explosion does to one body near it, as numbers: the impulse, the
// point it acts at and the velocity added. The block rules and the player
// rules apply them.
//
// Squared distances below kMinSquaredDistance count as that much, so a body
// right at the bomb gets a large but bounded push; a body exactly at the
// bomb's centre has no direction and gets no push at all.
#include <optional>

#include "gamelogic/BombSettings.h"
#include "util/GeometryVector.h"

namespace GameLogicView {
namespace BombPush {

inline constexpr float kMinSquaredDistance = 0.5f;
// Players are never pushed down faster than this by an explosion.
inline constexpr float kMaxDownwardVelocity = -4.0f;

struct Push {
    Geometry::Vector3 point;           // where the impulse acts: the side facing the bomb
    Geometry::Vector3 impulse;         // blocks: applied at point
    Geometry::Vector3 velocityChange;  // added to the body's linear velocity
};

// A block at blockPosition, its rotated half-extents made positive in
// absHalfExtents. Empty when the block sits exactly at the bomb.
std::optional<Push> ForBlock(const Geometry::Vector3& bombPosition,
                             const Geometry::Vector3& blockPosition,
                             const Geometry::Vector3& absHalfExtents, const BombSettings& settings);

struct PlayerHit {
    // The direction and impulse Player::Kill takes; zero when the player
    // stands at the bomb's centre.
    Geometry::Vector3 killDirection;
    Geometry::Vector3 point;
    float killImpulse = 0.0f;
    Geometry::Vector3 velocityChange;
};

// Empty when the player is out of BombKillRadius (strictly).
std::optional<PlayerHit> ForPlayer(const Geometry::Vector3& bombPosition,
                                   const Geometry::Vector3& playerPosition,
                                   const Geometry::Vector3& absHalfExtents,
                                   const BombSettings& settings);

}  // namespace BombPush
}  // namespace GameLogicView
