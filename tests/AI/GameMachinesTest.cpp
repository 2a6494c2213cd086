// The game's own machines: the factory makes every machine a goal or a plan
// can ask for, and the states that fetch blocks and guard positions do their
// part with the real grid and searches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AI/FindBlock.h"
#include "AI/FindGuardPos.h"
#include "AI/FollowPath.h"
#include "AI/Guard.h"
#include "AI/MachineFactory.h"
#include "AI/SML/msgroute.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"
#include "tests/AI/PlanRecorder.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

class GameMachinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        humanId = scene.AddHuman(0, {0.0f, 1.0f, 10.0f});
        botId = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
        scene.Place(botId, {0.0f, 1.0f, 0.0f});
        log.Deliver();
        bot().ClearStack();
        log.Clear();
    }

    BotGameView& bot() { return scene.Bot(botId); }

    GameLogicView::BlockDataPtr AddFreeBlock(const Geometry::Vector3& position) {
        GameLogicView::BlockDataPtr block =
            scene.scene.AddBlock(GameLogicView::ActorTypes::Box(), position);
        block->SetStateDirect(GameLogicView::kBlockFree);
        return block;
    }
    // Runs the search scheduler and delivers its answers and the commands.
    void Settle(int frames = 5) {
        for (int i = 0; i < frames; ++i) {
            scene.Ai().GetSearch().Update();
            scene.Ai().GetRouter()->Update();
            log.Deliver();
        }
    }
    // The machine a performed stack request put on top.
    StateMachine* Top() {
        bot().ProcessRequests();
        return bot().GetStateMachine();
    }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t humanId = 0;
    uint16_t botId = 0;
};

TEST_F(GameMachinesTest, TheGameFactoryMakesEveryMachineAGoalOrPlanAsksFor) {
    // What the goals, the strategy and the states ask the factory for.
    std::vector<std::string> names = Testing::PlanRecorder::Names();
    names.push_back("Idle");
    MachineArgs args;
    args.bot = &bot();
    args.targetId = humanId;
    args.human = scene.Team(0).FindHuman(humanId);
    args.distance = 4.0f;
    for (const std::string& name : names) {
        const MachineFactory::MachinePtr machine = MachineFactory::Get().Create(name, args);
        ASSERT_NE(machine, nullptr) << name;
        EXPECT_EQ(machine->GetName(), name);
        EXPECT_EQ(machine->GetOwner(), &bot()) << name;
    }
    // A plan along a given path walks it; one about a player who left is not made.
    args.path = {{{1, 1, 1}, 0}, {{5, 1, 1}, 0}};
    auto walk =
        std::dynamic_pointer_cast<FollowPath>(MachineFactory::Get().Create("FollowPath", args));
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->GetGoal().x, 5.0f);
    args.targetId = 999;
    for (const char* name : {"Approach", "Follow", "Hunt", "Chase"}) {
        EXPECT_EQ(MachineFactory::Get().Create(name, args), nullptr) << name;
    }
}

TEST_F(GameMachinesTest, TwoBotsFetchingBlocksChooseDifferentOnes) {
    const uint16_t otherId = scene.AddBot(0, {2.0f, 1.0f, 0.0f});
    scene.Place(otherId, {2.0f, 1.0f, 0.0f});
    log.Deliver();
    scene.Bot(otherId).ClearStack();
    const GameLogicView::BlockDataPtr near = AddFreeBlock({1.0f, 0.5f, 5.0f});
    const GameLogicView::BlockDataPtr far = AddFreeBlock({1.0f, 0.5f, 9.0f});

    auto first = std::make_shared<FindBlock>(&bot());
    auto second = std::make_shared<FindBlock>(&scene.Bot(otherId));
    bot().PushStateMachine(first);
    scene.Bot(otherId).PushStateMachine(second);
    first->Update();
    second->Update();
    ASSERT_TRUE(first->GetChosenBlock());
    ASSERT_TRUE(second->GetChosenBlock());
    EXPECT_EQ(first->GetChosenBlock(), near);
    EXPECT_EQ(second->GetChosenBlock(), far);
    EXPECT_TRUE(scene.Team(0).IsClaimed(near->GetId()));

    // The path exists: the bot targets the block and walks to it.
    Settle();
    ASSERT_TRUE(bot().GetTargetBlock());
    EXPECT_EQ(*bot().GetTargetBlock(), near->GetId());
    EXPECT_EQ(Top()->GetName(), "FollowPath");
}

TEST_F(GameMachinesTest, ABlockOutOfReachIsClaimedForGoodAndAnotherTried) {
    // Walled in on every side, two high.
    const GameLogicView::BlockDataPtr caged = AddFreeBlock({10.5f, 0.5f, 10.5f});
    AI::SearchSpace& grid = scene.Ai().GetSearchSpace();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            if (dx != 0 || dz != 0)
                for (float y : {0.5f, 1.5f, 2.5f})
                    grid.SetCellAt({10.5f + float(dx), y, 10.5f + float(dz)}, true);
    auto find = std::make_shared<FindBlock>(&bot());
    bot().PushStateMachine(find);
    find->Update();
    ASSERT_EQ(find->GetChosenBlock(), caged);
    Settle(50);
    EXPECT_TRUE(scene.Team(0).IsClaimed(caged->GetId()));
    EXPECT_FALSE(bot().GetTargetBlock());
    EXPECT_EQ(find->GetSubstate(), FindBlock::CHOOSE);
    const GameLogicView::BlockDataPtr open = AddFreeBlock({-5.5f, 0.5f, 3.5f});
    find->Update();
    EXPECT_EQ(find->GetChosenBlock(), open);
}

