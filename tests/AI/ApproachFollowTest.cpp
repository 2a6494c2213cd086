// A bot walking up to a player, and keeping its formation place beside a
// leader, on an open level.
#include <gtest/gtest.h>

#include "AI/Approach.h"
#include "AI/Follow.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

// Puts a team 0 human at z 6.5 and a bot at z 0.5, both at x 0.5 and height 1.5, so the human is 6
// ahead along z. Bot speed is 1 and obstacle avoidance is off, so a move points straight at its
// goal with unit length. The stack and log are emptied so each test sees only its own commands.
class ApproachFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        humanId = scene.AddHuman(0, {0.5f, 1.5f, 6.5f});
        botId = scene.AddBot(0, {0.5f, 1.5f, 0.5f});
        scene.Place(humanId, {0.5f, 1.5f, 6.5f});
        scene.Place(botId, {0.5f, 1.5f, 0.5f});
        scene.Ai().GetSettings().botSpeed = 1.0f;
        scene.Ai().GetSettings().obstacleAvoidance = false;
        bot().ClearStack();
        log.Clear();
    }

    BotGameView& bot() { return scene.Bot(botId); }

    // Initialize enters the machine and one Update drives it. Deliver then hands the logged
    // commands on, so Moves() reflects this run.
    void Run(StateMachine& machine) {
        machine.Initialize();
        machine.Update();
        log.Deliver();
    }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t humanId = 0;
    uint16_t botId = 0;
};

// The bot stays at z 0.5. A target at z 10.5 lies 10 away, beyond the arrival distance of 4, so
// the bot walks straight on with a move of z 1. A target at z 3.5 lies 3 away, inside it, so the
// bot requests the next plan step and its last move has z 0.
TEST_F(ApproachFollowTest, ApproachEndsWithinTheArrivalDistanceAndWalksOtherwise) {
    struct Case {
        float targetZ;
        bool arrived;
    };
    // Far first: a request once made stays pending until the bot updates.
    for (const Case& c : {Case{10.5f, false}, Case{3.5f, true}}) {
        bot().ClearStack();
        log.Clear();
        scene.Place(humanId, {0.5f, 1.5f, c.targetZ});
        Approach machine(&bot(), &scene.Player(humanId), 4.0f);
        Run(machine);
        ASSERT_FALSE(log.Moves().empty());
        if (c.arrived) {
            EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NEXT_IN_PLAN);
            EXPECT_FLOAT_EQ(log.Moves().back()->direction.z, 0.0f);
        } else {
            EXPECT_EQ(machine.GetSubstate(), Approach::STRAIGHT);
            EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NONE);
            EXPECT_NEAR(log.Moves().back()->direction.z, 1.0f, 1e-4f);
        }
    }
}

// The leader stays at z 6.5. With the place walled, a bot at z 0.5 drives straight at the leader
// (x 0), while one at z 4.5 is expected to stand. With the place clear, the bot drives with
// positive x, toward the place.
TEST_F(ApproachFollowTest, FollowFallsBackToTheLeaderWhenItsPlaceIsInAWall) {
    // Formation place 3 to the leader's right, at (3.5, 1.5, 6.5).
    const Geometry::Vector3 offset{3.0f, 0.0f, 0.0f};
    struct Case {
        bool placeInWall;
        float botZ;
        bool stands;
    };
    for (const Case& c :
         {Case{true, 0.5f, false}, Case{true, 4.5f, true}, Case{false, 4.5f, false}}) {
        SCOPED_TRACE(c.placeInWall);
        log.Clear();
        SearchSpace& space = scene.Ai().GetSearchSpace();
        // The three cells of the place's column are set or cleared in every case, so the clear
        // case also undoes walls left by the cases before it.
        for (float y : {0.5f, 1.5f, 2.5f}) space.SetCellAt({3.5f, y, 6.5f}, c.placeInWall);
        scene.Place(botId, {0.5f, 1.5f, c.botZ});
        Follow machine(&bot(), &scene.Player(humanId), offset);
        Run(machine);
        Geometry::Vector3 goal;
        Geometry::Vector3 goalCell;
        // CurrentGoal reports a goal only when the formation place is free of wall.
        EXPECT_EQ(machine.CurrentGoal(goal, goalCell), !c.placeInWall);
        ASSERT_EQ(machine.GetSubstate(), Follow::STRAIGHT);
        ASSERT_FALSE(log.Moves().empty());
        const Geometry::Vector3 drive = log.Moves().back()->direction;
        EXPECT_EQ(drive.x == 0.0f && drive.z == 0.0f, c.stands);
        if (!c.stands && c.placeInWall) {
            EXPECT_NEAR(drive.x, 0.0f, 1e-4f);  // straight at the leader
        }
        if (!c.placeInWall) {
            EXPECT_GT(drive.x, 0.0f);  // toward the place
        }
    }
}

}  // namespace
}  // namespace AI
