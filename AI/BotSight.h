#pragma once
// The small geometry of what a bot sees: where a player faces, which grid
// cell a position stands in, and whether a direction lies in front.
#include "util/GeometryVector.h"

namespace GameLogicView {
class Actor;
class Player;
}  // namespace GameLogicView

namespace AI {

class SearchSpace;

namespace BotSight {

// The player's forward direction: its orientation applied to (0, 0, 1).
Geometry::Vector3 Facing(const GameLogicView::Player& player);

// The grid cell of the point lowered onto the ground below it.
Geometry::Vector3 StandingCell(const SearchSpace& grid, const Geometry::Vector3& position);

// The grid cell from which a bot at `looker` sees a block or flag: at the
// height it rests at (its lowest cell, or the ground below when it is in the
// air) and on its side toward the looker, just beyond its own cells. Unlike
// StandingCell it does not take the thing's own cells, which the grid may
// hold blocked, for ground or for a wall: a flag at home is seen from the
// ground a bot beside it stands on.
Geometry::Vector3 RestingCell(const SearchSpace& grid, const GameLogicView::Actor& actor,
                              const Geometry::Vector3& looker);

// True when the direction lies within the angle whose cosine is given around
// the facing. Something in the very same spot counts as in front; with no
// facing at all nothing does.
bool IsInFront(const Geometry::Vector3& facing, const Geometry::Vector3& direction,
               float minCosine);

// The cosine of the angle between two directions; false when either has no
// length (or is not finite).
bool CosineBetween(const Geometry::Vector3& a, const Geometry::Vector3& b, float& cosine);

}  // namespace BotSight
}  // namespace AI
