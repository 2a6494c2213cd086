// Games in which no flag is carried home for a while: each team sends its
// guards forward one at a time, so that guards who outnumber the raiders
// cannot hold a game off its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/ScoreMan.h"
#include "tests/AI/BotMatch.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotMatch;
using Testing::BotScene;

class StandoffTest : public ::testing::Test {
protected:
    static constexpr std::uint64_t kPeriodMs = 3000;

    void SetUp() override {
        BotSettings& settings = scene.Ai().GetSettings();
        settings.offenseQuota = 2;
        settings.defenseQuota = 2;
        settings.maxSquadSize = 3;
        settings.standoffMs = static_cast<int>(kPeriodMs);
        scene.Logic().GetGuardPoints(0) = {{5, 0, 5}, {-5, 0, 5}};
    }
    TeamMan& Team() { return scene.Team(0); }
    void RunTo(std::uint64_t clockMs) {
        while (scene.Ai().GetClock() < clockMs) scene.Frame();
    }
    BotScene scene;
};

TEST_F(StandoffTest, AGuardGoesForwardEachPeriodWithoutACaptureUntilACaptureStopsIt) {
    std::vector<std::uint16_t> bots;
    for (int i = 0; i < 3; ++i) bots.push_back(scene.AddBot(0, {4.0f * i, 1.0f, 0.0f}));
    scene.Frame();
    ASSERT_EQ(scene.Bot(bots[0]).GetRole(), ROLE_DEFENSE);
    ASSERT_EQ(scene.Bot(bots[1]).GetRole(), ROLE_DEFENSE);
    ASSERT_EQ(scene.Bot(bots[2]).GetRole(), ROLE_OFFENSE);

    RunTo(kPeriodMs - 200);
    EXPECT_EQ(Team().GetDefenseCount(), 2);

    // The last guard goes first, as a raider of its own: the offense quota
    // has room for a second squad leader.
    RunTo(kPeriodMs + 200);
    EXPECT_EQ(Team().GetDefenseCount(), 1);
    EXPECT_EQ(scene.Bot(bots[0]).GetRole(), ROLE_DEFENSE);
    EXPECT_EQ(scene.Bot(bots[1]).GetRole(), ROLE_OFFENSE);
    EXPECT_NE(scene.Bot(bots[1]).GetSquad(), nullptr);
    EXPECT_NE(scene.Bot(bots[1]).GetGoalName(), "GUARD");
    EXPECT_EQ(Team().GetGuardPositions().FindGuardPos(scene.Bot(bots[1])), nullptr);

    // Then the other, into a raider's squad: the offense quota is full.
    RunTo(2 * kPeriodMs + 200);
    EXPECT_EQ(Team().GetDefenseCount(), 0);
    EXPECT_EQ(scene.Bot(bots[0]).GetRole(), ROLE_SQUAD);
    EXPECT_EQ(Team().GetOffenseCount(), 2);

    // A capture starts the count afresh. The raiders stay raiders (they take
    // their roles anew when they next respawn); a bot without a role guards.
    scene.Logic().GetScoreMan()->OnFlagCaptured(1);
    scene.Frame();
    EXPECT_EQ(Team().DefenseQuotaNow(), 2);
    EXPECT_EQ(Team().GetDefenseCount(), 0);
    const std::uint16_t newcomer = scene.AddBot(0, {0.0f, 1.0f, 8.0f});
    scene.Frame();
    EXPECT_EQ(scene.Bot(newcomer).GetRole(), ROLE_DEFENSE);
    RunTo(scene.Ai().GetClock() + kPeriodMs - 300);
    EXPECT_EQ(Team().DefenseQuotaNow(), 2);
}

TEST_F(StandoffTest, NoGuardGoesForwardWhileTheCountIsOff) {
    scene.Ai().GetSettings().standoffMs = 0;
    scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    scene.AddBot(0, {4.0f, 1.0f, 0.0f});
    RunTo(3 * kPeriodMs);
    EXPECT_EQ(Team().GetDefenseCount(), 2);
    EXPECT_EQ(Team().DefenseQuotaNow(), 2);
}

