// A bot that has climbed an enemy keep of a shipped level takes the flag on
// top, on the game's own logic, physics, team manager and Config/, whatever
// the length of the frames. Quick: three flags stand on keeps three high in a
// row, each in view from the top of the next, with a drop to the ground
// between the keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "app/core/GlobalGameState.h"
#include "gamelogic/Actor.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace AI {
namespace {

using GameLogicView::Testing::HeadlessLogic;

constexpr std::uint8_t kQuick = 4;
constexpr std::uint8_t kAngels = 0, kDemons = 1;
// Where the raider stands on the keep's top: at its corner beside the head
// of the stairs, where a raider coming up arrives, facing the next keep.
constexpr float kBesideFlagX = 3.0f, kBesideFlagZ = -3.0f;
// A few steps' walk; far less than a way down the keep and up another.
constexpr std::uint64_t kGrabTimeMs = 8 * 1000;

struct KeepCase {
    int frameMs;
};

class FlagOnAKeepTest : public ::testing::TestWithParam<KeepCase> {};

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

TEST_P(FlagOnAKeepTest, ARaiderOnTheKeepTakesTheFlagAtItsFeetAtAnyFrameLength) {
    const int frameMs = GetParam().frameMs;
    HeadlessLogic game;
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, kQuick);
    ASSERT_TRUE(game.StartGame());
    AIMan* ai = AIMan::Get();
    ASSERT_NE(ai, nullptr);
    TeamMan* demons = ai->FindTeam(kDemons);
    ASSERT_NE(demons, nullptr);
    ASSERT_FALSE(demons->GetBots().empty());
    const GameLogicView::Flag* flag = OuterAngelFlag(game.Logic());
    ASSERT_NE(flag, nullptr);
    const std::uint16_t flagActor = flag->GetActor()->GetId();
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
    const GameLogicView::ActorPtr actor = player->GetActor();
    ASSERT_TRUE(actor);
    actor->SetPosition({flagAt.x + kBesideFlagX, flagAt.y, flagAt.z + kBesideFlagZ});
    actor->Stop();
    actor->UpdateInWorld();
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
        "%d ms frames: after %.1f s at (%.1f, %.1f, %.1f) goal %s, flag at (%.1f, %.1f, %.1f)\n",
        frameMs, elapsedMs / 1000.0, at.x, at.y, at.z, raider->GetGoalName().c_str(), flagAt.x,
        flagAt.y, flagAt.z);
    ASSERT_TRUE(holds()) << "no flag in hand after " << kGrabTimeMs / 1000 << " s";
    EXPECT_EQ(HeldFlag(game.Logic(), *player), flagActor) << "took another flag than its keep's";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, FlagOnAKeepTest,
                         ::testing::Values(KeepCase{10}, KeepCase{33}, KeepCase{100}),
                         [](const ::testing::TestParamInfo<KeepCase>& info) {
                             return std::to_string(info.param.frameMs) + "ms";
                         });

}  // namespace
}  // namespace AI
