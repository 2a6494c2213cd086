// Contact resolution on hand-made contacts: targets, restitution, the spread of the normal
// impulse, friction, static bodies and the wake check.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysWorld.h"
#include "tests/physics/PhysTestUtil.h"

namespace {

using Geometry::Vector3;
using Physics::PhysBody;
using Physics::PhysContact;
using Physics::PhysWorld;

// A box of half-extents 0.5 standing on static ground (top face y = 0), with hand-made contact
// points on its bottom face.
struct Resting {
    explicit Resting(const std::string& material = "TEST")
        : box(PhysTest::MakeBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, material)),
          ground(PhysTest::MakeGround()) {
        contact.normal = {0, 1, 0};
        contact.bodyA = box.get();
        contact.bodyB = ground.get();
    }
    void AddPoint(const Vector3& p, float depth) {
        Physics::ContactPoint& point = contact.points[contact.pointCount++];
        point.rA = Physics::Minus(p, box->GetPosition());
        point.rB = Physics::Minus(p, ground->GetPosition());
        point.depth = depth;
    }
    float PointSpeedX(const Vector3& r) const {
        return box->GetVelocity().x + Physics::Cross3(box->GetAngularVelocity(), r).x;
    }

    PhysWorld world;
    std::shared_ptr<PhysBody> box;
    std::shared_ptr<PhysBody> ground;
    PhysContact contact;
};

TEST(PhysSolver, TargetSpeedsFromDepth) {
    struct Case {
        float depth, dt, target;
    };
    // Beyond a slop of 0.005 a fifth of the penetration per step, at most 3.
    const Case cases[] = {{1.0f, 0.04f, 3.0f},    {0.05f, 0.04f, 0.225f}, {0.004f, 0.04f, 0.0f},
                          {-0.02f, 0.04f, -0.5f}, {0.0f, 0.04f, 0.0f},    {-0.01f, 0.0f, -1e4f}};
    for (const Case& c : cases) {
        Resting r;
        r.AddPoint({0, 0, 0}, c.depth);
        r.world.PrepareContact(r.contact, c.dt);
        EXPECT_NEAR(r.contact.points[0].targetSpeed, c.target, 1e-4f * (1 + std::fabs(c.target)))
            << c.depth << " " << c.dt;
        EXPECT_FALSE(r.contact.done);
    }
}

TEST(PhysSolver, RestitutionInTheCollisionPassTargetInTheContactPass) {
    Resting r;  // test material: restitution 0.3 against the ground's 0.1
    r.AddPoint({0, 0, 0}, 0.0f);
    r.box->SetVelocity({0, -10, 0});
    r.world.PrepareContact(r.contact, 0.04f);
    EXPECT_FLOAT_EQ(r.contact.restitution, 0.3f);
    EXPECT_TRUE(r.world.SolveContact(r.contact));
    EXPECT_NEAR(r.box->GetVelocity().y, 3.0f, 1e-4f);
    // A contact that applied impulses is solved again next sweep, with its neighbours.
    EXPECT_FALSE(r.contact.done);
    // Already leaving faster than the target: nothing more to do.
    EXPECT_FALSE(r.world.SolveContact(r.contact));
    EXPECT_TRUE(r.contact.done);
    EXPECT_NEAR(r.box->GetVelocity().y, 3.0f, 1e-4f);

    // Without restitution the same impact is brought to the target speed.
    r.box->SetVelocity({0, -10, 0});
    r.contact.restitution = 0.0f;
    EXPECT_TRUE(r.world.SolveContact(r.contact));
    EXPECT_NEAR(r.box->GetVelocity().y, 0.0f, 1e-4f);
    // The static ground takes nothing.
    EXPECT_EQ(r.ground->GetVelocity().y, 0.0f);
    EXPECT_EQ(r.ground->GetMomentum().y, 0.0f);
}

TEST(PhysSolver, TwoEqualPointsShareTheImpulse) {
    Resting r;
    r.AddPoint({-0.5f, 0, 0}, 0.0f);
    r.AddPoint({0.5f, 0, 0}, 0.0f);
    r.box->SetVelocity({0, -1, 0});
    r.world.PrepareContact(r.contact, 0.04f);
    r.contact.restitution = 0.0f;
    EXPECT_TRUE(r.world.SolveContact(r.contact));
    EXPECT_NEAR(r.box->GetVelocity().y, 0.0f, 1e-5f);
    EXPECT_NEAR(Physics::LengthSq3(r.box->GetAngularVelocity()), 0.0f, 1e-10f);
}

