// Picking up and throwing: the order of hand and pouch, the picker's view
// cone, the throw's angle and speed, and the aims that give no direction.
#include <gtest/gtest.h>

#include <cmath>

#include "events/BlockEvents.h"
#include "events/GameFlowEvents.h"
#include "physics/PhysBody.h"
#include "tests/gamelogic/PlayerScene.h"

namespace GameLogicView {
namespace {

using Testing::PlayerScene;

// Copies of the logic's throw speed and spin impulse. The speed checks below are built from them,
// so they must follow any change to those settings.
constexpr float kThrowSpeed = 55.0f;     // [LOGIC] ThrowSpeed
constexpr float kThrowImpulse = 150.0f;  // [LOGIC] ThrowImpulse
// Thirty degrees in radians (pi / 6). A level aim leaves the hand raised by this angle.
constexpr float kThirtyDegrees = 0.52359878f;

// A thrown unit block leaves at the throw speed plus what the spin impulse
// (along the throw) adds.
float LaunchSpeed(const BlockDataPtr& block) {
    // The flag test writes the same spin term as kThrowImpulse * 5 * LengthSquared(extents) /
    // mass, and here 0.75 takes that place for a unit block. For example, a mass of 10 gives 55 +
    // 562.5 / 10 = 111.25.
    const float mass = block->GetActor()->GetPhysBody()->GetMass();
    return kThrowSpeed + kThrowImpulse * 5.0f * 0.75f / mass;
}

class PlayerThrowTest : public ::testing::Test {
protected:
    // Every test starts with one player at height 200, holding a block and, as
    // FullPouchRefusesPickUps asserts, with a pouch at its limit.
    void SetUp() override { id = scene.AddPlayer(0, Geometry::Vector3{0.0f, 200.0f, 0.0f}); }

    Player& Me() { return scene.GetPlayer(id); }

    void Throw(const Geometry::Vector3& aim) {
        // The throw takes effect within Trigger, so its results can be checked at once. Reports to
        // the view wait for the next frame.
        scene.Trigger(std::make_shared<EventTypes::EventCommandThrowBlock>(id, aim));
    }

    // Stands the player at the point, looks along the view and asks for the
    // block ahead.
    void PickUpFrom(const Geometry::Vector3& at, const Geometry::Vector3& view) {
        Me().GetActor()->SetPosition(at);
        // The view is set before the pick-up command because the search only looks ahead along it;
        // blocks behind are never picked.
        scene.Trigger(std::make_shared<EventTypes::EventHackActorView>(id, view));
        scene.Trigger(std::make_shared<EventTypes::EventCommandPickUpBlock>(id));
    }

