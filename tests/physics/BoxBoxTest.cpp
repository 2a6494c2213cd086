// The box test: separation with tolerance, normals, contact points and depths.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/BoxBox.h"

namespace {

using Geometry::Quaternion;
using Geometry::Vector3;
using Physics::BoxBox;
using Physics::BoxShape;
using Physics::PhysContact;

BoxShape Box(const Vector3& centre, const Vector3& half, const Quaternion& q = {}) {
    BoxShape box;
    box.halfExtents = half;
    box.SetTransform(centre, q);
    box.positionCopy = centre;
    return box;
}

void ExpectVector(const Vector3& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(BoxBox, ToleranceDecidesWhetherAGapTouches) {
    struct Case {
        float ax, bx, tolerance;
        bool touch;
        float normalX;
    };
    // Unit boxes (half-extents 1) 0.05 apart. The gap counts on whichever side a lies.
    const Case cases[] = {
        {2.05f, 0.0f, 0.1f, true, 1.0f},  {2.05f, 0.0f, 0.02f, false, 0},
        {0.0f, 2.05f, 0.1f, true, -1.0f}, {0.0f, 2.05f, 0.02f, false, 0},
        {1.95f, 0.0f, 0.0f, true, 1.0f},  {5.0f, 0.0f, 0.1f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << " " << c.bx << " " << c.tolerance);
        PhysContact contact;
        const BoxShape a = Box({c.ax, 0, 0}, {1, 1, 1});
        const BoxShape b = Box({c.bx, 0, 0}, {1, 1, 1});
        ASSERT_EQ(BoxBox(a, b, contact, true, c.tolerance), c.touch);
        if (!c.touch) continue;
        ExpectVector(contact.normal, c.normalX, 0, 0);
        EXPECT_NEAR(contact.depth, 2.0f - std::fabs(c.ax - c.bx), 1e-5f);
    }
}

TEST(BoxBox, BoxRestingOnALargerBox) {
    // A: half-extents 0.5, sunk 0.01 into the top face (y = 0) of B.
    const BoxShape a = Box({0, 0.49f, 0}, {0.5f, 0.5f, 0.5f});
    const BoxShape b = Box({0, -1, 0}, {3, 1, 3});
    PhysContact contact;
    ASSERT_TRUE(BoxBox(a, b, contact, true, 0.02f));
    ExpectVector(contact.normal, 0, 1, 0);
    // The reference point lies midway between the two faces, under A's centre.
    ExpectVector(contact.referencePoint, 0, -0.005f, 0);
    EXPECT_NEAR(contact.depth, 0.01f, 1e-5f);
    ExpectVector(contact.points[0].worldPoint, 0, -0.005f, 0);
    EXPECT_NEAR(contact.points[0].depth, 0.01f, 1e-5f);
    // The four corners of A's bottom face where they cross B's top, at 0.8 of the depth.
    ASSERT_EQ(contact.pointCount, 5u);
    int corners = 0;
    for (uint32_t i = 1; i < contact.pointCount; ++i) {
        const Physics::ContactPoint& p = contact.points[i];
        EXPECT_NEAR(std::fabs(p.worldPoint.x), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.worldPoint.z), 0.5f, 1e-5f);
        EXPECT_NEAR(p.worldPoint.y, 0.0f, 1e-5f);
        EXPECT_NEAR(p.depth, 0.008f, 1e-5f);
        ExpectVector(p.rA, p.worldPoint.x, p.worldPoint.y - 0.49f, p.worldPoint.z);
        ExpectVector(p.rB, p.worldPoint.x, p.worldPoint.y + 1.0f, p.worldPoint.z);
        corners |= (p.worldPoint.x > 0 ? 1 : 2) << (p.worldPoint.z > 0 ? 0 : 2);
    }
    EXPECT_EQ(corners, 15);

    // With B as A the normal turns round: it always points from the second box to the first.
    ASSERT_TRUE(BoxBox(b, a, contact, true, 0.02f));
    ExpectVector(contact.normal, 0, -1, 0);
}

TEST(BoxBox, EqualBoxesStackedGetAllFourCorners) {
    const BoxShape a = Box({0, 0.996f, 0}, {0.5f, 0.5f, 0.5f});
    const BoxShape b = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    PhysContact contact;
    ASSERT_TRUE(BoxBox(a, b, contact, true, 0.02f));
    ASSERT_EQ(contact.pointCount, 5u);
    float sumX = 0.0f;
    float sumZ = 0.0f;
    for (uint32_t i = 1; i < contact.pointCount; ++i) {
        sumX += contact.points[i].worldPoint.x;
        sumZ += contact.points[i].worldPoint.z;
    }
    // Symmetric support: no twist from the points themselves.
    EXPECT_NEAR(sumX, 0.0f, 1e-5f);
    EXPECT_NEAR(sumZ, 0.0f, 1e-5f);
}

TEST(BoxBox, ATurnedFaceIsHeldByFourWidePoints) {
    // Equal boxes, the upper turned 45 degrees about y: their faces overlap in an octagon whose
    // eight corners the clipping finds. Four of them are kept besides the reference point,
    // spread wide enough that the upper box's weight falls well inside them.
    const BoxShape a = Box({0, 0.995f, 0}, {0.5f, 0.5f, 0.5f},
                           Geometry::QuatFromAxisAngle({0, 1, 0}, 0.7853982f));
    const BoxShape b = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    PhysContact contact;
    ASSERT_TRUE(BoxBox(a, b, contact, true, 0.02f));
    ExpectVector(contact.normal, 0, 1, 0);
    ASSERT_EQ(contact.pointCount, 5u);
    // The quad's area (shoelace over the points in the order kept) against the octagon's.
    const Physics::ContactPoint* p = contact.points + 1;
    float twiceArea = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector3& u = p[i].worldPoint;
        const Vector3& v = p[(i + 1) % 4].worldPoint;
        EXPECT_NEAR(u.y, 0.4975f, 0.003f);  // between the two faces
        twiceArea += u.x * v.z - v.x * u.z;
    }
    // The unit square less four corners with legs 1 - 1/sqrt 2.
    const float leg = 1.0f - std::sqrt(0.5f);
    const float octagon = 1.0f - 2.0f * leg * leg;
    EXPECT_GT(std::fabs(twiceArea) * 0.5f, 0.6f * octagon);
    // A's centre lies inside the quad: every edge sees it on the same side.
    int positive = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3& u = p[i].worldPoint;
        const Vector3& v = p[(i + 1) % 4].worldPoint;
        const float side = (v.x - u.x) * (0.0f - u.z) - (v.z - u.z) * (0.0f - u.x);
        positive += side > 0.0f ? 1 : 0;
    }
    EXPECT_TRUE(positive == 0 || positive == 4) << positive;
}

