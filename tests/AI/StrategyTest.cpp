// The strategy manager: one flag search at a time and the plan each ending
// gives the bot that asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/StrategyMan.h"
#include "AI/TeamMan.h"
#include "gamelogic/FlagMan.h"
#include "tests/AI/BotScene.h"
#include "tests/AI/PlanRecorder.h"

namespace AI {
namespace {

using GameLogicView::BlockDataPtr;
using Geometry::Vector3;
using Strings = std::vector<std::string>;
using Testing::BotScene;
using Testing::PlanRecorder;

// The enemy flag's spot, 40 along z from the bot. A found path ends at z 38, and the wall-spot
// case puts a wall point one short of it.
const Vector3 kFlagAt{0.0f, 0.5f, 40.0f};

// The team updates stay off; the tests drive the strategy manager and stand
// in for the flag search by writing its outcome.
class StrategyTest : public ::testing::Test {
protected:
    // The enemy bot is added first, at z 60, so it is the one a Hunt plan targets. The frame lets
    // both spawns through before the flag is placed.
    void SetUp() override {
        scene.Ai().GetSettings().disableBots = true;
        // The single team-0 guard point lets the defender test reserve a guard position.
        scene.Logic().GetGuardPoints(0) = {{5, 0, 5}};
        enemy = scene.AddBot(1, {0, 1, 60});
        bot = scene.AddBot(0, {0, 1, 0});
        scene.Frame();
        flag = AddFlag(1, kFlagAt);
        // A plan is handed over only while the bot's goal is "STRATEGY". ABotThatMovedOnGetsNoPlan
        // changes the goal and gets nothing.
        Bot().SetGoalName("STRATEGY");
    }

    BlockDataPtr AddFlag(uint8_t team, const Vector3& at) {
        // The flag state is picked by team, so a team-0 flag is the bot's own and never a target.
        BlockDataPtr block =
            scene.scene.AddBlock(GameLogicView::ActorTypes::Flag(), at,
                                 team == 0 ? GameLogicView::Testing::kAngelFlagState
                                           : GameLogicView::Testing::kDemonFlagState,
                                 team);
        // A failed add is reported, but the null block is still returned to the caller.
        EXPECT_TRUE(block);
        return block;
    }
    BlockDataPtr AddBomb(const Vector3& at) {
        // The bomb is built through the logic's own bomb parameters and CreateActor. Its block
        // data is then looked up by actor id, giving null if creation failed.
        GameLogicView::ActorCreateParams request;
        request.position = at;
        scene.Logic().MakeBombParams(request);
        GameLogicView::ActorPtr actor;
        scene.Logic().CreateActor(request, actor);
        EXPECT_TRUE(actor);
        return actor ? scene.Logic().GetBlockMan()->GetBlockData(actor->GetId()) : nullptr;
    }

    TeamMan& Team() { return scene.Team(0); }
    StrategyMan& Strategy() { return Team().GetStrategy(); }
    BotGameView& Bot() { return scene.Bot(bot); }

    // A request of the bot, its search started and ended with the status.
    void SearchEnds(int status, const std::vector<WallSpot>& spots = {}) {
        // The request is made from the bot's current position, as a live bot's would be.
        Team().RequestStrategy(bot, scene.Player(bot).GetPosition());
        Strategy().PlanSearches();
        // PlanSearches must have started a search, or writing the outcome would stand for nothing.
        // A failure here leaves only this helper, and the test goes on.
        ASSERT_EQ(Strategy().GetStatus(), FlagSearchOutcome::SEARCHING);
        Strategy().Outcome().status = status;
        Strategy().Outcome().wallSpots = spots;
        if (status == FlagSearchOutcome::FOUND) {
            // Two waypoints ending two short of the flag; AFoundWayIsFollowedToTheFlag checks that
            // both reach the plan.
            Strategy().Outcome().path = {{{0, 0, 0}, 0}, {{0, 0, 38}, 0}};
        }
        // Update reads the outcome written above, as it would a real search's result.
        Strategy().Update();
    }

