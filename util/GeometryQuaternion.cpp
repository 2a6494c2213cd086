/*
 * Quaternion helpers in (w, x, y, z) order. They normalise, build rotations from axis and angle,
 * Euler angles, two directions or a rotation matrix, compose rotations with the Hamilton product,
 * rotate vectors, and convert to a row-stored 3x3 matrix. QuaternionToMatrix normalises a copy
 * with QuatNormalize, so a zero quaternion throws ZeroDivide. TryQuatNormalize checks the length
 * first and returns false instead of throwing.
 */
#include "util/GeometryQuaternion.h"

#include <cmath>

namespace Geometry {

namespace {

float QuatLength(const Quaternion& q) {
    return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
}

// Below this squared length of a + b (unit vectors) the two directions count as opposite: the
// half-way vector would be mostly rounding noise. It stands for less than 0.001 rad.
constexpr float kOppositeSumLengthSquared = 1e-6f;

// A unit axis perpendicular to the unit vector a, as near the up axis as possible; for a pointing
// up or down, the x axis.
Vector3 PerpendicularNearestUp(const Vector3& a) {
    // Up minus a's share of it leaves the part of up perpendicular to a, since that share is a.y;
    // for a pointing straight up or down the part is near zero, so the x axis is used instead.
    Vector3 axis = Subtract({0.0f, 1.0f, 0.0f}, Scale(a, a.y));
    if (LengthSquared(axis) < kOppositeSumLengthSquared) {
        axis = Subtract({1.0f, 0.0f, 0.0f}, Scale(a, a.x));
    }
    Normalize(axis);
    return axis;
}

}  // namespace

void QuatNormalize(Quaternion& q) {
    const float length = QuatLength(q);
    // Only an all-zero quaternion has length 0; it throws rather than dividing.
    if (length <= 0.0f) throw ZeroDivide();
    q = {q.w / length, q.x / length, q.y / length, q.z / length};
}

bool TryQuatNormalize(Quaternion& q) {
    const float length = QuatLength(q);
    // Checked first so that QuatNormalize's throw is never reached; an infinite or NaN length
    // returns false and leaves q untouched.
    if (!std::isfinite(length) || length <= 0.0f) return false;
    QuatNormalize(q);
    return true;
}

bool QuatIsNearlyIdentity(const Quaternion& q) {
    constexpr float kTolerance = 0.001f;
    return std::fabs(q.w - 1.0f) <= kTolerance && std::fabs(q.x) <= kTolerance &&
           std::fabs(q.y) <= kTolerance && std::fabs(q.z) <= kTolerance;
}

Quaternion QuatFromAxisAngle(const Vector3& axis, float angle) {
    // The axis is used as given and must have unit length for a unit result; angle pi about (0, 0,
    // 1) gives (0, 0, 0, 1).
    const float s = std::sin(angle / 2.0f);
    return {std::cos(angle / 2.0f), axis.x * s, axis.y * s, axis.z * s};
}

Quaternion QuaternionFromEuler(float a0, float a1, float a2) {
    const float c0 = std::cos(a0 / 2.0f), s0 = std::sin(a0 / 2.0f);
    const float c1 = std::cos(a1 / 2.0f), s1 = std::sin(a1 / 2.0f);
    const float c2 = std::cos(a2 / 2.0f), s2 = std::sin(a2 / 2.0f);
    // Equal to the product qz(a2) * qy(a1) * qx(a0), so the x rotation is applied first; with two
    // angles at zero it reduces to a single axis-angle rotation.
    return {c0 * c1 * c2 + s0 * s1 * s2, s0 * c1 * c2 - c0 * s1 * s2, c0 * s1 * c2 + s0 * c1 * s2,
            c0 * c1 * s2 - s0 * s1 * c2};
}

Quaternion QuatMultiply(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Vector3 QuatRotateVector(const Quaternion& q, const Vector3& v) {
    const Quaternion conjugate{q.w, -q.x, -q.y, -q.z};
    // Computes q v q* with v as a pure quaternion; q must have unit length for v to keep its
    // length.
    const Quaternion r = QuatMultiply(QuatMultiply(q, {0.0f, v.x, v.y, v.z}), conjugate);
    return {r.x, r.y, r.z};
}

Quaternion QuatFromTwoVectors(const Vector3& a, const Vector3& b) {
    Vector3 from = a;
    Vector3 to = b;
    // A direction that cannot be normalised gives the identity.
    if (!TryNormalize(from) || !TryNormalize(to)) return IdentityQuaternion;
    const Vector3 sum = Add(from, to);
    // For opposite directions any perpendicular axis works; the result is a half turn, w = 0, with
    // that axis as the vector part.
    if (LengthSquared(sum) < kOppositeSumLengthSquared) {
        const Vector3 axis = PerpendicularNearestUp(from);
        return {0.0f, axis.x, axis.y, axis.z};
    }
    // h bisects the angle, so (from·h, from×h) holds the cosine and sine of half of it: from (1,
    // 0, 0) to (0, 1, 0), h is (0.707, 0.707, 0) and the result is (0.707, 0, 0, 0.707), a quarter
    // turn about z.
    const Vector3 half = Normalized(sum);
    const Vector3 c = Cross(from, half);
    return {std::fabs(Dot(from, half)), c.x, c.y, c.z};
}

Matrix3x3 QuaternionToMatrix(const Quaternion& rotation) {
    Quaternion q = rotation;
    QuatNormalize(q);
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    // A copy is normalised, so a scaled quaternion gives the same matrix and the argument is left
    // unchanged.
    return Matrix3x3(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y,
                     2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x,
                     2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y);
}

Quaternion QuaternionFromMatrix(const Matrix3x3& matrix) {
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // Each branch divides by s built from the largest of w, x, y and z, which keeps s away from
    // zero; the identity has trace 3, so s = 4 and w = 1.
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);  // 4w
        return {0.25f * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s,
                (m[1][0] - m[0][1]) / s};
    }
    if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);  // 4x
        return {(m[2][1] - m[1][2]) / s, 0.25f * s, (m[0][1] + m[1][0]) / s,
                (m[0][2] + m[2][0]) / s};
    }
    if (m[1][1] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);  // 4y
        return {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25f * s,
                (m[1][2] + m[2][1]) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);  // 4z
    return {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s};
}

Quaternion QuaternionFromMatrix(const Matrix4x4& m) {
    // Only the upper 3x3 is read; the translation and the bottom row are ignored.
    return QuaternionFromMatrix(Matrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1],
                                          m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]));
}

}  // namespace Geometry
