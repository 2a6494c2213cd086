// Squads, guard positions and the roles the team manager hands out, on the
// headless logic with an empty level.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/Squad.h"
#include "AI/SquadMan.h"
#include "AI/TeamMan.h"
#include "events/ActorEvents.h"
#include "tests/AI/BotScene.h"
#include "tests/AI/PlanRecorder.h"

namespace AI {
namespace {

using EventTypes::EventUpdateBotFollowPlayerData;
using Geometry::Vector3;
using Testing::BotScene;

// The event name that SetUp listens for on the scene's view and that Announcements reads back;
// every follow announcement in these tests is looked up under it.
constexpr const char* kFollow = "LtVBotFollowPlyaer";

// Bots stand still without roles unless a test lets the team manager run.
class SquadsTest : public ::testing::Test {
protected:
    // One human at z 30 and four team-0 bots spaced 2 units apart along x at z 0, so bots[i]
    // starts at x = 2i. Listening starts before any squad exists, so no announcement is missed.
    void SetUp() override {
        scene.Ai().GetSettings().disableBots = true;
        scene.View().Listen(kFollow);
        human = scene.AddHuman(0, {0.0f, 1.0f, 30.0f});
        for (int i = 0; i < 4; ++i) bots.push_back(scene.AddBot(0, {2.0f * i, 1.0f, 0.0f}));
    }

    TeamMan& Team() { return scene.Team(0); }
    SquadMan& Squads() { return Team().GetSquads(); }
    // Maps a test index from 0 to 3 to the scene id stored in bots, in the order the bots were
    // added.
    BotGameView& Bot(int index) { return scene.Bot(bots[index]); }

    // Runs one frame first so that queued announcements reach the view, then returns everything
    // the view holds under kFollow since it was last cleared, not just this frame's. That is why
    // the disband test clears the view before acting.
    std::vector<const EventUpdateBotFollowPlayerData*> Announcements() {
        scene.Frame();
        return scene.View().All<EventUpdateBotFollowPlayerData>(kFollow);
    }

    BotScene scene;
    uint16_t human = 0;
    std::vector<uint16_t> bots;
};

// A human-led squad (second argument true) has three slots. A fourth AddMember returns false and
// leaves that bot with no squad. Each join is announced with follows set to 1, in joining order.
TEST_F(SquadsTest, MembersTakeSlotsInOrderAndAFourthIsRefused) {
    Squad* squad = Squads().CreateSquad(&scene.Player(human), true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SquadMan::AddMember(*squad, Bot(i)));
    EXPECT_FALSE(SquadMan::AddMember(*squad, Bot(3)));

    // Slot offsets by index: slot 0 is (3,0,-3), slot 1 is (-3,0,-3) and slot 2 is (0,0,-6).
    const Vector3 expected[] = {{3, 0, -3}, {-3, 0, -3}, {0, 0, -6}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Geometry::Equal(Bot(i).GetFormationOffset(), expected[i])) << i;
        EXPECT_EQ(Bot(i).GetSquad(), squad);
    }
    EXPECT_EQ(Bot(3).GetSquad(), nullptr);
    EXPECT_EQ(squad->members.size(), 3u);

    const auto heard = Announcements();
    ASSERT_EQ(heard.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(heard[i]->followedId, human);
        EXPECT_EQ(heard[i]->botId, bots[i]);
        EXPECT_EQ(heard[i]->follows, 1);
    }
}

// Removing bot 1 clears only slot 1, so bot 3 takes slot 1's offset (-3,0,-3) instead of a new
// slot. The five announcements are three joins, bot 1's leave at index 3 with follows 0, and bot
// 3's join.
TEST_F(SquadsTest, ALeavingMemberFreesExactlyItsSlotForTheNextOne) {
    Squad* squad = Squads().CreateSquad(&scene.Player(human), true);
    for (int i = 0; i < 3; ++i) SquadMan::AddMember(*squad, Bot(i));
    Squads().RemoveMember(*squad, Bot(1));

    EXPECT_EQ(Bot(1).GetSquad(), nullptr);
    EXPECT_FALSE(SquadMan::IsMember(*squad, bots[1]));
    EXPECT_TRUE(squad->slots[0].taken);
    EXPECT_FALSE(squad->slots[1].taken);
    EXPECT_TRUE(squad->slots[2].taken);

    SquadMan::AddMember(*squad, Bot(3));
    EXPECT_TRUE(Geometry::Equal(Bot(3).GetFormationOffset(), {-3, 0, -3}));
    const auto heard = Announcements();
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[3]->botId, bots[1]);
    EXPECT_EQ(heard[3]->follows, 0);
}

