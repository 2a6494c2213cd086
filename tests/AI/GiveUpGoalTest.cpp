// A bot whose goal cannot be reached gives it up within a few seconds and
// goes after another goal; the team manager passes the given-up goal over
// for a while and may choose it again afterwards. Real machines and search,
// goals chosen the way the team manager chooses them each frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/FlagMan.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Geometry::Vector3;
using Testing::BotScene;

struct UnreachableCase {
    const char* what;
    Vector3 flagAt;  // a flag of team 1, above the bot's reach
    float botSpeed;  // 0 holds the bot where it stands
    std::uint64_t givenUpWithinMs;
};

class GiveUpGoalTest : public ::testing::TestWithParam<UnreachableCase> {
protected:
    void SetUp() override {
        // The team manager's perception stays off: the test says what the
        // bot sees, and chooses its goal as the team manager would.
        scene.Ai().GetSettings().disableBots = true;
        scene.Ai().GetSettings().obstacleAvoidance = false;
        bot = scene.AddBot(0, {0, 1, 0});
        scene.Frame();
    }

    BotGameView& Bot() { return scene.Bot(bot); }

    GameLogicView::Flag* AddDemonFlag(const Vector3& position) {
        const GameLogicView::BlockDataPtr block =
            scene.scene.AddBlock(GameLogicView::ActorTypes::Flag(), position,
                                 GameLogicView::Testing::kDemonFlagState, 1);
        return block ? scene.Logic().GetFlagMan().FindFlag(block->GetId()) : nullptr;
    }

    // One frame of the game, then the goal choice of the bot, which sees the
    // flag and holds a block.
    void Frame(GameLogicView::Flag* flag) {
        scene.Frame();
        StrategyRecord& record = Bot().GetStrategyRecord();
        record.visibleEnemyFlags = {flag};
        record.pouchCount = 1;
        Bot().SetRoleValue(ROLE_OFFENSE);
        scene.Team(0).SelectGoal(Bot(), *scene.Team(0).GoalsOfRole(ROLE_OFFENSE));
    }

    std::uint64_t Clock() { return scene.Ai().GetClock(); }

    BotScene scene;
    std::uint16_t bot = 0;
};

TEST_P(GiveUpGoalTest, TheGoalIsGivenUpSoonAndPassedOverForAWhile) {
    const UnreachableCase& c = GetParam();
    scene.Ai().GetSettings().botSpeed = c.botSpeed;
    GameLogicView::Flag* flag = AddDemonFlag(c.flagAt);
    ASSERT_NE(flag, nullptr);

    Frame(flag);
    ASSERT_EQ(Bot().GetGoalName(), "GRAB_FLAG");
    const std::uint64_t start = Clock();
    while (Bot().GetGoalName() == "GRAB_FLAG" && Clock() - start < c.givenUpWithinMs) Frame(flag);
    EXPECT_NE(Bot().GetGoalName(), "GRAB_FLAG")
        << "still after the flag " << (Clock() - start) << " ms on";
    EXPECT_TRUE(Bot().HasGivenUp("GRAB_FLAG", Clock()));
    // Something else to do meanwhile (with nobody in sight and a block in
    // hand, an attacker asks for a strategy).
    EXPECT_EQ(Bot().GetGoalName(), "STRATEGY");

    // The flag stays passed over for the while (the flag's goal comes before
    // the strategy in the list, so it would take over at once), then is tried
    // again.
    const std::uint64_t givenUp = Clock();
    bool triedAgain = false;
    while (!triedAgain && Clock() - givenUp < BotGameView::kGivenUpGoalMs + 1000) {
        Frame(flag);
        triedAgain = Bot().GetGoalName() == "GRAB_FLAG";
        if (triedAgain) {
            EXPECT_GE(Clock() - givenUp, BotGameView::kGivenUpGoalMs - 100);
        }
    }
    EXPECT_TRUE(triedAgain);
}

INSTANTIATE_TEST_SUITE_P(Unreachable, GiveUpGoalTest,
                         ::testing::Values(
                             // The search finds no way there: a short pause, then the goal goes.
                             UnreachableCase{"SearchRunsDry", {0, 4.5f, 5000}, 1.0f, 3000},
                             // The grid knows a way but the bot never gets along it (something
                             // the grid does not know holds it): stuck after 4 s.
                             UnreachableCase{"WalkStuck", {10, 4.5f, 0}, 0.0f, 5000}),
                         [](const ::testing::TestParamInfo<UnreachableCase>& info) {
                             return info.param.what;
                         });

}  // namespace
}  // namespace AI