    PlayerScene scene;
    uint16_t id = 0;
};

TEST_F(PlayerThrowTest, LevelThrowLeavesAtTheThrowAngle) {
    const BlockDataPtr held = Me().GetHeldBlock();
    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
    // All of these hold before any frame runs: the block counts as thrown, keeps the thrower's
    // team and holder id, and is back in the world.
    EXPECT_EQ(held->GetState(), kBlockThrown);
    EXPECT_EQ(held->GetTeam(), 0);
    EXPECT_EQ(held->GetHolder(), id);
    EXPECT_TRUE(held->GetActor()->IsInWorld());
    // It leaves from above the thrower, not from where pouch blocks wait.
    const Geometry::Vector3 from = held->GetActor()->GetPosition();
    const Geometry::Vector3 thrower = Me().GetPosition();
    EXPECT_FLOAT_EQ(from.x, thrower.x);
    EXPECT_GT(from.y, thrower.y + 2.0f);
    const Geometry::Vector3 v = held->GetActor()->GetVelocity();
    // With a level aim along x, the velocity is (cos 30°, sin 30°, 0) times the launch speed, so
    // the vertical part is half the launch speed.
    EXPECT_NEAR(v.x, std::cos(kThirtyDegrees) * LaunchSpeed(held), 1e-3f);
    EXPECT_NEAR(v.y, std::sin(kThirtyDegrees) * LaunchSpeed(held), 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);

    // In the report sent on the next frame, the hand id is already the block that came up from the
    // pouch.
    scene.game.Frame();
    const auto* thrown =
        scene.View().Last<EventTypes::EventUpdateThrowBlockData>("LtoVUpdateThrowBlock");
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->throwerId, id);
    EXPECT_EQ(thrown->thrownBlockId, held->GetId());
    EXPECT_EQ(thrown->handBlockId, Me().GetHeldBlock()->GetId());
    // The reported direction is the raised unit vector, so its y is sin 30° = 0.5 whatever the
    // speed.
    EXPECT_NEAR(thrown->direction.y, std::sin(kThirtyDegrees), 1e-5f);
}

TEST_F(PlayerThrowTest, AimLengthDoesNotScaleTheThrow) {
    const BlockDataPtr held = Me().GetHeldBlock();
    // An aim of length 40 along z gives the same speed as a unit aim, because only the aim's
    // direction is used.
    Throw(Geometry::Vector3{0.0f, 0.0f, 40.0f});
    EXPECT_NEAR(Geometry::Length(held->GetActor()->GetVelocity()), LaunchSpeed(held), 1e-3f);
}

TEST_F(PlayerThrowTest, AimsWithoutAHorizontalPartThrowWithoutAnException) {
    // Straight up: nothing to raise from; the block goes straight up.
    const BlockDataPtr first = Me().GetHeldBlock();
    // The thrower is stilled first, so no motion of the player's is in play when the block's
    // velocity is read.
    Me().GetActor()->SetVelocity(Geometry::Vector3{});
    EXPECT_TRUE(
        Player::Throw(Geometry::Vector3{0.0f, 3.0f, 0.0f}, Me(), scene.Players(), scene.Blocks()));
    const Geometry::Vector3 up = first->GetActor()->GetVelocity();
    // All of the launch speed goes into y and none of it sideways.
    EXPECT_NEAR(up.y, LaunchSpeed(first), 1e-3f);
    EXPECT_NEAR(std::hypot(up.x, up.z), 0.0f, 1e-3f);

    // No aim at all: refused, the hand and pouch stay as they are.
    const BlockDataPtr second = Me().GetHeldBlock();
    const size_t pouch = Me().GetPouch().size();
    // A zero aim has no direction at all, so Throw returns false and changes nothing.
    EXPECT_FALSE(Player::Throw(Geometry::Vector3{}, Me(), scene.Players(), scene.Blocks()));
    EXPECT_EQ(Me().GetHeldBlock(), second);
    EXPECT_EQ(Me().GetPouch().size(), pouch);
    EXPECT_NE(second->GetState(), kBlockThrown);
}

TEST_F(PlayerThrowTest, ThrowsAreSpacedByTheLock) {
    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
    // The second throw falls inside the lock set by the first and is dropped. Two frames later
    // only one report has gone out, and a third throw then goes through, so the lock has ended
    // within those frames.
    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});  // within LockTimeAfterThrow
    scene.game.Frames(2);
    EXPECT_EQ(scene.View().Count("LtoVUpdateThrowBlock"), 1u);
    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
    scene.game.Frame();
    EXPECT_EQ(scene.View().Count("LtoVUpdateThrowBlock"), 2u);
}

