// Bots playing on the shipped levels with the game's own logic, machines and
// Config/: the clock runs as fast as the CPU allows and the searches are
// counted, so that a seed repeats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/Player.h"
#include "tests/AI/BotMatch.h"
#include "tests/AI/MatchVictory.h"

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

// One whole match a level, bots on both sides and the local player idle: a
// team wins, but only after minutes of play. The levels are long and their
// flags stand on platforms climbed by staircases behind defenders, so a
// capture takes a raid across the level and a climb. bench/logic/match_length
// plays 20 seeds a level; each level here plays one of its seeds whose match
// lasts about three minutes, to keep the suite quick (Steps plays on the main
// loop, tests/app/MatchOnTheMainLoopTest.cpp). A change of the bots or the
// levels plays other matches: pick the seeds again from the tool's table
// (--frame-ms 30-36, the frames here). Like the tool, ctest plays each match in
// a process of its own; after other tests in one process a seed plays another
// match (the game keeps state across matches in one process).
struct VictoryMatch {
    std::uint8_t level;
    std::uint32_t seed;
};

class BotMatchVictory : public ::testing::TestWithParam<VictoryMatch> {};

TEST_P(BotMatchVictory, AVictoryComesNeitherTooSoonNorNever) {
    BotMatch match(GetParam().level, GetParam().seed);
    ASSERT_TRUE(match.Started());
    Testing::ExpectAVictoryNeitherTooSoonNorNever(
        match,
        "level " + std::to_string(GetParam().level) + " seed " + std::to_string(GetParam().seed));
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotMatchVictory,
                         ::testing::Values(VictoryMatch{0, 16}, VictoryMatch{1, 17},
                                           VictoryMatch{2, 4}, VictoryMatch{4, 13}),
                         [](const ::testing::TestParamInfo<VictoryMatch>& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace AI
