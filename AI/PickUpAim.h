#pragma once
// The direction a bot hands the logic's block picker before it asks to pick a
// block up. The picker lifts the aim by [BlockPicker] zOffset before it looks
// along it; a bot takes that lift off again, so that the picker looks straight
// at the block (a block at the bot's feet included) whatever the lift is.
#include "util/GeometryVector.h"

namespace AI {

// [BlockPicker] zOffset of Config/Config.ini, read once (default 3.0, as the
// logic reads it).
float PickerLift();

// The aim toward a block at toBlock (from the bot) under the given lift: the
// unit direction to the block, lowered by the lift. A zero offset aims
// straight down.
Geometry::Vector3 PickUpAim(const Geometry::Vector3& toBlock, float lift = PickerLift());

}  // namespace AI
