// Getting a block into a bot's hand and throwing it: the aim, the throw and
// the walk to a chosen block with its ways of giving up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AI/PickUpBlock.h"
#include "AI/ThrowAim.h"
#include "AI/ThrowBlock.h"
#include "gamelogic/ActorTypes.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

// Compares each component within 1e-4, enough to absorb rounding in normalised directions and
// throw vectors.
void ExpectNear(const Geometry::Vector3& actual, const Geometry::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The bot starts at the origin at height 1 with speed 1, so a move toward a block at the same
// height is a unit vector.
class BlockStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        botId = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
        scene.Place(botId, {0.0f, 1.0f, 0.0f});
        scene.Ai().GetSettings().botSpeed = 1.0f;
        log.Deliver();       // the spawn reaches the team manager,
        bot().ClearStack();  // and the Idle it gives the bot goes
        log.Clear();
    }

    BotGameView& bot() { return scene.Bot(botId); }

    // Marks the block kBlockFree; the tests treat that state as one the bot can go for, unlike
    // pouched or held.
    GameLogicView::BlockDataPtr AddFreeBlock(const Geometry::Vector3& position) {
        GameLogicView::BlockDataPtr block =
            scene.scene.AddBlock(GameLogicView::ActorTypes::Box(), position);
        block->SetStateDirect(GameLogicView::kBlockFree);
        return block;
    }

    // Enters the machine and runs one Update; the commands are delivered.
    void Run(StateMachine& machine) {
        machine.Initialize();
        machine.Update();
        log.Deliver();
    }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t botId = 0;
};

// The bot is dropped to height 0, and the expected aim uses zero spread and a zero velocity. The
// throw is delivered after Initialize alone, with no Update. It must match that aim, come with a
// zero move that stops the bot, and request the next plan step.
TEST_F(BlockStatesTest, ThrowBlockStopsThrowsWithoutSpreadAtThePointAndGoesOn) {
    scene.Place(botId, {0.0f, 0.0f, 0.0f});
    const Geometry::Vector3 point{0.0f, 3.0f, 10.0f};
    const Geometry::Vector3 aim =
        ComputeThrow(FlightOf(scene.Player(botId)), point, 0.0f, Geometry::ZeroVector);
    ThrowBlock machine(&bot(), point);
    machine.Initialize();
    log.Deliver();
    ASSERT_EQ(log.Throws().size(), 1u);
    EXPECT_EQ(log.Throws()[0]->actorId, botId);
    ExpectNear(log.Throws()[0]->direction, aim);
    ASSERT_FALSE(log.Moves().empty());
    ExpectNear(log.Moves()[0]->direction, Geometry::ZeroVector);
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NEXT_IN_PLAN);
}

// The block lies 4 along x at the bot's height. One update gives exactly one unit move along x and
// one turn, with no request, since the bot is still walking.
TEST_F(BlockStatesTest, PickUpBlockWalksStraightAtAFreeBlock) {
    const auto block = AddFreeBlock({4.0f, 1.0f, 0.0f});
    bot().SetTargetBlock(block->GetId());
    PickUpBlock machine(&bot());
    Run(machine);
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NONE);
    ASSERT_EQ(log.Moves().size(), 1u);
    ExpectNear(log.Moves()[0]->direction, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(log.Turns().size(), 1u);
}

// The block hangs above the bot. Over two updates each move is zero and no turn is sent, and the
// bot makes no request, so it neither walks off nor gives up.
TEST_F(BlockStatesTest, PickUpBlockWaitsUnderABlockInTheAir) {
    const auto block = AddFreeBlock({0.5f, 5.0f, 0.5f});
    bot().SetTargetBlock(block->GetId());
    PickUpBlock machine(&bot());
    Run(machine);
    machine.Update();
    log.Deliver();
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NONE);
    ASSERT_EQ(log.Moves().size(), 2u);
    for (const auto* move : log.Moves()) ExpectNear(move->direction, Geometry::ZeroVector);
    EXPECT_TRUE(log.Turns().empty());
}

// A block the bot comes no nearer to (it lies on a ledge above, say) is given
// up after a while; coming nearer starts the wait anew.
TEST_F(BlockStatesTest, PickUpBlockGivesUpABlockItComesNoNearerTo) {
    // With bots disabled, scene.Ai().Update only advances the clock, so the machine runs only on
    // the explicit Update calls.
    scene.Ai().GetSettings().disableBots = true;  // only the clock moves
    const auto block = AddFreeBlock({6.0f, 1.0f, 0.0f});
    bot().SetTargetBlock(block->GetId());
    PickUpBlock machine(&bot());
    Run(machine);
    // After kGiveUpAfterMs - 1 ms the bot is moved from x 0 to 1, from 6 to 5 away from the block.
    // Coming nearer restarts the wait, so a further kGiveUpAfterMs - 1 ms still ends in no
    // request.
    scene.Ai().Update(PickUpBlock::kGiveUpAfterMs - 1);
    scene.Place(botId, {1.0f, 1.0f, 0.0f});
    machine.Update();
    scene.Ai().Update(PickUpBlock::kGiveUpAfterMs - 1);
    machine.Update();
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NONE);

    // One more ms makes kGiveUpAfterMs since the restart. The log is delivered and cleared first,
    // so Moves() holds only the single zero move sent on giving up.
    scene.Ai().Update(1);
    log.Deliver();
    log.Clear();
    machine.Update();
    log.Deliver();
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_DEFAULT_GOAL);
    EXPECT_FALSE(bot().GetTargetBlock());
    ASSERT_EQ(log.Moves().size(), 1u);
    ExpectNear(log.Moves()[0]->direction, Geometry::ZeroVector);
}

// Without a target, or with one pouched by another, the bot drops the target and asks for its
// default goal. The kVanished case keeps the target and still gives up. Holding the block ends the
// machine with the next plan step.
TEST_F(BlockStatesTest, PickUpBlockEndsWhenHeldAndGivesUpOtherwise) {
    enum Setup { kNoTarget, kVanished, kTakenByAnother, kHeldByTheBot };
    struct Case {
        Setup setup;
        int request;
        bool targetKept;
    };
    for (const Case& c :
         {Case{kNoTarget, REQUEST_DEFAULT_GOAL, false}, Case{kVanished, REQUEST_DEFAULT_GOAL, true},
          Case{kTakenByAnother, REQUEST_DEFAULT_GOAL, false},
          Case{kHeldByTheBot, REQUEST_NEXT_IN_PLAN, true}}) {
        SCOPED_TRACE(c.setup);
        bot().ClearStack();
        bot().ClearTargetBlock();
        scene.Player(botId).ClearHeldBlock();
        const auto block = AddFreeBlock({3.0f, 1.0f, 3.0f});
        if (c.setup == kVanished) bot().SetTargetBlock(0xfff0);
        if (c.setup == kTakenByAnother) {
            bot().SetTargetBlock(block->GetId());
            // A pouched block is no longer free, so the bot's target is out of reach.
            block->SetStateDirect(GameLogicView::kBlockPouched);
        }
        if (c.setup == kHeldByTheBot) {
            bot().SetTargetBlock(block->GetId());
            scene.Player(botId).SetHeldBlock(block);
        }
        PickUpBlock machine(&bot());
        Run(machine);
        EXPECT_EQ(bot().GetPendingRequest(), c.request);
        EXPECT_EQ(bot().GetTargetBlock().has_value(), c.targetKept);
    }
    // Leaves the bot empty-handed after the last case, which gave it the block.
    scene.Player(botId).ClearHeldBlock();
}

}  // namespace
}  // namespace AI
