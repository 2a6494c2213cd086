// The physics process: its step length, the events it queues and the current-process forwarders.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventManager.h"
#include "physics/PhysProc.h"
#include "tests/physics/PhysTestUtil.h"

namespace {

using EventTypes::EventUpdateActorMove;
using EventTypes::EventUpdateActorMoveData;
using EventTypes::EventUpdateCollision;
using EventTypes::EventUpdateCollisionData;
using Physics::PhysProc;
using PhysTest::MakeBox;

// Records every collision and move event it is offered.
class Recorder : public EventSystem::IEventListener {
public:
    const char* GetName() const override { return "PhysProcTestRecorder"; }
    bool HandleEvent(const EventSystem::IEvent& event) override {
        if (const auto* c = event.GetDataAs<EventUpdateCollisionData>()) collisions.push_back(*c);
        if (const auto* m = event.GetDataAs<EventUpdateActorMoveData>()) moves.push_back(*m);
        return false;
    }
    std::vector<EventUpdateCollisionData> collisions;
    std::vector<EventUpdateActorMoveData> moves;
};

class PhysProcEvents : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = std::make_shared<Recorder>();
        EventSystem::SafeAddListener(EventUpdateCollision::StaticType(), recorder);
        EventSystem::SafeAddListener(EventUpdateActorMove::StaticType(), recorder);
    }
    void TearDown() override {
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
        EventSystem::SafeRemoveListener(EventUpdateCollision::StaticType(), recorder);
        EventSystem::SafeRemoveListener(EventUpdateActorMove::StaticType(), recorder);
        PhysProc::SetCurrent(nullptr);
    }
    // Runs one frame of ms and delivers what it queued.
    void Frame(PhysProc& process, int ms) {
        recorder->collisions.clear();
        recorder->moves.clear();
        process.OnUpdate(ms);
        EventSystem::SafeTickEventManager();
    }
    std::shared_ptr<Recorder> recorder;
};

// Knows one actor: id 3, a "massless_box".
bool LookUp(uint16_t id, Physics::ActorType& out) {
    if (id != 3) return false;
    out.name = "massless_box";
    out.id = 0xBEEF;
    return true;
}

TEST_F(PhysProcEvents, AnImpactIsReportedOnceWithTheActorTypes) {
    PhysProc process(LookUp);
    auto block = MakeBox({0, -0.5f, 0}, {3, 0.5f, 3}, "massless_box");
    block->SetActorId(3);
    auto box = MakeBox({0, 0.51f, 0}, {0.5f, 0.5f, 0.5f});
    box->SetActorId(7);
    box->SetVelocity({0, -5, 0});
    process.World().AddBody(block);
    process.World().AddBody(box);
    Frame(process, 16);
    ASSERT_EQ(recorder->collisions.size(), 1u);
    const EventUpdateCollisionData& c = recorder->collisions[0];
    EXPECT_EQ(c.contactKind, 0u);
    EXPECT_EQ(c.actorIdA, 3);
    EXPECT_EQ(c.actorIdB, 7);
    EXPECT_STREQ(c.typeNameA, "massless_box");
    EXPECT_EQ(c.typeIdA, 0xBEEFu);
    EXPECT_EQ(c.typeNameB, nullptr);  // the owner does not know actor 7
    EXPECT_EQ(c.typeIdB, 0u);
    EXPECT_GT(c.impactSpeed, 5.0f);
    EXPECT_NEAR(c.contactNormal.y, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.massB, 800.0f);
    // The falling box moved; the static block is not reported.
    ASSERT_EQ(recorder->moves.size(), 1u);
    EXPECT_EQ(recorder->moves[0].actorId, 7);
}

TEST_F(PhysProcEvents, SlowTouchesAreNotReported) {
    PhysProc process(LookUp);
    process.World().AddBody(PhysTest::MakeGround());
    auto box = MakeBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    process.World().AddBody(box);
    Frame(process, 16);
    for (int frame = 0; frame < 20; ++frame) Frame(process, 16);
    EXPECT_TRUE(recorder->collisions.empty());
}

// The world advances by the whole frame, in equal steps of at most 40 ms; a falling body's
// speed tells how much time passed.
TEST_F(PhysProcEvents, AFrameAdvancesTheWorldByItsWholeTimeInStepsOfAtMost40Ms) {
    struct Case {
        int ms;
        float step;
        float fallTime;
    };
    for (const Case c : {Case{0, 0.0001f, 0.0001f}, Case{16, 0.016f, 0.016f},
                         Case{40, 0.04f, 0.04f}, Case{41, 0.0205f, 0.041f},
                         Case{100, 0.1f / 3, 0.1f}}) {
        PhysProc process;
        auto box = MakeBox({0, 10, 0});
        box->SetActorId(5);
        process.World().AddBody(box);
        Frame(process, c.ms);
        EXPECT_FLOAT_EQ(process.World().TimeStep(), c.step) << c.ms;
        EXPECT_NEAR(box->GetVelocity().y, -10 * c.fallTime, 1e-5f) << c.ms;
        if (c.ms == 0) continue;  // too little time to move a float at this height
        // Reported once, where the frame left it.
        ASSERT_EQ(recorder->moves.size(), 1u) << c.ms;
        EXPECT_FLOAT_EQ(recorder->moves[0].position.y, box->GetPosition().y) << c.ms;
    }
}

