/*
 * Covers the free vector functions: component arithmetic, dot and cross products, lengths,
 * normalisation that throws ZeroDivide on zero next to Try forms that return false instead, and
 * rounding to halves. The tests record behaviour that does not follow from the names, such as
 * Vector3Scale dividing and Lerp giving its first argument at t = 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/util/GeometryTestSupport.h"
#include "util/GeometryVector.h"

using namespace Geometry;

namespace {

TEST(GeometryVector, ArithmeticFollowsTheComponentRules) {
    const Vector3 a{1, 2, 3};
    const Vector3 b{4, -5, 6};
    EXPECT_TRUE(Equal(Add(a, b), {5, -3, 9}));
    EXPECT_TRUE(Equal(Subtract(a, b), {-3, 7, -3}));
    EXPECT_TRUE(Equal(Scale(a, 2), {2, 4, 6}));
    EXPECT_TRUE(Equal(Vector3Scale(a, 2), {0.5f, 1, 1.5f}));  // divides
    EXPECT_TRUE(Equal(NegateVector3(a), {-1, -2, -3}));
    EXPECT_TRUE(Equal(MultiplyElements(a, b), {4, -10, 18}));
    EXPECT_TRUE(Equal(AbsCopy(b), {4, 5, 6}));
    EXPECT_TRUE(Equal(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}));
    EXPECT_EQ(Dot(a, b), 12.0f);
    EXPECT_EQ(LengthSquared(a), 14.0f);
    EXPECT_EQ(Length({3, 4, 0}), 5.0f);
    // NotEqual is exact: a difference of 0.0001 in z counts.
    EXPECT_TRUE(NotEqual(a, {1, 2, 3.0001f}));
    EXPECT_FALSE(NotEqual(a, a));
    // Lerp runs from b at t = 0 to a at t = 1.
    EXPECT_TRUE(Equal(Lerp(a, b, 0), b));
    EXPECT_TRUE(Equal(Lerp(a, b, 1), a));
    // Lerp(a, b, t) = b + t(a - b): from (4, 8, 2) a quarter of the way to zero gives (3, 6, 1.5).
    EXPECT_TRUE(Equal(Lerp({0, 0, 0}, {4, 8, 2}, 0.25f), {3, 6, 1.5f}));

    const Vector2 p{3, 4};
    EXPECT_EQ(Dot2(p, {1, 2}), 11.0f);
    const Vector2 d = Vector2Subtract(p, {1, 1});
    EXPECT_EQ(d.x, 2.0f);
    EXPECT_EQ(d.y, 3.0f);
    EXPECT_EQ(Vector2Scale(p, 2).y, 8.0f);
    // (1,2,3,4) + (1,1,1,1) - (0,0,0,1) = (2,3,4,4), and Vector4Op with 2 multiplies, giving x 4
    // and w 8.
    const Vector4 q =
        Vector4Op(Vector4Subtract(Vector4Add({1, 2, 3, 4}, {1, 1, 1, 1}), {0, 0, 0, 1}), 2);
    EXPECT_EQ(q.x, 4.0f);
    EXPECT_EQ(q.w, 8.0f);
}

TEST(GeometryVector, NormalizeDividesByLengthAndThrowsForZero) {
    Vector3 v{0, 3, 4};
    Normalize(v);
    EXPECT_TRUE(VectorNear(v, {0, 0.6f, 0.8f}));
    EXPECT_TRUE(VectorNear(Normalized({0, 0, -7}), {0, 0, -1}));

    Vector3 zero = ZeroVector;
    EXPECT_THROW(Normalize(zero), ZeroDivide);
    EXPECT_THROW(Normalized(ZeroVector), ZeroDivide);
    Vector2 zero2{};
    EXPECT_THROW(Vector2Normalize(zero2), ZeroDivide);
}

struct TryNormalizeCase {
    Vector3 input;
    bool ok;
};

// The Try form refuses zero, a vector whose squared length underflows to zero, NaN and infinity,
// and leaves a refused vector's bytes untouched, checked with memcmp because NaN never equals
// itself. 1e-10 still normalises, since its square 1e-20 is well within float range.
TEST(GeometryVector, TryNormalizeRefusesUnusableVectorsWithoutThrowing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TryNormalizeCase cases[] = {
        {{0, 0, 0}, false},   {{1e-30f, 0, 0}, false},  // length squared underflows to 0
        {{nan, 0, 0}, false}, {{inf, 1, 0}, false},    {{0, -2, 0}, true}, {{1e-10f, 0, 0}, true},
    };
    for (const auto& c : cases) {
        Vector3 v = c.input;
        bool ok = true;
        EXPECT_NO_THROW(ok = TryNormalize(v));
        EXPECT_EQ(ok, c.ok) << testing::PrintToString(c.input);
        if (c.ok) {
            EXPECT_NEAR(Length(v), 1.0f, kNear);
        } else {
            EXPECT_EQ(std::memcmp(&v, &c.input, sizeof v), 0) << "changed though refused";
        }
    }
    Vector2 zero2{};
    EXPECT_FALSE(TryVector2Normalize(zero2));
    Vector2 v2{0, -5};
    ASSERT_TRUE(TryVector2Normalize(v2));
    EXPECT_EQ(v2.y, -1.0f);
}

TEST(GeometryVector, RoundToHalfSnapsMagnitudesToHalves) {
    const struct {
        Vector3 input, expected;
    } cases[] = {
        {{0.24f, 0.25f, 1.74f}, {0, 0.5f, 1.5f}},
        {{-0.3f, 0, 0}, {0.5f, 0, 0}},
        {{-1.75f, 2.0f, -0.74f}, {2.0f, 2.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Equal(RoundToHalf(c.input), c.expected)) << testing::PrintToString(c.input);
        Vector3 inPlace = c.input;
        RoundToHalfB(inPlace);
        EXPECT_TRUE(Equal(inPlace, c.expected));
    }
}

}  // namespace
