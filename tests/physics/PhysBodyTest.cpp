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

// Non-finite values fed to every setter and to CreateBody, each of which must refuse them and keep
// the state it had.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One body per row: the half-extents, the volume, the mass, the diagonal of the unit inertia and
// the bounding radius expected from them.
struct MassCase {
    Vector3 half;
    float volume, mass, ixx, iyy, izz, radius;
};

// Volume is 8·x·y·z and mass is 800 times the volume. Each unit inertia entry is 4/3 times the sum
// of squares of the other two half-extents: for (2, 1, 0.5), y gives 4/3·(4 + 0.25). The radius is
// the half-diagonal, sqrt(4 + 1 + 0.25).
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

// Zero density gives zero inverse mass and inverse inertia. ApplyImpulse still reports success but
// changes no velocity, and Wake leaves the body asleep.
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

// Setup swaps the material in place. A massless one makes the body static and asleep, a dense one
// wakes it, and the mass follows the material.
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

namespace {

// The drive force of a body of the test material (moveTime 0.1, slowCoeff and switchCoeff 10,
// air drive weakened from vertical speed -10 down to 0.1 at -100).
struct DriveCase {
    // Label shown by SCOPED_TRACE when a row fails.
    const char* what;
    Vector3 velocity;
    // Drive passed to SetDrive; GetDriveX later reports it multiplied by the mass.
    float driveX, driveZ;
    float forceX, forceZ;  // per unit mass
};

// Derived from the material above. Braking: -slowCoeff·6/0.1 = -600. Reversing on x:
// switchCoeff·(-1 - 1)/0.1 = -200. Accelerating on z: (2 - 0)/0.1 = 20. At vertical speed -55,
// halfway from -10 to -100, the factor falls from 1 halfway to 0.1, giving 0.55 and so 5.5. The y
// force is always -24 per unit mass.
TEST(PhysBodyDrive, DriveForceTable) {
    const DriveCase cases[] = {
        {"braking", {6, 0, 0}, 0, 0, -600, 0},
        {"turning round on x only", {1, 0, 0}, -1, 2, -200, 20},
        {"steady", {2, 0, 3}, 2, 3, 0, 0},
        {"accelerating", {0, 0, 0}, 1, 0, 10, 0},
        {"falling slowly", {0, -5, 0}, 1, 0, 10, 0},
        {"falling at 55", {0, -55, 0}, 1, 0, 5.5f, 0},
        {"falling beyond 100", {0, -150, 0}, 1, 0, 1, 0},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = MakeBox({0, 5, 0});
        const float m = body->GetMass();
        ASSERT_TRUE(body->SetDrive(c.driveX, c.driveZ));
        ASSERT_TRUE(body->SetVelocity(c.velocity));
        const Vector3 f = body->DriveForce();
        EXPECT_NEAR(f.x / m, c.forceX, 1e-3f * (1 + std::fabs(c.forceX)));
        EXPECT_NEAR(f.z / m, c.forceZ, 1e-3f * (1 + std::fabs(c.forceZ)));
        EXPECT_FLOAT_EQ(f.y / m, -24.0f);
    }
}

// While driven, the y unit inertia is zero and the y spin stays zero, though the impulse's angular
// momentum is kept. ClearDrive restores the inertia, so that momentum turns into spin.
TEST(PhysBodyDrive, DriveStopsRotationAndClearDriveRestoresIt) {
    auto body = MakeBox({0, 5, 0});
    ASSERT_TRUE(body->SetDrive(3, 0));
    EXPECT_TRUE(body->IsDriven());
    EXPECT_FLOAT_EQ(body->GetDriveX(), 3 * body->GetMass());
    body->ApplyImpulse({}, {0, 1000, 0});
    EXPECT_EQ(body->GetAngularVelocity().y, 0.0f);
    EXPECT_EQ(body->GetUnitInertia().y, 0.0f);

    body->ClearDrive();
    EXPECT_FALSE(body->IsDriven());
    EXPECT_EQ(body->GetDriveX(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetUnitInertia().y, 8.0f / 3);
    // The angular momentum taken while driven now turns the body.
    EXPECT_GT(body->GetAngularVelocity().y, 0.0f);

    // A driven body falls at 24 per second squared and has no drag.
    auto player = MakeBox({0, 5, 0}, {0.5f, 1, 0.5f}, "character");
    // Driven gravity of 24 over 0.04 s gives -0.96.
    player->SetDrive(0, 0);
    player->IntegrateVelocity(0.04f);
    EXPECT_NEAR(player->GetVelocity().y, -0.96f, 1e-5f);
}

// Drag is quadratic: the speed change is v²·volume·linDrag/mass·dt, and the negative linDrag makes
// it slow the body. An undriven body falls at 10, not 24.
TEST(PhysBodyIntegration, GravityAndQuadraticDrag) {
    // "box": density 100, linear drag 0.2 (stored -0.2), angular drag 0.5.
    auto body = MakeBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}, "box");
    const float dt = 0.04f;
    const float m = body->GetMass();
    const float volume = body->GetVolume();
    const float linDrag = body->GetMaterial().linDrag;
    ASSERT_LT(linDrag, 0.0f);
    body->SetVelocity({10, 0, 0});
    body->IntegrateVelocity(dt);
    EXPECT_NEAR(body->GetVelocity().x, 10 + 10 * 10 * volume * linDrag / m * dt, 1e-4f);
    EXPECT_NEAR(body->GetVelocity().y, -10 * dt, 1e-5f);