// Frame after frame cut into steps, every moving body is reported once, where the frame left it.
TEST_F(PhysProcEvents, EveryCutFrameReportsEachMovingBodyOnce) {
    PhysProc process;
    auto first = MakeBox({0, 10, 0});
    first->SetActorId(5);
    auto second = MakeBox({5, 10, 0});
    second->SetActorId(0xFFFE);
    process.World().AddBody(first);
    process.World().AddBody(second);
    for (int frame = 0; frame < 3; ++frame) {
        Frame(process, 100);
        ASSERT_EQ(recorder->moves.size(), 2u) << frame;
        EXPECT_EQ(recorder->moves[0].actorId, 5) << frame;
        EXPECT_FLOAT_EQ(recorder->moves[0].position.y, first->GetPosition().y) << frame;
        EXPECT_EQ(recorder->moves[1].actorId, 0xFFFE) << frame;
        EXPECT_FLOAT_EQ(recorder->moves[1].position.y, second->GetPosition().y) << frame;
    }
}

// A frame in which a body flies fast is cut so that no body moves more than kMaxStepTravel in a
// step, up to a limit; a slow world keeps the steps of the frame's length.
TEST(PhysProcSteps, AFastBodyCutsTheFrameIntoShortSteps) {
    struct Case {
        int ms;
        float fastest;
        int steps;
    };
    for (const Case c : {Case{10, 0.0f, 1}, Case{10, 60.0f, 1}, Case{16, 60.0f, 2},
                         Case{33, 60.0f, 3}, Case{41, 0.0f, 2}, Case{100, 0.0f, 3},
                         Case{100, 10.0f, 3}, Case{100, 60.0f, 8}, Case{100, 1000.0f, 16}}) {
        EXPECT_EQ(PhysProc::StepsForFrame(c.ms, c.fastest), c.steps) << c.ms << " " << c.fastest;
        if (c.steps < PhysProc::kMaxStepsForSpeed) {
            EXPECT_LE(c.fastest * c.ms / 1000.0f / static_cast<float>(c.steps),
                      PhysProc::kMaxStepTravel);
        }
    }
}

// A thrown block crosses a player's width in less than a 33 ms step: whatever the frame, the
// block meets the slab in its way, head on and fast, instead of passing through it between two
// steps.
TEST_F(PhysProcEvents, AFastBlockMeetsWhatStandsInItsWayAtAnyFrameLength) {
    for (const int ms : {10, 33, 40, 100}) {
        for (const float distance : {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}) {
            PhysProc process(LookUp);
            auto slab = MakeBox({distance, 0, 0}, {0.3f, 2, 2}, "plane");
            slab->SetActorId(3);
            auto block = MakeBox({0, 0, 0}, {0.5f, 0.5f, 0.5f});
            block->SetActorId(7);
            block->SetVelocity({55, 0, 0});
            process.World().AddBody(slab);
            process.World().AddBody(block);
            bool hit = false;
            for (int elapsed = 0; elapsed < 200 && !hit; elapsed += ms) {
                Frame(process, ms);
                for (const EventUpdateCollisionData& c : recorder->collisions) {
                    hit = hit || (c.actorIdB == 7 && std::fabs(c.contactNormal.x) > 0.9f &&
                                  std::fabs(c.impactSpeed) > 40.0f);
                }
            }
            EXPECT_TRUE(hit) << ms << " ms frames, slab " << distance << " away";
            EXPECT_LT(block->GetPosition().x, distance) << ms << " ms frames";
        }
    }
}

// Only a fast body with something within its reach cuts the frame: a block flying high over
// everything leaves the world its frame's steps, one flying at a wall cuts them short.
TEST_F(PhysProcEvents, AFastBodyCutsTheFrameOnlyWhenItCouldMeetSomething) {
    struct Case {
        const char* what;
        bool wallAhead;
        float step;
    };
    for (const Case c : {Case{"open air", false, 0.1f / 3}, Case{"wall ahead", true, 0.1f / 8}}) {
        PhysProc process;
        auto ground = MakeBox({0, -1, 0}, {100, 1, 100}, "plane");
        auto block = MakeBox({0, 50, 0}, {0.5f, 0.5f, 0.5f});
        process.World().AddBody(ground);
        process.World().AddBody(block);
        if (c.wallAhead) process.World().AddBody(MakeBox({12, 50, 0}, {0.3f, 4, 4}, "plane"));
        Frame(process, 10);  // everything finds its place in the grid
        block->SetVelocity({60, 0, 0});
        Frame(process, 100);
        EXPECT_FLOAT_EQ(process.World().TimeStep(), c.step) << c.what;
    }
}

TEST(PhysProcCurrent, ForwardersUseTheCurrentProcessOnly) {
    auto box = MakeBox({0, 5, 0});
    PhysProc::AddBody(box);  // no current process: nothing happens
    {
        PhysProc process;
        EXPECT_EQ(process.GetType(), ProcessSystem::PROCESS_PHYSICS);
        EXPECT_TRUE(process.IsActive());
        EXPECT_FALSE(process.IsInitialized());
        PhysProc::SetCurrent(&process);
        PhysProc::AddBody(box);
        EXPECT_EQ(process.World().ActiveBodies().size(), 1u);
        PhysProc::UpdateBody(box);
        PhysProc::RemoveBody(box);
        EXPECT_TRUE(process.World().ActiveBodies().empty());
        PhysProc::AddBody(box);
    }
    // The process that died took itself out of the current slot.
    EXPECT_EQ(PhysProc::GetCurrent(), nullptr);
    PhysProc::RemoveBody(box);
    // The body left the dead world and can join another.
    PhysProc next;
    next.World().AddBody(box);
    EXPECT_EQ(next.World().ActiveBodies().size(), 1u);
}

}  // namespace
