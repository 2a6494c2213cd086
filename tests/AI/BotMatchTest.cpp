// Bots playing on the shipped levels with the game's own logic, machines and
// Config/: the clock runs as fast as the CPU allows and the searches are
// counted, so that a seed repeats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "tests/AI/BotMatch.h"

namespace AI {
namespace {

using Testing::BotMatch;

void Report(const std::string& what, const BotMatch& match) {
    std::printf(
        "%s after %.1f s: pick-ups %zu, throws %zu, deaths %zu, grabs %zu, captures %zu, "
        "victories %zu\n",
        what.c_str(), match.SimulatedMs() / 1000.0, match.Count("LtVUpdatePickUpBlock"),
        match.Count("LtoVUpdateThrowBlock"), match.Count("LtVUpdateActorDeath"),
        match.Count("LtVFlagGrabbed"), match.Count("LtVFlagCaptured"),
        match.Count("LtVTeamVictory"));
}

class BotMatchOnEveryLevel : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(BotMatchOnEveryLevel, BotsGoAboutTheirGoalsAndThrow) {
    BotMatch match(GetParam(), 1);
    ASSERT_TRUE(match.Started());
    AIMan* ai = AIMan::Get();
    ASSERT_NE(ai, nullptr);
    std::size_t bots = 0;
    for (const auto& team : ai->GetTeams()) {
        EXPECT_FALSE(team->GetBots().empty());
        bots += team->GetBots().size();
    }
    match.RunUntil([] { return false; }, 20 * 1000);
    Report("level " + std::to_string(GetParam()), match);
    // Every bot has a role and a goal, and they move and throw.
    for (const auto& team : ai->GetTeams()) {
        for (const auto& bot : team->GetBots()) {
            EXPECT_NE(bot->GetRole(), ROLE_NONE) << bot->GetBotName();
        }
    }
    EXPECT_GT(match.Count("LtVUpdateActorMove"), 20u * bots);
    EXPECT_GT(match.Count("LtoVUpdateThrowBlock"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotMatchOnEveryLevel, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
}  // namespace AI
