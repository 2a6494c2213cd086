// The AI manager as the logic uses it: created and deleted with the AI
// process, bot views added and removed per team.
#include <gtest/gtest.h>

#include <memory>

#include "AI/AIMan.h"
#include "AI/AIProcess.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"

namespace AI {
namespace {

// The manager exists only while an AIProcess does: Get is null before the process is made, and
// null again once the shared pointer holding it goes out of the inner scope.
TEST(BotViewsTest, ManagerLivesAsLongAsItsProcess) {
    ASSERT_EQ(AIMan::Get(), nullptr);
    {
        auto process = std::make_shared<AIProcess>();
        ASSERT_NE(AIMan::Get(), nullptr);
        // Init with a null argument is enough to set up teams 0 and 1, and no team 2.
        AIMan::Get()->Init(nullptr);
        EXPECT_NE(AIMan::Get()->FindTeam(0), nullptr);
        EXPECT_NE(AIMan::Get()->FindTeam(1), nullptr);
        EXPECT_EQ(AIMan::Get()->FindTeam(2), nullptr);
        process->OnUpdate(16);
    }
    EXPECT_EQ(AIMan::Get(), nullptr);
}

TEST(BotViewsTest, OneBotPerActorAndRemovalLeavesTheOthers) {
    AIProcess process;
    AIMan* ai = AIMan::Get();
    ai->Init(nullptr);
    // Actors 4 and 5 both join team 0, the second argument being the team.
    std::shared_ptr<BotGameView> first = ai->AddBot(4, 0, nullptr);
    std::shared_ptr<BotGameView> second = ai->AddBot(5, 0, nullptr);
    ASSERT_TRUE(first && second);
    // A second bot for an actor that already has one is refused with null, even for another team.
    EXPECT_EQ(ai->AddBot(4, 1, nullptr), nullptr);  // actor 4 has its bot
    TeamMan* team = ai->FindTeam(0);
    ASSERT_EQ(team->GetBots().size(), 2u);
    EXPECT_EQ(team->GetBots().front(), first);
    EXPECT_EQ(first->GetTeamMan(), team);

    // Removing one bot leaves the other in its team's list and still findable by its actor id,
    // while actor 4 no longer finds a bot.
    ai->RemoveBot(team, first.get());
    ASSERT_EQ(team->GetBots().size(), 1u);
    EXPECT_EQ(team->GetBots().front(), second);
    EXPECT_EQ(ai->FindBot(4), nullptr);
    EXPECT_EQ(ai->FindBot(5), second.get());
}

TEST(BotViewsTest, BotForAnUnknownTeamGetsATeamOfItsOwn) {
    AIProcess process;
    AIMan* ai = AIMan::Get();
    ai->Init(nullptr);
    // Team 7 is not one Init made; adding a bot for it creates that team holding just this bot.
    ASSERT_TRUE(ai->AddBot(9, 7, nullptr));
    ASSERT_NE(ai->FindTeam(7), nullptr);
    EXPECT_EQ(ai->FindTeam(7)->GetBots().size(), 1u);
}

}  // namespace
}  // namespace AI
