// The world step: time-step clamps, sleeping, collision records, moved bodies, waking stacks and
// the body lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/PhysWorld.h"
#include "tests/physics/PhysTestUtil.h"

namespace {

using Geometry::Vector3;
using Physics::CollisionRecord;
using Physics::MoveRecord;
using Physics::PhysBody;
using Physics::PhysWorld;
using PhysTest::MakeBox;

TEST(PhysWorldStep, TimeStepClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float requested, used;
    };
    const Case cases[] = {{0.0f, 0.0001f},  {0.1f, 0.04f},  {0.04f, 0.04f}, {0.016f, 0.016f},
                          {-1.0f, 0.0001f}, {nan, 0.0001f}, {inf, 0.04f},   {0.0401f, 0.04f}};
    for (const Case& c : cases) {
        PhysWorld world;
        auto box = MakeBox({0, 10, 0});
        world.AddBody(box);
        world.Step(c.requested);
        EXPECT_EQ(world.TimeStep(), c.used) << c.requested;
        // A free fall of one step of the used length (test material: no drag).
        EXPECT_NEAR(box->GetVelocity().y, -10.0f * c.used, 1e-6f) << c.requested;
        EXPECT_TRUE(std::isfinite(box->GetPosition().y));
    }
}

TEST(PhysWorldStep, ARestingBodySleepsAfterOnePointFourSeconds) {
    PhysWorld world;
    world.AddBody(PhysTest::MakeGround());
    auto box = MakeBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    world.AddBody(box);
    const float dt = 1.0f / 32;  // exact in binary: 1.4 s is passed in the 45th step
    for (int step = 1; step <= 44; ++step) {
        world.Step(dt);
        ASSERT_FALSE(box->IsAsleep()) << step;
    }
    world.Step(dt);
    EXPECT_TRUE(box->IsAsleep());
    EXPECT_EQ(box->GetVelocity().y, 0.0f);
    // It leaves the active list at the next step and is no longer reported as moving.
    world.Step(dt);
    EXPECT_TRUE(world.ActiveBodies().empty());
    std::vector<MoveRecord> moves;
    world.CollectMovedBodies(moves);
    EXPECT_TRUE(moves.empty());
}

TEST(PhysWorldStep, DrivenBodiesAreReportedEveryStep) {
    PhysWorld world;
    world.AddBody(PhysTest::MakeGround());
    auto player = MakeBox({0, 1.0f, 0}, {0.5f, 1, 0.5f}, "character");
    player->SetActorId(4);
    player->SetDrive(0, 0);
    world.AddBody(player);
    for (int step = 0; step < 120; ++step) {
        world.Step(0.016f);
        std::vector<MoveRecord> moves;
        world.CollectMovedBodies(moves);
        ASSERT_EQ(moves.size(), 1u) << step;
        EXPECT_EQ(moves[0].actorId, 4);
    }
    // Standing still for longer than the sleep time, yet awake: a turn must still be reported.
    EXPECT_FALSE(player->IsAsleep());
    EXPECT_NEAR(player->GetPosition().y, 1.0f, 0.05f);
}

// A box with id idA falling at speed onto a static block with id idB; returns the step's records.
std::vector<CollisionRecord> Land(float speed, unsigned short idBox, unsigned short idBlock) {
    PhysWorld world;
    auto block = MakeBox({0, -0.5f, 0}, {3, 0.5f, 3}, "massless_box");
    block->SetActorId(idBlock);
    auto box = MakeBox({0, 0.51f, 0}, {0.5f, 0.5f, 0.5f});  // 0.01 above, within 0.02
    box->SetActorId(idBox);
    box->SetVelocity({0, -speed, 0});
    world.AddBody(block);
    world.AddBody(box);
    world.Step(0.0f);  // 0.1 ms: gravity adds 0.001 to the approach in the trial move
    std::vector<CollisionRecord> records;
    world.CollectNewContacts(records);
    return records;
}

TEST(PhysWorldRecords, SlowTouchesAndImpacts) {
    std::vector<CollisionRecord> slow = Land(0.4985f, 7, 3);
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_EQ(slow[0].kind, CollisionRecord::kSlowTouch);
    EXPECT_EQ(slow[0].normalSpeed, 0.0f);

    std::vector<CollisionRecord> impact = Land(0.4995f, 7, 3);
    ASSERT_EQ(impact.size(), 1u);
    EXPECT_EQ(impact[0].kind, CollisionRecord::kImpact);
    // The lower id is A; normal and speed are turned to match.
    EXPECT_EQ(impact[0].idA, 3);
    EXPECT_EQ(impact[0].idB, 7);
    EXPECT_NEAR(impact[0].normalSpeed, 0.5005f, 1e-4f);
    EXPECT_NEAR(impact[0].normal.y, -1.0f, 1e-6f);
    EXPECT_EQ(impact[0].massA, 0.0f);
    EXPECT_FLOAT_EQ(impact[0].massB, 800.0f);
    EXPECT_NEAR(impact[0].point.y, 0.005f, 1e-4f);

    // The other way round nothing is swapped.
    std::vector<CollisionRecord> kept = Land(5.0f, 2, 9);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].idA, 2);
    EXPECT_LT(kept[0].normalSpeed, -5.0f);
    EXPECT_NEAR(kept[0].normal.y, 1.0f, 1e-6f);
}

