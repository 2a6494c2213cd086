// A bot climbing a staircase of a shipped level to the flag on top, on the
// game's own logic, physics and Config/: it must get there whatever the
// length of the frames, from a fast machine's 10 ms to a slow one's 100 ms
// (which the logic splits into physics steps of at most 40 ms).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/FollowPath.h"
#include "AI/SML/statemch.h"
#include "AI/TeamMan.h"
#include "app/core/GlobalGameState.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace AI {
namespace {

using GameLogicView::Testing::HeadlessLogic;

constexpr std::uint8_t kSteps = 3;

// Steps: each team's flags stand on a plateau six layers high, and the outer
// ones in line with a staircase of five steps that starts 12 cells in front
// of the flag's column and rises toward it.
constexpr float kFromFlagToStart = 17.0f;
// Given to reach the flag from the foot of the stairs, and more than the
// 4 s a bot may make for one waypoint before it is stuck.
constexpr std::uint64_t kClimbTimeMs = 20 * 1000;

struct ClimbCase {
    int frameMs;
};

class StairClimbTest : public ::testing::TestWithParam<ClimbCase> {};

// The flag of team 1 farthest from the middle of the level across it, and
// team 0's flag in the same row (the long axis runs from one to the other).
bool FindOuterFlags(GameLogicView::VumbaGameLogic& logic, Geometry::Vector3& demon,
                    Geometry::Vector3& angel) {
    bool found = false;
    for (const auto& [id, flag] : logic.GetFlagMan().GetFlags()) {
        if (flag.GetTeam() != 1 || !flag.GetActor()) continue;
        const Geometry::Vector3 at = flag.GetActor()->GetPosition();
        if (!found || std::abs(at.z) > std::abs(demon.z)) demon = at;
        found = true;
    }
    if (!found) return false;
    for (const auto& [id, flag] : logic.GetFlagMan().GetFlags()) {
        if (flag.GetTeam() != 0 || !flag.GetActor()) continue;
        const Geometry::Vector3 at = flag.GetActor()->GetPosition();
        if (std::abs(at.z - demon.z) < 0.5f) {
            angel = at;
            return true;
        }
    }
    return false;
}

TEST_P(StairClimbTest, ABotClimbsTheStairsToTheFlagStandAtAnyFrameLength) {
    const int frameMs = GetParam().frameMs;
    HeadlessLogic game;
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, kSteps);
    ASSERT_TRUE(game.StartGame());
    AIMan* ai = AIMan::Get();
    ASSERT_NE(ai, nullptr);
    TeamMan* angels = ai->FindTeam(0);
    ASSERT_NE(angels, nullptr);
    ASSERT_FALSE(angels->GetBots().empty());

    Geometry::Vector3 flag;
    Geometry::Vector3 ownFlag;
    ASSERT_TRUE(FindOuterFlags(game.Logic(), flag, ownFlag));
    const float towardOwnSide = ownFlag.x < flag.x ? -1.0f : 1.0f;

    // Only the climber moves: the team managers rest and every other bot stands.
    ai->GetSettings().disableBots = true;
    for (const auto& team : ai->GetTeams()) {
        for (const auto& other : team->GetBots()) other->OnDefaultGoal();
    }
    BotGameView& bot = *angels->GetBots().front();
    GameLogicView::Player* player = bot.GetPlayer();
    ASSERT_NE(player, nullptr);
    const GameLogicView::ActorPtr actor = player->GetActor();
    ASSERT_TRUE(actor);
    actor->SetPosition({flag.x + towardOwnSide * kFromFlagToStart, 1.0f, flag.z});
    actor->Stop();
    actor->UpdateInWorld();
    game.Frames(10, frameMs);  // settled on the valley floor
    ASSERT_LT(player->GetPosition().y, 2.0f);

    bot.ClearStack();
    // The flag stands in the grid's blocked cells, three wide: the bot makes
    // for the plateau beside it, as a bot going for the flag does.
    const Geometry::Vector3 besideFlag{flag.x + towardOwnSide * 3.0f, flag.y, flag.z};
    bot.PushStateMachine(
        std::make_shared<FollowPath>(&bot, besideFlag, Geometry::Vector3{1, 1, 1}));
    std::uint64_t elapsedMs = 0;
    bool arrived = false;
    while (elapsedMs < kClimbTimeMs && !arrived) {
        game.Frame(frameMs);
        elapsedMs += static_cast<std::uint64_t>(frameMs);
        const StateMachine* machine = bot.GetStateMachine();
        // The walk ends (well or not) with the bot idle.
        arrived = machine == nullptr || machine->GetName() != "FollowPath";
    }
    const Geometry::Vector3 at = player->GetPosition();
    std::printf("%d ms frames: after %.1f s at (%.1f, %.1f, %.1f), flag at (%.1f, %.1f, %.1f)\n",
                frameMs, elapsedMs / 1000.0, at.x, at.y, at.z, flag.x, flag.y, flag.z);
    EXPECT_TRUE(arrived) << "still walking after " << kClimbTimeMs / 1000 << " s";
    // On the plateau, beside the flag (the walk ends within a cell of the
    // point it made for).
    EXPECT_GT(at.y, flag.y - 1.0f);
    EXPECT_LT(std::hypot(at.x - besideFlag.x, at.z - besideFlag.z), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, StairClimbTest,
                         ::testing::Values(ClimbCase{10}, ClimbCase{33}, ClimbCase{100}),
                         [](const ::testing::TestParamInfo<ClimbCase>& info) {
                             return std::to_string(info.param.frameMs) + "ms";
                         });

}  // namespace
}  // namespace AI
