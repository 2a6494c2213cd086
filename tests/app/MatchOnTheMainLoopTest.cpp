// A whole match of bots in the game as the program starts it: the main
// loop's frames, the game's own logic and bots, the shipped Config/ and
// Levels/; the local player stands idle at its spawn point.
#include <gtest/gtest.h>

#include "tests/AI/BotMatch.h"
#include "tests/AI/MatchVictory.h"
#include "tests/app/RunnerGame.h"

namespace {

TEST(MatchOnTheMainLoop, AVictoryComesNeitherTooSoonNorNever) {
    constexpr std::uint8_t kSteps = 3;
    constexpr std::uint32_t kSeed = 1;
    AI::Testing::BasicBotMatch<AppTests::RunnerGame> match(kSteps, kSeed);
    ASSERT_TRUE(match.Started());
    AI::Testing::ExpectAVictoryNeitherTooSoonNorNever(match, "Steps seed 1 on the main loop");
}

}  // namespace
