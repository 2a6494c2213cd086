// Whole scenes: boxes dropped on the ground come to rest, stay apart and fall asleep; equal seeds
// give equal runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "physics/BoxBox.h"
#include "physics/PhysWorld.h"
#include "tests/physics/PhysTestUtil.h"

namespace {

using Geometry::Quaternion;
using Geometry::Vector3;
using Physics::PhysBody;
using Physics::PhysWorld;

struct Scene {
    explicit Scene(uint32_t seed) : world(seed) {}
    PhysWorld world;
    std::vector<std::shared_ptr<PhysBody>> boxes;
};

// n unit boxes in columns over a square, a little turned, falling onto the ground.
void DropBoxes(Scene& scene, int n) {
    scene.world.AddBody(PhysTest::MakeGround());
    const int side = static_cast<int>(std::ceil(std::sqrt(n / 4.0)));
    for (int k = 0; k < n; ++k) {
        const int column = k % (side * side);
        const int layer = k / (side * side);
        const Vector3 position{(column % side) * 1.6f - side * 0.8f, 1.0f + layer * 1.3f,
                               (column / side) * 1.6f - side * 0.8f};
        const float angle = 0.05f * static_cast<float>(k % 7);
        const Quaternion q = Geometry::QuatFromAxisAngle({0, 1, 0}, angle);
        auto box = PhysTest::MakeBox(position, {0.5f, 0.5f, 0.5f}, "box", q);
        box->SetActorId(static_cast<unsigned short>(k + 1));
        scene.boxes.push_back(box);
        scene.world.AddBody(box);
    }
}

bool AllAsleep(const Scene& scene) {
    for (const auto& box : scene.boxes) {
        if (!box->IsAsleep()) return false;
    }
    return true;
}

bool AllFinite(const Scene& scene) {
    for (const auto& box : scene.boxes) {
        const Vector3& p = box->GetPosition();
        const Vector3& v = box->GetVelocity();
        if (!std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z)) return false;
    }
    return true;
}

// The deepest overlap between any two boxes or a box and the ground (top face at y = 0).
float MaxPenetration(const Scene& scene) {
    float deepest = 0.0f;
    for (std::size_t i = 0; i < scene.boxes.size(); ++i) {
        Physics::BoxShape a = scene.boxes[i]->GetShape();
        a.positionCopy = a.centre;
        const Physics::Bounds bounds = a.ComputeBounds();
        deepest = std::max(deepest, -bounds.min.y);
        for (std::size_t j = i + 1; j < scene.boxes.size(); ++j) {
            Physics::BoxShape b = scene.boxes[j]->GetShape();
            b.positionCopy = b.centre;
            Physics::PhysContact contact;
            if (Physics::BoxBox(a, b, contact, true, 0.0f)) {
                deepest = std::max(deepest, contact.depth);
            }
        }
    }
    return deepest;
}

TEST(PhysScene, DroppedBoxesSettleApartAndSleep) {
    const int counts[] = {1, 2, 10, 50, 200};
    const float dt = 0.016f;
    for (int n : counts) {
        SCOPED_TRACE(n);
        Scene scene(7);
        DropBoxes(scene, n);
        int steps = 0;
        float deepest = 0.0f;
        const int limit = 1200;
        while (!AllAsleep(scene) && steps < limit) {
            scene.world.Step(dt);
            ++steps;
            ASSERT_TRUE(AllFinite(scene)) << "step " << steps;
            if (steps % 25 == 0 && steps > 150) deepest = std::max(deepest, MaxPenetration(scene));
        }
        EXPECT_LT(steps, limit);
        deepest = std::max(deepest, MaxPenetration(scene));
        EXPECT_LT(deepest, 0.05f);
        for (const auto& box : scene.boxes) {
            EXPECT_GT(box->GetPosition().y, 0.3f);
        }
    }
}

// n unit boxes stacked in the 36 columns of a 6 x 6 footprint, each a hair above the one below.
void StackBoxes(Scene& scene, int n) {
    scene.world.AddBody(PhysTest::MakeGround());
    for (int k = 0; k < n; ++k) {
        const int column = k % 36;
        const int layer = k / 36;
        const Vector3 position{0.5f + column % 6, 0.501f + layer * 1.001f, 0.5f + column / 6};
        auto box = PhysTest::MakeBox(position, {0.5f, 0.5f, 0.5f}, "box");
        box->SetActorId(static_cast<unsigned short>(k + 1));
        scene.boxes.push_back(box);
        scene.world.AddBody(box);
    }
}

int StepsUntilAsleep(Scene& scene, int limit) {
    int steps = 0;
    while (!AllAsleep(scene) && steps < limit) {
        scene.world.Step(0.016f);
        ++steps;
    }
    return steps;
}

