// Bombs on the headless logic: spawners, a thrown bomb going off on impact
// with what it does to walls, bombs and players, and chains that reach only
// bombs still lying in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "gamelogic/BombSettings.h"
#include "gamelogic/BombSpawnManager.h"
#include "tests/gamelogic/FlagScene.h"

namespace GameLogicView {
namespace {

using EventTypes::EventUpdateExplosionData;
using Testing::FlagScene;
using Testing::HeadlessLogic;

// Object-state tag that LiveBombActors compares with each actor's objectStateTag to tell a live
// bomb from other actors.
constexpr uint32_t kBombState = 9;

// Returns the bombId of each recorded explosion event in the order the view heard them, so a test
// can check both which bombs went off and in what order with one vector comparison.
std::vector<uint16_t> ExplodedBombs(FlagScene& scene) {
    std::vector<uint16_t> ids;
    for (const auto* record : scene.View().All<EventUpdateExplosionData>("VtLUpdateExplosion")) {
        ids.push_back(record->bombId);
    }
    return ids;
}

// One pass over every logic actor, counting those whose tag equals kBombState.
size_t LiveBombActors(FlagScene& scene) {
    size_t count = 0;
    for (const auto& entry : scene.Logic().GetActors()) {
        count += entry.second->objectStateTag == kBombState ? 1 : 0;
    }
    return count;
}

TEST(BombRulesTest, SpawnerMakesBombsUpToTheLimit) {
    FlagScene scene;
    const int32_t maxBombs = BombSettings::Get().maxBombs;
    const Geometry::Vector3 cell{-40.0f, 2.0f, -40.0f};
    scene.Logic().AddBombSpawner(157, cell);
    // Two frames let the spawn request go out and the bomb actor it asks for be created before
    // anything is counted.
    scene.game.Frames(2);
    ASSERT_EQ(LiveBombActors(scene), 1u);
    const auto* created =
        scene.View().Last<EventTypes::EventUpdateCreateActorData>("LtVEventUpdateCreateActor");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->team, 1);
    EXPECT_EQ(created->typeId, ActorTypes::Box().id);
    EXPECT_FLOAT_EQ(created->halfExtents.x, 0.6f);  // the bomb model at twice its size
    const BombSpawnManager* spawners = scene.Logic().GetBombSpawnManager();
    // The spawner's own count agrees with the actor count, and the new bomb's id maps back to
    // spawner index 0, the only spawner added.
    EXPECT_EQ(spawners->GetSpawners().front()->liveBombs, 1);
    EXPECT_EQ(spawners->FindSpawnerByBomb(created->actorId), 0);

    // A minute of play: never more live bombs than the limit.
    for (int frame = 0; frame < 600; ++frame) {
        // 600 frames of 100 ms is one minute; the assertion runs every frame, so any overshoot is
        // reported with its frame number.
        scene.game.Frame(100);
        ASSERT_LE(LiveBombActors(scene), static_cast<size_t>(maxBombs)) << frame;
    }
    // Nothing explodes in this scene, so by the end the spawner has filled up to exactly maxBombs.
    EXPECT_EQ(spawners->GetSpawners().front()->liveBombs, maxBombs);
}

class ThrownBombTest : public ::testing::Test {
protected:
    void SetUp() override {
        const BombSettings& settings = BombSettings::Get();
        // Every position below relies on these 3-unit radii; for instance, the resting bomb lies 2
        // units in z from the wall blocks, so it is within chain reach.
        ASSERT_FLOAT_EQ(settings.effectRadius, 3.0f) << "the scene is laid out for 3 units";
        ASSERT_FLOAT_EQ(settings.killRadius, 3.0f);
        ASSERT_FLOAT_EQ(settings.distanceToChain, 3.0f);
        thrower = scene.AddPinnedPlayer(1, Geometry::Vector3{-30.0f, 1.0f, -30.0f});
        enemy = scene.AddPinnedPlayer(0, Geometry::Vector3{8.0f, 1.0f, 1.5f});
        shielded = scene.AddPinnedPlayer(0, Geometry::Vector3{7.5f, 1.0f, 0.0f});
        teammate = scene.AddPinnedPlayer(1, Geometry::Vector3{8.0f, 1.0f, -1.5f});
        scene.GetPlayer(shielded).SetInvincible(true);
        lowerWall = scene.AddWallBlock(Geometry::Vector3{10.0f, 0.5f, 0.0f});
        upperWall = scene.AddWallBlock(Geometry::Vector3{10.0f, 1.5f, 0.0f});
        resting = scene.AddBomb(Geometry::Vector3{10.0f, 0.6f, 2.0f});
        // One frame takes in the added players, walls and bomb, and the view is then cleared, so
        // the tests see only events from the throw onward.
        scene.game.Frame();
        scene.View().Clear();
    }