TEST_F(PlayerThrowTest, PickUpWhileHoldingThenThrowInTheRightOrder) {
    // The pouch starts full, so room is made and a frame run before a pick-up can succeed.
    scene.MakeRoomInPouch(id);
    scene.game.Frame();
    const BlockDataPtr before = Me().GetHeldBlock();
    ASSERT_TRUE(before);
    // The box sits two units ahead of where the player will stand, along the +z of the view.
    const BlockDataPtr loose =
        scene.AddBlock(ActorTypes::Box(), Geometry::Vector3{60.0f, 300.0f, 62.0f});
    // The picker lifts the aim by zOffset: this view looks straight at the block.
    PickUpFrom(Geometry::Vector3{60.0f, 300.0f, 60.0f}, Geometry::Vector3{0.0f, -0.3f, 1.0f});

    // The picked block goes straight into the hand and out of the world, and the block held before
    // goes to the back of the pouch.
    ASSERT_EQ(Me().GetHeldBlock(), loose);
    EXPECT_EQ(loose->GetState(), kBlockHeld);
    EXPECT_FALSE(loose->GetActor()->IsInWorld());
    EXPECT_EQ(Me().GetPouch().back(), before);  // the old block on top of the pouch
    scene.game.Frame();
    const auto* picked =
        scene.View().Last<EventTypes::EventUpdatePickUpBlockData>("LtVUpdatePickUpBlock");
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->pickedId, loose->GetId());
    // A unit box reports half-extents of 0.5.
    EXPECT_EQ(picked->blockExtents.x, 0.5f);

    // Throwing takes the block from the hand and brings up the back of the pouch, so the block
    // held before the pick-up returns: the pouch works as a stack.
    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(loose->GetState(), kBlockThrown);
    EXPECT_EQ(Me().GetHeldBlock(), before);
}

TEST_F(PlayerThrowTest, BlocksBehindThePlayerAreNeverPicked) {
    scene.MakeRoomInPouch(id);
    scene.game.Frame();
    const BlockDataPtr held = Me().GetHeldBlock();
    // Close behind, well within reach.
    scene.AddBlock(ActorTypes::Box(), Geometry::Vector3{60.0f, 300.0f, 59.0f});
    // The block at z 59 is one unit behind a player standing at z 60 and looking toward +z.
    PickUpFrom(Geometry::Vector3{60.0f, 300.0f, 60.0f}, Geometry::Vector3{0.0f, -0.3f, 1.0f});
    // Nothing is picked: the hand is unchanged, and no pick-up report reaches the view.
    EXPECT_EQ(Me().GetHeldBlock(), held);
    scene.game.Frame();
    EXPECT_EQ(scene.View().Count("LtVUpdatePickUpBlock"), 0u);
}

TEST_F(PlayerThrowTest, FullPouchRefusesPickUps) {
    // The fixture's player starts with its pouch at or above the limit, and that refuses the
    // pick-up.
    ASSERT_GE(Me().GetPouch().size(), Me().GetPouchLimit());
    const BlockDataPtr loose =
        scene.AddBlock(ActorTypes::Box(), Geometry::Vector3{60.0f, 300.0f, 62.0f});
    PickUpFrom(Geometry::Vector3{60.0f, 300.0f, 60.0f}, Geometry::Vector3{0.0f, -0.3f, 1.0f});
    EXPECT_NE(Me().GetHeldBlock(), loose);
    // The refused block stays free where it lies.
    EXPECT_EQ(loose->GetState(), kBlockFree);
}

