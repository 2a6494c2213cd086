// Bots reaching a flag on a shipped level, on the game's own logic, physics
// and Config/: they must get there whatever the length of the frames, from a
// fast machine's 10 ms to a slow one's 100 ms (which the logic splits into
// physics steps of at most 40 ms). A bot climbs a staircase of Steps to the
// flag on top; a raider on a keep of Quick reaches the flag it goes for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/FollowPath.h"
#include "AI/SML/statemch.h"
#include "AI/TeamMan.h"
#include "app/core/GlobalGameState.h"
#include "gamelogic/Actor.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace AI {
namespace {

using GameLogicView::Testing::HeadlessLogic;

constexpr std::uint8_t kSteps = 3;
constexpr std::uint8_t kQuick = 4;
constexpr std::uint8_t kAngels = 0, kDemons = 1;

// Steps: each team's flags stand along the back of a plateau six layers high,
// climbed by staircases of five steps at its north and south ends. The bot
// starts on the valley floor 17 cells in front of the outer flag: it walks
// along the plateau's foot to a staircase, climbs it and comes back along
// the top.
constexpr float kFromFlagToStart = 17.0f;
// Given to reach the flag from the foot of the stairs, and more than the
// 4 s a bot may make for one waypoint before it is stuck.
constexpr std::uint64_t kClimbTimeMs = 20 * 1000;

// Quick: three flags stand on keeps three high in a row, each in view from
// the top of the next, with a drop to the ground between the keeps. The
// raider stands on the outer keep's top at its corner beside the head of the
// stairs, where a raider coming up arrives, facing the next keep; the flag it
// goes for may be either.
constexpr float kRaiderFromFlagX = 3.0f, kRaiderFromFlagZ = -3.0f;
// Down the keep's stairs and up the next keep's, with time to spare.
constexpr std::uint64_t kGrabTimeMs = 20 * 1000;

struct ClimbCase {
    int frameMs;
};

class StairClimbTest : public ::testing::TestWithParam<ClimbCase> {};

// The game started on the level; the AI manager with a team of bots on each
// side, or null.
AIMan* StartLevel(HeadlessLogic& game, std::uint8_t level) {
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, level);
    if (!game.StartGame()) return nullptr;
    AIMan* ai = AIMan::Get();
    if (ai == nullptr) return nullptr;
    for (const std::uint8_t team : {kAngels, kDemons}) {
        if (ai->FindTeam(team) == nullptr || ai->FindTeam(team)->GetBots().empty()) return nullptr;
    }
    return ai;
}

// Puts the player's actor at the point, at rest.
void PutAt(GameLogicView::Player& player, const Geometry::Vector3& point) {
    const GameLogicView::ActorPtr actor = player.GetActor();
    ASSERT_TRUE(actor);
    actor->SetPosition(point);
    actor->Stop();
    actor->UpdateInWorld();
}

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
    AIMan* ai = StartLevel(game, kSteps);
    ASSERT_NE(ai, nullptr);
    TeamMan* angels = ai->FindTeam(kAngels);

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
    PutAt(*player, {flag.x + towardOwnSide * kFromFlagToStart, 1.0f, flag.z});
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
    // On the plateau, beside the flag: the walk ends in a grid cell that
    // touches the goal's box (one unit either way of the point it made for).
    EXPECT_GT(at.y, flag.y - 1.0f);
    EXPECT_LE(std::abs(at.x - besideFlag.x), 2.0f);
    EXPECT_LE(std::abs(at.z - besideFlag.z), 2.0f);
}

// The Angels' flag at the end of the row of keeps (largest z): the next
// keep's flag is in view from its top.
const GameLogicView::Flag* OuterAngelFlag(GameLogicView::VumbaGameLogic& logic) {
    const GameLogicView::Flag* outer = nullptr;
    for (const auto& [id, flag] : logic.GetFlagMan().GetFlags()) {
        if (flag.GetTeam() != kAngels || !flag.GetActor()) continue;
        if (outer == nullptr ||
            flag.GetActor()->GetPosition().z > outer->GetActor()->GetPosition().z) {
            outer = &flag;
        }
    }
    return outer;
}

// The actor id of the flag the player holds, or 0.
std::uint16_t HeldFlag(GameLogicView::VumbaGameLogic& logic, const GameLogicView::Player& player) {
    if (!player.GetHeldBlock()) return 0;
    for (const auto& [id, flag] : logic.GetFlagMan().GetFlags()) {
        if (flag.GetActor() && flag.GetActor()->GetId() == player.GetHeldBlock()->GetId()) {
            return flag.GetActor()->GetId();
        }
    }
    return 0;
}

// Walking straight from one keep's top at the next keep's flag ends on the
// ground between, out of sight of the flag, and a raider would climb back and
// try again for good: it goes by a searched path.
TEST_P(StairClimbTest, ARaiderOnAKeepReachesTheFlagItGoesForAtAnyFrameLength) {
    const int frameMs = GetParam().frameMs;
    HeadlessLogic game;
    AIMan* ai = StartLevel(game, kQuick);
    ASSERT_NE(ai, nullptr);
    TeamMan* demons = ai->FindTeam(kDemons);
    const GameLogicView::Flag* flag = OuterAngelFlag(game.Logic());
    ASSERT_NE(flag, nullptr);
    const Geometry::Vector3 flagAt = flag->GetActor()->GetPosition();

    // The raider is the only bot the team managers run: every other one
    // stands where it spawned.
    const std::shared_ptr<BotGameView> raider = demons->GetBots().front();
    std::vector<std::pair<TeamMan*, std::shared_ptr<BotGameView>>> others;
    for (const auto& team : ai->GetTeams()) {
        for (const auto& bot : team->GetBots()) {
            if (bot != raider) others.emplace_back(team.get(), bot);
        }
    }
    for (auto& [team, bot] : others) {
        bot->OnDefaultGoal();
        ai->RemoveBot(team, bot.get());
    }

    GameLogicView::Player* player = raider->GetPlayer();
    ASSERT_NE(player, nullptr);
    PutAt(*player, {flagAt.x + kRaiderFromFlagX, flagAt.y, flagAt.z + kRaiderFromFlagZ});
    raider->OnDefaultGoal();
    game.Frame(frameMs);
    ASSERT_GT(player->GetPosition().y, flagAt.y - 1.5f) << "not on the keep's top";

    std::uint64_t elapsedMs = static_cast<std::uint64_t>(frameMs);
    const auto holds = [&] { return HeldFlag(game.Logic(), *player) != 0; };
    while (elapsedMs < kGrabTimeMs && !holds()) {
        game.Frame(frameMs);
        elapsedMs += static_cast<std::uint64_t>(frameMs);
    }
    const Geometry::Vector3 at = player->GetPosition();
    std::printf(
        "%d ms frames: after %.1f s at (%.1f, %.1f, %.1f) goal %s, outer flag at (%.1f, %.1f, %.1f)\n",
        frameMs, elapsedMs / 1000.0, at.x, at.y, at.z, raider->GetGoalName().c_str(), flagAt.x,
        flagAt.y, flagAt.z);
    ASSERT_TRUE(holds()) << "no flag in hand after " << kGrabTimeMs / 1000 << " s";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, StairClimbTest,
                         ::testing::Values(ClimbCase{10}, ClimbCase{33}, ClimbCase{100}),
                         [](const ::testing::TestParamInfo<ClimbCase>& info) {
                             return std::to_string(info.param.frameMs) + "ms";
                         });

}  // namespace
}  // namespace AI
