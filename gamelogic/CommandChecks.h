#pragma once
// Commands reach the logic from views it does not control: network clients
// and bots as well as the local player. Every value they carry is checked
// here before the game rules see it.
#include <functional>

#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace GameLogicView {
namespace CommandChecks {

bool IsFinite(const Geometry::Vector3& v);
bool IsFinite(const Geometry::Quaternion& q);

// A movement input: false when not finite. Only x and z drive a player: when
// (x, z) is longer than the longest allowed (1, a person's full speed) it is
// cut to that length. The zero vector stops.
bool CheckMove(Geometry::Vector3& move, double longest = 1.0);
// An aim or view direction: false when not finite or of no length; otherwise
// normalised.
bool CheckDirection(Geometry::Vector3& direction);
// An orientation: false when not finite or of no length; otherwise normalised.
bool CheckOrientation(Geometry::Quaternion& orientation);
// A position or another plain vector: false when not finite.
bool CheckVector(const Geometry::Vector3& position);

// Runs one event handler's work. A Geometry::ZeroDivide that escapes it is
// caught and logged as "<handlerName>: ..."; the event is then dropped.
void RunGuarded(const char* handlerName, const std::function<void()>& work);

}  // namespace CommandChecks
}  // namespace GameLogicView