TEST(PhysSolver, FrictionSticksOrSlides) {
    // "box" on "plane": static friction 0.6, kinetic friction 0.5.
    const Vector3 bottom{0, 0, 0};
    const Vector3 lever{0, -0.5f, 0};
    {
        Resting r("box");
        r.AddPoint(bottom, 0.0f);
        r.box->SetVelocity({0.1f, -1, 0});
        r.world.PrepareContact(r.contact, 0.04f);
        r.contact.restitution = 0.0f;
        ASSERT_TRUE(r.world.SolveContact(r.contact));
        // The normal impulse (mass x 1) can hold the slow slide: the point stops.
        EXPECT_NEAR(r.PointSpeedX(lever), 0.0f, 1e-5f);
    }
    {
        Resting r("box");
        r.AddPoint(bottom, 0.0f);
        r.box->SetVelocity({10, -1, 0});
        r.world.PrepareContact(r.contact, 0.04f);
        r.contact.restitution = 0.0f;
        ASSERT_TRUE(r.world.SolveContact(r.contact));
        // It cannot hold the fast one: kinetic friction takes 0.5 x the normal impulse.
        EXPECT_NEAR(r.box->GetVelocity().x, 9.5f, 1e-4f);
        EXPECT_GT(r.PointSpeedX(lever), 0.0f);
    }
}

TEST(PhysSolver, TwoStaticBodiesNeverChange) {
    auto a = PhysTest::MakeBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, "massless_box");
    auto b = PhysTest::MakeGround();
    PhysWorld world;
    PhysContact contact;
    contact.normal = {0, 1, 0};
    contact.bodyA = a.get();
    contact.bodyB = b.get();
    contact.pointCount = 1;
    contact.points[0].rA = {0, -0.5f, 0};
    contact.points[0].rB = {0, 1, 0};
    contact.points[0].depth = 0.1f;
    world.PrepareContact(contact, 0.04f);
    world.SolveContact(contact);
    EXPECT_EQ(a->GetVelocity().y, 0.0f);
    EXPECT_EQ(b->GetVelocity().y, 0.0f);
    EXPECT_TRUE(a->IsAsleep());
}

// A box asleep on the ground, in the world's sleeping list.
struct SleepingBox {
    SleepingBox() {
        world.AddBody(PhysTest::MakeGround());
        box = PhysTest::MakeBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
        box->Sleep();
        world.AddBody(box);
        world.Step(0.016f);
    }
    PhysWorld world;
    std::shared_ptr<PhysBody> box;
};

TEST(PhysSolver, WakeCheckRestoresRestOrWakes) {
    SleepingBox small;
    ASSERT_EQ(small.world.SleepingBodies().size(), 2u);
    small.box->ApplyImpulse({small.box->GetMass() * 0.1f, 0, 0}, {});
    small.world.WakeCheck();
    EXPECT_TRUE(small.box->IsAsleep());
    EXPECT_EQ(small.box->GetVelocity().x, 0.0f);
    EXPECT_FALSE(small.box->HasMoved());

    SleepingBox large;
    large.box->ApplyImpulse({large.box->GetMass() * 1.0f, 0, 0}, {});
    large.world.WakeCheck();
    EXPECT_FALSE(large.box->IsAsleep());
    // It joins the active bodies at the next step.
    large.world.Step(0.016f);
    EXPECT_EQ(large.world.ActiveBodies().size(), 1u);
}

TEST(PhysSolver, LandingOnASleepingBox) {
    for (const float speed : {0.05f, 8.0f}) {
        SleepingBox s;
        auto falling = PhysTest::MakeBox({0, 1.505f, 0}, {0.5f, 0.5f, 0.5f});
        falling->SetVelocity({0, -speed, 0});
        s.world.AddBody(falling);
        s.world.Step(0.016f);
        // A soft landing leaves the lower box asleep; a hard one wakes it.
        EXPECT_EQ(s.box->IsAsleep(), speed < 1.0f) << speed;
    }
}

}  // namespace
