// What the team manager does with the logic's news: spawns, deaths, pick-ups,
// whistles and people joining.
#include <gtest/gtest.h>

#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/Idle.h"
#include "AI/TeamMan.h"
#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "tests/AI/BotScene.h"
#include "tests/AI/PlanRecorder.h"

namespace AI {
namespace {

using Geometry::Vector3;
using Testing::BotScene;

// Each test starts after one frame has run, with a person and two bots all on team 0. The person
// stands 20 units off along z, and the two bots stand 4 units apart.
class TeamEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The view listens before any actor is added, so speech-bubble and follow-player commands
        // are recorded from the first frame on.
        scene.Ai().GetSettings().disableBots = true;
        scene.View().Listen("LtVCreateSpeechBubble");
        scene.View().Listen(EventTypes::EventUpdateBotFollowPlayer::kName);
        human = scene.AddHuman(0, {0, 1, 20});
        bot = scene.AddBot(0, {0, 1, 0});
        mate = scene.AddBot(0, {4, 1, 0});
        // This first frame processes the spawns, which gives each bot its starting Idle goal. The
        // first test checks that goal.
        scene.Frame();
    }
    TeamMan& Team() { return scene.Team(0); }
    BotGameView& Bot(uint16_t id) { return scene.Bot(id); }
    // Builds the event from the given arguments and triggers it on the scene. The tests check the
    // team manager's results right after this returns, so its handlers have run by then.
    template <class Event, class... Args>
    void Trigger(Args... args) {
        scene.scene.Trigger(std::make_shared<Event>(args...));
    }

    BotScene scene;
    Testing::PlanRecorder plans;
    uint16_t human = 0, bot = 0, mate = 0;
};

TEST_F(TeamEventsTest, ASpawnedBotIdlesAndADeadOneLosesItsRoleAndSaysALine) {
    ASSERT_FALSE(Bot(bot).GetStack().empty());
    EXPECT_NE(dynamic_cast<const Idle*>(Bot(bot).GetStack().back().get()), nullptr);
    EXPECT_EQ(Bot(bot).GetGoalName(), kGoalIdle);

    // Gives the bot a defense role and, if the map has guard positions, a reserved post. The death
    // must then free both; with no posts, the post check below holds trivially.
    Team().SetRole(Bot(bot), ROLE_DEFENSE);
    ASSERT_TRUE(Team().GetGuardPositions().ReserveGuardPos(Bot(bot)) ||
                Team().GetGuardPositions().Count() == 0);
    // Cleared so that the speech bubble read later can only be the death line.
    scene.View().Clear();
    // The dying actor comes first and the actor credited with the kill second.
    Trigger<EventTypes::EventUpdateActorDeath>(bot, mate, Vector3{}, Vector3{});

    // The death takes effect at once: the goal stack is emptied and the role, defense count and
    // guard post are all released.
    EXPECT_TRUE(Bot(bot).GetStack().empty());
    EXPECT_EQ(Bot(bot).GetRole(), ROLE_NONE);
    EXPECT_EQ(Team().GetDefenseCount(), 0);
    EXPECT_EQ(Team().GetGuardPositions().FindGuardPos(Bot(bot)), nullptr);
    // The death line appears only after a frame, so it comes from the frame's update rather than
    // from the event handler.
    scene.Frame();
    const auto* line =
        scene.View().Last<EventTypes::EventCommandCreateSpeechBubbleData>("LtVCreateSpeechBubble");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->actorId, bot);
    EXPECT_EQ(line->displayTimeMs, 1000u);
    EXPECT_EQ(line->tutorial, 0);
}

// A whistle makes the person a squad leader with the bot in the squad. The person's death must
// dissolve the squad and clear the bot's role and squad link.
TEST_F(TeamEventsTest, APersonsDeathSendsTheEscortAway) {
    Trigger<EventTypes::EventCommandWhistle>(human);
    ASSERT_NE(Team().GetSquads().FindSquadOfLeader(scene.Player(human)), nullptr);
    EXPECT_EQ(Bot(bot).GetRole(), ROLE_SQUAD);

    Trigger<EventTypes::EventUpdateActorDeath>(human, bot, Vector3{}, Vector3{});
    EXPECT_EQ(Team().GetSquads().FindSquadOfLeader(scene.Player(human)), nullptr);
    EXPECT_EQ(Bot(bot).GetRole(), ROLE_NONE);
    EXPECT_EQ(Bot(bot).GetSquad(), nullptr);
}