    // Angular drag opposes the spin.
    auto spinner = MakeBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}, "box");
    // angDrag is assumed negative like linDrag, so spin²·volume·angDrag is a braking torque.
    spinner->ApplyImpulse({}, {0, 100, 0});
    const float spin = spinner->GetAngularVelocity().y;
    spinner->IntegrateVelocity(dt);
    const float torque = spin * spin * volume * spinner->GetMaterial().angDrag;
    const float inertiaY = 1.0f / spinner->GetWorldInverseInertia().m[1][1];
    EXPECT_NEAR(spinner->GetAngularVelocity().y, spin + torque / inertiaY * dt, 1e-4f);
    EXPECT_LT(spinner->GetAngularVelocity().y, spin);
}

// A 1e6 angular impulse is cut to 100000 in angular momentum once the velocity is integrated.
TEST(PhysBodyIntegration, AngularMomentumIsClampedAndPositionsFollow) {
    auto body = MakeBox({0, 5, 0});
    body->ApplyImpulse({}, {1e6f, 0, 0});
    body->IntegrateVelocity(0.01f);
    EXPECT_NEAR(body->GetAngularMomentum().x, 100000.0f, 1.0f);

    auto mover = MakeBox({1, 2, 3});
    // An impulse of 2·mass gives speed 2, so 0.5 s moves x from 1 to 2.
    mover->ApplyImpulse({mover->GetMass() * 2, 0, 0}, {});
    const float inertiaY = 1.0f / mover->GetWorldInverseInertia().m[1][1];
    mover->ApplyImpulse({}, {0, inertiaY * 1.0f, 0});  // 1 rad/s about y
    // The orientation takes a first-order step, then is normalised: 1 rad/s over 0.5 s adds
    // 0.5·0.5 = 0.25 to y, and dividing by sqrt(1 + 0.0625) gives w ≈ 0.970 instead of cos 0.25 ≈
    // 0.969.
    mover->IntegratePosition(0.5f);
    EXPECT_FLOAT_EQ(mover->GetPosition().x, 2.0f);
    const Quaternion& q = mover->GetOrientation();
    const float len = std::sqrt(1 + 0.25f * 0.25f);
    EXPECT_NEAR(q.w, 1 / len, 1e-5f);
    EXPECT_NEAR(q.y, 0.25f / len, 1e-5f);
    // The box's axes follow the new orientation.
    EXPECT_NEAR(mover->GetShape().axes[0].z, -2 * q.w * q.y, 1e-5f);

    // Nothing moves while asleep.
    mover->Sleep();
    mover->IntegrateVelocity(0.5f);
    mover->IntegratePosition(0.5f);
    EXPECT_FLOAT_EQ(mover->GetPosition().x, 2.0f);
    EXPECT_EQ(mover->GetVelocity().y, 0.0f);
}

