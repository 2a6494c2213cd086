// Death by a thrown block: the kill threshold, the blocks that never kill,
// the flag a dying carrier drops, the spilled pouch and the respawn.
#include <gtest/gtest.h>

#include "events/ActorEvents.h"
#include "events/GameFlowEvents.h"
#include "tests/gamelogic/PlayerScene.h"

namespace GameLogicView {
namespace {

using Testing::PlayerScene;

// The waits below are built on these, so they must track the shipped configuration's values.
constexpr int kInvincibleMs = 2000;    // [LOGIC] Invincible
constexpr int kRespawnDelayMs = 5000;  // [LOGIC] RespawnDelay

// Each test starts with the attacker on team 0 and the victim on team 1, 160 apart at the same
// height, both spawned and past their spawn invincibility.
class PlayerDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        attacker = scene.AddPlayer(0, Geometry::Vector3{-80.0f, 400.0f, 0.0f});
        victim = scene.AddPlayer(1, Geometry::Vector3{80.0f, 400.0f, 0.0f});
        // 32 ms beyond the invincibility so the frame that ends it has surely run; a hit before
        // that would not kill.
        scene.Wait(kInvincibleMs + 32);
        ASSERT_FALSE(Victim().IsInvincible());
    }

    Player& Victim() { return scene.GetPlayer(victim); }

    // A block coming at the victim along +x.
    BlockDataPtr Incoming(uint16_t thrower) {
        // Thrown by the given player, so it takes that player's team and holder; the Collide calls
        // set the impact speed and normal themselves.
        return scene.AddThrownBlock(thrower, Geometry::Vector3{-50.0f, 400.0f, 50.0f},
                                    Geometry::Vector3{30.0f, 0.0f, 0.0f});
    }

    // Events for the views arrive with the next frame, so one runs before counting; the count
    // covers everything recorded since the last Clear.
    size_t Deaths() {
        scene.game.Frame();
        return scene.View().Count("LtVUpdateActorDeath");
    }

    PlayerScene scene;
    uint16_t attacker = 0;
    uint16_t victim = 0;
};

// The threshold is exclusive: 20 leaves the victim alive, 20.01 kills, and the death names the
// block's thrower as killer.
TEST_F(PlayerDeathTest, KillThresholdIsStrict) {
    const BlockDataPtr block = Incoming(attacker);
    scene.Collide(victim, block->GetId(), 20.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Victim().IsDead());
    scene.Collide(victim, block->GetId(), 20.01f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Victim().IsDead());
    ASSERT_EQ(Deaths(), 1u);
    const auto* death =
        scene.View().Last<EventTypes::EventUpdateActorDeathData>("LtVUpdateActorDeath");
    EXPECT_EQ(death->deadId, victim);
    EXPECT_EQ(death->killerId, attacker);
    EXPECT_FLOAT_EQ(death->direction.x, 1.0f);  // along the block's flight
}

