// Bots playing on the shipped levels with the game's own logic, machines and
// Config/: the clock runs as fast as the CPU allows and the searches are
// counted, so that a seed repeats.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/Player.h"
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
    // A match may be won within the time: it stops there, before the game
    // over takes the bots away.
    match.RunUntil([&] { return match.Victory(); }, 20 * 1000);
    Report("level " + std::to_string(GetParam()), match);
    ai = AIMan::Get();
    ASSERT_NE(ai, nullptr);
    // Every living bot has a role (a dead one waits for its respawn without),
    // and they move and throw.
    for (const auto& team : ai->GetTeams()) {
        for (const auto& bot : team->GetBots()) {
            if (bot->GetPlayer() == nullptr || bot->GetPlayer()->IsDead()) continue;
            EXPECT_NE(bot->GetRole(), ROLE_NONE) << bot->GetBotName();
        }
    }
    EXPECT_GT(match.Count("LtVUpdateActorMove"), 20u * bots);
    EXPECT_GT(match.Count("LtoVUpdateThrowBlock"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotMatchOnEveryLevel, ::testing::Values(0, 1, 2, 3, 4));

// Bots carry flags home until a team wins: on Meadow, Corridors, Fortress
// and Quick nearly every seed ends in a victory well within the bound
// (measured: all of 20 seeds on each within 3 simulated minutes, most within
// two).
TEST(BotMatchVictory, MostSeedsEndInATeamVictory) {
    struct Game {
        std::uint8_t level;
        std::uint32_t seed;
    };
    const Game games[] = {{0, 1}, {0, 2}, {1, 1}, {2, 1}, {2, 2}, {4, 1}};
    constexpr std::uint64_t kBoundMs = 3 * 60 * 1000;
    std::size_t won = 0;
    for (const Game& game : games) {
        BotMatch match(game.level, game.seed);
        ASSERT_TRUE(match.Started());
        if (match.RunUntil([&] { return match.Victory(); }, kBoundMs)) ++won;
        Report("level " + std::to_string(game.level) + " seed " + std::to_string(game.seed), match);
    }
    std::printf("%zu of %zu games won within %llu simulated minutes\n", won, std::size(games),
                static_cast<unsigned long long>(kBoundMs / 60000));
    EXPECT_GE(won, std::size(games) - 1);
}

// On Steps the flags stand on plateaus six blocks high, reached by
// staircases of one-block steps that bots climb a step at a time; matches
// take longer (measured: all of 60 seeds won, 57 within 3 and all but one
// within 4 simulated minutes, two minutes on average).
TEST(BotMatchVictory, OnStepsBotsClimbToTheFlagsAndWin) {
    constexpr std::uint8_t kSteps = 3;
    constexpr std::uint64_t kBoundMs = 4 * 60 * 1000;
    const std::uint32_t seeds[] = {1, 2, 3};
    std::size_t won = 0;
    for (const std::uint32_t seed : seeds) {
        BotMatch match(kSteps, seed);
        ASSERT_TRUE(match.Started());
        if (match.RunUntil([&] { return match.Victory(); }, kBoundMs)) ++won;
        Report("Steps seed " + std::to_string(seed), match);
        EXPECT_GT(match.Count("LtVFlagGrabbed"), 0u);
    }
    EXPECT_GE(won, std::size(seeds) - 1);
}

}  // namespace
}  // namespace AI