TEST_F(PlayerThrowTest, ThrownFlagFliesFasterAndCannotBeGrabbedBackAtOnce) {
    // The flag belongs to team 1, so the drop report below carries team 1.
    const BlockDataPtr flag = scene.AddBlock(
        ActorTypes::Flag(), Geometry::Vector3{70.0f, 300.0f, 70.0f}, Testing::kDemonFlagState, 1);
    const BlockDataPtr block = Me().GetHeldBlock();
    // Taking a flag puts it in the hand and pushes the held block onto the pouch. The frame and
    // Clear then drop the reports from this setup.
    ASSERT_TRUE(Me().TakeFlag(flag, scene.Blocks()));
    EXPECT_EQ(Me().GetPouch().back(), block);  // the block in hand went to the pouch
    scene.game.Frame();
    scene.View().Clear();

    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
    // The flag leaves the hand, the block held before comes back, and the thrower is marked as
    // having thrown a flag.
    EXPECT_FALSE(Me().CarriesFlag());
    EXPECT_TRUE(Me().HasThrownFlagMark());
    EXPECT_EQ(flag->GetState(), kBlockThrown);
    EXPECT_EQ(Me().GetHeldBlock(), block);
    const float mass = flag->GetActor()->GetPhysBody()->GetMass();
    // The expected speed is 3.4 times the throw speed plus the spin term, computed here with the
    // flag's own extents and mass.
    const float spin =
        kThrowImpulse * 5.0f * Geometry::LengthSquared(flag->GetActor()->GetExtents());
    EXPECT_NEAR(Geometry::Length(flag->GetActor()->GetVelocity()), kThrowSpeed * 3.4f + spin / mass,
                1e-2f);
    scene.game.Frame();
    // A thrown flag is reported to the view as dropped, with its team, on the next frame.
    const auto* dropped =
        scene.View().Last<EventTypes::EventUpdateFlagDroppedData>("LtVFlagDropped");
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->playerId, id);
    EXPECT_EQ(dropped->flagId, flag->GetId());
    EXPECT_EQ(dropped->flagTeam, 1);

    // Once this wait has passed, the mark that keeps the flag from being grabbed straight back has
    // cleared.
    scene.Wait(250 + 32);
    EXPECT_FALSE(Me().HasThrownFlagMark());
}

TEST_F(PlayerThrowTest, LastThrowLeavesTheHandEmpty) {
    // Each throw is followed by two frames, long enough for the throw lock to end (see
    // ThrowsAreSpacedByTheLock), so no throw in the loop is dropped.
    while (!Me().GetPouch().empty()) {
        Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
        scene.game.Frames(2);
    }
    // The pouch is empty, so this throw empties the hand, and the actor then carries nothing.
    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Me().GetHeldBlock());
    EXPECT_FALSE(Me().GetActor()->HasCarried());
    scene.game.Frame();
    const auto* last =
        scene.View().Last<EventTypes::EventUpdateThrowBlockData>("LtoVUpdateThrowBlock");
    ASSERT_NE(last, nullptr);
    // With no block left to raise, the report's hand id is kNoActorId.
    EXPECT_EQ(last->handBlockId, kNoActorId);
    // An empty hand throws nothing, and sets no lock.
    scene.game.Frames(2);
    const size_t throws = scene.View().Count("LtoVUpdateThrowBlock");
    // Throwing from an empty hand sends no report and leaves throwing allowed, so no lock was set.
    Throw(Geometry::Vector3{1.0f, 0.0f, 0.0f});
    scene.game.Frame();
    EXPECT_EQ(scene.View().Count("LtoVUpdateThrowBlock"), throws);
    EXPECT_TRUE(Me().IsThrowAllowed());
}

TEST_F(PlayerThrowTest, CapturedFlagLeavesTheHandForTheNextPouchBlock) {
    const BlockDataPtr flag = scene.AddBlock(
        ActorTypes::Flag(), Geometry::Vector3{70.0f, 300.0f, 70.0f}, Testing::kDemonFlagState, 1);
    const BlockDataPtr block = Me().GetHeldBlock();
    ASSERT_TRUE(Me().TakeFlag(flag, scene.Blocks()));
    // Not the carried flag: nothing changes.
    EXPECT_FALSE(scene.Players().ReleaseFlag(id, block->GetId()));
    // The flag is still in hand because ReleaseFlag refused an id other than the carried flag's.
    EXPECT_EQ(Me().GetHeldBlock(), flag);
    // Releasing the carried flag brings the pouch block back to the hand and makes it the actor's
    // carried id too.
    scene.Players().ReleaseFlag(id, flag->GetId());
    EXPECT_FALSE(Me().CarriesFlag());
    EXPECT_EQ(Me().GetHeldBlock(), block);
    EXPECT_EQ(Me().GetActor()->GetCarriedId(), block->GetId());
}

}  // namespace
}  // namespace GameLogicView