// Both bots target the same claimed block. Only the bot that picks it up keeps its target; any
// other bot hunting it is reset to Idle, and the team's claim is dropped.
TEST_F(TeamEventsTest, ABlockPickedUpByAnotherSendsItsHuntersIdle) {
    const uint16_t block = 999;
    Bot(mate).SetTargetBlock(block);
    Bot(mate).SetGoalName("GRAB_BLOCK");
    Bot(bot).SetTargetBlock(block);  // the picker keeps its target
    Team().ClaimBlock(block);

    Trigger<EventTypes::EventUpdatePickUpBlock>(bot, block, Vector3{}, Vector3{}, Vector3{},
                                                uint8_t{0});
    EXPECT_FALSE(Bot(mate).GetTargetBlock());
    EXPECT_EQ(Bot(mate).GetGoalName(), kGoalIdle);
    EXPECT_TRUE(Bot(bot).GetTargetBlock());
    EXPECT_FALSE(Team().IsClaimed(block));
}

TEST_F(TeamEventsTest, AThrownBlockIsNoLongerClaimed) {
    Team().ClaimBlock(77);
    Trigger<EventTypes::EventUpdateThrowBlock>(bot, uint16_t{77}, uint16_t{0xFFFF}, Vector3{},
                                               Vector3{});
    EXPECT_FALSE(Team().IsClaimed(77));
}

// GlobalGameState is a single shared instance, so the four flags are saved first and written back
// at the end for later tests.
TEST_F(TeamEventsTest, AJoiningPersonHasDoneTheTutorialUnlessItIsTheirFirstGame) {
    using namespace GameLogicView;
    GlobalGameState* state = GlobalGameState::Instance();
    ASSERT_NE(state, nullptr);
    const std::size_t flags[] = {FLAG_MULTIPLAYER, FLAG_WINS_TEAM0, FLAG_WINS_TEAM1,
                                 FLAG_SKIP_TUTORIAL};
    std::uint8_t saved[4];
    for (int i = 0; i < 4; ++i) saved[i] = state->GetFlagValue(flags[i]);

    struct Case {
        const char* what;
        int setFlag;  // index into flags, -1 none
        bool done;
    };
    const Case cases[] = {{"a first single-player game", -1, false},
                          {"a network game", 0, true},
                          {"after a win of team 0", 1, true},
                          {"after a win of team 1", 2, true},
                          {"skip-tutorial set", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four flags are cleared in each round, so only the flag named by the case is set.
        for (std::size_t flag : flags) state->SetFlag(flag, 0);
        if (c.setFlag >= 0) state->SetFlag(flags[c.setFlag], 1);
        // The person is removed first, so the IDs event below has to add them afresh and derive
        // tutorialDone from the flags.
        Team().RemoveHuman(human);
        Trigger<EventTypes::EventUpdateGameIDs>(0u, human, uint8_t{0});
        ASSERT_NE(Team().FindHuman(human), nullptr);
        EXPECT_EQ(Team().FindHuman(human)->tutorialDone, c.done);
        // A person who joins has no tutor yet.
        EXPECT_EQ(Team().FindHuman(human)->tutor, GameLogicView::kNoActorId);
    }
    // A person of the other team is not this team's.
    Team().RemoveHuman(human);
    // The last argument is the team; team 1 is not this manager's team, so the person is not
    // added.
    Trigger<EventTypes::EventUpdateGameIDs>(0u, human, uint8_t{1});
    EXPECT_EQ(Team().FindHuman(human), nullptr);

    for (int i = 0; i < 4; ++i) state->SetFlag(flags[i], saved[i]);
}

// The first whistle pulls both bots into the person's squad, and the second dismisses them.
TEST_F(TeamEventsTest, AWhistleEventCallsFollowersAndASecondSendsThemAway) {
    scene.View().Clear();
    Trigger<EventTypes::EventCommandWhistle>(human);
    EXPECT_TRUE(Team().FindHuman(human)->whistled);
    EXPECT_EQ(Bot(bot).GetRole(), ROLE_SQUAD);
    EXPECT_EQ(Bot(mate).GetRole(), ROLE_SQUAD);

    Trigger<EventTypes::EventCommandWhistle>(human);
    EXPECT_TRUE(Team().FindHuman(human)->dismissed);
    EXPECT_EQ(Bot(bot).GetRole(), ROLE_NONE);
    scene.Frame();
    const auto follows = scene.View().All<EventTypes::EventUpdateBotFollowPlayerData>(
        EventTypes::EventUpdateBotFollowPlayer::kName);
    // Four follow-player commands are sent in all: the first starts following and the last stops
    // it.
    ASSERT_EQ(follows.size(), 4u);
    EXPECT_EQ(follows[0]->follows, 1);
    EXPECT_EQ(follows[3]->follows, 0);

    // A dead person's whistle does nothing.
    scene.Player(human).Kill({0, 0, 1}, {0, 0, 0}, scene.scene.Players(), bot, 0.0f);
    Trigger<EventTypes::EventCommandWhistle>(human);
    EXPECT_EQ(Team().GetSquads().FindSquadOfLeader(scene.Player(human)), nullptr);
}

}  // namespace
}  // namespace AI