// A zero SetVelocity or a SetOrientation leaves a sleeping body asleep, though HasMoved turns
// true. A nonzero velocity or a new position wakes it, and SetPosition moves the shape's centre at
// once.
TEST(PhysBodySetters, WakingRules) {
    auto body = MakeBox({0, 5, 0});
    body->Sleep();
    body->SetVelocity({0, 0, 0});
    EXPECT_TRUE(body->IsAsleep());
    EXPECT_TRUE(body->HasMoved());
    body->SetOrientation(Geometry::QuatFromAxisAngle({0, 1, 0}, 0.3f));
    EXPECT_TRUE(body->IsAsleep());
    body->SetVelocity({0, 1, 0});
    EXPECT_FALSE(body->IsAsleep());

    body->Sleep();
    body->SetPosition({4, 5, 6});
    EXPECT_FALSE(body->IsAsleep());
    EXPECT_FLOAT_EQ(body->GetShape().centre.x, 4.0f);

    // A static body stays asleep, keeps no velocity and takes its new place at once.
    auto wall = MakeBox({0, 0, 0}, {1, 1, 1}, "massless_box");
    // For a static body, positionCopy moves with the position, so the start-of-step position
    // matches the new place.
    wall->SetPosition({2, 0, 0});
    EXPECT_TRUE(wall->IsAsleep());
    EXPECT_FLOAT_EQ(wall->GetShape().positionCopy.x, 2.0f);
    wall->SetVelocity({5, 0, 0});
    EXPECT_EQ(wall->GetVelocity().x, 0.0f);

    // Stop clears both linear and angular velocity, including spin from an impulse.
    body->SetVelocity({1, 2, 3});
    body->ApplyImpulse({}, {1, 1, 1});
    body->Stop();
    EXPECT_EQ(Physics::LengthSq3(body->GetVelocity()), 0.0f);
    EXPECT_EQ(Physics::LengthSq3(body->GetAngularVelocity()), 0.0f);
}

// A quarter turn about y swaps the x and z extents, so the world inverse inertia swaps its xx and
// zz entries.
TEST(PhysBodySetters, OrientationTurnsTheInertia) {
    auto body = MakeBox({0, 5, 0}, {2, 1, 0.5f});
    const float xx = body->GetWorldInverseInertia().m[0][0];
    const float zz = body->GetWorldInverseInertia().m[2][2];
    body->SetOrientation(Geometry::QuatFromAxisAngle({0, 1, 0}, 1.5707963f));
    EXPECT_NEAR(body->GetWorldInverseInertia().m[0][0], zz, 1e-6f);
    EXPECT_NEAR(body->GetWorldInverseInertia().m[2][2], xx, 1e-6f);

    // An impulse off the centre turns the body: r x J.
    auto box = MakeBox({0, 0, 0});
    // With r = (0,1,0) and J = (10,0,0), r × J = (0,0,-10); the whole J also goes into momentum.
    box->ApplyImpulseAtPoint({0, 1, 0}, {10, 0, 0});
    EXPECT_FLOAT_EQ(box->GetAngularMomentum().z, -10.0f);
    EXPECT_FLOAT_EQ(box->GetMomentum().x, 10.0f);
}

