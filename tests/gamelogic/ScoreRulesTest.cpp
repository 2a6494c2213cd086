// Score and the end of a game: captures count down, the last one wins at once
// and the game is over a short delay later.
#include <gtest/gtest.h>

#include <vector>

#include "events/GameFlowEvents.h"
#include "gamelogic/EndGameDelayProc.h"
#include "gamelogic/ScoreMan.h"
#include "tests/gamelogic/FlagScene.h"

namespace GameLogicView {
namespace {

using EventTypes::EventUpdateGameOverData;
using EventTypes::EventUpdateTeamVictoryData;
using Testing::FlagScene;

// This is team 1's capture point, well away from the team-0 flags placed at x 20.
const Geometry::Vector3 kDemonPoint{-20.0f, 1.5f, 0.0f};

// A team-1 runner takes each of the team-0 flags home to its capture point,
// one after the other. Returns after the last capture's frame.
void CaptureAngelFlags(FlagScene& scene, int count) {
    // Registers team 1's capture point at kDemonPoint; flags brought there count as captures.
    scene.Logic().SendCapPointCreated(kDemonPoint, 1);
    std::vector<uint16_t> flags;
    for (int i = 0; i < count; ++i) {
        flags.push_back(scene.AddFlag(0, Geometry::Vector3{20.0f, 1.5f, 10.0f * i}));
    }
    // The runner is pinned, so only these Pin calls move it to a flag or home.
    const uint16_t runner = scene.AddPinnedPlayer(1, Geometry::Vector3{0.0f, 1.5f, -30.0f});
    const size_t capturedBefore = scene.View().Count("LtVFlagCaptured");
    for (int i = 0; i < count; ++i) {
        // Standing one unit from flag i is close enough for the next frame to pick it up.
        scene.Pin(runner, Geometry::Vector3{21.0f, 1.5f, 10.0f * i});
        scene.game.Frame();
        ASSERT_TRUE(scene.GetPlayer(runner).CarriesFlag()) << i;
        scene.Pin(runner, kDemonPoint);
        // Runner and flag both go onto the capture point, and the next frame counts exactly one
        // more capture. A failed ASSERT in this void helper returns from the helper only, not from
        // the test.
        scene.MoveFlag(flags[static_cast<size_t>(i)], kDemonPoint);
        scene.game.Frame();
        ASSERT_EQ(scene.View().Count("LtVFlagCaptured"),
                  capturedBefore + static_cast<size_t>(i + 1));
    }
}

TEST(ScoreRulesTest, ThirdCaptureWinsAtOnceAndTheGameEndsAfterTheDelay) {
    FlagScene scene(0);
    ASSERT_TRUE(scene.Logic().IsLocalGame());
    ScoreMan* score = scene.Logic().GetScoreMan();
    // GetRemaining(team) counts down the captures that team still needs, and team 1 needs three
    // here.
    ASSERT_EQ(score->GetRemaining(1), 3) << "the scene is laid out for [FLAGMAN] NumFlags 3";

    CaptureAngelFlags(scene, 2);
    EXPECT_EQ(scene.View().Count("LtVTeamVictory"), 0u);
    EXPECT_FALSE(scene.Logic().IsGameOver());
    CaptureAngelFlags(scene, 1);
    ASSERT_EQ(scene.View().Count("LtVTeamVictory"), 1u);
    EXPECT_EQ(scene.View().Last<EventUpdateTeamVictoryData>("LtVTeamVictory")->team, 1);
    // In the frame of the capture itself.
    EXPECT_EQ(scene.FramesOf("LtVTeamVictory").front(), scene.FramesOf("LtVFlagCaptured").back());
    // The game-over report waits for the delay, though the game already counts as over.
    EXPECT_EQ(scene.View().Count("LtVGameOver"), 0u);
    EXPECT_TRUE(scene.Logic().IsGameOver());

    // A capture after the victory counts for nothing.
    score->OnFlagCaptured(0);
    // Team 0's flag was taken once more after the win, yet team 1's count stays at 0 instead of
    // falling to -1.
    EXPECT_EQ(score->GetRemaining(1), 0);

    const int delay = EndGameDelayProc::ReadGameOverDelay();
    const int victoryFrame = scene.FramesOf("LtVTeamVictory").front();
    // Allows the delay in frames plus five before giving up.
    ASSERT_TRUE(scene.RunUntilHeard("LtVGameOver", 1, delay / Testing::HeadlessLogic::kStepMs + 5));
    // Counts the frames from victory to game over, including both. For example, with a 10 ms step
    // and a 95 ms delay the report must come in the 10th frame, since 10 × 10 = 100 > 95 and 9 ×
    // 10 = 90 <= 95.
    const int framesWithTheDelay = scene.FramesOf("LtVGameOver").front() - victoryFrame + 1;
    EXPECT_GT(framesWithTheDelay * Testing::HeadlessLogic::kStepMs, delay);
    EXPECT_LE((framesWithTheDelay - 1) * Testing::HeadlessLogic::kStepMs, delay);
    const auto* over = scene.View().Last<EventUpdateGameOverData>("LtVGameOver");
    EXPECT_EQ(over->winningTeam, 1);
    // The game ended by score, not by quitting.
    EXPECT_EQ(over->quit, 0);
}

TEST(ScoreRulesTest, GameBehindTheMenusNeverEndsByScore) {
    FlagScene scene(1);
    // Four captures are made against three needed. With no victory, the count runs on below zero
    // to -1.
    CaptureAngelFlags(scene, 4);
    EXPECT_EQ(scene.Logic().GetScoreMan()->GetRemaining(1), 3 - 4);
    scene.game.Frames(5);
    EXPECT_EQ(scene.View().Count("LtVTeamVictory"), 0u);
    EXPECT_EQ(scene.View().Count("LtVGameOver"), 0u);
    EXPECT_FALSE(scene.Logic().IsGameOver());
}

TEST(ScoreRulesTest, NumFlagsBelowOneCountsAsOne) {
    // Zero and a negative setting both give one capture to win.
    for (const int32_t numFlags : {0, -2}) {
        FlagScene scene(0);
        ScoreMan score(numFlags);
        // The manager reports victory through the scene's logic, so the logic is set before any
        // capture.
        score.SetLogic(&scene.Logic());
        EXPECT_EQ(score.GetRemaining(0), 1);
        EXPECT_EQ(score.GetRemaining(1), 1);

        score.OnFlagCaptured(1);  // team 0 takes team 1's flag
        scene.game.Frame();
        ASSERT_EQ(scene.View().Count("LtVTeamVictory"), 1u) << numFlags;
        EXPECT_EQ(scene.View().Last<EventUpdateTeamVictoryData>("LtVTeamVictory")->team, 0);
        EXPECT_TRUE(scene.Logic().IsGameOver());
    }
}

}  // namespace
}  // namespace GameLogicView
