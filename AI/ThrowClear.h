#pragma once
// Whether a throw at a player gets there: the block's flight, thrown without
// spread, checked against the level's walls in the bots' grid and against
// the loose blocks lying about. Bots throw only along a clear flight; a block
// that meets a wall, a low ceiling or a heap of blocks on the way is a block
// wasted.
#include "util/GeometryVector.h"

namespace GameLogicView {
class BlockMan;
}

namespace AI {

class SearchSpace;
struct ThrowFlight;

// True when a block of the flight, thrown at the target (led by its
// velocity), meets no blocked cell and no loose block of `blocks` (none when
// null) until it is within the target's reach.
bool IsThrowClear(const SearchSpace& space, const GameLogicView::BlockMan* blocks,
                  const ThrowFlight& flight, const Geometry::Vector3& target,
                  const Geometry::Vector3& targetVelocity);

}  // namespace AI