TEST(PhysWorldRecords, OneRecordPerPairPerStep) {
    PhysWorld world;
    auto a = MakeBox({0, 5, 0}, {0.5f, 0.5f, 0.5f});
    auto b = MakeBox({0.99f, 5, 0}, {0.5f, 0.5f, 0.5f});
    a->SetActorId(1);
    b->SetActorId(2);
    a->SetVelocity({3, 0, 0});
    world.AddBody(a);
    world.AddBody(b);
    world.Step(0.016f);
    // Both bodies are active; the pair is tested and solved once.
    EXPECT_EQ(world.Contacts().size(), 1u);
    std::vector<CollisionRecord> records;
    world.CollectNewContacts(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].idA, 1);
    EXPECT_EQ(records[0].idB, 2);
    records.clear();
    world.CollectNewContacts(records);
    EXPECT_TRUE(records.empty());
}

// Three boxes asleep on the ground, one on another, in the sleeping list.
struct SleepingStack {
    SleepingStack() {
        world.AddBody(PhysTest::MakeGround());
        for (int k = 0; k < 3; ++k) {
            boxes.push_back(MakeBox({0, 0.5f + k, 0}, {0.5f, 0.5f, 0.5f}));
            boxes.back()->Sleep();
            world.AddBody(boxes.back());
        }
        world.Step(0.016f);
    }
    int Awake() const {
        int awake = 0;
        for (const auto& box : boxes) awake += box->IsAsleep() ? 0 : 1;
        return awake;
    }
    PhysWorld world;
    std::vector<std::shared_ptr<PhysBody>> boxes;
};

TEST(PhysWorldWake, WakingTheBottomWakesTheStack) {
    SleepingStack stack;
    ASSERT_EQ(stack.Awake(), 0);
    stack.world.UpdateBody(stack.boxes[0]);
    EXPECT_EQ(stack.Awake(), 3);

    // Waking the top wakes only the top.
    SleepingStack other;
    other.world.UpdateBody(other.boxes[2]);
    EXPECT_EQ(other.Awake(), 1);
}

TEST(PhysWorldWake, RemovingTheBottomWakesWhatRestedOnIt) {
    SleepingStack stack;
    stack.world.RemoveBody(stack.boxes[0]);
    EXPECT_TRUE(stack.boxes[1]->IsAsleep() == false && stack.boxes[2]->IsAsleep() == false);
    EXPECT_FALSE(stack.world.Grid().IsRegistered(stack.boxes[0].get()));
    // The two fall and come to rest on the ground.
    for (int step = 0; step < 200; ++step) stack.world.Step(0.016f);
    EXPECT_NEAR(stack.boxes[1]->GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(stack.boxes[2]->GetPosition().y, 1.5f, 0.05f);
}

TEST(PhysWorldWake, AVeryTallStaircaseWakesWithoutDeepRecursion) {
    // Each step rests on one unit of the step below and covers only a few grid cells, so the
    // chain is long while each collision update stays cheap.
    const int count = 20000;
    PhysWorld world;
    std::vector<std::shared_ptr<PhysBody>> steps;
    steps.reserve(count);
    for (int k = 0; k < count; ++k) {
        steps.push_back(MakeBox({3.0f * k, 0.5f + k, 0}, {2, 0.5f, 0.5f}, "box"));
        steps.back()->Sleep();
        world.AddBody(steps.back());
    }
    world.Step(0.016f);
    ASSERT_EQ(world.SleepingBodies().size(), static_cast<std::size_t>(count));
    world.UpdateBody(steps[0]);
    int awake = 0;
    for (const auto& s : steps) awake += s->IsAsleep() ? 0 : 1;
    EXPECT_EQ(awake, count);
}

TEST(PhysWorldLists, BodiesEnterOnceAndLeaveCleanly) {
    PhysWorld world;
    PhysWorld other;
    auto box = MakeBox({0, 5, 0});
    world.AddBody(box);
    world.AddBody(box);
    other.AddBody(box);
    EXPECT_EQ(world.ActiveBodies().size(), 1u);
    EXPECT_TRUE(other.ActiveBodies().empty());
    other.RemoveBody(box);  // not its body
    EXPECT_EQ(world.ActiveBodies().size(), 1u);
    world.Step(0.016f);
    world.RemoveBody(box);
    EXPECT_TRUE(world.ActiveBodies().empty());
    // Free to join another world now.
    other.AddBody(box);
    EXPECT_EQ(other.ActiveBodies().size(), 1u);
}

TEST(PhysWorldLists, AStaticBodyMovedByTheLogicIsFoundAtItsNewPlace) {
    PhysWorld world;
    auto wall = MakeBox({50, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, "massless_box");
    world.AddBody(wall);
    world.Step(0.016f);  // now asleep in its grid cells far away
    wall->SetPosition({0, 0.5f, 0});
    world.UpdateBody(wall);
    auto box = MakeBox({0, 1.6f, 0}, {0.5f, 0.5f, 0.5f});
    world.AddBody(box);
    for (int step = 0; step < 60; ++step) world.Step(0.016f);
    EXPECT_NEAR(box->GetPosition().y, 1.5f, 0.05f);
}

}  // namespace
