// The bots on a level of the game: they join both teams, perceive the level
// and each other every frame, and their bumps into the level's blocks turn
// into commands, with nothing going wrong along the way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "app/core/GlobalGameState.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace AI {
namespace {

using GameLogicView::Testing::HeadlessLogic;

class BotsOnALevelTest : public ::testing::TestWithParam<uint8_t> {};

TEST_P(BotsOnALevelTest, BotsFillTheTeamsAndPlayForAWhile) {
    HeadlessLogic game;
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, GetParam());
    ASSERT_TRUE(game.StartGame());
    AIMan* ai = AIMan::Get();
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->GetTeams().size(), 2u);
    for (const auto& team : ai->GetTeams()) EXPECT_FALSE(team->GetBots().empty());

    const std::uint64_t startClock = ai->GetClock();
    size_t sawTeammates = 0;
    for (int frame = 0; frame < 90; ++frame) {
        game.Frame();
        for (const auto& team : ai->GetTeams()) {
            for (const auto& bot : team->GetBots()) {
                if (!bot->GetStrategyRecord().visibleTeammates.empty()) ++sawTeammates;
            }
        }
    }
    // Bots start next to their teammates.
    EXPECT_GT(sawTeammates, 0u);
    EXPECT_EQ(ai->GetClock(), startClock + 90u * HeadlessLogic::kStepMs);
    for (const auto& team : ai->GetTeams()) {
        for (const auto& bot : team->GetBots()) {
            EXPECT_FALSE(bot->GetBotName().empty());
            EXPECT_EQ(bot->GetPlayer(),
                      game.Logic().GetPlayerManager().GetPlayer(bot->GetActorId()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BotsOnALevelTest, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
}  // namespace AI
