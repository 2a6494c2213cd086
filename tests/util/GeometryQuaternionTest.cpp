/*
 * Pins down the quaternion conventions: right-handed axis-angle rotation, Euler angles applied
 * about x, then y, then z, products that apply the right factor first, and conversion to and from
 * matrices. Results are compared with SameRotation, which accepts either sign of a quaternion,
 * since q and -q turn vectors alike. The construction from two vectors is checked most heavily,
 * including parallel, zero-length and opposite inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/util/GeometryTestSupport.h"
#include "util/GeometryQuaternion.h"

using namespace Geometry;

namespace {

constexpr float kPi = 3.14159265358979f;
const Vector3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Rotations that reach every branch of the matrix-to-quaternion conversion.
const Quaternion kRotations[] = {
    IdentityQuaternion,
    QuatFromAxisAngle(kX, 0.3f),
    QuatFromAxisAngle(kX, kPi),
    QuatFromAxisAngle(kY, kPi),
    QuatFromAxisAngle(kZ, kPi),
    QuatFromAxisAngle(Normalized({1, 2, 3}), 2.5f),
    QuatFromAxisAngle(Normalized({-1, 0.2f, 0.1f}), 3.0f),
    QuatFromAxisAngle(Normalized({0.1f, -1, 0.3f}), -3.0f),
    QuatFromAxisAngle(Normalized({0.2f, 0.1f, 1}), 2.9f),
};

// A quarter turn about each axis moves the next axis in x, y, z order onto the one after it and
// the previous one onto a negative axis; the quaternion and its matrix must agree.
TEST(GeometryQuaternion, AxisAngleTurnsTheAxesRightHanded) {
    const struct {
        Vector3 axis;
        Vector3 input, expected;
    } cases[] = {
        {kZ, kX, kY},         {kZ, kY, {-1, 0, 0}}, {kX, kY, kZ},
        {kX, kZ, {0, -1, 0}}, {kY, kZ, kX},         {kY, kX, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        const Quaternion q = QuatFromAxisAngle(c.axis, kPi / 2);
        EXPECT_TRUE(VectorNear(QuatRotateVector(q, c.input), c.expected));
        EXPECT_TRUE(VectorNear(TransformVector3x3(QuaternionToMatrix(q), c.input), c.expected));
    }
}

// The combined case builds Z * (Y * X), so with the right factor applied first x turns first and z
// last.
TEST(GeometryQuaternion, EulerAnglesComposeAboutXThenYThenZ) {
    // A tolerance of 0 demands an exact match.
    EXPECT_TRUE(SameRotation(QuaternionFromEuler(0, 0, 0), IdentityQuaternion, 0));
    EXPECT_TRUE(SameRotation(QuaternionFromEuler(0.7f, 0, 0), QuatFromAxisAngle(kX, 0.7f)));
    EXPECT_TRUE(SameRotation(QuaternionFromEuler(0, 0.7f, 0), QuatFromAxisAngle(kY, 0.7f)));
    EXPECT_TRUE(SameRotation(QuaternionFromEuler(0, 0, 0.7f), QuatFromAxisAngle(kZ, 0.7f)));
    const Quaternion combined =
        QuatMultiply(QuatFromAxisAngle(kZ, 0.3f),
                     QuatMultiply(QuatFromAxisAngle(kY, -1.1f), QuatFromAxisAngle(kX, 0.5f)));
    EXPECT_TRUE(SameRotation(QuaternionFromEuler(0.5f, -1.1f, 0.3f), combined));
}

// Rotating by a * b equals rotating by b and then by a.
TEST(GeometryQuaternion, ProductAppliesTheRightFactorFirst) {
    const Quaternion a = QuatFromAxisAngle(kZ, kPi / 2);
    const Quaternion b = QuatFromAxisAngle(kX, kPi / 2);
    const Vector3 v{0.3f, -2, 5};
    EXPECT_TRUE(VectorNear(QuatRotateVector(QuatMultiply(a, b), v),
                           QuatRotateVector(a, QuatRotateVector(b, v))));
}

// Each rotation goes to a 3x3 matrix and back, then again through the upper block of a 4x4 whose
// last column holds a translation.
TEST(GeometryQuaternion, MatrixRoundTripKeepsTheRotation) {
    for (const Quaternion& q : kRotations) {
        const Matrix3x3 m = QuaternionToMatrix(q);
        EXPECT_TRUE(SameRotation(QuaternionFromMatrix(m), q));
        Matrix4x4 transform;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) transform.m[i][j] = m.m[i][j];
        transform.m[0][3] = 9;  // a translation does not disturb the rotation
        EXPECT_TRUE(SameRotation(QuaternionFromMatrix(transform), q));
    }
}

// Doubling every component gives the same matrix, so the quaternion is normalised before
// conversion. QuatNormalize throws on zero while TryQuatNormalize returns false, and (0, 0, 3, 0)
// normalises to unit y.
TEST(GeometryQuaternion, ToMatrixNormalisesFirstAndRefusesZero) {
    const Quaternion q = QuatFromAxisAngle(Normalized({1, 1, 0}), 1.0f);
    const Quaternion doubled{2 * q.w, 2 * q.x, 2 * q.y, 2 * q.z};
    const Matrix3x3 a = QuaternionToMatrix(q);
    const Matrix3x3 b = QuaternionToMatrix(doubled);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], kNear);
    EXPECT_THROW(QuaternionToMatrix({0, 0, 0, 0}), ZeroDivide);

    Quaternion zero{0, 0, 0, 0};
    EXPECT_THROW(QuatNormalize(zero), ZeroDivide);
    EXPECT_FALSE(TryQuatNormalize(zero));
    Quaternion scaled{0, 0, 3, 0};
    ASSERT_TRUE(TryQuatNormalize(scaled));
    EXPECT_EQ(scaled.y, 1.0f);
}

TEST(GeometryQuaternion, NearlyIdentityAllowsAThousandthPerComponent) {
    EXPECT_TRUE(QuatIsNearlyIdentity(IdentityQuaternion));
    EXPECT_TRUE(QuatIsNearlyIdentity({0.9995f, 0.0009f, -0.0009f, 0}));
    EXPECT_FALSE(QuatIsNearlyIdentity({1, 0.0011f, 0, 0}));
    EXPECT_FALSE(QuatIsNearlyIdentity({0.998f, 0, 0, 0}));
    EXPECT_FALSE(QuatIsNearlyIdentity({-1, 0, 0, 0}));
}

TEST(GeometryQuaternion, FromTwoVectorsTurnsTheFirstOntoTheSecond) {
    const float h = std::sqrt(0.5f);
    // Turning z onto y is a quarter turn about -x: w = cos 45° and x = -sin 45°.
    EXPECT_TRUE(SameRotation(QuatFromTwoVectors(kZ, kY), {h, -h, 0, 0}));
    EXPECT_TRUE(SameRotation(QuatFromTwoVectors(kX, kX), IdentityQuaternion, 0));
    EXPECT_TRUE(SameRotation(QuatFromTwoVectors({2, 0, 0}, {5, 0, 0}), IdentityQuaternion, 0));
    EXPECT_TRUE(SameRotation(QuatFromTwoVectors(ZeroVector, kX), IdentityQuaternion, 0));
    EXPECT_TRUE(SameRotation(QuatFromTwoVectors(kX, ZeroVector), IdentityQuaternion, 0));

    const Vector3 pairs[][2] = {
        {kX, {0, 0, 3}},
        {{1, 2, 3}, {-3, 0.5f, 1}},
        {{0, -1, 0}, {0.1f, 1, 0}},
        // Opposite and nearly opposite directions turn half way round.
        {kX, {-1, 0, 0}},
        {{0, 0, 2}, {0, 0, -5}},
        {kY, {0, -1, 0}},
        {{1, 2, 3}, {-1, -2, -3}},
        {kX, {-1, 1e-4f, 0}},
    };
    // Every result must be a unit quaternion that turns the normalised first vector onto the
    // normalised second, within 2e-4.
    for (const auto& pair : pairs) {
        const Quaternion q = QuatFromTwoVectors(pair[0], pair[1]);
        EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, kNear);
        EXPECT_TRUE(
            VectorNear(QuatRotateVector(q, Normalized(pair[0])), Normalized(pair[1]), 2e-4f))
            << testing::PrintToString(pair[0]) << " onto " << testing::PrintToString(pair[1]);
    }
}

// An exactly opposite pair does not fix the axis; for horizontal directions the turn is about y,
// so y stays where it is. PerpendicularAxis(-z, z) likewise gives a half turn about y.
TEST(GeometryQuaternion, OppositeHorizontalDirectionsTurnAboutTheUpAxis) {
    // A figure turned from facing +x to facing -x must stay upright.
    const Quaternion q = QuatFromTwoVectors(kX, {-1, 0, 0});
    EXPECT_TRUE(VectorNear(QuatRotateVector(q, kY), kY));
    EXPECT_TRUE(SameRotation(PerpendicularAxis({0, 0, -1}, kZ), QuatFromAxisAngle(kY, kPi)));
}

}  // namespace