// The raiders wait while a person learns the game; so does the count.
TEST_F(StandoffTest, NoGuardGoesForwardWhileATutorialRuns) {
    const std::uint16_t tutor = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const std::uint16_t guard = scene.AddBot(0, {4.0f, 1.0f, 0.0f});
    // The tutor's goal, held frame after frame: the lesson goes on.
    while (scene.Ai().GetClock() < 2 * kPeriodMs + 200) {
        scene.Bot(tutor).SetGoalName(kGoalTutorial);
        scene.Frame();
        ASSERT_TRUE(scene.Ai().IsTutorialRunning());
    }
    EXPECT_EQ(scene.Bot(guard).GetRole(), ROLE_DEFENSE);
    EXPECT_EQ(Team().DefenseQuotaNow(), 2);

    // Once it is over, a whole period passes before the first guard goes.
    scene.Bot(tutor).OnDefaultGoal();
    scene.Frame();
    ASSERT_FALSE(scene.Ai().IsTutorialRunning());
    RunTo(scene.Ai().GetClock() + kPeriodMs - 300);
    EXPECT_EQ(Team().GetDefenseCount(), 2);
    RunTo(scene.Ai().GetClock() + 600);
    EXPECT_EQ(Team().GetDefenseCount(), 1);
}

// The sides of a hosted game with nobody at the keys: the host's idle person
// on team 0, and on team 1 an idle person who joined and took a bot's place,
// as a client does; each team keeps two guards against one raider, and with
// the shipped Config/ a lull in the captures sends guards forward.
TEST(StandoffInAMatch, ALullWithoutCapturesSendsAGuardOfEachTeamForward) {
    constexpr std::uint8_t kCorridors = 1;
    BotMatch match(kCorridors, 2);
    ASSERT_TRUE(match.Started());
    match.Logic().AddPlayer(1);
    AIMan* ai = AIMan::Get();
    ASSERT_NE(ai, nullptr);
    const std::uint64_t standoffMs = static_cast<std::uint64_t>(ai->GetSettings().standoffMs);
    const int defenseQuota = ai->GetSettings().defenseQuota;
    ASSERT_GT(standoffMs, 0u) << "Config/AI/ai_settings.ini [Team] StandoffMs";
    ASSERT_GE(defenseQuota, 1);

    // From a little after a lull's period is up, for ten seconds: the most
    // guards each team had.
    std::uint64_t lastCapture = 0;
    int mostGuards[2] = {0, 0};
    match.SetWatch([&](const GameLogicView::Testing::RecordingGameView::Record& record) {
        if (record.As<EventTypes::EventUpdateFlagCapturedData>() == nullptr) return;
        lastCapture = match.SimulatedMs();
        mostGuards[0] = mostGuards[1] = 0;
    });
    const bool lull = match.RunUntil(
        [&] {
            if (match.Victory()) return true;
            const std::uint64_t quiet = match.SimulatedMs() - lastCapture;
            if (quiet < standoffMs + 5000) return false;
            for (const auto& team : AIMan::Get()->GetTeams()) {
                int& most = mostGuards[team->GetTeam() == 0 ? 0 : 1];
                most = std::max(most, team->GetDefenseCount());
            }
            return quiet >= standoffMs + 15000;
        },
        15 * 60 * 1000);
    ASSERT_TRUE(lull && !match.Victory())
        << "no lull of " << standoffMs / 1000 << " s in this match: pick another seed";
    std::printf("lull from %.1f s to %.1f s: most guards %d and %d\n", lastCapture / 1000.0,
                match.SimulatedMs() / 1000.0, mostGuards[0], mostGuards[1]);
    EXPECT_LT(mostGuards[0], defenseQuota);
    EXPECT_LT(mostGuards[1], defenseQuota);
}

}  // namespace
}  // namespace AI
