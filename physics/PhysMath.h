#pragma once
// Inline arithmetic on the shared Geometry types for the physics' inner loops. The contact
// solver and the box test run these per contact point, so they stay in the header where the
// compiler can fold them; everything else uses the Geometry functions.
#include <cmath>

#include "util/GeometryMatrix.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace Physics {

using Geometry::Matrix3x3;
using Geometry::Quaternion;
using Geometry::Vector3;

inline Vector3 Plus(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 Minus(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 Times(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
// a + b * s
inline Vector3 PlusScaled(const Vector3& a, const Vector3& b, float s) {
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}
inline float Dot3(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 Cross3(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSq3(const Vector3& a) {
    return Dot3(a, a);
}
inline bool IsZero3(const Vector3& a) {
    return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f;
}

inline bool IsFinite3(const Vector3& a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
inline bool IsFiniteQuat(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// m * v
inline Vector3 MatVec(const Matrix3x3& m, const Vector3& v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
            m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

// The direction of v scaled to the given length; v must not be the zero vector.
inline Vector3 WithLength(const Vector3& v, float length) {
    return Times(v, length / std::sqrt(LengthSq3(v)));
}

}  // namespace Physics
