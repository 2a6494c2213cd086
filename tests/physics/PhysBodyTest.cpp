// Bodies: mass and inertia, the force model, setters and their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/PhysBody.h"
#include "tests/physics/PhysTestUtil.h"

namespace {

using Geometry::Quaternion;
using Geometry::Vector3;
using Physics::PhysBody;
using PhysTest::MakeBox;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct MassCase {
    Vector3 half;
    float volume, mass, ixx, iyy, izz, radius;
};

TEST(PhysBodyMass, MassInertiaAndRadiusFollowTheHalfExtents) {
    const MassCase cases[] = {
        {{1, 1, 1}, 8.0f, 6400.0f, 8.0f / 3, 8.0f / 3, 8.0f / 3, std::sqrt(3.0f)},
        {{0.5f, 0.5f, 0.5f}, 1.0f, 800.0f, 2.0f / 3, 2.0f / 3, 2.0f / 3, std::sqrt(0.75f)},
        {{2, 1, 0.5f},
         8.0f,
         6400.0f,
         4.0f / 3 * 1.25f,
         4.0f / 3 * 4.25f,
         4.0f / 3 * 5.0f,
         std::sqrt(5.25f)},
    };
    for (const MassCase& c : cases) {
        auto body = MakeBox({0, 5, 0}, c.half);
        ASSERT_TRUE(body);
        EXPECT_FLOAT_EQ(body->GetVolume(), c.volume);
        EXPECT_FLOAT_EQ(body->GetMass(), c.mass);
        EXPECT_FLOAT_EQ(body->GetInverseMass(), 1.0f / c.mass);
        EXPECT_FLOAT_EQ(body->GetUnitInertia().x, c.ixx);
        EXPECT_FLOAT_EQ(body->GetUnitInertia().y, c.iyy);
        EXPECT_FLOAT_EQ(body->GetUnitInertia().z, c.izz);
        EXPECT_FLOAT_EQ(body->GetBoundingRadius(), c.radius);
        // World inverse inertia of an unrotated box: 1 / (mass * unit inertia) on the diagonal.
        EXPECT_FLOAT_EQ(body->GetWorldInverseInertia().m[0][0], 1.0f / (c.mass * c.ixx));
        EXPECT_FLOAT_EQ(body->GetWorldInverseInertia().m[2][2], 1.0f / (c.mass * c.izz));
        EXPECT_FALSE(body->IsAsleep());
        EXPECT_EQ(body->GetActorId(), PhysBody::kNoActor);
    }
}

TEST(PhysBodyMass, ZeroDensityMakesAStaticSleepingBody) {
    auto body = MakeBox({0, 0, 0}, {1, 1, 1}, "plane");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->IsStatic());
    EXPECT_TRUE(body->IsAsleep());
    EXPECT_EQ(body->GetInverseMass(), 0.0f);
    EXPECT_EQ(body->GetWorldInverseInertia().m[1][1], 0.0f);
    // Impulses skip a static body.
    EXPECT_TRUE(body->ApplyImpulse({100, 0, 0}, {0, 100, 0}));
    EXPECT_EQ(body->GetVelocity().x, 0.0f);
    body->Wake();
    EXPECT_TRUE(body->IsAsleep());
}

TEST(PhysBodyMass, SetupChangesMaterialAndSleepState) {
    auto body = MakeBox({0, 5, 0}, {0.5f, 0.5f, 0.5f});
    body->Setup("massless_box");
    EXPECT_TRUE(body->IsStatic());
    EXPECT_TRUE(body->IsAsleep());
    body->Setup("box");
    EXPECT_FALSE(body->IsStatic());
    EXPECT_FALSE(body->IsAsleep());
    EXPECT_EQ(body->GetMaterialName(), "box");
    const float mass = body->GetMass();
    body->Setup("");  // an empty name changes nothing
    EXPECT_EQ(body->GetMaterialName(), "box");
    EXPECT_EQ(body->GetMass(), mass);
}

}  // namespace
