/*
 * Gives gtest readable printouts of vectors and quaternions and tolerance-based assertions for
 * comparing them, shared by the geometry tests. The PrintTo overloads sit in namespace Geometry so
 * gtest finds them through argument-dependent lookup when it prints failing values.
 */
#pragma once
// Printing and near-comparison of geometry values for the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "util/Geometry.h"

namespace Geometry {

inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}

}  // namespace Geometry

// Absolute tolerance applied to each component when no other is passed.
constexpr float kNear = 1e-5f;

// Each component is checked on its own rather than the distance between the vectors; returning an
// AssertionResult lets EXPECT_TRUE print both vectors on failure.
inline testing::AssertionResult VectorNear(const Geometry::Vector3& actual,
                                           const Geometry::Vector3& expected,
                                           float tolerance = kNear) {
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << testing::PrintToString(actual) << " is not near " << testing::PrintToString(expected);
}

// q and -q stand for the same rotation.
inline testing::AssertionResult SameRotation(const Geometry::Quaternion& actual,
                                             const Geometry::Quaternion& expected,
                                             float tolerance = kNear) {
    // The sign of the dot product picks whether expected or its negation is compared. For example,
    // actual (-1, 0, 0, 0) against identity gives dot -1, so it is compared with (-1, 0, 0, 0) and
    // passes.
    const float dot = actual.w * expected.w + actual.x * expected.x + actual.y * expected.y +
                      actual.z * expected.z;
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    if (std::fabs(actual.w - sign * expected.w) <= tolerance &&
        std::fabs(actual.x - sign * expected.x) <= tolerance &&
        std::fabs(actual.y - sign * expected.y) <= tolerance &&
        std::fabs(actual.z - sign * expected.z) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not the rotation "
                                       << testing::PrintToString(expected);
}
