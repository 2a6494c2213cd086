// How a bot picks a goal from its role's list, and what each goal starts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/Idle.h"
#include "AI/Squad.h"
#include "AI/TeamMan.h"
#include "gamelogic/CapMan.h"
#include "tests/AI/BotScene.h"
#include "tests/AI/PlanRecorder.h"

namespace AI {
namespace {

using GameLogicView::Player;
using Geometry::Vector3;
using Strings = std::vector<std::string>;
using Testing::BotScene;
using Testing::PlanRecorder;

// The team updates stay off: each test fills the bot's record itself and
// asks for a goal.
class GoalsTest : public ::testing::Test {
protected:
    // Two people of team 0 with their tutorials done, so the tutorial goals heading the offense
    // and defense lists do not apply; one bot of team 1 as the enemy; and two bots of team 0, the
    // one under test at the origin and a mate 4 to the side. Then one frame runs.
    void SetUp() override {
        scene.Ai().GetSettings().disableBots = true;
        // Speech bubbles are counted later, after a squad leader asks for a strategy, so the view
        // listens for them from the start.
        scene.View().Listen("LtVCreateSpeechBubble");
        // People before bots: a person joining a team with bots takes one over.
        first = scene.AddHuman(0, {0, 1, 10});
        second = scene.AddHuman(0, {0, 1, 12});
        Team().FindHuman(first)->tutorialDone = true;
        Team().FindHuman(second)->tutorialDone = true;
        enemy = scene.AddBot(1, {0, 1, 30});
        bot = scene.AddBot(0, {0, 1, 0});
        mate = scene.AddBot(0, {4, 1, 0});
        scene.Frame();
    }

    TeamMan& Team() { return scene.Team(0); }
    BotGameView& Bot(uint16_t id) { return scene.Bot(id); }
    StrategyRecord& Record(uint16_t id) { return Bot(id).GetStrategyRecord(); }
    Player* PlayerOf(uint16_t id) { return &scene.Player(id); }
    // A flag of team 1 at the point, or null.
    GameLogicView::Flag* AddDemonFlag(const Vector3& position) {
        const GameLogicView::BlockDataPtr block =
            scene.scene.AddBlock(GameLogicView::ActorTypes::Flag(), position,
                                 GameLogicView::Testing::kDemonFlagState, 1);
        // FindFlag looks the flag up by the block's id; a failed AddBlock gives null, which
        // callers assert against.
        return block ? scene.Logic().GetFlagMan().FindFlag(block->GetId()) : nullptr;
    }

    // Sets the role, then runs the team's own goal choice over that role's list and returns the
    // goal the bot ends with. GoalsOfRole is dereferenced, so only a role that has a list may be
    // passed: ROLE_NONE gives null.
    std::string Select(uint16_t id, std::int32_t role) {
        Bot(id).SetRoleValue(role);
        Team().SelectGoal(Bot(id), *Team().GoalsOfRole(role));
        return Bot(id).GetGoalName();
    }