TEST(AngleBetweenTest, IsTheAngleOrNoneForAZeroVector) {
    EXPECT_NEAR(*AngleBetween({1, 0, 0}, {0, 0, 1}), 1.5707963f, 1e-5f);
    EXPECT_NEAR(*AngleBetween({1, 0, 0}, {-2, 0, 0}), 3.1415927f, 1e-5f);
    EXPECT_NEAR(*AngleBetween({1, 0, 1}, {3, 0, 3}), 0.0f, 1e-3f);
    EXPECT_FALSE(AngleBetween({0, 0, 0}, {1, 0, 0}).has_value());
}

class GuardTest : public GameMachinesTest {
protected:
    void SetUp() override {
        GameMachinesTest::SetUp();
        std::vector<Geometry::Vector3>& points = scene.Logic().GetGuardPoints(0);
        points = {{5.5f, 1.0f, 5.5f}, {-5.5f, 1.0f, 5.5f}};
        scene.Team(0).GetGuardPositions().InitGuardPositions();
    }
    GuardMan& Guards() { return scene.Team(0).GetGuardPositions(); }
};

TEST_F(GuardTest, FindGuardPosReservesAPositionAndWalksThere) {
    bot().StartPlan({std::make_shared<FindGuardPos>(&bot()), std::make_shared<Guard>(&bot())});
    StateMachine* top = Top();  // the push: FindGuardPos enters and asks to be replaced
    ASSERT_NE(top, nullptr);
    GuardPosition* held = Guards().FindGuardPos(bot());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(Top()->GetName(), "FollowPath");
    auto* walk = dynamic_cast<FollowPath*>(bot().GetStateMachine());
    EXPECT_FLOAT_EQ(walk->GetGoal().x, held->position.x);
    EXPECT_FLOAT_EQ(walk->GetGoal().z, held->position.z);
    // A second round keeps the same position.
    FindGuardPos again(&bot());
    again.Initialize();
    EXPECT_EQ(Guards().FindGuardPos(bot()), held);
    EXPECT_EQ(Guards().FreeCount(), 1u);
}

TEST_F(GuardTest, GuardTurnsInSmallStepsAndPausesAfterTwoRadians) {
    Guard guard(&bot());
    guard.Initialize();
    ASSERT_EQ(guard.GetSubstate(), Guard::TURNING);
    int turns = 0;
    // Facing never changes here (the turns are not delivered), so only the
    // turned amount stops it: 21 steps of 0.1 pass 2.0.
    const Geometry::Vector3 facing{0.0f, 0.0f, 1.0f};
    if (AngleBetween(facing, guard.GetLookDirection()).value_or(0.0f) < Guard::kFacingTolerance) {
        GTEST_SKIP() << "the first look falls in front of the bot";
    }
    // One turn step of game time between updates.
    scene.Ai().GetSettings().disableBots = true;
    for (int i = 0; i < 40 && guard.GetSubstate() == Guard::TURNING; ++i) {
        scene.Ai().Update(static_cast<int>(Guard::kTurnStepMs));
        guard.Update();
        ++turns;
    }
    EXPECT_EQ(guard.GetSubstate(), Guard::PAUSE);
    // Twenty or twenty-one steps of 0.1 (float sums pass 2.0 at the
    // twentieth), then the update that stops.
    EXPECT_GE(turns, 21);
    EXPECT_LE(turns, 22);
    EXPECT_GT(guard.GetTurned(), Guard::kMaxTurn);
    Msg over;
    over.id = MSG_ATTACK_DELAY_OVER;
    over.receiver = botId;
    guard.Dispatch(EVENT_MESSAGE, &over);
    EXPECT_EQ(guard.GetSubstate(), Guard::TURNING);
    EXPECT_EQ(guard.GetTurned(), 0.0f);
}

TEST_F(GuardTest, TimeToMoveOnTakesAnotherFreePositionOrWaitsForOne) {
    ASSERT_TRUE(Guards().ReserveGuardPos(bot()));
    GuardPosition* before = Guards().FindGuardPos(bot());
    auto guard = std::make_shared<Guard>(&bot());
    bot().PushStateMachine(guard);
    Msg moveOn;
    moveOn.id = MSG_FIND_NEW_GUARD_POS;
    moveOn.receiver = botId;
    guard->Dispatch(EVENT_MESSAGE, &moveOn);
    GuardPosition* after = Guards().FindGuardPos(bot());
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_FALSE(before->taken);
    ASSERT_EQ(Top()->GetName(), "FollowPath");
    ASSERT_EQ(bot().GetPlan().size(), 2u);
    EXPECT_EQ(bot().GetPlan()[1]->GetName(), "Guard");

    // Every other position taken (the bot reserves the last one itself, so
    // which of its two it is found at depends on the draw): the guard stays.
    ASSERT_TRUE(Guards().ReserveGuardPos(bot()).has_value());
    ASSERT_EQ(Guards().FreeCount(), 0u);
    const GuardPosition* held = Guards().FindGuardPos(bot());
    Guard stay(&bot());
    stay.Initialize();
    const auto stack = bot().GetStack().size();
    stay.Dispatch(EVENT_MESSAGE, &moveOn);
    EXPECT_EQ(Guards().FindGuardPos(bot()), held);
    EXPECT_EQ(Guards().FreeCount(), 0u);
    EXPECT_EQ(bot().GetStack().size(), stack);
}

}  // namespace
}  // namespace AI
