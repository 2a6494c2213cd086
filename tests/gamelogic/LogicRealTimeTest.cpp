// The logic keeps real time at every frame length the frame clock hands it:
// a logic timer and the physics both advance by the frame's whole time, so a
// slow machine plays at the same pace, only in coarser frames.
#include <gtest/gtest.h>

#include <memory>

#include "gamelogic/Actor.h"
#include "processes/WaitProcess.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace GameLogicView {
namespace {

using Testing::HeadlessLogic;

struct TimedFall {
    int timerMs = 0;       // when a 1200 ms logic timer ran out
    float fallSpeed = 0;   // of a block dropped at the start, then
    float fallHeight = 0;  // how far it fell
};

TimedFall FallFor1200Ms(int frameMs) {
    HeadlessLogic game;
    TimedFall run;
    if (!game.StartGame()) return run;
    ActorCreateParams request;
    request.params = ActorParams(kNeutralTeam, 0, ActorTypes::Box());
    request.position = {0, 200, 0};
    ActorPtr block;
    game.Logic().CreateActor(request, block);
    if (!block) return run;
    auto timer = std::make_shared<ProcessSystem::WaitProcess>(1200);
    game.Logic().GetProcessManager().Attach(timer);
    for (int elapsed = frameMs; elapsed <= 1200; elapsed += frameMs) {
        game.Frame(frameMs);
        if (timer->IsDead() && run.timerMs == 0) run.timerMs = elapsed;
    }
    run.fallSpeed = -block->GetVelocity().y;
    run.fallHeight = 200 - block->GetPosition().y;
    return run;
}

TEST(LogicRealTime, TimersAndPhysicsAdvanceByWallTimeAtEveryFrameLength) {
    const TimedFall reference = FallFor1200Ms(16);
    ASSERT_EQ(reference.timerMs, 1200);
    ASSERT_GT(reference.fallSpeed, 5.0f);  // about g times 1.2 s, less the air's drag
    for (const int frameMs : {40, 100}) {
        const TimedFall run = FallFor1200Ms(frameMs);
        EXPECT_EQ(run.timerMs, 1200) << frameMs << " ms frames";
        EXPECT_NEAR(run.fallSpeed, reference.fallSpeed, 0.02f * reference.fallSpeed)
            << frameMs << " ms frames";
        EXPECT_NEAR(run.fallHeight, reference.fallHeight, 0.05f * reference.fallHeight)
            << frameMs << " ms frames";
    }
}

}  // namespace
}  // namespace GameLogicView