    BotScene scene;
    // Records each machine made for a plan, with its arguments; tests clear it before a choice to
    // see only what that choice made.
    PlanRecorder plans;
    uint16_t first = 0, second = 0, enemy = 0, bot = 0, mate = 0;
};

TEST_F(GoalsTest, TheListsHoldTheGoalsOfEachRoleInPriorityOrder) {
    const auto names = [](const GoalList& list) {
        Strings out;
        for (const GoalEntry& goal : list) out.push_back(goal.name);
        return out;
    };
    // The choice starts the first goal in these lists that applies, so the order here is the
    // priority.
    EXPECT_EQ(names(Team().GetOffenseGoals()),
              (Strings{"WAIT_FOR_TUTORIAL", "CAPTURE_FLAG", "RETURN_TEAM_FLAG", "GRAB_FLAG",
                       "DODGE", "ATTACK", "GRAB_BLOCK", "STRATEGY"}));
    EXPECT_EQ(names(Team().GetDefenseGoals()),
              (Strings{"TUTORIAL", "CAPTURE_FLAG", "RETURN_TEAM_FLAG", "GRAB_FLAG", "DODGE",
                       "RECOVER_FLAG", "ATTACK", "ASSIST_TEAMMATE", "GRAB_BLOCK", "INVESTIGATE",
                       "GUARD"}));
    EXPECT_EQ(names(Team().GetSquadGoals()),
              (Strings{"CAPTURE_FLAG", "RETURN_TEAM_FLAG", "DODGE", "ATTACK", "ASSIST_TEAMMATE",
                       "GRAB_BLOCK", "FOLLOW"}));
    EXPECT_EQ(Team().GoalsOfRole(ROLE_NONE), nullptr);
}

// What the bot perceives decides the goal; each row starts from "IDLE".
TEST_F(GoalsTest, TheFirstGoalThatAppliesIsStarted) {
    // Team 0 needs a capture point for CAPTURE_FLAG to apply; without one that goal is passed
    // over, as a later test shows.
    scene.Logic().GetCapMan()->AddCapturePoint(0, {10, 4, 10});
    struct Case {
        const char* what;
        std::int32_t role;
        // A captureless lambda per row, converted to a function pointer, fills the emptied record
        // with what the bot perceives of the enemy.
        void (*perceive)(StrategyRecord&, Player* enemy);
        const char* goal;
        Strings machines;
    };
    const Case cases[] = {
        {"carrying a flag beats fighting",
         ROLE_OFFENSE,
         [](StrategyRecord& r, Player* e) {
             r.holdsFlag = true;
             r.visibleEnemies = {e};
             r.pouchCount = 2;
             // A throw is coming and an enemy is in view, yet CAPTURE_FLAG stands before DODGE and
             // ATTACK in the offense list.
             r.incomingThrows = {{e->GetActorId(), {1, 0, 0}}};
         },
         "CAPTURE_FLAG",
         {"FollowPath"}},
        {"dodging beats attacking",
         ROLE_OFFENSE,
         [](StrategyRecord& r, Player* e) {
             r.visibleEnemies = {e};
             // The same enemy and throw without the flag: DODGE comes before ATTACK.
             r.pouchCount = 1;
             r.incomingThrows = {{e->GetActorId(), {1, 0, 0}}};
         },
         "DODGE",
         {"Dodge"}},
        {"an enemy in view with blocks in the pouch",
         ROLE_OFFENSE,
         [](StrategyRecord& r, Player* e) {
             r.visibleEnemies = {e};
             // One block in the pouch is enough to attack; the next row, with none, falls to
             // GRAB_BLOCK.
             r.pouchCount = 1;
         },
         "ATTACK",
         {"Chase"}},
        {"an empty pouch never attacks",
         ROLE_OFFENSE,
         [](StrategyRecord& r, Player* e) { r.visibleEnemies = {e}; },
         "GRAB_BLOCK",
         {"FindBlock", "PickUpBlock"}},
        {"a bomb in hand is not a reason to fetch blocks",
         ROLE_OFFENSE,
         [](StrategyRecord& r, Player*) { r.holdsBomb = true; },
         "STRATEGY",
         {}},
        {"an empty pouch never recovers the flag",
         ROLE_DEFENSE,
         [](StrategyRecord& r, Player* e) { r.flagCarriers = {e}; },
         "GRAB_BLOCK",
         {"FindBlock", "PickUpBlock"}},
        {"a carrier of the team's flag is hunted",
         ROLE_DEFENSE,
         [](StrategyRecord& r, Player* e) {
             r.flagCarriers = {e};
             // A flag carrier and a block: RECOVER_FLAG, ahead of ATTACK in the defense list,
             // hunts the carrier.
             r.pouchCount = 1;
         },
         "RECOVER_FLAG",
         {"Hunt"}},
        {"an explosion is looked into",
         ROLE_DEFENSE,
         [](StrategyRecord& r, Player*) {
             r.pouchCount = 1;
             r.nearbyExplosions = {{3, 5, 3}};
         },
         "INVESTIGATE",
         {"FollowPath"}},
        {"a defender with nothing to do guards",
         ROLE_DEFENSE,
         [](StrategyRecord& r, Player*) { r.pouchCount = 1; },
         "GUARD",
         {"FindGuardPos", "Guard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from Idle with an empty record; otherwise the previous row's goal would
        // run on, since a current goal continues until an earlier one applies.
        Bot(bot).SetGoalName(kGoalIdle);
        Record(bot) = StrategyRecord{};
        c.perceive(Record(bot), PlayerOf(enemy));
        plans.Clear();
        EXPECT_EQ(Select(bot, c.role), c.goal);
        EXPECT_EQ(plans.Machines(), c.machines);
        // Rows that make no machines, such as STRATEGY, leave the plan unchecked.
        if (!c.machines.empty()) {
            EXPECT_EQ(Bot(bot).GetPlan().size(), c.machines.size());
        }
    }
}

TEST_F(GoalsTest, ACurrentGoalRunsOnUntilAnEarlierOneApplies) {
    Record(bot).visibleEnemies = {PlayerOf(enemy)};
    Record(bot).pouchCount = 1;
    ASSERT_EQ(Select(bot, ROLE_OFFENSE), "ATTACK");

    Record(bot).visibleEnemies.clear();  // out of view: still attacking
    plans.Clear();
    EXPECT_EQ(Select(bot, ROLE_OFFENSE), "ATTACK");
    // A goal that runs on makes no new plan.
    EXPECT_TRUE(plans.made.empty());

    // An incoming throw from the enemy: DODGE is earlier than ATTACK, so it takes over, and its
    // plan carries the thrower's id and the throw's vector.
    Record(bot).incomingThrows = {{enemy, {0, 0, -5}}};
    EXPECT_EQ(Select(bot, ROLE_OFFENSE), "DODGE");
    ASSERT_EQ(plans.made.size(), 1u);
    EXPECT_EQ(plans.made[0].args.targetId, enemy);
    EXPECT_TRUE(Geometry::Equal(plans.made[0].args.vector, {0, 0, -5}));
}

TEST_F(GoalsTest, AGoalWhoseMachinesAreMissingIsPassedOver) {
    // ATTACK needs a Chase; with it unregistered from the factory, the choice passes over ATTACK
    // and the bot ends on STRATEGY.
    MachineFactory::Get().Unregister("Chase");
    Record(bot).visibleEnemies = {PlayerOf(enemy)};
    Record(bot).pouchCount = 1;
    EXPECT_EQ(Select(bot, ROLE_OFFENSE), "STRATEGY");
}

TEST_F(GoalsTest, AGoalWithoutACapturePointIsPassedOver) {
    Record(bot).holdsFlag = true;
    Record(bot).pouchCount = 1;
    EXPECT_EQ(Select(bot, ROLE_OFFENSE), "STRATEGY");  // never GRAB_FLAG or GRAB_BLOCK
}

TEST_F(GoalsTest, GrabbingAFlagTargetsItAndReturningOneTouchesIt) {
    GameLogicView::Flag* record = AddDemonFlag({-50, 0.5f, -50});
    ASSERT_NE(record, nullptr);

    // A flag a teammate carries is in view too, but not to be grabbed: the
    // bot would give up at once and take it up again every frame.
    GameLogicView::Flag* inHand = AddDemonFlag({-50, 0.5f, -60});
    ASSERT_NE(inHand, nullptr);
    inHand->Grab(mate);
    Record(bot).visibleEnemyFlags = {inHand};
    Record(bot).pouchCount = 1;
    EXPECT_EQ(Select(bot, ROLE_OFFENSE), "STRATEGY");

    Bot(bot).SetGoalName(kGoalIdle);
    // With both flags in view, the carried one is skipped and the loose one becomes the bot's
    // target block.
    Record(bot).visibleEnemyFlags = {inHand, record};
    EXPECT_EQ(Select(bot, ROLE_OFFENSE), "GRAB_FLAG");
    ASSERT_TRUE(Bot(bot).GetTargetBlock());
    EXPECT_EQ(*Bot(bot).GetTargetBlock(), record->GetId());

    Bot(mate).SetGoalName(kGoalIdle);
    // In the squad role the mate sees the flag lying dropped; RETURN_TEAM_FLAG makes one machine
    // aimed at the flag's block id.
    Record(mate).ownDroppedFlags = {record};
    plans.Clear();
    EXPECT_EQ(Select(mate, ROLE_SQUAD), "RETURN_TEAM_FLAG");
    ASSERT_EQ(plans.made.size(), 1u);
    EXPECT_EQ(plans.made[0].args.targetId, record->GetId());
}

// Walking straight at a flag on a keep ends against the wall under it: a
// flag above the bot's reach is climbed to by a searched path first.
TEST_F(GoalsTest, AFlagAboveReachIsClimbedToBeforeItIsPickedUp) {
    // A flag 0.5 high is picked up where it stands; one 4.5 high first gets a FollowPath to a
    // point beside it.
    struct Case {
        const char* what;
        Vector3 flagAt;
        std::vector<std::string> machines;
    } cases[] = {
        {"on the ground", {-50, 0.5f, -50}, {"PickUpBlock"}},
        {"on a keep", {-50, 4.5f, -40}, {"FollowPath", "PickUpBlock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLogicView::Flag* flag = AddDemonFlag(c.flagAt);
        ASSERT_NE(flag, nullptr);
        Bot(bot).SetGoalName(kGoalIdle);
        Record(bot).visibleEnemyFlags = {flag};
        Record(bot).pouchCount = 1;
        plans.Clear();
        EXPECT_EQ(Select(bot, ROLE_OFFENSE), "GRAB_FLAG");
        ASSERT_EQ(plans.made.size(), c.machines.size());
        for (std::size_t i = 0; i < c.machines.size(); ++i)
            EXPECT_EQ(plans.made[i].machine, c.machines[i]);
        if (c.machines.size() > 1) {
            // Arrival beside the flag on the bot's side (a flag at home
            // stands in blocked cells of the grid), or one step off.
            const Vector3 point = plans.made[0].args.point;
            // Horizontal distance from the arrival point to the flag: more than 0.4, so off the
            // flag's own spot, and under 2.5.
            const float across = std::hypot(point.x - c.flagAt.x, point.z - c.flagAt.z);
            EXPECT_GT(across, 0.4f);
            EXPECT_LT(across, 2.5f);
            EXPECT_GT(point.z, c.flagAt.z);  // the bot stands at z 0, north of it
            EXPECT_TRUE(Geometry::Equal(plans.made[0].args.vector, {1, 1, 1}));
        }
        ASSERT_TRUE(Bot(bot).GetTargetBlock());
        EXPECT_EQ(*Bot(bot).GetTargetBlock(), flag->GetId());
        flag->Grab(mate);  // out of the way of the next case
    }
}

// ASSIST_TEAMMATE takes its target from the mate's record, not the bot's own, which holds no
// enemy.
TEST_F(GoalsTest, ATeammateUnderThreatIsHelpedByHuntingItsEnemy) {
    Record(bot).pouchCount = 1;
    Record(bot).visibleTeammates = {PlayerOf(mate)};
    Record(mate).visibleEnemies = {PlayerOf(enemy)};
    EXPECT_EQ(Select(bot, ROLE_DEFENSE), "ASSIST_TEAMMATE");
    ASSERT_EQ(plans.made.size(), 1u);
    EXPECT_EQ(plans.made[0].machine, "Hunt");
    EXPECT_EQ(plans.made[0].args.targetId, enemy);

    // A teammate nobody threatens needs no help.
    Bot(bot).SetGoalName(kGoalIdle);
    Record(mate).visibleEnemies.clear();
    // With nothing else applying, the defender falls to GUARD, the last goal of the defense list.
    EXPECT_EQ(Select(bot, ROLE_DEFENSE), "GUARD");
}

TEST_F(GoalsTest, ASquadMemberFollowsInItsSlotAndALeaderAsksForAStrategy) {
    // The bot leads the new squad; the mate, added as a member, follows it with its slot's offset
    // in the plan's vector.
    Squad* squad = Team().GetSquads().CreateSquad(PlayerOf(bot), false);
    SquadMan::AddMember(*squad, Bot(mate));
    Record(mate).pouchCount = 1;
    EXPECT_EQ(Select(mate, ROLE_SQUAD), "FOLLOW");
    ASSERT_EQ(plans.made.size(), 1u);
    EXPECT_EQ(plans.made[0].args.targetId, bot);
    EXPECT_TRUE(Geometry::Equal(plans.made[0].args.vector, {3, 0, -3}));

    scene.View().Clear();
    Record(bot).pouchCount = 1;
    EXPECT_EQ(Select(bot, ROLE_OFFENSE), "STRATEGY");
    EXPECT_TRUE(Bot(bot).GetPlan().empty());  // the strategy manager plans later
    // The choice files one request with the team's strategy, for this bot; after the next frame
    // one speech bubble has been made.
    ASSERT_EQ(Team().GetStrategy().GetRequests().size(), 1u);
    EXPECT_EQ(Team().GetStrategy().GetRequests().front()->bot, bot);
    scene.Frame();
    EXPECT_EQ(scene.View().Count("LtVCreateSpeechBubble"), 1u);
}

TEST_F(GoalsTest, OneTutorPerPersonAndOthersWaitForTheTutorial) {
    // Both people lose their done tutorials, so each needs a tutor.
    Team().FindHuman(first)->tutorialDone = false;
    Team().FindHuman(second)->tutorialDone = false;
    Record(bot).pouchCount = 1;
    Record(mate).pouchCount = 1;

    // The first bot to choose becomes the tutor of the first person and gets an Approach to within
    // 4 of them, then the Tutorial.
    EXPECT_EQ(Select(bot, ROLE_DEFENSE), kGoalTutorial);
    EXPECT_EQ(Team().FindHuman(first)->tutor, bot);
    EXPECT_EQ(plans.Machines(), (Strings{"Approach", "Tutorial"}));
    EXPECT_EQ(plans.made[0].args.targetId, first);
    EXPECT_FLOAT_EQ(plans.made[0].args.distance, 4.0f);

    // The second bot teaches the person nobody teaches yet.
    EXPECT_EQ(Select(mate, ROLE_DEFENSE), kGoalTutorial);
    EXPECT_EQ(Team().FindHuman(first)->tutor, bot);
    EXPECT_EQ(Team().FindHuman(second)->tutor, mate);

    // Meanwhile an offensive bot waits in an Idle of its own.
    scene.Ai().CheckTutorial();
    ASSERT_TRUE(scene.Ai().IsTutorialRunning());
    Record(enemy).pouchCount = 1;
    Bot(enemy).SetRoleValue(ROLE_OFFENSE);
    scene.Team(1).SelectGoal(Bot(enemy), scene.Team(1).GetOffenseGoals());
    EXPECT_EQ(Bot(enemy).GetGoalName(), "WAIT_FOR_TUTORIAL");
    ASSERT_EQ(Bot(enemy).GetPlan().size(), 1u);
    const auto* idle = dynamic_cast<const Idle*>(Bot(enemy).GetPlan().front().get());
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->WaitsForTutorial());
}

TEST_F(GoalsTest, APersonWhoseTutorialIsDoneGetsNoTutor) {
    Record(bot).pouchCount = 1;
    // SetUp marked both tutorials done, so TUTORIAL does not apply and the defender guards.
    EXPECT_EQ(Select(bot, ROLE_DEFENSE), "GUARD");
}

}  // namespace
}  // namespace AI
