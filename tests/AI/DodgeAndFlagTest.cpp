// Side-stepping a throw, and running at the team's dropped flag.
#include <gtest/gtest.h>

#include <memory>

#include "AI/Dodge.h"
#include "AI/TouchFlag.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

// Compares each component within 1e-4, since side steps and drives come out of normalised or
// scaled vectors.
void ExpectNear(const Geometry::Vector3& actual, const Geometry::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The bot stands at {0,1,0}; in every case here the expected step is the unit vector opposite the
// throw's velocity, wherever the thrower stands.
TEST(DodgeSideStepTest, StepsAwayFromWhereTheThrowIsHeading) {
    struct Case {
        Geometry::Vector3 thrower, velocity, step;
    };
    for (const Case& c : {
             Case{{0, 1, 10}, {1, 0, 0}, {-1, 0, 0}},
             Case{{0, 1, 10}, {-1, 0, 0}, {1, 0, 0}},
             Case{{10, 1, 0}, {0, 0, 1}, {0, 0, -1}},
             // Straight overhead: no side from the line, still a unit step.
             Case{{0, 9, 0}, {1, 0, 0}, {-1, 0, 0}},
         }) {
        ExpectNear(SideStepAway({0, 1, 0}, c.thrower, c.velocity), c.step);
    }
}

// The height is dropped from the offset; when what is left lies along one axis it is kept raw,
// otherwise it is scaled to the given length: {3,0,4} has length 5, so with 2 it becomes {3,4}/5*2
// = {1.2,0,1.6}.
TEST(TouchFlagDriveTest, RawOffsetAlongAnAxisAndScaledOtherwise) {
    ExpectNear(FlagDrive({3, 2, 0}, 1.0f), {3, 0, 0});
    ExpectNear(FlagDrive({0, 0, -0.5f}, 1.0f), {0, 0, -0.5f});
    ExpectNear(FlagDrive({3, 0, 4}, 2.0f), {1.2f, 0, 1.6f});
}

class DodgeAndFlagTest : public ::testing::Test {
protected:
    // People go in before bots, as BotScene requires; Place then sets both at rest 10 apart along
    // z, and clearing the stack and the log starts each test with no state machine and no
    // commands.
    void SetUp() override {
        throwerId = scene.AddHuman(1, {0.5f, 1.5f, 10.5f});
        botId = scene.AddBot(0, {0.5f, 1.5f, 0.5f});
        scene.Place(throwerId, {0.5f, 1.5f, 10.5f});
        scene.Place(botId, {0.5f, 1.5f, 0.5f});
        bot().ClearStack();
        log.Clear();
    }

    BotGameView& bot() { return scene.Bot(botId); }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t throwerId = 0;
    uint16_t botId = 0;
};

TEST_F(DodgeAndFlagTest, DodgeWindsUpSideStepsAndEnds) {
    struct Case {
        float velocityY;
        size_t jumps;
    };
    // A throw falling at -0.3 makes the dodge jump once; one falling at -0.1 does not.
    for (const Case& c : {Case{-0.3f, 1u}, Case{-0.1f, 0u}}) {
        SCOPED_TRACE(c.velocityY);
        bot().ClearStack();
        log.Clear();
        auto dodge =
            std::make_shared<Dodge>(&bot(), throwerId, Geometry::Vector3{1.0f, c.velocityY, -5.0f});
        bot().PushStateMachine(dodge);
        bool stepped = false;
        // Runs at most 120 frames until the dodge is no longer the bot's state machine, noting on
        // the way whether it reached SIDE_STEP.
        const bool ended = scene.scene.game.RunUntil(
            [&] {
                stepped = stepped || dodge->GetSubstate() == Dodge::SIDE_STEP;
                return bot().GetStateMachine() != dodge.get();
            },
            120);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(stepped);
        EXPECT_EQ(bot().GetGoalName(), kGoalIdle);
        EXPECT_EQ(log.Jumps(), c.jumps);
        bool sideStepped = false;
        for (const auto* move : log.Moves()) {
            // The throw heads along +x, so the side step shows as a move along -x.
            if (move->actorId == botId && move->direction.x < -0.9f) sideStepped = true;
        }
        EXPECT_TRUE(sideStepped);
    }
}

TEST_F(DodgeAndFlagTest, AThrowerThatLeftEndsTheDodge) {
    // No actor in the scene has id 0xfff0, so the dodge asks for the default goal as soon as it is
    // initialised.
    Dodge dodge(&bot(), 0xfff0, {1.0f, 0.0f, -5.0f});
    dodge.Initialize();
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_DEFAULT_GOAL);
}

TEST_F(DodgeAndFlagTest, NoDroppedFlagEndsTouchFlagAtItsFirstUpdate) {
    TouchFlag touch(&bot(), 0xfff0);
    touch.Initialize();
    // Unlike Dodge, TouchFlag makes no request on Initialize and only gives up at its first
    // Update.
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NONE);
    touch.Update();
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_DEFAULT_GOAL);
}

}  // namespace
}  // namespace AI