    FlagScene scene;
    uint16_t thrower = 0, enemy = 0, shielded = 0, teammate = 0;
    BlockDataPtr lowerWall, upperWall, resting;
};

TEST_F(ThrownBombTest, ExplodesOnImpactBreaksTheWallChainsAndKillsOnlyEnemies) {
    // Thrown from x 6 at 25 units per second along x, at the height of the upper wall block,
    // toward the wall at x 10.
    const BlockDataPtr bomb = scene.AddThrownBomb(thrower, Geometry::Vector3{6.0f, 1.5f, 0.0f},
                                                  Geometry::Vector3{25.0f, 0.0f, 0.0f});
    // Runs until two explosions are heard, for at most 60 frames: the thrown bomb on impact, then
    // the resting bomb by chain.
    ASSERT_TRUE(scene.RunUntilHeard("VtLUpdateExplosion", 2, 60));

    EXPECT_EQ(ExplodedBombs(scene), (std::vector<uint16_t>{bomb->GetId(), resting->GetId()}));
    for (const auto* record : scene.View().All<EventUpdateExplosionData>("VtLUpdateExplosion")) {
        EXPECT_EQ(record->throwerId, thrower);  // the chain is credited to the thrower
        EXPECT_EQ(record->throwerTeam, 1);
    }
    const std::vector<int> frames = scene.FramesOf("VtLUpdateExplosion");
    // The frame gap times the step length gives the chain delay in ms; if chainExplodeDelay were
    // 90 and kStepMs 16, a gap of 6 frames would give 96, inside the range 90 to 122.
    const int chainDelay = (frames[1] - frames[0]) * HeadlessLogic::kStepMs;
    EXPECT_GE(chainDelay, BombSettings::Get().chainExplodeDelay);
    EXPECT_LE(chainDelay, BombSettings::Get().chainExplodeDelay + 2 * HeadlessLogic::kStepMs);

    // The wall came down, both blocks of it.
    EXPECT_EQ(lowerWall->GetState(), kBlockFree);
    EXPECT_EQ(upperWall->GetState(), kBlockFree);
    // Exactly two detach events, one per wall block, so no other part of the blast sends one.
    EXPECT_EQ(scene.View().Count("LtVUpdateDetachBlock"), 2u);

    // One death: the enemy, by the thrower. The invincible enemy is only
    // pushed, the teammate not even that.
    const auto deaths =
        scene.View().All<EventTypes::EventUpdateActorDeathData>("LtVUpdateActorDeath");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]->deadId, enemy);
    // The kill is credited to the thrower, who stands about 30 units away, far outside the blast.
    EXPECT_EQ(deaths[0]->killerId, thrower);
    EXPECT_TRUE(scene.GetPlayer(enemy).IsDead());
    EXPECT_FALSE(scene.GetPlayer(shielded).IsDead());
    // The invincible enemy survives but is pushed, moving faster than 1 unit per second.
    EXPECT_GT(Geometry::Length(scene.GetPlayer(shielded).GetVelocity()), 1.0f);
    EXPECT_FALSE(scene.GetPlayer(teammate).IsDead());
    // The teammate gets no push at all: its speed is exactly zero.
    EXPECT_FLOAT_EQ(Geometry::Length(scene.GetPlayer(teammate).GetVelocity()), 0.0f);

    // Both bombs are gone.
    scene.game.Frame();
    EXPECT_FALSE(scene.Logic().GetActor(bomb->GetId()));
    EXPECT_FALSE(scene.Logic().GetActor(resting->GetId()));
    // The thrown bomb's block data is gone too, not only its actor.
    EXPECT_FALSE(scene.Blocks().GetBlockData(bomb->GetId()));
}

TEST(BombChainTest, ChainReachesOnlyBombsStillLyingInTheWorld) {
    FlagScene scene;
    // The holder stands far from the bombs; it only gives the pouched bomb an owner.
    const uint16_t holder = scene.AddPinnedPlayer(0, Geometry::Vector3{-30.0f, 1.0f, -30.0f});
    const Geometry::Vector3 centre{30.0f, 0.6f, 30.0f};
    // The other four bombs lie 1.5 units from this one, along x or z.
    const BlockDataPtr first = scene.AddBomb(centre);
    const BlockDataPtr pouched = scene.AddBomb(Geometry::Vector3{31.5f, 0.6f, 30.0f});
    const BlockDataPtr held = scene.AddBomb(Geometry::Vector3{28.5f, 0.6f, 30.0f});
    const BlockDataPtr removed = scene.AddBomb(Geometry::Vector3{30.0f, 0.6f, 31.5f});
    const BlockDataPtr lying = scene.AddBomb(Geometry::Vector3{30.0f, 0.6f, 28.5f});
    scene.game.Frame();

    // The first bomb is set off directly, with kNoActorId as thrower and team 1; the chain to its
    // neighbours comes later, which leaves a window for their states to change.
    scene.Blocks().ExplodeBomb(first, kNoActorId, 1);
    // Before the chain reaches them, one bomb goes into a pouch, one into a
    // hand and one leaves the game.
    scene.GetPlayer(holder).PouchAdd(pouched);
    scene.Blocks().TakeFromUnit(held);
    scene.Blocks().DetachBlock(removed->GetId());
    // Taking a bomb out of the game needs both steps: detaching its block and deleting its actor.
    scene.Logic().DeleteActor(removed->GetId());
    // Fifty frames give any chained explosion time to go off.
    scene.game.Frames(50);

    EXPECT_EQ(ExplodedBombs(scene), (std::vector<uint16_t>{first->GetId(), lying->GetId()}));
    EXPECT_EQ(pouched->GetState(), kBlockPouched);
    EXPECT_EQ(held->GetState(), kBlockHeld);
    // This only checks that the removed bomb never reached the exploded state, not which state it
    // ended in.
    EXPECT_NE(removed->GetState(), kBlockExploded);
}

}  // namespace
}  // namespace GameLogicView
