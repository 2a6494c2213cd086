#include <gtest/gtest.h>

#include "tests/util/GeometryTestSupport.h"
#include "util/GeometryShapes.h"

using namespace Geometry;

namespace {

TEST(GeometryShapes, TriangleNormalAndPlane) {
    // cross(p1 - p2, p0 - p2)
    EXPECT_TRUE(VectorNear(TriangleNormal({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), {0, -1, 0}));
    EXPECT_TRUE(VectorNear(TriangleNormal({0, 0, 5}, {1, 0, 5}, {0, 2, 5}), {0, 0, -1}));
    // Degenerate triangles give the zero vector instead of throwing.
    EXPECT_TRUE(Equal(TriangleNormal({1, 1, 1}, {2, 2, 2}, {3, 3, 3}), ZeroVector));
    EXPECT_TRUE(Equal(TriangleNormal({1, 1, 1}, {1, 1, 1}, {1, 1, 1}), ZeroVector));

    const Vector4 plane = PlaneFromPoints({0, 0, 5}, {1, 0, 5}, {0, 2, 5});
    EXPECT_NEAR(plane.z, -1.0f, kNear);
    EXPECT_NEAR(plane.w, 5.0f, kNear);
}

TEST(GeometryShapes, RaySphereCountsMissTouchAndCrossing) {
    const struct {
        Vector3 origin, direction;
        int expected;
    } cases[] = {
        {{-5, 2, 0}, {1, 0, 0}, 0},  // passes above
        {{-5, 1, 0}, {1, 0, 0}, 1},  // touches the top
        {{-5, 0, 0}, {1, 0, 0}, 2},  // through the centre
        {{0, 0, 0}, {0, 0, 3}, 2},   // from inside
        {{5, 0, 0}, {1, 0, 0}, 2},   // the line, not the ray, counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RaySphereIntersections(c.origin, c.direction, ZeroVector, 1.0f), c.expected)
            << testing::PrintToString(c.origin);
    }
}

}  // namespace