// A pile of thrown blocks must come to rest as a whole: bodies settling on each other must not
// keep each other awake.
TEST(PhysScene, APileOfTwoHundredBoxesFallsAsleep) {
    Scene scene(3);
    StackBoxes(scene, 200);
    const int limit = 300;  // 4.8 s; resting takes 1.4 s of it
    EXPECT_LT(StepsUntilAsleep(scene, limit), limit);
    for (const auto& box : scene.boxes) {
        EXPECT_GT(box->GetPosition().y, 0.3f);
        EXPECT_LT(std::fabs(box->GetPosition().x - 3.0f), 3.5f);
    }
}

// A block thrown into a resting pile wakes the boxes it hits, the row it pushes and what rests on
// them; the other rows sleep on, and the whole pile comes to rest again.
TEST(PhysScene, ABlockThrownIntoARestingPileWakesOnlyWhatItTouches) {
    Scene scene(5);
    StackBoxes(scene, 72);
    ASSERT_LT(StepsUntilAsleep(scene, 300), 300);

    auto thrown = PhysTest::MakeBox({-1.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, "box");
    thrown->SetActorId(500);
    thrown->SetVelocity({6.0f, 0.0f, 0.0f});
    scene.world.AddBody(thrown);
    std::vector<bool> everAwake(scene.boxes.size(), false);
    for (int step = 0; step < 120; ++step) {
        scene.world.Step(0.016f);
        for (std::size_t k = 0; k < scene.boxes.size(); ++k) {
            if (!scene.boxes[k]->IsAsleep()) everAwake[k] = true;
        }
    }
    // The thrown block hits the column at x = 0.5 in the row z = 0.5 and the box above it.
    EXPECT_TRUE(everAwake[0]);
    EXPECT_TRUE(everAwake[36]);
    for (std::size_t k = 0; k < scene.boxes.size(); ++k) {
        const Vector3& p = scene.boxes[k]->GetPosition();
        if (p.z > 2.0f) {
            EXPECT_FALSE(everAwake[k]) << "box at " << p.x << " " << p.z;
        }
    }
    scene.boxes.push_back(thrown);
    EXPECT_LT(StepsUntilAsleep(scene, 400), 400);
}

// A box whose load is taken away at once comes back up only out of the dent the load pressed
// into the ground, slower than a moving body: it does not leap.
TEST(PhysScene, AStackTakenOffItsBottomBoxLeavesItLying) {
    Scene scene(7);
    scene.world.AddBody(PhysTest::MakeGround());
    for (int k = 0; k < 12; ++k) {
        auto box = PhysTest::MakeBox({0.5f, 0.501f + k * 1.001f, 0.5f}, {0.5f, 0.5f, 0.5f}, "box");
        box->SetActorId(static_cast<unsigned short>(k + 1));
        scene.boxes.push_back(box);
        scene.world.AddBody(box);
    }
    for (int step = 0; step < 40; ++step) scene.world.Step(0.016f);
    const auto& bottom = scene.boxes[0];
    ASSERT_FALSE(bottom->IsAsleep());
    const float restingY = bottom->GetPosition().y;
    ASSERT_NEAR(restingY, 0.5f, 0.02f);

    for (std::size_t k = 1; k < scene.boxes.size(); ++k) scene.world.RemoveBody(scene.boxes[k]);
    float fastestUp = 0.0f;
    float highest = restingY;
    for (int step = 0; step < 30; ++step) {
        scene.world.Step(0.016f);
        fastestUp = std::max(fastestUp, bottom->GetVelocity().y);
        highest = std::max(highest, bottom->GetPosition().y);
    }
    EXPECT_LT(fastestUp * fastestUp, Physics::PhysBody::kMovingSpeedSq);
    EXPECT_LT(highest, 0.5f);
}

}  // namespace

namespace {

// Position, velocity and orientation of every box, as raw bytes.
std::vector<float> Trajectory(uint32_t seed, int steps) {
    Scene scene(seed);
    DropBoxes(scene, 60);
    std::vector<float> out;
    for (int step = 0; step < steps; ++step) {
        scene.world.Step(0.016f);
        for (const auto& box : scene.boxes) {
            const Vector3& p = box->GetPosition();
            const Vector3& v = box->GetVelocity();
            const Quaternion& q = box->GetOrientation();
            out.insert(out.end(), {p.x, p.y, p.z, v.x, v.y, v.z, q.w, q.x, q.y, q.z});
        }
    }
    return out;
}

TEST(PhysScene, SameSeedSameTrajectoryBitForBit) {
    const std::vector<float> first = Trajectory(11, 150);
    const std::vector<float> second = Trajectory(11, 150);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
    // The seed does drive the contact order.
    const std::vector<float> other = Trajectory(12, 150);
    EXPECT_NE(0, std::memcmp(first.data(), other.data(), first.size() * sizeof(float)));
}

}  // namespace