    BotScene scene;
    PlanRecorder plans;
    uint16_t enemy = 0, bot = 0;
    BlockDataPtr flag;
};

TEST_F(StrategyTest, TheNearestEnemyFlagAtHomeIsTheTarget) {
    // The flag at z 20 beats the one at z 40 on distance.
    const BlockDataPtr nearer = AddFlag(1, {0, 0.5f, 20});
    AddFlag(0, {0, 0.5f, 5});  // the bot's own flag is never a target
    ASSERT_NE(Strategy().ChooseTargetFlag({0, 1, 0}), nullptr);
    EXPECT_EQ(Strategy().ChooseTargetFlag({0, 1, 0})->GetId(), nearer->GetId());

    // Once grabbed it is no longer at home, so the z 40 flag takes over. With both grabbed there
    // is no target.
    scene.Logic().GetFlagMan().FindFlag(nearer->GetId())->Grab(enemy);
    ASSERT_NE(Strategy().ChooseTargetFlag({0, 1, 0}), nullptr);
    EXPECT_EQ(Strategy().ChooseTargetFlag({0, 1, 0})->GetId(), flag->GetId());

    scene.Logic().GetFlagMan().FindFlag(flag->GetId())->Grab(enemy);
    EXPECT_EQ(Strategy().ChooseTargetFlag({0, 1, 0}), nullptr);
}

TEST_F(StrategyTest, RequestsAreServedOneSearchAtATime) {
    Team().RequestStrategy(bot, {0, 1, 0});
    // The same bot asks twice, and both requests stay queued: the size is still 2 after the first
    // Update.
    Team().RequestStrategy(bot, {0, 1, 0});
    Strategy().PlanSearches();
    EXPECT_FALSE(Strategy().IsReady());
    EXPECT_EQ(Strategy().GetStatus(), FlagSearchOutcome::SEARCHING);

    Strategy().Update();  // still searching: nothing happens
    EXPECT_EQ(Strategy().GetRequests().size(), 2u);

    // Only a finished status lets Update drop the served request and return to IDLE.
    Strategy().Outcome().status = FlagSearchOutcome::FOUND;
    Strategy().Update();
    EXPECT_EQ(Strategy().GetRequests().size(), 1u);
    EXPECT_TRUE(Strategy().IsReady());
    EXPECT_EQ(Strategy().GetStatus(), FlagSearchOutcome::IDLE);
}

TEST_F(StrategyTest, WithNoEnemyFlagAtHomeTheRequestWaits) {
    // With nothing to aim at, PlanSearches starts no search and the request is kept for later.
    scene.Logic().GetFlagMan().FindFlag(flag->GetId())->Grab(enemy);
    Team().RequestStrategy(bot, {0, 1, 0});
    Strategy().PlanSearches();
    EXPECT_TRUE(Strategy().IsReady());
    EXPECT_EQ(Strategy().GetStatus(), FlagSearchOutcome::IDLE);
    EXPECT_EQ(Strategy().GetRequests().size(), 1u);
}

TEST_F(StrategyTest, OnceEveryEnemyFlagIsCapturedTheBotHuntsAndTheQueueMoves) {
    const uint16_t teammate = scene.AddBot(0, {2, 1, 0});
    scene.Frame();
    plans.Clear();
    scene.Bot(teammate).SetGoalName("STRATEGY");
    // Captured flags leave no target, so each request is served at once with a Hunt. Each loop
    // pass serves one of the two queued requests.
    scene.Logic().GetFlagMan().FindFlag(flag->GetId())->MarkCaptured();
    Team().RequestStrategy(bot, {0, 1, 0});
    Team().RequestStrategy(teammate, {2, 1, 0});
    for (int i = 0; i < 2; ++i) {
        Strategy().PlanSearches();
        Strategy().Update();
    }
    EXPECT_EQ(plans.Machines(), (Strings{"Hunt", "Hunt"}));
    // The enemy is the only team-1 bot, so both hunts aim at it.
    EXPECT_EQ(plans.made[0].args.targetId, enemy);
    EXPECT_TRUE(Strategy().GetRequests().empty());
    EXPECT_TRUE(Strategy().IsReady());
    EXPECT_EQ(Strategy().GetStatus(), FlagSearchOutcome::IDLE);
}

TEST_F(StrategyTest, AFoundWayIsFollowedToTheFlag) {
    SearchEnds(FlagSearchOutcome::FOUND);
    ASSERT_EQ(plans.made.size(), 1u);
    EXPECT_EQ(plans.made[0].machine, "FollowPath");
    EXPECT_EQ(plans.made[0].args.path.size(), 2u);
    ASSERT_TRUE(Bot().GetTargetBlock());
    EXPECT_EQ(*Bot().GetTargetBlock(), flag->GetId());
    EXPECT_TRUE(Strategy().GetRequests().empty());
    // The outcome's path is used up when handed over, so the next search starts empty.
    EXPECT_TRUE(Strategy().Outcome().path.empty());
}

TEST_F(StrategyTest, ABotThatMovedOnGetsNoPlan) {
    Bot().SetGoalName("ATTACK");
    // The request is still removed from the queue, whether the search found a way or failed with
    // wall spots.
    SearchEnds(FlagSearchOutcome::FOUND);
    EXPECT_TRUE(plans.made.empty());
    EXPECT_TRUE(Strategy().GetRequests().empty());

    SearchEnds(FlagSearchOutcome::FAILED, {{{1, 0, 1}, {2, 0, 2}}});
    EXPECT_TRUE(plans.made.empty());
    EXPECT_TRUE(Strategy().GetRequests().empty());
}

TEST_F(StrategyTest, TheWallSpotNearestTheFlagWinsAndExactlyAtItScoresMost) {
    Strategy().AddRequest(std::make_shared<StrategyRequest>());
    Strategy().PlanSearches();
    // A spot exactly at the flag scores 1000. One two units off scores 2.5, far less, so the spot
    // nearest the flag wins.
    EXPECT_FLOAT_EQ(Strategy().ScoreThrowTarget(kFlagAt), 1000.0f);
    EXPECT_FLOAT_EQ(Strategy().ScoreThrowTarget(Geometry::Add(kFlagAt, {0, 0, -2})), 2.5f);
}

TEST_F(StrategyTest, AWalledFlagIsBombedOrItsEnemiesHunted) {
    // The second spot's wall point lies one short of the flag, so it beats the spots at z 21 and z
    // 31. The plan walks to its stand point at z 37 and throws at its wall point.
    const std::vector<WallSpot> spots = {{{0, 0, 20}, {0, 0, 21}},
                                         {{0, 0, 37}, {kFlagAt.x, kFlagAt.y, kFlagAt.z - 1}},
                                         {{0, 0, 30}, {0, 0, 31}}};
    // A bomb in hand: walk to the spot and throw it at the wall.
    Bot().GetStrategyRecord().holdsBomb = true;
    SearchEnds(FlagSearchOutcome::FAILED, spots);
    EXPECT_EQ(plans.Machines(), (Strings{"FollowPath", "ThrowBlock"}));
    EXPECT_TRUE(Geometry::Equal(plans.made[0].args.point, {0, 0, 37}));
    EXPECT_TRUE(Geometry::Equal(plans.made[1].args.point, spots[1].wallPoint));

    // No bomb in hand: fetch the nearest one nobody on the other side wants.
    Bot().GetStrategyRecord().holdsBomb = false;
    // The nearer bomb, at z 3, is claimed below by the enemy, so the spare at z 8 is the one
    // fetched.
    const BlockDataPtr wanted = AddBomb({0, 0.5f, 3});
    const BlockDataPtr spare = AddBomb({0, 0.5f, 8});
    scene.Bot(enemy).SetTargetBlock(wanted->GetId());
    plans.Clear();
    SearchEnds(FlagSearchOutcome::FAILED, spots);
    EXPECT_EQ(plans.Machines(), (Strings{"FollowPath", "PickUpBlock", "FollowPath", "ThrowBlock"}));
    ASSERT_TRUE(Bot().GetTargetBlock());
    EXPECT_EQ(*Bot().GetTargetBlock(), spare->GetId());

    // With no bomb to be had the nearest enemy is hunted.
    spare->SetStateDirect(GameLogicView::kBlockHeld);
    plans.Clear();
    SearchEnds(FlagSearchOutcome::FAILED, spots);
    ASSERT_EQ(plans.Machines(), (Strings{"Hunt"}));
    EXPECT_EQ(plans.made[0].args.targetId, enemy);
}

TEST_F(StrategyTest, ADefenderGivenAPlanBecomesOffense) {
    Team().SetRole(Bot(), ROLE_DEFENSE);
    // A guard position is reserved first, to show that taking a plan releases it.
    ASSERT_TRUE(Team().GetGuardPositions().ReserveGuardPos(Bot()));
    Bot().GetStrategyRecord().holdsBomb = true;
    SearchEnds(FlagSearchOutcome::FAILED, {{{0, 0, 37}, {0, 0, 38}}});
    EXPECT_EQ(Bot().GetRole(), ROLE_OFFENSE);
    EXPECT_EQ(Team().GetDefenseCount(), 0);
    EXPECT_EQ(Team().GetOffenseCount(), 1);
    EXPECT_EQ(Team().GetGuardPositions().FindGuardPos(Bot()), nullptr);
}

TEST_F(StrategyTest, AFailedSearchWithoutWallSpotsEndsWithoutAPlan) {
    // A failed search with no wall spots clears any target block the bot already had.
    Bot().SetTargetBlock(flag->GetId());
    SearchEnds(FlagSearchOutcome::FAILED);
    EXPECT_TRUE(plans.made.empty());
    EXPECT_FALSE(Bot().GetTargetBlock());
    EXPECT_TRUE(Strategy().IsReady());
}

}  // namespace
}  // namespace AI
