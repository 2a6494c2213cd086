// Bots walking a path: the commands one step of Steer sends, for both
// variants, and the drive vector bent away from team mates.
#include <gtest/gtest.h>

#include <cmath>

#include "AI/PathSteps.h"
#include "AI/Steering.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

Path MakePath(std::initializer_list<Geometry::Vector3> points) {
    Path path;
    for (const Geometry::Vector3& point : points) path.push_back(Waypoint{point, 0});
    return path;
}

void ExpectNear(const Geometry::Vector3& actual, const Geometry::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SteeringTest : public ::testing::Test {
protected:
    void SetUp() override {
        bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
        scene.Place(bot, {0.0f, 1.0f, 0.0f});
        scene.Ai().GetSettings().botSpeed = 1.0f;
        scene.Ai().GetSettings().obstacleAvoidance = false;
        log.Deliver();                // the spawn reaches the team manager,
        scene.Bot(bot).ClearStack();  // and the Idle it gives the bot goes
        log.Clear();
    }

    bool Step(SteerVariant variant = SteerVariant::Standard) {
        const bool done = Steer(scene.Bot(bot), walk, variant);
        log.Deliver();
        return done;
    }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t bot = 0;
    PathCursor walk;
};

TEST_F(SteeringTest, CloseWaypointsArePassedInOneStepWithAJumpForEachRise) {
    walk.Set(MakePath({{0.1f, 1.0f, 0.0f},
                       {0.1f, 1.2f, 0.0f},
                       {0.2f, 1.3f, 0.0f},
                       {0.2f, 1.3f, 0.1f},
                       {5.0f, 1.3f, 0.0f}}));
    EXPECT_FALSE(Step());
    EXPECT_EQ(walk.cursor, 4u);
    EXPECT_EQ(log.Jumps(), 2u);
    ASSERT_EQ(log.Moves().size(), 1u);
    ExpectNear(log.Moves()[0]->direction, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(log.Turns().size(), 1u);
}

TEST_F(SteeringTest, LastWaypointReachedEndsWithoutAMove) {
    walk.Set(MakePath({{3.0f, 1.0f, 0.0f}, {0.1f, 1.0f, 0.1f}}));
    walk.cursor = 1;
    EXPECT_TRUE(Step());
    EXPECT_TRUE(log.Moves().empty());
    EXPECT_TRUE(log.Turns().empty());
    EXPECT_EQ(walk.path.size(), 2u);
}

TEST_F(SteeringTest, LastWaypointPassedEndsWithTheExactRemainingOffset) {
    for (SteerVariant variant : {SteerVariant::Standard, SteerVariant::Exact}) {
        log.Clear();
        walk.Set(MakePath({{0.8f, 1.0f, 0.0f}}));
        EXPECT_TRUE(Step(variant));
        EXPECT_TRUE(walk.path.empty());
        ASSERT_EQ(log.Moves().size(), 1u);
        ExpectNear(log.Moves()[0]->direction, {0.8f, 0.0f, 0.0f});
        EXPECT_TRUE(log.Turns().empty());
    }
}

TEST_F(SteeringTest, WalkingStraightBackTurnsHalfwayAroundTheUpAxis) {
    walk.Set(MakePath({{0.0f, 1.0f, -5.0f}}));
    EXPECT_FALSE(Step());
    ASSERT_EQ(log.Turns().size(), 1u);
    const Geometry::Quaternion& turn = log.Turns()[0]->orientation;
    EXPECT_NEAR(turn.w, 0.0f, 1e-4f);
    EXPECT_NEAR(turn.y, 1.0f, 1e-4f);
    ExpectNear(log.Moves()[0]->direction, {0.0f, 0.0f, -1.0f});
}

// Both variants carry the rest of the step on along the next segment: a
// frame spent driving back onto the waypoint just passed would slow a bot
// the more, the longer the frames.
TEST_F(SteeringTest, AStepPassingAWaypointCarriesOnAlongTheNextSegment) {
    scene.Ai().GetSettings().botSpeed = 2.0f;
    struct Case {
        SteerVariant variant;
        Geometry::Vector3 drive;
    };
    for (const Case& c : {Case{SteerVariant::Standard, {1.5f, 0.0f, 0.5f}},
                          Case{SteerVariant::Exact, {1.5f, 0.0f, 0.5f}}}) {
        log.Clear();
        walk.Set(MakePath({{1.5f, 1.0f, 0.0f}, {1.5f, 2.0f, 5.0f}}));
        EXPECT_FALSE(Step(c.variant));
        EXPECT_EQ(walk.cursor, 1u);
        EXPECT_EQ(log.Jumps(), 1u);
        ASSERT_EQ(log.Moves().size(), 1u);
        ExpectNear(log.Moves()[0]->direction, c.drive);
    }
}

TEST_F(SteeringTest, AWaypointStraightOverheadCountsAsReached) {
    walk.Set(MakePath({{0.0f, 4.0f, 0.0f}, {5.0f, 4.0f, 0.0f}}));
    EXPECT_FALSE(Step());
    EXPECT_EQ(walk.cursor, 1u);
    ASSERT_EQ(log.Moves().size(), 1u);
    ExpectNear(log.Moves()[0]->direction, {1.0f, 0.0f, 0.0f});

    walk.Set(MakePath({{0.0f, 4.0f, 0.0f}}));
    EXPECT_TRUE(Step());
}

// Stairs. A path point stands 1.5 above its cell's floor and the bot's
// centre 0.9 above its own, so a waypoint 1.6 above the bot lies on the step
// up. A jumping player who meets a wall is thrown back off it, so the bot
// jumps from where it stands and drives on only once its feet clear the
// step's top: the height decides, whatever the frames' length.
TEST_F(SteeringTest, AStepUpIsClimbedByJumpingCloseToItAndDrivingOnOnceClearOfTheTop) {
    scene.Ai().GetSettings().disableBots = true;  // only the clock moves
    for (SteerVariant variant : {SteerVariant::Standard, SteerVariant::Exact}) {
        SCOPED_TRACE(variant == SteerVariant::Exact ? "exact" : "standard");
        scene.Ai().Update(1000);  // long after any jump
        scene.Player(bot).GetActor()->SetVelocity({0.0f, 0.0f, 0.0f});
        // Far from the step the bot walks on.
        log.Clear();
        walk.Set(MakePath({{5.0f, 2.6f, 0.0f}}));
        EXPECT_FALSE(Step(variant));
        EXPECT_EQ(log.Jumps(), 0u);
        ASSERT_EQ(log.Moves().size(), 1u);
        ExpectNear(log.Moves()[0]->direction, {1.0f, 0.0f, 0.0f});

        // Close to it, it comes to a stand first: a running jump would meet
        // the step's face.
        log.Clear();
        walk.Set(MakePath({{0.5f, 2.6f, 0.0f}, {3.0f, 2.6f, 0.0f}}));
        scene.Player(bot).GetActor()->SetVelocity({5.0f, 0.0f, 0.0f});
        EXPECT_FALSE(Step(variant));
        EXPECT_EQ(log.Jumps(), 0u);
        ASSERT_EQ(log.Moves().size(), 1u);
        ExpectNear(log.Moves()[0]->direction, Geometry::ZeroVector);
        scene.Player(bot).GetActor()->SetVelocity({0.0f, 0.0f, 0.0f});

        // Standing, it jumps, and a step's waypoint is never passed from
        // below however close it is across the ground.
        log.Clear();
        walk.Set(MakePath({{0.5f, 2.6f, 0.0f}, {3.0f, 2.6f, 0.0f}}));
        EXPECT_FALSE(Step(variant));
        EXPECT_EQ(walk.cursor, 0u);
        EXPECT_EQ(log.Jumps(), 1u);
        ASSERT_EQ(log.Moves().size(), 1u);
        ExpectNear(log.Moves()[0]->direction, Geometry::ZeroVector);
        // It does not jump again at once,
        log.Clear();
        EXPECT_FALSE(Step(variant));
        EXPECT_EQ(log.Jumps(), 0u);
        // nor while it rises with its feet still below the step's top,
        log.Clear();
        scene.Player(bot).GetActor()->SetVelocity({0.0f, 3.0f, 0.0f});
        scene.Player(bot).GetActor()->SetPosition({0.0f, 1.9f, 0.0f});
        EXPECT_FALSE(Step(variant));
        EXPECT_EQ(log.Jumps(), 0u);
        ASSERT_EQ(log.Moves().size(), 1u);
        ExpectNear(log.Moves()[0]->direction, Geometry::ZeroVector);
        // and once its feet are above the step it drives onto it, rising or
        // falling, at half its speed (at full speed it would fly on into the
        // next step's face).
        for (float vy : {3.0f, -3.0f}) {
            log.Clear();
            scene.Player(bot).GetActor()->SetVelocity({0.0f, vy, 0.0f});
            scene.Player(bot).GetActor()->SetPosition({0.0f, 2.2f, 0.0f});
            EXPECT_FALSE(Step(variant));
            EXPECT_EQ(walk.cursor, 0u);
            EXPECT_EQ(log.Jumps(), 0u);
            ASSERT_EQ(log.Moves().size(), 1u);
            ExpectNear(log.Moves()[0]->direction, {0.5f, 0.0f, 0.0f});
        }
        scene.Place(bot, {0.0f, 1.0f, 0.0f});
    }
}

// A long frame carries a running bot beyond a waypoint it had not yet
// counted as passed: it goes on to the next one instead of turning back.
TEST_F(SteeringTest, AWaypointTheBotRanPastCountsAsPassed) {
    for (SteerVariant variant : {SteerVariant::Standard, SteerVariant::Exact}) {
        log.Clear();
        walk.Set(MakePath({{-2.0f, 1.5f, 0.0f}, {-1.5f, 1.5f, 0.0f}, {6.0f, 1.5f, 0.0f}}));
        walk.cursor = 1;
        EXPECT_FALSE(Step(variant));
        EXPECT_EQ(walk.cursor, 2u);
        ASSERT_EQ(log.Moves().size(), 1u);
        EXPECT_GT(log.Moves()[0]->direction.x, 0.0f);
    }
}

// A bot thrown back down the stairs finds its waypoint two steps above it:
// it goes back along its path to the step it stands below, and climbs on
// from there.
TEST_F(SteeringTest, ABotThrownDownTheStairsGoesBackToTheStepBelowIt) {
    walk.Set(MakePath({{-1.0f, 1.5f, 0.0f}, {0.5f, 2.5f, 0.0f}, {1.5f, 3.5f, 0.0f}}));
    walk.cursor = 2;
    EXPECT_FALSE(Step(SteerVariant::Exact));
    EXPECT_EQ(walk.cursor, 1u);
    EXPECT_FALSE(walk.Stuck(scene.Ai().GetClock()));
}

// A waypoint two steps above the bot with none below it on the path cannot
// be climbed to: the walk is stuck, and a standard walk reports its path
// used up so that its state searches again.
TEST_F(SteeringTest, AWaypointTwoStepsUpLeavesTheWalkStuck) {
    walk.Set(MakePath({{0.5f, 3.6f, 0.0f}, {3.0f, 3.6f, 0.0f}}));
    EXPECT_FALSE(Step(SteerVariant::Exact));
    EXPECT_EQ(log.Jumps(), 0u);
    EXPECT_TRUE(walk.Stuck(scene.Ai().GetClock()));

    log.Clear();
    EXPECT_TRUE(Step(SteerVariant::Standard));
    EXPECT_TRUE(walk.path.empty());
    ASSERT_EQ(log.Moves().size(), 1u);
    ExpectNear(log.Moves()[0]->direction, Geometry::ZeroVector);
}

TEST_F(SteeringTest, ExtraSteeringIsAddedOnceInTheExactVariant) {
    walk.Set(MakePath({{5.0f, 1.0f, 0.0f}}));
    walk.extraSteering.push_back({0.0f, 0.0f, 2.0f});
    EXPECT_FALSE(Step(SteerVariant::Exact));
    EXPECT_TRUE(walk.extraSteering.empty());
    EXPECT_FALSE(Step(SteerVariant::Exact));
    ASSERT_EQ(log.Moves().size(), 2u);
    ExpectNear(log.Moves()[0]->direction, {1.0f, 0.0f, 2.0f});
    ExpectNear(log.Moves()[1]->direction, {1.0f, 0.0f, 0.0f});
}

TEST_F(SteeringTest, TeamMatesBendTheDriveOnlyWhenCloseOnTheSameLevel) {
    const uint16_t mate = scene.AddBot(0, {3.0f, 1.0f, 0.0f});
    scene.Place(bot, {0.0f, 1.0f, 0.0f});
    const Geometry::Vector3 drive{1.0f, 0.0f, 0.0f};
    struct Case {
        Geometry::Vector3 matePosition;
        bool bent;
    };
    for (const Case& c : {Case{{7.0f, 1.0f, 0.0f}, false}, Case{{2.0f, 2.5f, 0.0f}, false},
                          Case{{0.0f, 1.0f, 3.0f}, true}, Case{{2.0f, 1.0f, 0.0f}, true}}) {
        scene.Place(mate, c.matePosition);
        const Geometry::Vector3 bent = AvoidTeammates(scene.Bot(bot), drive);
        if (!c.bent) {
            ExpectNear(bent, drive);
            continue;
        }
        EXPECT_NEAR(Geometry::Length(bent), 1.0f, 1e-4f);
        // Pushed away from the mate.
        EXPECT_LT(Geometry::Dot(bent, Geometry::Subtract(c.matePosition, {0.0f, 1.0f, 0.0f})),
                  Geometry::Dot(drive, Geometry::Subtract(c.matePosition, {0.0f, 1.0f, 0.0f})));
    }
    // A mate straight ahead is passed sideways.
    scene.Place(mate, {2.0f, 1.0f, 0.0f});
    EXPECT_GT(std::fabs(AvoidTeammates(scene.Bot(bot), drive).z), 0.1f);

    scene.Place(mate, {0.0f, 1.0f, 0.0f});
    ExpectNear(AvoidTeammates(scene.Bot(bot), drive), {1.0f, 0.0f, 0.0f});
    ExpectNear(AvoidTeammates(scene.Bot(bot), {0.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f});
}

TEST_F(SteeringTest, AvoidanceSettingBendsTheSteps) {
    const uint16_t mate = scene.AddBot(0, {0.0f, 1.0f, 1.0f});
    scene.Place(bot, {0.0f, 1.0f, 0.0f});
    scene.Place(mate, {0.0f, 1.0f, 1.0f});
    log.Deliver();
    scene.Bot(mate).ClearStack();
    log.Clear();
    scene.Ai().GetSettings().obstacleAvoidance = true;
    walk.Set(MakePath({{5.0f, 1.0f, 0.0f}}));
    EXPECT_FALSE(Step());
    ASSERT_EQ(log.Moves().size(), 1u);
    EXPECT_LT(log.Moves()[0]->direction.z, -0.1f);
}

}  // namespace
}  // namespace AI

namespace AI {
namespace {

// The bot speed scales how fast a bot runs, above a person's full speed too.
TEST(BotSpeedTest, ABotSetFasterCoversMoreGround) {
    float covered[2] = {};
    const float speeds[2] = {1.0f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        BotScene scene;
        BotCommandLog log{scene};
        const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
        scene.scene.AddGround({0.0f, -0.5f, 0.0f});
        scene.Place(bot, {0.0f, 1.0f, 0.0f});
        scene.Ai().GetSettings().botSpeed = speeds[i];
        for (int frame = 0; frame < 40; ++frame) {
            SteerStraightAtWithoutAvoidance(scene.Bot(bot), {0.0f, 1.0f, 500.0f});
            log.Deliver();
            scene.Frame();
        }
        covered[i] = scene.Player(bot).GetPosition().z;
    }
    EXPECT_GT(covered[0], 5.0f);
    EXPECT_GT(covered[1], 1.6f * covered[0]) << covered[0] << " then " << covered[1];
}

}  // namespace
}  // namespace AI

namespace AI {
namespace {

// Bots do not steer around their team mates (ObstacleAvoidance is off in the
// shipped settings), but a person of the bot's team who stands in its way,
// an idle one above all, is passed beside rather than pushed along.
struct PersonCase {
    const char* name;
    uint8_t personTeam;
    Geometry::Vector3 person;  // the bot stands at (0, 1, 0) and walks along +x
    float sideways;            // the drive's z: 0 straight on, else its sign
};

// A person placed first (people before the team's bots), then a bot of team
// 0 at rest at (0, 1, 0) with nothing on its stack.
struct PersonAndBot {
    PersonAndBot(uint8_t personTeam, const Geometry::Vector3& standing, bool ground = false) {
        if (ground) scene.scene.AddGround({0.0f, -0.5f, 0.0f});
        person = scene.AddHuman(personTeam, standing);
        bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
        scene.Place(person, standing);
        scene.Place(bot, {0.0f, 1.0f, 0.0f});
        scene.Ai().GetSettings().botSpeed = 1.0f;
        scene.Ai().GetSettings().obstacleAvoidance = false;
        log.Deliver();
        scene.Bot(bot).ClearStack();
        log.Clear();
    }
    bool Step(PathCursor& walk) {
        const bool done = Steer(scene.Bot(bot), walk, SteerVariant::Standard);
        log.Deliver();
        return done;
    }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t person = 0;
    uint16_t bot = 0;
};

class PersonInTheWayTest : public ::testing::TestWithParam<PersonCase> {};

TEST_P(PersonInTheWayTest, ABotStepsAsideOnlyForAPersonOfItsTeamCloseAhead) {
    const PersonCase& c = GetParam();
    PersonAndBot game(c.personTeam, c.person);
    PathCursor walk;
    walk.Set(MakePath({{8.0f, 1.0f, 0.0f}}));
    EXPECT_FALSE(game.Step(walk));
    ASSERT_EQ(game.log.Moves().size(), 1u) << c.name;
    const Geometry::Vector3 drive = game.log.Moves()[0]->direction;
    EXPECT_NEAR(Geometry::Length(drive), 1.0f, 1e-4f) << c.name;
    EXPECT_GT(drive.x, 0.5f) << c.name;  // never turned back
    if (c.sideways == 0.0f) {
        EXPECT_NEAR(drive.z, 0.0f, 1e-4f) << c.name;
    } else {
        EXPECT_GT(drive.z * c.sideways, 0.5f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PersonInTheWayTest,
    ::testing::Values(PersonCase{"mate ahead, a little to the left", 0, {1.5f, 1.0f, 0.3f}, -1.0f},
                      PersonCase{"mate ahead, a little to the right", 0, {1.5f, 1.0f, -0.3f}, 1.0f},
                      PersonCase{"mate further ahead than reach", 0, {2.5f, 1.0f, 0.0f}, 0.0f},
                      PersonCase{"mate beside", 0, {0.0f, 1.0f, 1.2f}, 0.0f},
                      PersonCase{"mate behind", 0, {-1.2f, 1.0f, 0.0f}, 0.0f},
                      PersonCase{"mate on the floor above", 0, {1.5f, 3.5f, 0.0f}, 0.0f},
                      PersonCase{"enemy ahead", 1, {1.5f, 1.0f, 0.3f}, 0.0f}),
    [](const auto& info) { return std::to_string(info.index); });

// On the ground with the physics: the bot walks its path past a person of its
// team standing on it and leaves the person where it stood.
TEST(PersonInTheWayTest, ABotWalksPastAnIdlePersonWithoutPushingIt) {
    const Geometry::Vector3 standing{4.0f, 1.0f, 0.0f};
    PersonAndBot game(0, standing, true);
    PathCursor walk;
    // The person stands on a waypoint, as on a spawn point or in a gate.
    walk.Set(MakePath({{0.0f, 1.0f, 0.0f}, {4.0f, 1.0f, 0.0f}, {9.0f, 1.0f, 0.0f}}));
    bool done = false;
    for (int frame = 0; frame < 300 && !done; ++frame) {
        done = game.Step(walk);
        game.scene.Frame();
    }
    EXPECT_TRUE(done);
    EXPECT_GT(game.scene.Player(game.bot).GetPosition().x, 8.0f);
    const Geometry::Vector3 now = game.scene.Player(game.person).GetPosition();
    // Brushed at most: a bot walking into it pushes it along its whole path.
    EXPECT_LT(std::hypot(now.x - standing.x, now.z - standing.z), 1.0f)
        << "pushed to (" << now.x << ", " << now.z << ")";
}

}  // namespace
}  // namespace AI
