/*
 * Reads the picker's lift once from the logic config and builds the pick-up aim from the offset to
 * a block: the offset is normalized, then the lift is subtracted from its y.
 */
#include "AI/PickUpAim.h"

#include "gamelogic/LogicConfig.h"

namespace AI {

float PickerLift() {
    static const float lift = GameLogicView::LogicConfig::ReadFloat("BlockPicker", "zOffset", 3.0f);
    return lift;
}

Geometry::Vector3 PickUpAim(const Geometry::Vector3& toBlock, float lift) {
    Geometry::Vector3 direction = toBlock;
    if (!Geometry::TryNormalize(direction)) direction = Geometry::Vector3{0.0f, -1.0f, 0.0f};
    direction.y -= lift;
    return direction;
}

}  // namespace AI