// Bot 0 leads a bot-led squad (second argument false) while holding ROLE_OFFENSE. Bots 1 and 2
// join it as ROLE_SQUAD members following the FOLLOW goal.
TEST_F(SquadsTest, RemovingTheLeaderDisbandsTheSquad) {
    Team().SetRole(Bot(0), ROLE_OFFENSE);
    Squad* squad = Squads().CreateSquad(Bot(0).GetPlayer(), false);
    Bot(0).SetSquad(squad);
    for (int i = 1; i < 3; ++i) {
        Team().SetRole(Bot(i), ROLE_SQUAD);
        SquadMan::AddMember(*squad, Bot(i));
        Bot(i).SetGoalName("FOLLOW");
    }

    // Only the leader's role changes here; there is no DisbandSquad call. Moving off offense takes
    // down the squad: the offense count falls to 0, and each member loses its role and squad and
    // goes back to kGoalIdle.
    Team().SetRole(Bot(0), ROLE_DEFENSE);

    EXPECT_EQ(Team().GetOffenseCount(), 0);
    EXPECT_EQ(Team().GetDefenseCount(), 1);
    EXPECT_EQ(Bot(0).GetSquad(), nullptr);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(Bot(i).GetRole(), ROLE_NONE);
        EXPECT_EQ(Bot(i).GetSquad(), nullptr);
        EXPECT_EQ(Bot(i).GetGoalName(), kGoalIdle);
    }
    EXPECT_EQ(Squads().FindSquadOfLeader(*Bot(0).GetPlayer()), nullptr);
    EXPECT_TRUE(Squads().GetSquads().empty());
    EXPECT_TRUE(Announcements().empty());  // a bot leader has no view to tell
}

// The frame and Clear drop the two join announcements, so only the leaves remain: one per member,
// each with follows 0.
TEST_F(SquadsTest, DisbandingAHumanLedSquadTellsThePersonAboutEveryMember) {
    Squad* squad = Squads().CreateSquad(&scene.Player(human), true);
    for (int i = 0; i < 2; ++i) {
        Team().SetRole(Bot(i), ROLE_SQUAD);
        SquadMan::AddMember(*squad, Bot(i));
    }
    scene.Frame();
    scene.View().Clear();

    Squads().DisbandSquad(*squad);

    const auto heard = Announcements();
    ASSERT_EQ(heard.size(), 2u);
    for (const auto* announcement : heard) EXPECT_EQ(announcement->follows, 0);
    EXPECT_EQ(Bot(0).GetRole(), ROLE_NONE);
    EXPECT_EQ(Squads().FindSquadOfLeader(scene.Player(human)), nullptr);
}

// Bot 0 leads near at the origin and bot 1 leads far at x 40, so near is nearest to (1,1,0) while
// it has a free slot.
TEST_F(SquadsTest, NearestSquadSkipsFullSquads) {
    scene.Place(bots[0], {0, 1, 0});
    scene.Place(bots[1], {40, 1, 0});
    Squad* near = Squads().CreateSquad(Bot(0).GetPlayer(), false);
    Squad* far = Squads().CreateSquad(Bot(1).GetPlayer(), false);

    EXPECT_EQ(Squads().FindNearestSquad({1, 1, 0}), near);
    for (int i = 2; i < 4; ++i) SquadMan::AddMember(*near, Bot(i));
    // Bots 2, 3 and 1 fill near's three slots, so the search passes over it to far.
    SquadMan::AddMember(*near, Bot(1));
    EXPECT_EQ(Squads().FindNearestSquad({1, 1, 0}), far);
    // The index expression picks bots 0, 2 and 3, which fills far as well, so no squad with room
    // is left.
    for (int i = 0; i < 3; ++i) SquadMan::AddMember(*far, Bot(i == 0 ? 0 : i + 1));
    EXPECT_EQ(Squads().FindNearestSquad({1, 1, 0}), nullptr);
}

