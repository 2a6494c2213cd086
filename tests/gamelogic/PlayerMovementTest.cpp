// Moving, turning and jumping: the drive a move sets, the carried block that
// follows a turn, the jump speeds, the locks between jumps and the landings
// that end a jump sequence.
#include <gtest/gtest.h>

#include "events/ActorEvents.h"
#include "physics/PhysBody.h"
#include "tests/gamelogic/PlayerScene.h"

namespace GameLogicView {
namespace {

using Testing::PlayerScene;

constexpr int kJumpDelayMs = 200;  // [LOGIC] JumpDoubleJumpDelay and JumpAllowResetDelay

class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override { id = scene.AddPlayer(0, Geometry::Vector3{0.0f, 200.0f, 0.0f}); }

    Player& Me() { return scene.GetPlayer(id); }
    const ActorPtr& Body() { return Me().GetActor(); }

    // Jumps at once from the given velocity; true when the jump was made.
    bool JumpFrom(const Geometry::Vector3& velocity) {
        Body()->SetVelocity(velocity);
        const uint32_t before = Me().GetJumpCount();
        scene.Trigger(std::make_shared<EventTypes::EventCommandActorJump>(id));
        return Me().GetJumpCount() != before;
    }

    size_t JumpEvents() {
        scene.game.Frame();
        return scene.View().Count("LtVUpdateJump");
    }

    PlayerScene scene;
    uint16_t id = 0;
};

TEST_F(PlayerMovementTest, MoveDrivesHorizontallyAndIgnoresY) {
    scene.Trigger(std::make_shared<EventTypes::EventCommandActorMove>(
        id, Geometry::Vector3{1.0f, 5.0f, 0.0f}));
    const auto& body = Body()->GetPhysBody();
    ASSERT_TRUE(body->IsDriven());
    EXPECT_FLOAT_EQ(body->GetDriveX(), 20.0f * body->GetMass());
    EXPECT_FLOAT_EQ(body->GetDriveZ(), 0.0f);
}

TEST_F(PlayerMovementTest, TurnTurnsTheBodyAndTheCarriedBlock) {
    const Geometry::Quaternion quarter =
        Geometry::QuatFromAxisAngle(Geometry::Vector3{0.0f, 1.0f, 0.0f}, 1.5707964f);
    scene.Trigger(std::make_shared<EventTypes::EventCommandActorTurn>(id, quarter));
    const Geometry::Quaternion body = Body()->GetOrientation();
    const Geometry::Quaternion held = Me().GetHeldBlock()->GetActor()->GetOrientation();
    EXPECT_NEAR(body.w, quarter.w, 1e-6f);
    EXPECT_NEAR(body.y, quarter.y, 1e-6f);
    EXPECT_NEAR(held.w, quarter.w, 1e-6f);
    EXPECT_NEAR(held.y, quarter.y, 1e-6f);
}

TEST_F(PlayerMovementTest, JumpAndDoubleJumpSpeeds) {
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Body()->GetVelocity().y, 8.0f);
    EXPECT_EQ(Me().GetJumpCount(), 1u);
    EXPECT_EQ(Me().GetJumpSerial(), 1u);
    EXPECT_TRUE(Me().IsAirborne());
    EXPECT_EQ(JumpEvents(), 1u);

    scene.Wait(kJumpDelayMs + 16);
    // Rising at 6: 6/3 + 8 + sqrt(0 + 2^2)/20.
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{0.0f, 6.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Body()->GetVelocity().y, 10.1f);
    EXPECT_EQ(Me().GetJumpCount(), 2u);
    EXPECT_EQ(Me().GetJumpSerial(), 1u);
    EXPECT_EQ(JumpEvents(), 2u);
}

TEST_F(PlayerMovementTest, JumpWhileFallingIsDamped) {
    // Falling at -9 with no horizontal speed: -9/3 + 8 + 3/20.
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{0.0f, -9.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Body()->GetVelocity().y, 5.15f);
}

TEST_F(PlayerMovementTest, JumpInsideTheDelayAndThirdJumpAreRefused) {
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{}));
    EXPECT_FALSE(JumpFrom(Geometry::Vector3{}));  // within JumpDoubleJumpDelay
    EXPECT_EQ(JumpEvents(), 1u);

    scene.Wait(kJumpDelayMs + 16);
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{}));
    scene.Wait(kJumpDelayMs / 2);
    // The count resets JumpResetDelay after the double jump; until then no
    // third jump.
    EXPECT_FALSE(JumpFrom(Geometry::Vector3{}));
    EXPECT_EQ(Me().GetJumpCount(), 2u);
    EXPECT_EQ(scene.View().Count("LtVUpdateJump"), 2u);
}

TEST_F(PlayerMovementTest, LandingResetsTheCountOnlyAfterTheResetDelay) {
    const ActorPtr ground = scene.AddGround(Geometry::Vector3{0.0f, -5000.0f, 0.0f});
    ASSERT_TRUE(ground);
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{}));
    scene.Collide(id, ground->GetId(), 5.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(Me().GetJumpCount(), 1u);  // too early after the jump

    scene.Wait(kJumpDelayMs + 16);
    scene.Collide(id, ground->GetId(), 5.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(Me().GetJumpCount(), 0u);
    EXPECT_FALSE(Me().IsAirborne());
    // A new sequence starts with a first jump.
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{}));
    EXPECT_FLOAT_EQ(Body()->GetVelocity().y, 8.0f);
    EXPECT_EQ(Me().GetJumpSerial(), 2u);
}

TEST_F(PlayerMovementTest, LandingOnABlockTopResetsAndAWallKnocksAJumperBack) {
    const BlockDataPtr wall =
        scene.AddBlock(ActorTypes::MasslessBox(), Geometry::Vector3{40.5f, 0.5f, 40.5f});
    ASSERT_TRUE(JumpFrom(Geometry::Vector3{}));
    scene.Wait(kJumpDelayMs + 16);

    // The side of a wall while airborne: pushed back along the normal, no steering.
    Body()->SetVelocity(Geometry::Vector3{3.0f, 0.0f, 0.0f});
    scene.Collide(id, wall->GetId(), 3.0f, Geometry::Vector3{-1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Body()->GetVelocity().x, 3.0f - 25.0f);
    EXPECT_FALSE(Me().IsMovementEnabled());
    scene.Trigger(std::make_shared<EventTypes::EventCommandActorMove>(
        id, Geometry::Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Body()->GetPhysBody()->GetDriveX(), 0.0f);

    // Its top: a landing.
    scene.Collide(id, wall->GetId(), 3.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(Me().GetJumpCount(), 0u);
    EXPECT_TRUE(Me().IsMovementEnabled());
}

TEST_F(PlayerMovementTest, DeadPlayersDoNotMoveTurnOrJump) {
    Me().Kill(Geometry::Vector3{1.0f, 0.0f, 0.0f}, Me().GetPosition(), scene.Players(), kNoActorId,
              0.0f);
    EXPECT_FALSE(JumpFrom(Geometry::Vector3{}));
    scene.Trigger(std::make_shared<EventTypes::EventCommandActorMove>(
        id, Geometry::Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(Body()->GetPhysBody()->IsDriven());
}

}  // namespace
}  // namespace GameLogicView