// Four blocks at three times the kill speed, each hit with both signs of impact speed: a neutral
// block, one of the victim's own team, a thrown flag of the attacker's team, and a block lying
// free.
TEST_F(PlayerDeathTest, BlocksThatNeverKill) {
    const BlockDataPtr neutral = Incoming(attacker);
    neutral->SetTeam(kNeutralTeam);
    const BlockDataPtr ownTeam = Incoming(victim);
    const BlockDataPtr flag = scene.AddBlock(ActorTypes::Flag(), Geometry::Vector3{-50, 400, 80},
                                             Testing::kAngelFlagState, 0);
    flag->SetStateDirect(kBlockThrown);
    flag->SetTeam(0);
    flag->SetHolder(attacker);
    const BlockDataPtr lying = Incoming(attacker);
    lying->SetStateDirect(kBlockFree);

    for (const BlockDataPtr& block : {neutral, ownTeam, flag, lying}) {
        scene.Collide(victim, block->GetId(), 60.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
        scene.Collide(victim, block->GetId(), -60.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    }
    EXPECT_FALSE(Victim().IsDead());
    EXPECT_EQ(Deaths(), 0u);
}

// While invincible a hit does nothing; afterwards the first hit kills and the second finds a dead
// player, so only one death is reported.
TEST_F(PlayerDeathTest, InvincibleAndDeadPlayersAreNotKilled) {
    Victim().SetInvincible(true);
    const BlockDataPtr block = Incoming(attacker);
    scene.Collide(victim, block->GetId(), 40.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Victim().IsDead());
    Victim().SetInvincible(false);
    scene.Collide(victim, block->GetId(), 40.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    scene.Collide(victim, block->GetId(), 40.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Deaths(), 1u);
}

TEST_F(PlayerDeathTest, KilledFlagCarrierDropsTheFlagBeforeTheDeathEvent) {
    const BlockDataPtr flag = scene.AddBlock(
        ActorTypes::Flag(), Geometry::Vector3{80.0f, 300.0f, 80.0f}, Testing::kAngelFlagState, 0);
    ASSERT_TRUE(Victim().TakeFlag(flag, scene.Blocks()));
    ASSERT_TRUE(Victim().CarriesFlag());
    // Runs the frame that carries the pickup's events and clears them, so the indexes below come
    // only from the kill frame.
    scene.game.Frame();
    scene.View().Clear();

    scene.Collide(victim, Incoming(attacker)->GetId(), 30.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    scene.game.Frame();
    const int dropped = scene.View().IndexOf("LtVFlagDropped");
    const int death = scene.View().IndexOf("LtVUpdateActorDeath");
    ASSERT_GE(dropped, 0);
    ASSERT_GE(death, 0);
    EXPECT_LT(dropped, death);
    EXPECT_FALSE(Victim().CarriesFlag());
    EXPECT_FALSE(Victim().GetHeldBlock());
    EXPECT_EQ(flag->GetState(), kBlockFree);
    const auto* drop = scene.View().Last<EventTypes::EventUpdateFlagDroppedData>("LtVFlagDropped");
    EXPECT_EQ(drop->playerId, victim);
    EXPECT_EQ(drop->flagId, flag->GetId());
    EXPECT_EQ(drop->playerTeam, 1);
    EXPECT_EQ(drop->flagTeam, 0);
}

TEST_F(PlayerDeathTest, DeathSpillsThePouchAndRespawnFollowsAfterTheDelay) {
    // Ids are saved first because death empties the pouch.
    std::vector<uint16_t> pouchIds;
    for (const BlockDataPtr& block : Victim().GetPouch()) pouchIds.push_back(block->GetId());
    const BlockDataPtr held = Victim().GetHeldBlock();
    scene.Collide(victim, Incoming(attacker)->GetId(), 30.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Victim().IsDead());
    EXPECT_TRUE(Victim().GetPouch().empty());
    // The unit pouch blocks are gone; the one in the hand falls free.
    for (uint16_t id : pouchIds) {
        EXPECT_FALSE(scene.Blocks().GetBlockData(id));
        EXPECT_FALSE(scene.Logic().GetActor(id));
    }
    EXPECT_EQ(held->GetState(), kBlockFree);
    EXPECT_TRUE(held->GetActor()->IsInWorld());

    // Three steps short of the respawn delay the victim is still dead and no spawn beyond the two
    // from SetUp has been reported; four more steps cross the delay.
    scene.Wait(kRespawnDelayMs - 3 * Testing::HeadlessLogic::kStepMs);
    EXPECT_TRUE(Victim().IsDead());
    EXPECT_EQ(scene.View().Count("LtVUpdateActorSpawn"), 2u);  // the two first spawns
    scene.Wait(4 * Testing::HeadlessLogic::kStepMs);
    EXPECT_FALSE(Victim().IsDead());
    EXPECT_TRUE(Victim().IsInvincible());
    // The respawn's event reaches the view one frame later.
    scene.game.Frame();
    EXPECT_EQ(scene.View().Count("LtVUpdateActorSpawn"), 3u);
}

// The block in a fresh player's hand came from the pouch and has not been
// carried anywhere yet: it must fall where the player died, not under the level.
TEST_F(PlayerDeathTest, TheBlockInAnUnmovedHandFallsWhereThePlayerDied) {
    const BlockDataPtr held = Victim().GetHeldBlock();
    ASSERT_TRUE(held);
    const Geometry::Vector3 body = Victim().GetActor()->GetPosition();
    scene.Collide(victim, Incoming(attacker)->GetId(), 30.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Victim().IsDead());
    // Read right after the kill, before any frame lets the block fall.
    const Geometry::Vector3 block = held->GetActor()->GetPosition();
    EXPECT_NEAR(block.x, body.x, 3.0f);
    EXPECT_NEAR(block.z, body.z, 3.0f);
    EXPECT_GT(block.y, body.y);
}

// With the game over, a hit at a killing speed changes nothing and no death reaches the view.
TEST_F(PlayerDeathTest, NoKillAfterTheGameIsOver) {
    scene.Logic().SetGameOver(true);
    scene.Collide(victim, Incoming(attacker)->GetId(), 30.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Victim().IsDead());
    EXPECT_EQ(Deaths(), 0u);
}

}  // namespace
}  // namespace GameLogicView