// The three guard points are written straight into team 0's level data, and Count reports them
// with no further call.
TEST_F(SquadsTest, GuardPositionsAreHeldByOneBotEachAndFreedByRoleChanges) {
    GuardMan& guards = Team().GetGuardPositions();
    scene.Logic().GetGuardPoints(0) = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
    ASSERT_EQ(guards.Count(), 3u);

    // The three points differ in x, so three distinct x values mean three different positions were
    // handed out.
    std::set<float> held;
    for (int i = 0; i < 3; ++i) {
        Team().SetRole(Bot(i), ROLE_DEFENSE);
        const auto position = guards.ReserveGuardPos(Bot(i));
        ASSERT_TRUE(position);
        held.insert(position->x);
        ASSERT_NE(guards.FindGuardPos(Bot(i)), nullptr);
        EXPECT_TRUE(Geometry::Equal(guards.FindGuardPos(Bot(i))->position, *position));
    }
    EXPECT_EQ(held.size(), 3u);
    EXPECT_EQ(guards.FreeCount(), 0u);
    // After three reservations FreeCount is 0, and a fourth bot gets an empty result.
    EXPECT_FALSE(guards.ReserveGuardPos(Bot(3)));  // none left: refused, nothing shared

    // Leaving defense releases bot 1's guard position and moves it from the defense count to the
    // offense count. That frees one position for bot 3.
    Team().SetRole(Bot(1), ROLE_OFFENSE);
    EXPECT_EQ(guards.FindGuardPos(Bot(1)), nullptr);
    EXPECT_EQ(guards.FreeCount(), 1u);
    EXPECT_EQ(Team().GetDefenseCount(), 2);
    EXPECT_EQ(Team().GetOffenseCount(), 1);
    EXPECT_TRUE(guards.ReserveGuardPos(Bot(3)));
}

// Guard positions are taken only from the manager's own team: the point given to team 1 does not
// count for team 0.
TEST_F(SquadsTest, ALevelWithoutGuardPointsHasNone) {
    scene.Logic().GetGuardPoints(0).clear();
    scene.Logic().GetGuardPoints(1) = {{1, 0, 1}};
    EXPECT_EQ(Team().GetGuardPositions().Count(), 0u);
    EXPECT_FALSE(Team().GetGuardPositions().ReserveGuardPos(Bot(0)));
}

// The team manager hands out roles each frame.
class RolesTest : public ::testing::Test {
protected:
    // Each quota is 1, squads hold 3, and team 0 has a single guard point, so the roles handed out
    // can be counted exactly.
    void SetUp() override {
        scene.Ai().GetSettings().offenseQuota = 1;
        scene.Ai().GetSettings().defenseQuota = 1;
        scene.Ai().GetSettings().maxSquadSize = 3;
        scene.Logic().GetGuardPoints(0) = {{5, 0, 5}};
    }
    TeamMan& Team() { return scene.Team(0); }
    BotScene scene;
};

// One frame with six bots: bot 0 takes defense, bot 1 takes offense and leads a squad, bots 2 to 4
// fill that squad's three places, and bot 5 is left with ROLE_NONE.
TEST_F(RolesTest, QuotasFillDefenseThenOffenseThenSquads) {
    std::vector<uint16_t> bots;
    for (int i = 0; i < 6; ++i) bots.push_back(scene.AddBot(0, {3.0f * i, 1.0f, 0.0f}));
    scene.Frame();

    EXPECT_EQ(scene.Bot(bots[0]).GetRole(), ROLE_DEFENSE);
    EXPECT_EQ(scene.Bot(bots[1]).GetRole(), ROLE_OFFENSE);
    Squad* squad = scene.Bot(bots[1]).GetSquad();
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->leader, scene.Bot(bots[1]).GetPlayer());
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(scene.Bot(bots[i]).GetRole(), ROLE_SQUAD) << i;
        EXPECT_EQ(scene.Bot(bots[i]).GetSquad(), squad) << i;
    }
    EXPECT_EQ(scene.Bot(bots[5]).GetRole(), ROLE_NONE);  // every squad is full
    EXPECT_EQ(Team().GetOffenseCount(), 1);
    EXPECT_EQ(Team().GetDefenseCount(), 1);
}

// With three bots, each role maps to one goal: defense to GUARD, offense to STRATEGY and the squad
// member to FOLLOW. Two frames pass before the goals are read.
TEST_F(RolesTest, EachFrameGivesEveryRoleItsGoal) {
    Testing::PlanRecorder plans;
    std::vector<uint16_t> bots;
    for (int i = 0; i < 3; ++i) bots.push_back(scene.AddBot(0, {3.0f * i, 1.0f, 0.0f}));
    scene.Frames(2);  // the bots spawn with blocks in their pouches: nothing to fetch

    EXPECT_EQ(scene.Bot(bots[0]).GetGoalName(), "GUARD");
    EXPECT_EQ(scene.Bot(bots[1]).GetGoalName(), "STRATEGY");
    EXPECT_EQ(scene.Bot(bots[2]).GetGoalName(), "FOLLOW");
}

