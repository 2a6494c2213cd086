#pragma once
// Rotation quaternions (w, x, y, z) and their conversions to and from rotation matrices.
#include "util/GeometryMatrix.h"
#include "util/GeometryVector.h"

namespace Geometry {

struct Quaternion {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;
};

inline constexpr Quaternion IdentityQuaternion{1.0f, 0.0f, 0.0f, 0.0f};

// Divide by the length in place; throw ZeroDivide when the length is 0 or less.
void QuatNormalize(Quaternion& q);
// Checked form for outside data: false, and q unchanged, when the length is not a finite number
// above 0.
bool TryQuatNormalize(Quaternion& q);

// True when each component differs from the identity's by at most 0.001.
bool QuatIsNearlyIdentity(const Quaternion& q);

// w = cos(angle/2), (x, y, z) = axis * sin(angle/2); the axis is used as given. Radians.
Quaternion QuatFromAxisAngle(const Vector3& axis, float angle);
// a0 about x, a1 about y, a2 about z; radians.
Quaternion QuaternionFromEuler(float a0, float a1, float a2);
// The Hamilton product a * b: b is applied first.
Quaternion QuatMultiply(const Quaternion& a, const Quaternion& b);
// The vector part of q * (0, v) * conjugate(q); q is used as given.
Vector3 QuatRotateVector(const Quaternion& q, const Vector3& v);

// The shortest rotation that turns direction a onto direction b. The identity when a or b is the
// zero vector. For opposite directions it is the half turn about the axis perpendicular to a that
// lies nearest the up axis (0, 1, 0), so that a turned figure stays upright.
Quaternion QuatFromTwoVectors(const Vector3& a, const Vector3& b);
// The same rotation under the name the views and bots use.
inline Quaternion PerpendicularAxis(const Vector3& a, const Vector3& b) {
    return QuatFromTwoVectors(a, b);
}

// The rotation matrix of q after normalising it (a zero quaternion throws ZeroDivide).
Matrix3x3 QuaternionToMatrix(const Quaternion& q);
// The quaternion of a rotation matrix, or of the upper 3x3 of a transform.
Quaternion QuaternionFromMatrix(const Matrix3x3& m);
Quaternion QuaternionFromMatrix(const Matrix4x4& m);

}  // namespace Geometry