// The body starts at (1,2,3) moving at 1 on x, so its momentum x equals its mass. Every refused
// call must leave position, velocity, momentum, drive and orientation exactly so.
TEST(PhysBodySetters, NonFiniteValuesNeverEnter) {
    const Vector3 bad[] = {{kNaN, 0, 0}, {0, kInf, 0}, {0, 0, -kInf}};
    for (const Vector3& v : bad) {
        auto body = MakeBox({1, 2, 3});
        body->SetVelocity({1, 0, 0});
        EXPECT_FALSE(body->SetPosition(v));
        EXPECT_FALSE(body->SetVelocity(v));
        EXPECT_FALSE(body->ApplyImpulse(v, {}));
        EXPECT_FALSE(body->ApplyImpulse({}, v));
        EXPECT_FALSE(body->ApplyImpulseAt(v, {1, 0, 0}));
        EXPECT_FALSE(body->ApplyImpulseAtPoint({0, 0, 0}, v));
        // The sum of the components is NaN or ±infinity, so one bad scalar comes from each row.
        EXPECT_FALSE(body->SetDrive(v.x + v.y + v.z, 0));
        EXPECT_FALSE(body->SetOrientation({v.x, v.y, v.z, 0}));
        EXPECT_EQ(body->GetPosition().x, 1.0f);
        EXPECT_EQ(body->GetVelocity().x, 1.0f);
        EXPECT_EQ(body->GetMomentum().x, body->GetMass());
        EXPECT_EQ(body->GetAngularMomentum().y, 0.0f);
        EXPECT_FALSE(body->IsDriven());
        EXPECT_EQ(body->GetOrientation().w, 1.0f);
    }
    auto body = MakeBox({0, 0, 0});
    // A zero quaternion cannot be normalised and is refused like a non-finite one.
    EXPECT_FALSE(body->SetOrientation({0, 0, 0, 0}));
    // Finite values whose result overflows are refused too.
    EXPECT_FALSE(body->SetVelocity({3e38f, 0, 0}));
    // From rest the first impulse makes momentum 3e38. A second would make 6e38, beyond float's
    // largest value near 3.4e38, so it is refused and the momentum stays 3e38.
    EXPECT_TRUE(body->ApplyImpulse({3e38f, 0, 0}, {}));
    EXPECT_FALSE(body->ApplyImpulse({3e38f, 0, 0}, {}));
    EXPECT_FLOAT_EQ(body->GetMomentum().x, 3e38f);

    std::shared_ptr<PhysBody> out = MakeBox({0, 0, 0});
    // On failure CreateBody also empties the pointer it was given, even one that held a body.
    EXPECT_FALSE(Physics::CreateBody({kNaN, 0, 0}, {1, 1, 1}, out, "TEST"));
    EXPECT_FALSE(out);
    EXPECT_FALSE(Physics::CreateBody({0, 0, 0}, {1, -1, 1}, out, "TEST"));
    EXPECT_FALSE(Physics::CreateBody({0, 0, 0}, {1, kInf, 1}, out, "TEST"));
    EXPECT_FALSE(Physics::CreateBody({0, 0, 0}, {1, 1, 1}, out, "TEST", {0, 0, 0, 0}));
    EXPECT_FALSE(out);
}

TEST(PhysBodyState, MovingThresholds) {
    struct Case {
        Vector3 v, w;
        bool moving;
    };
    const Case cases[] = {
        {{0.229f, 0, 0}, {}, false},
        {{0, 0.2449f, 0}, {}, true},
        {{}, {0, 0, 0.199f}, false},
        {{}, {0.2025f, 0, 0}, true},
        {{0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
    };
    for (const Case& c : cases) {
        auto body = MakeBox({0, 0, 0});
        body->SetVelocity(c.v);
        // The unit cube's inverse inertia is the same on every axis, so dividing by the xx entry
        // turns each wanted angular velocity into the impulse that gives it.
        const float inertiaInverse = body->GetWorldInverseInertia().m[0][0];
        body->ApplyImpulse(
            {}, Vector3{c.w.x / inertiaInverse, c.w.y / inertiaInverse, c.w.z / inertiaInverse});
        EXPECT_EQ(body->IsMoving(), c.moving) << c.v.x << " " << c.v.y << " " << c.w.x;
    }
}

}  // namespace