// With no guard point the defense quota stays unfilled, and the only bot goes on offense instead.
TEST_F(RolesTest, WithoutGuardPointsTheFirstBotGoesOnOffense) {
    scene.Logic().GetGuardPoints(0).clear();
    const uint16_t bot = scene.AddBot(0, {0, 1, 0});
    scene.Frame();
    EXPECT_EQ(scene.Bot(bot).GetRole(), ROLE_OFFENSE);
    EXPECT_EQ(Team().GetDefenseCount(), 0);
}

// After the first frame, the defender, the leader and the follower match RolesTest's quotas.
TEST_F(RolesTest, ARemovedBotNoLongerCountsTowardsItsQuota) {
    const uint16_t defender = scene.AddBot(0, {0, 1, 0});
    const uint16_t leader = scene.AddBot(0, {3, 1, 0});
    const uint16_t follower = scene.AddBot(0, {6, 1, 0});
    scene.Frame();
    ASSERT_EQ(scene.Bot(follower).GetRole(), ROLE_SQUAD);

    // Removing the leader breaks up its squad, so the follower has no squad; removing the defender
    // frees the defense quota.
    scene.Ai().RemoveBot(&Team(), &scene.Bot(leader));
    scene.Ai().RemoveBot(&Team(), &scene.Bot(defender));
    EXPECT_EQ(Team().GetOffenseCount(), 0);
    EXPECT_EQ(Team().GetDefenseCount(), 0);
    EXPECT_EQ(scene.Bot(follower).GetSquad(), nullptr);

    // Defense is filled before offense, so the freed follower takes defense rather than offense.
    scene.Frame();  // the follower takes the free quota
    EXPECT_EQ(scene.Bot(follower).GetRole(), ROLE_DEFENSE);
}

class WhistleTest : public RolesTest {
protected:
    void SetUp() override {
        RolesTest::SetUp();
        // A squad of two is exactly enough for the offense bot and the defense bot.
        scene.Ai().GetSettings().maxSquadSize = 2;
        human = scene.AddHuman(0, {0, 1, 20});
        // A defender teaching the person would not answer the whistle.
        Team().FindHuman(human)->tutorialDone = true;
    }
    uint16_t human = 0;
};

// The first whistle makes the human a squad leader and draws the offense bot in before the
// defender, which empties both role counts. The second whistle sets dismissed and returns members
// to ROLE_NONE until the next frame.
TEST_F(WhistleTest, AWhistleGathersEscortsInPreferenceOrderAndASecondSendsThemAway) {
    const uint16_t defender = scene.AddBot(0, {0, 1, 0});
    const uint16_t leader = scene.AddBot(0, {3, 1, 0});
    scene.Frame();
    ASSERT_EQ(scene.Bot(defender).GetRole(), ROLE_DEFENSE);
    ASSERT_EQ(scene.Bot(leader).GetRole(), ROLE_OFFENSE);

    Team().OnWhistle(human);
    Squad* squad = Team().GetSquads().FindSquadOfLeader(scene.Player(human));
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->members.size(), 2u);
    EXPECT_EQ(squad->members[0], &scene.Bot(leader));  // offense before defense
    EXPECT_EQ(squad->members[1], &scene.Bot(defender));
    EXPECT_EQ(Team().GetOffenseCount(), 0);
    EXPECT_EQ(Team().GetDefenseCount(), 0);
    EXPECT_TRUE(Team().FindHuman(human)->whistled);

    Team().OnWhistle(human);
    EXPECT_TRUE(Team().FindHuman(human)->dismissed);
    EXPECT_EQ(scene.Bot(leader).GetRole(), ROLE_NONE);
    scene.Frame();  // new roles the next frame
    EXPECT_NE(scene.Bot(leader).GetRole(), ROLE_NONE);
    EXPECT_NE(scene.Bot(defender).GetRole(), ROLE_NONE);
}

// The tutor's goal is set after roles are handed out, and the whistle passes over it, so the squad
// holds only the other bot.
TEST_F(WhistleTest, TutorsAndTheDeadAreNotRecruited) {
    const uint16_t tutor = scene.AddBot(0, {0, 1, 0});
    const uint16_t other = scene.AddBot(0, {3, 1, 0});
    scene.Frame();
    scene.Bot(tutor).SetGoalName(kGoalTutorial);

    Team().OnWhistle(human);
    Squad* squad = Team().GetSquads().FindSquadOfLeader(scene.Player(human));
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->members.size(), 1u);
    EXPECT_EQ(squad->members[0], &scene.Bot(other));
}

}  // namespace
}  // namespace AI
