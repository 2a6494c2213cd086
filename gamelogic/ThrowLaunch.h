#pragma once
// How a throw leaves the hand: the speed and the lift the logic gives every
// throw. Bots aim with these, so that they aim with the throw they really get.
#include "util/GeometryVector.h"

namespace GameLogicView {

// [LOGIC] ThrowSpeed: the speed of a thrown block as it leaves the hand.
float ThrowSpeed();

// [LOGIC] ThrowAngle in radians: how far a throw is raised above its aim.
float ThrowAngle();

// The push along the throw that spins a block of the extents as it leaves
// (given at its back lower edge, so it speeds the block up too).
float ThrowSpinPush(const Geometry::Vector3& extents);

// The direction of a throw: the aim raised by ThrowAngle. A vertical aim has
// nothing to be raised from and is thrown as it is; an aim of no length gives
// no direction (false).
bool ThrowDirection(const Geometry::Vector3& aim, Geometry::Vector3& direction);

// A throw whose direction points down leaves from ahead of the block and
// tips forward: the start moves along the block's half depth (its forward
// half extent, turned with it) and the direction leans along it, not yet
// normalized again.
void TipDownThrow(const Geometry::Vector3& halfDepth, Geometry::Vector3& start,
                  Geometry::Vector3& direction);

}  // namespace GameLogicView
