// Loose blocks: the free timer after a hit, the knock of a thrown block on a
// wall, and the fading of loose unit blocks beyond the limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "events/BlockEvents.h"
#include "gamelogic/BlockFreeTimer.h"
#include "tests/gamelogic/PlayerScene.h"

namespace GameLogicView {
namespace {

using Testing::PlayerScene;

constexpr int kFreeTimeMs = 200;  // [LOGIC] BlockFreeTime

class BlockLooseTest : public ::testing::Test {
protected:
    void SetUp() override {
        thrower = scene.AddPlayer(0, Geometry::Vector3{-90.0f, 500.0f, -90.0f});
        ground = scene.AddGround(Geometry::Vector3{0.0f, -9000.0f, 0.0f});
        ASSERT_TRUE(ground);
    }

    BlockDataPtr Thrown(const Geometry::Vector3& at) {
        return scene.AddThrownBlock(thrower, at, Geometry::Vector3{0.0f, 0.0f, 0.0f});
    }

    PlayerScene scene;
    uint16_t thrower = 0;
    ActorPtr ground;
};

TEST_F(BlockLooseTest, ThrownBlockHittingTheGroundGoesFreeAfterTheFreeTime) {
    const BlockDataPtr block = Thrown(Geometry::Vector3{0.0f, 600.0f, 0.0f});
    scene.Collide(block->GetId(), ground->GetId(), 30.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    scene.Collide(block->GetId(), ground->GetId(), 30.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    scene.game.Frame();
    EXPECT_EQ(scene.View().Count("LtVBlockInactive"), 2u);  // one per thrown contact
    EXPECT_TRUE(scene.Blocks().HasFreeTimer(block->GetId()));
    EXPECT_EQ(block->GetTeam(), kNeutralTeam);  // after BlockFatalTime

    scene.Wait(kFreeTimeMs);
    EXPECT_EQ(block->GetState(), kBlockFree);
    EXPECT_EQ(scene.View().Count("LtVBlockInactive"), 3u);  // one timer only
    EXPECT_FALSE(scene.Blocks().HasFreeTimer(block->GetId()));
}

TEST_F(BlockLooseTest, TakingABlockStopsItsFreeTimer) {
    const BlockDataPtr block = Thrown(Geometry::Vector3{0.0f, 600.0f, 0.0f});
    scene.Collide(block->GetId(), ground->GetId(), 30.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(scene.Blocks().HasFreeTimer(block->GetId()));
    const long holders = block.use_count();

    scene.Blocks().TakeFromUnit(block);
    EXPECT_FALSE(scene.Blocks().HasFreeTimer(block->GetId()));
    EXPECT_EQ(block.use_count(), holders - 1);  // the stopped timer let go of it
    scene.GetPlayer(thrower).PouchAdd(block);

    scene.Wait(2 * kFreeTimeMs);
    // Still in the pouch and out of the world, never loose at the same time.
    EXPECT_EQ(block->GetState(), kBlockPouched);
    EXPECT_FALSE(block->GetActor()->IsInWorld());

    // Thrown again, its next hit starts a new timer.
    block->SetStateDirect(kBlockThrown);
    scene.Collide(block->GetId(), ground->GetId(), 30.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(scene.Blocks().HasFreeTimer(block->GetId()));
}

TEST_F(BlockLooseTest, TimerOnlyFreesABlockStillOnItsWay) {
    const BlockDataPtr block = Thrown(Geometry::Vector3{0.0f, 600.0f, 0.0f});
    CollisionToFreeStateProc timer(block, &scene.Logic());
    block->SetState(kBlockHeld);  // taken without the timer being told
    timer.OnUpdate(kFreeTimeMs + 1);
    EXPECT_TRUE(timer.IsDead());
    EXPECT_FALSE(timer.GetBlock());
    EXPECT_EQ(block->GetState(), kBlockHeld);
}

TEST_F(BlockLooseTest, ThrownBlockKnocksAWallBlockLooseAtABoundedSpeed) {
    const BlockDataPtr wall =
        scene.AddBlock(ActorTypes::MasslessBox(), Geometry::Vector3{60.5f, 0.5f, 60.5f});
    const BlockDataPtr above =
        scene.AddBlock(ActorTypes::MasslessBox(), Geometry::Vector3{60.5f, 1.5f, 60.5f});
    const BlockDataPtr block = Thrown(Geometry::Vector3{58.5f, 0.5f, 60.5f});
    // The thrown block comes from -x at 55: the wall is pushed along +x.
    scene.Collide(wall->GetId(), block->GetId(), 55.0f, Geometry::Vector3{1.0f, 0.0f, 0.0f});

    EXPECT_EQ(wall->GetState(), kBlockFree);
    EXPECT_EQ(above->GetState(), kBlockFree);
    const Geometry::Vector3 v = wall->GetActor()->GetVelocity();
    EXPECT_GT(v.x, 0.0f);
    // Within what the physics handles: no faster than the throw that struck it.
    EXPECT_LT(Geometry::Length(v), 55.0f);
    EXPECT_TRUE(scene.Blocks().HasFreeTimer(block->GetId()));
    scene.game.Frame();
    EXPECT_EQ(scene.View().Count("LtVUpdateDetachBlock"), 2u);
    EXPECT_EQ(scene.View().Count("LtVBlockInactive"), 1u);
}

TEST_F(BlockLooseTest, OneBlockOverTheLimitFadesTheOlderFarther) {
    UnitBlockMan& loose = scene.Blocks().GetUnitBlockMan();
    ASSERT_EQ(loose.GetLimit(), 100u);
    // The thrower stands by the oldest block; the second oldest is farther.
    scene.GetPlayer(thrower).GetActor()->SetPosition(Geometry::Vector3{0.0f, 600.0f, 0.0f});
    std::vector<BlockDataPtr> blocks;
    for (int i = 0; i < 101; ++i) {
        BlockDataPtr block = Thrown(Geometry::Vector3{i * 3.0f, 600.0f, 5.0f});
        scene.Blocks().AddThrownBlock(block);
        blocks.push_back(block);
    }
    // Not a unit block: never listed.
    scene.Blocks().AddThrownBlock(scene.AddBlock(ActorTypes::Box(), Geometry::Vector3{0, 700, 0},
                                                 Testing::kUnitBlockState, kNeutralTeam,
                                                 Geometry::Vector3{2.0f, 1.0f, 1.0f}));
    ASSERT_EQ(loose.Count(), 101u);

    loose.DeleteExcessBlocks(&scene.Logic());
    EXPECT_EQ(loose.Count(), 100u);
    EXPECT_EQ(blocks[1]->GetState(), kBlockFading);
    EXPECT_EQ(blocks[0]->GetState(), kBlockThrown);
    scene.game.Frame();
    const auto fades = scene.View().All<EventTypes::EventUpdateBlockFadeData>("LtVBlockFade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0]->actorId, blocks[1]->GetId());

    // Deleted after the fade time and a little more.
    scene.Wait(1000 + 150 + 32);
    EXPECT_FALSE(scene.Blocks().GetBlockData(blocks[1]->GetId()));
    EXPECT_FALSE(scene.Logic().GetActor(blocks[1]->GetId()));
}

TEST_F(BlockLooseTest, TheCleanUpLoopRunsEveryTwentyFiveSeconds) {
    for (int i = 0; i < 102; ++i) {
        scene.Blocks().AddThrownBlock(Thrown(Geometry::Vector3{i * 3.0f, 600.0f, 40.0f}));
    }
    scene.game.Frames(240, 100);  // 24 s
    EXPECT_EQ(scene.View().Count("LtVBlockFade"), 0u);
    scene.game.Frames(20, 100);
    EXPECT_EQ(scene.View().Count("LtVBlockFade"), 2u);
}

TEST_F(BlockLooseTest, DeletedBlockEndsItsTimerQuietly) {
    const BlockDataPtr block = Thrown(Geometry::Vector3{0.0f, 600.0f, 0.0f});
    const uint16_t blockId = block->GetId();
    scene.Collide(blockId, ground->GetId(), 30.0f, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    scene.Logic().DeleteBlock(blockId);
    EXPECT_FALSE(scene.Logic().GetBlockData(blockId));
    EXPECT_FALSE(scene.Logic().GetActor(blockId));
    scene.game.Frame();
    scene.View().Clear();
    scene.Wait(2 * kFreeTimeMs);
    EXPECT_EQ(scene.View().Count("LtVBlockInactive"), 0u);
    EXPECT_EQ(block.use_count(), 1);  // nothing but this test holds it
}

}  // namespace
}  // namespace GameLogicView
