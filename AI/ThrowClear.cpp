#include "AI/ThrowClear.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AI/SearchSpace.h"
#include "AI/ThrowAim.h"
#include "gamelogic/Actor.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/BlockMan.h"

namespace AI {

namespace {

// Along the ground from the target's centre, a block meets the target before
// anything behind it: a player's half width and a block's.
constexpr float kTargetReach = 0.9f;
// How near a loose block's box the flying block's centre may pass: a little
// less than a block's half extent, so that a flight grazing a heap still
// counts as clear.
constexpr float kFlyingHalf = 0.4f;
// A thrown block this slow has come down and lies in the way like any other.
constexpr float kRestingSpeed = 5.0f;

// The grid marks every cell a block overlaps, and level blocks stand half a
// cell off the grid, so a marked cell may hold as little as the edge of a
// block: only the cell of the flying block's centre is looked at, or a throw
// along a wall would never count as clear. Outside the grid there are no
// walls (the boundary walls are marked in it).
bool MeetsWall(const SearchSpace& space, const Geometry::Vector3& centre) {
    const GridCell cell = space.WorldToGridCell(centre);
    return space.IsInside(cell.x, cell.y, cell.z) && space.IsBlocked(cell);
}

struct Box {
    Geometry::Vector3 low, high;
    bool Contains(const Geometry::Vector3& p) const {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z &&
               p.z <= high.z;
    }
    bool Overlaps(const Box& other) const {
        return low.x <= other.high.x && other.low.x <= high.x && low.y <= other.high.y &&
               other.low.y <= high.y && low.z <= other.high.z && other.low.z <= high.z;
    }
};

bool LiesInTheWay(const GameLogicView::BlockData& block) {
    if (!block.GetActor()) return false;
    if (block.GetState() == GameLogicView::kBlockFree) return true;
    return block.GetState() == GameLogicView::kBlockThrown &&
           Geometry::LengthSquared(block.GetActor()->GetVelocity()) < kRestingSpeed * kRestingSpeed;
}

// The loose blocks whose boxes, grown by the flying block, reach into the
// flight's bounds.
std::vector<Box> LooseBlocksNear(const GameLogicView::BlockMan& blocks, const Box& flightBounds) {
    std::vector<Box> near;
    for (const auto& entry : blocks.GetAllBlocks()) {
        const GameLogicView::BlockData& block = *entry.second;
        if (!LiesInTheWay(block)) continue;
        const Geometry::Vector3 centre = block.GetActor()->GetPosition();
        const Geometry::Vector3 half = block.GetAxisAlignedHalfSize();
        const Box grown{{centre.x - half.x - kFlyingHalf, centre.y - half.y - kFlyingHalf,
                         centre.z - half.z - kFlyingHalf},
                        {centre.x + half.x + kFlyingHalf, centre.y + half.y + kFlyingHalf,
                         centre.z + half.z + kFlyingHalf}};
        if (grown.Overlaps(flightBounds)) near.push_back(grown);
    }
    return near;
}

Box BoundsOf(const std::vector<Geometry::Vector3>& points) {
    Box bounds{points.front(), points.front()};
    for (const Geometry::Vector3& p : points) {
        bounds.low = {std::min(bounds.low.x, p.x), std::min(bounds.low.y, p.y),
                      std::min(bounds.low.z, p.z)};
        bounds.high = {std::max(bounds.high.x, p.x), std::max(bounds.high.y, p.y),
                       std::max(bounds.high.z, p.z)};
    }
    return bounds;
}

}  // namespace

bool IsThrowClear(const SearchSpace& space, const GameLogicView::BlockMan* blocks,
                  const ThrowFlight& flight, const Geometry::Vector3& target,
                  const Geometry::Vector3& targetVelocity) {
    const std::vector<Geometry::Vector3> points =
        FlightTowards(flight, target, targetVelocity, kTargetReach);
    if (points.empty()) return true;
    for (const Geometry::Vector3& point : points) {
        if (MeetsWall(space, point)) return false;
    }
    if (blocks == nullptr) return true;
    const std::vector<Box> loose = LooseBlocksNear(*blocks, BoundsOf(points));
    for (const Geometry::Vector3& point : points) {
        for (const Box& box : loose) {
            if (box.Contains(point)) return false;
        }
    }
    return true;
}

}  // namespace AI
