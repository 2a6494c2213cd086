/*
 * Checks the matrix layout and the helpers that build transforms: matrices are stored row by row
 * and applied to column vectors, and a product applies its right factor first, so a composed
 * transform scales, then rotates, then moves. Points go through TransformPoint, which divides by
 * w, as the projective case shows. Tolerances and vector comparisons come from the shared test
 * support header, and rotations are built from quaternions so each matrix can be checked against
 * the quaternion code.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/util/GeometryTestSupport.h"
#include "util/GeometryMatrix.h"
#include "util/GeometryTransform.h"

using namespace Geometry;

namespace {

constexpr float kPi = 3.14159265358979f;

// Compares all sixteen entries within kNear and names the row and column of any that differ.
void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], kNear) << i << "," << j;
}

// Data() is the flat row-major array, so index 1 is row 0, column 1, and a translation sits at
// indices 3, 7 and 11, the last column. Applying the matrix to unit x picks out the first column:
// 1, 5, 9, 13.
TEST(GeometryMatrix, StoredRowByRowAndAppliedToColumnVectors) {
    const Matrix4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m.Data()[1], 2.0f);
    EXPECT_EQ(m.m[1][0], 5.0f);
    const Vector4 r = m.TransformVector4({1, 0, 0, 0});
    EXPECT_EQ(r.x, 1.0f);  // the first column
    EXPECT_EQ(r.y, 5.0f);
    EXPECT_EQ(r.w, 13.0f);
    EXPECT_EQ(m.Transpose().m[0][1], 5.0f);
    EXPECT_EQ(Matrix4x4::Transpose(m).m[3][0], 4.0f);

    const Matrix4x4 t = Matrix4x4::MakeTranslation({1, 2, 3});
    EXPECT_EQ(t.Data()[3], 1.0f);
    EXPECT_EQ(t.Data()[7], 2.0f);
    EXPECT_EQ(t.Data()[11], 3.0f);
    EXPECT_TRUE(Equal(TransformPoint(t, {1, 1, 1}), {2, 3, 4}));
    EXPECT_TRUE(Equal(TransformPoint(Matrix4x4::MakeScale({2, 3, 4}), {1, 1, 1}), {2, 3, 4}));
    // Only w is scaled, so TransformPoint divides by w = 2 and (2, 4, 6) becomes (1, 2, 3).
    const Matrix4x4 projective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    EXPECT_TRUE(Equal(TransformPoint(projective, {2, 4, 6}), {1, 2, 3}));

    const Matrix3x3 small(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_TRUE(Equal(TransformVector3x3(small, {1, 0, 0}), {1, 4, 7}));
    EXPECT_EQ(small.Transpose().m[2][0], 3.0f);
    const Matrix3x3 product = Matrix3x3::Multiply(small, Matrix3x3::Identity());
    EXPECT_EQ(product.m[2][1], 8.0f);
}

// Multiply(move, scale) scales first: (1,1,1) to (2,2,2) to (12,2,2). scale.Multiply(move) moves
// first: (11,1,1) to (22,2,2).
TEST(GeometryMatrix, ProductAppliesTheRightFactorFirst) {
    const Matrix4x4 move = Matrix4x4::MakeTranslation({10, 0, 0});
    const Matrix4x4 scale = Matrix4x4::MakeScale({2, 2, 2});
    EXPECT_TRUE(Equal(TransformPoint(Matrix4x4::Multiply(move, scale), {1, 1, 1}), {12, 2, 2}));
    EXPECT_TRUE(Equal(TransformPoint(scale.Multiply(move), {1, 1, 1}), {22, 2, 2}));
}

// With unit scale the upper block is a pure rotation, and InverseRotation gives its transpose with
// no translation left, so applying it after the rotation returns the original direction.
TEST(GeometryMatrix, InverseRotationUndoesTheRotationAndDropsTheTranslation) {
    const Quaternion q = QuatFromAxisAngle(Normalized({1, -2, 0.5f}), 1.2f);
    const Matrix4x4 transform = ComposeTransformB({1, 1, 1}, q, {5, 6, 7});
    const Matrix4x4 inverse = transform.InverseRotation();
    ExpectMatrixNear(inverse, ComposeTransform(q).Transpose());
    EXPECT_EQ(inverse.m[3][0], 0.0f);
    EXPECT_EQ(inverse.m[3][3], 1.0f);
    const Vector3 direction{0.3f, 0.4f, -2};
    EXPECT_TRUE(VectorNear(TransformPoint(inverse, TransformPoint(ComposeTransform(q), direction)),
                           direction));
}

// At a quarter turn row 0 is (cos, sin) = (0, 1) and row 1 is (-sin, cos) = (-1, 0).
TEST(GeometryMatrix, RotationMatrix2DRowsAreCosSinThenMinusSinCos) {
    const Matrix4x4 r = RotationMatrix2D(kPi / 2);
    ExpectMatrixNear(r, Matrix4x4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

// Both argument orders of ComposeTransformB build the same matrix, and each point is checked
// against scaling, rotating and moving done by hand.
TEST(GeometryTransform, ComposeScalesThenRotatesThenMoves) {
    const Quaternion q = QuatFromAxisAngle({0, 1, 0}, kPi / 2);
    const Vector3 scale{2, 3, 4};
    const Vector3 move{10, 20, 30};
    const Matrix4x4 world = ComposeTransformB(scale, q, move);
    ExpectMatrixNear(ComposeTransformB(q, scale, move), world);
    const Vector3 points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 2, 0.5f}};
    for (const Vector3& p : points) {
        const Vector3 expected = Add(QuatRotateVector(q, MultiplyElements(p, scale)), move);
        EXPECT_TRUE(VectorNear(TransformPoint(world, p), expected));
    }
}

// A rotation within a thousandth of identity in each component is left out entirely, so the result
// equals a plain translation exactly, with no tolerance.
TEST(GeometryTransform, ComposeLeavesOutANearlyIdentityRotation) {
    const Matrix4x4 world = ComposeTransformB({1, 1, 1}, {1, 0.0005f, 0, 0}, {1, 2, 3});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(world.m[i][j], Matrix4x4::MakeTranslation({1, 2, 3}).m[i][j]);
}

// Starting from all zeros shows ComposeTransform writes every entry: the upper 3x3 is
// QuaternionToMatrix and the rest is identity. A zero quaternion cannot be normalised and throws
// ZeroDivide.
TEST(GeometryTransform, ComposeTransformKeepsTheRotationInTheUpperBlock) {
    const Quaternion q = QuatFromAxisAngle({0, 0, 1}, 0.8f);
    Matrix4x4 out(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ComposeTransform(out, q);
    const Matrix3x3 rotation = QuaternionToMatrix(q);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(out.m[i][j], rotation.m[i][j]);
        EXPECT_EQ(out.m[i][3], 0.0f);
        EXPECT_EQ(out.m[3][i], 0.0f);
    }
    EXPECT_EQ(out.m[3][3], 1.0f);
    EXPECT_THROW(ComposeTransform(Quaternion{0, 0, 0, 0}), ZeroDivide);
}

}  // namespace