TEST(BoxBox, CrossedEdgesMeetAtTheirClosestPoints) {
    // A turned 45 degrees about x (its lowest edge runs along x), B turned 45 degrees about z
    // (its top edge runs along z); the edges cross over the origin, 0.01 deep.
    const float r2 = std::sqrt(2.0f);
    const BoxShape a =
        Box({0, 2 * r2 - 0.01f, 0}, {1, 1, 1}, Geometry::QuatFromAxisAngle({1, 0, 0}, 0.7853982f));
    const BoxShape b =
        Box({0, 0, 0}, {1, 1, 1}, Geometry::QuatFromAxisAngle({0, 0, 1}, 0.7853982f));
    PhysContact contact;
    ASSERT_TRUE(BoxBox(a, b, contact, true, 0.02f));
    ExpectVector(contact.normal, 0, 1, 0, 1e-4f);
    ExpectVector(contact.referencePoint, 0, r2 - 0.005f, 0, 1e-4f);
    EXPECT_NEAR(contact.points[0].depth, 0.01f, 1e-4f);
}

TEST(BoxBox, NormalOnlyAndDepthAtTheStartOfTheStep) {
    const BoxShape a = Box({0, 0.49f, 0}, {0.5f, 0.5f, 0.5f});
    const BoxShape b = Box({0, -1, 0}, {3, 1, 3});
    PhysContact contact;
    contact.pointCount = 7;
    ASSERT_TRUE(BoxBox(a, b, contact, false, 0.02f));
    ExpectVector(contact.normal, 0, 1, 0);
    EXPECT_EQ(contact.pointCount, 0u);

    // A stood 0.02 higher when the step began: the contact reports the depth it had then.
    BoxShape moved = a;
    moved.positionCopy = {0, 0.51f, 0};
    ASSERT_TRUE(BoxBox(moved, b, contact, true, 0.02f));
    EXPECT_NEAR(contact.depth, -0.01f, 1e-5f);
    ASSERT_GT(contact.pointCount, 0u);
    for (uint32_t i = 0; i < contact.pointCount; ++i) {
        EXPECT_NEAR(contact.points[i].depth, -0.01f, 1e-5f);  // gaps keep their full size
    }
}

}  // namespace
