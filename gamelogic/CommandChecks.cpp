/*
 * Checks the vectors and quaternions that commands carry, and runs handler work inside a catch for
 * Geometry::ZeroDivide. Each Check function returns false for input that is not finite. Some of
 * them also rescale the value in place before returning true. Lengths come from the LengthOf
 * helper in double precision and are narrowed back to float only when written. RunGuarded catches
 * ZeroDivide alone, so any other exception from the work still reaches the caller.
 */
#include "gamelogic/CommandChecks.h"

#include <cmath>

#include "util/HtmlLog.h"

namespace GameLogicView {
namespace CommandChecks {

namespace {
// Lengths are taken in double precision: the squares of large finite floats
// overflow a float, and those of tiny ones vanish in it.
double LengthOf(double x, double y, double z, double w = 0.0) {
    return std::sqrt(x * x + y * y + z * z + w * w);
}
}  // namespace

bool IsFinite(const Geometry::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Geometry::Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

bool CheckMove(Geometry::Vector3& move, double longest) {
    if (!IsFinite(move)) return false;
    // Only x and z drive a player; y is carried along unchanged.
    const double length = LengthOf(move.x, 0.0, move.z);
    // Worked example: move (3, 5, 4) with longest 1 has a horizontal length of 5, so x becomes 0.6
    // and z becomes 0.8, while y stays 5.
    if (length > longest) {
        move.x = static_cast<float>(move.x * longest / length);
        move.z = static_cast<float>(move.z * longest / length);
    }
    return true;
}

bool CheckDirection(Geometry::Vector3& direction) {
    if (!IsFinite(direction)) return false;
    const double length = LengthOf(direction.x, direction.y, direction.z);
    // The input is already known to be finite and its squares cannot overflow or vanish in double,
    // so this test rejects only the all-zero vector.
    if (!(length > 0.0)) return false;
    // For example, (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    direction.x = static_cast<float>(direction.x / length);
    direction.y = static_cast<float>(direction.y / length);
    direction.z = static_cast<float>(direction.z / length);
    return true;
}

bool CheckOrientation(Geometry::Quaternion& orientation) {
    if (!IsFinite(orientation)) return false;
    // All four components count, w included: (w 2, x 0, y 0, z 0) becomes (1, 0, 0, 0).
    const double length = LengthOf(orientation.x, orientation.y, orientation.z, orientation.w);
    if (!(length > 0.0)) return false;
    orientation.w = static_cast<float>(orientation.w / length);
    orientation.x = static_cast<float>(orientation.x / length);
    orientation.y = static_cast<float>(orientation.y / length);
    orientation.z = static_cast<float>(orientation.z / length);
    return true;
}

bool CheckVector(const Geometry::Vector3& position) {
    return IsFinite(position);
}

void RunGuarded(const char* handlerName, const std::function<void()>& work) {
    try {
        work();
    } catch (const Geometry::ZeroDivide&) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "%s: a zero-length vector was normalised; the event is dropped",
                                handlerName);
    }
}

}  // namespace CommandChecks
}  // namespace GameLogicView
