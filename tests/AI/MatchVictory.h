#pragma once
// The check of a whole match of bots with the local player idle: a team
// wins, but only after minutes of play, by captures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace AI {
namespace Testing {

// Sooner than this a match leaves a person no time to take part.
constexpr std::uint64_t kMatchTooSoonMs = 90 * 1000;
// A match not won by then counts as never won.
constexpr std::uint64_t kMatchNeverMs = 12 * 60 * 1000;

// Plays the match (a BasicBotMatch) until a team wins and checks when.
template <class Match>
void ExpectAVictoryNeitherTooSoonNorNever(Match& match, const std::string& what) {
    const bool won = match.RunUntil([&] { return match.Victory(); }, kMatchNeverMs);
    std::printf("%s after %.1f s: throws %zu, deaths %zu, grabs %zu, captures %zu\n",
                what.c_str(), match.SimulatedMs() / 1000.0, match.Count("LtoVUpdateThrowBlock"),
                match.Count("LtVUpdateActorDeath"), match.Count("LtVFlagGrabbed"),
                match.Count("LtVFlagCaptured"));
    ASSERT_TRUE(won) << what << ": no victory within " << kMatchNeverMs / 60000
                     << " minutes of game time";
    EXPECT_GE(match.SimulatedMs(), kMatchTooSoonMs) << what << ": won too soon";
    // A team wins by carrying three flags home (NumFlags).
    EXPECT_GE(match.Count("LtVFlagCaptured"), 3u) << what;
}

}  // namespace Testing
}  // namespace AI
