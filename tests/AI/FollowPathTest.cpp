// A bot walking to a point: along a path it was given, or one it searched
// for, ignoring search replies that are not its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "AI/AStar.h"
#include "AI/FollowPath.h"
#include "AI/SML/msg.h"
#include "AI/Steering.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

// Fixture with one bot of team 0 at (0.5, 1.5, 0.5), walking at speed 1 without obstacle
// avoidance, its stack and the command log emptied, so each test sees only the machines it pushes
// and the commands they cause.
class FollowPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        botId = scene.AddBot(0, {0.5f, 1.5f, 0.5f});
        scene.Place(botId, {0.5f, 1.5f, 0.5f});
        scene.Ai().GetSettings().botSpeed = 1.0f;
        scene.Ai().GetSettings().obstacleAvoidance = false;
        log.Deliver();       // the spawn reaches the team manager,
        bot().ClearStack();  // and the Idle it gives the bot goes
        log.Clear();
    }

    BotGameView& bot() { return scene.Bot(botId); }

    BotScene scene;
    // Declared after scene, so it is built after it: members are initialized in declaration order,
    // and the log is handed the scene.
    BotCommandLog log{scene};
    uint16_t botId = 0;
};

// The path given to the constructor puts the machine in MOVE without a search; the first update
// sends a move toward z 5.5, so the direction's z is positive, and no request is left pending.
TEST_F(FollowPathTest, AReadyPathIsWalkedAtOnceAndSearchedOnlyOnReentry) {
    const Path path{Waypoint{{0.5f, 1.5f, 0.5f}, 0}, Waypoint{{0.5f, 1.5f, 5.5f}, 0}};
    FollowPath machine(path, &bot());
    machine.Initialize();
    EXPECT_EQ(machine.GetSubstate(), FollowPath::MOVE);
    machine.Update();
    log.Deliver();
    ASSERT_FALSE(log.Moves().empty());
    EXPECT_GT(log.Moves().back()->direction.z, 0.5f);
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NONE);

    // Entered a second time, the machine does not reuse the given path: it waits for a search
    // instead.
    machine.Initialize();
    EXPECT_EQ(machine.GetSubstate(), FollowPath::WAIT_FOR_SEARCH);
}

TEST_F(FollowPathTest, EndsWithAStopAndTheNextInPlan) {
    // The only waypoint is 0.05 from where the bot stands, so the first update finds it reached:
    // it sends a stop, zero in x and z, and asks for the next machine in the plan.
    const Path path{Waypoint{{0.5f, 1.5f, 0.55f}, 0}};
    FollowPath machine(path, &bot());
    machine.Initialize();
    machine.Update();
    log.Deliver();
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NEXT_IN_PLAN);
    ASSERT_FALSE(log.Moves().empty());
    EXPECT_FLOAT_EQ(log.Moves().back()->direction.x, 0.0f);
    EXPECT_FLOAT_EQ(log.Moves().back()->direction.z, 0.0f);
}

TEST_F(FollowPathTest, RepliesToOtherSearchesAreIgnored) {
    FollowPath machine(&bot(), {4.5f, 1.0f, 0.5f});
    machine.Initialize();
    ASSERT_EQ(machine.GetSubstate(), FollowPath::WAIT_FOR_SEARCH);
    // Both reply kinds are addressed to this bot but carry a request number it never issued;
    // neither takes the machine out of its wait nor files a request.
    for (std::uint32_t id : {MSG_SEARCH_SUCCESS, MSG_SEARCH_FAILURE}) {
        Msg foreign;
        foreign.id = id;
        foreign.receiver = botId;
        foreign.request = 0x7fffffff;
        machine.Dispatch(EVENT_MESSAGE, &foreign);
    }
    EXPECT_EQ(machine.GetSubstate(), FollowPath::WAIT_FOR_SEARCH);
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NONE);
}

TEST_F(FollowPathTest, SearchesItsPathAndWalksItOnTheLevel) {
    auto machine = std::make_shared<FollowPath>(&bot(), Geometry::Vector3{4.5f, 1.0f, 0.5f});
    bot().PushStateMachine(machine);
    // The pushed machine runs on the scene's own frames; the wait ends once a search reply has put
    // it in MOVE, or if the stack empties.
    const bool walked = scene.scene.game.RunUntil(
        [&] { return machine->GetSubstate() == FollowPath::MOVE || bot().GetStack().empty(); }, 60);
    ASSERT_TRUE(walked);
    ASSERT_EQ(bot().GetStateMachine(), machine.get());
    EXPECT_FALSE(machine->GetWalk().path.empty());
    scene.Frames(3);
    ASSERT_FALSE(log.Moves().empty());
    EXPECT_GT(log.Moves().back()->direction.x, 0.0f);
}

// A goal the bot cannot reach is searched for once: the bot stands for a
// while, leaving the search budget to the others, then takes its default goal.
TEST_F(FollowPathTest, AFailedSearchPausesThenGivesUpToTheDefaultGoal) {
    struct Case {
        const char* what;
        Geometry::Vector3 goal;
        bool walledIn;
    };
    const Case cases[] = {
        {"goal outside the grid (refused)", {900.0f, 1.0f, 0.5f}, false},
        {"bot walled in three high (search runs dry)", {6.5f, 1.0f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSpace& space = scene.Ai().GetSearchSpace();
        const GridCell at = space.WorldToGridCell({0.5f, 0.5f, 0.5f});
        // A ring two cells out from the bot's cell, three high: the 16 columns where |dx| or |dz|
        // is 2, 48 cells. Set to walledIn, so the first case clears them and the second walls the
        // bot in.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dz = -2; dz <= 2; ++dz)
                for (int y = 0; y < 3; ++y)
                    if (std::abs(dx) == 2 || std::abs(dz) == 2)
                        space.SetCell(at.x + dx, at.y + y, at.z + dz, c.walledIn);
        // Drops the previous case's machine, so the new one is the only one on the stack.
        bot().ClearStack();
        auto machine = std::make_shared<FollowPath>(&bot(), c.goal);
        bot().PushStateMachine(machine);
        scene.Frames(3);
        ASSERT_EQ(machine->GetSubstate(), FollowPath::PAUSE_AFTER_FAILURE);

        const AStar& search = scene.Ai().GetSearch();
        const std::uint64_t expanded = search.GetExpansionCount();
        const std::uint64_t pauseEnds = scene.Ai().GetClock() + FollowPath::kPauseAfterFailureMs;
        // Stops 50 ms short of the pause's end, so no frame in the loop reaches it; throughout,
        // the machine stays on top and the search has nothing queued or running.
        while (scene.Ai().GetClock() + 50 < pauseEnds) {
            scene.Frame();
            ASSERT_EQ(bot().GetStateMachine(), machine.get());
            ASSERT_EQ(search.GetQueuedCount() + search.GetActiveCount(), 0u);
        }
        // No node expanded during the pause: the unreachable goal was searched for once only.
        EXPECT_EQ(search.GetExpansionCount(), expanded);
        scene.Frames(10);
        EXPECT_EQ(bot().GetGoalName(), kGoalIdle);
        EXPECT_NE(bot().GetStateMachine(), machine.get());
    }
}

}  // namespace
}  // namespace AI
