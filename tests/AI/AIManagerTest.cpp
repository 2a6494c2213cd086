// The AI manager: its settings and console variables, bots coming and going,
// the tutorial flag, the frame order of its update, and the bot views' own
// update and default goal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/AIProcess.h"
#include "AI/BotGameView.h"
#include "AI/BotSettings.h"
#include "AI/Idle.h"
#include "AI/SML/msgroute.h"
#include "AI/SearchRequest.h"
#include "AI/TeamMan.h"
#include "events/CommandEvents.h"
#include "tests/AI/BotScene.h"
#include "tests/util/ScopedTempDir.h"
#include "util/Console.h"

namespace AI {
namespace {

using Geometry::Vector3;
using Testing::BotScene;

// A manager of its own for tests that need no logic.
class ManagerTest : public ::testing::Test {
protected:
    // The AIProcess is made before AIMan::Get is asked for the manager and dropped in TearDown,
    // the same order the console tests keep inside a scope.
    void SetUp() override {
        process = std::make_shared<AIProcess>();
        ai = AIMan::Get();
        ASSERT_NE(ai, nullptr);
        ai->Init(nullptr);
    }
    void TearDown() override { process.reset(); }

    std::shared_ptr<AIProcess> process;
    AIMan* ai = nullptr;
};

// ---- settings --------------------------------------------------------------

TEST(BotSettingsTest, AnEmptyFileGivesTheDefaults) {
    TestSupport::ScopedTempDir dir;
    ASSERT_TRUE(dir.IsValid());
    // An empty file has no sections or keys, so every field checked below must keep the loader's
    // default.
    TestSupport::WriteTextFile(dir.File("ai_settings.ini"), "");
    const BotSettings s = LoadBotSettings(dir.File("ai_settings.ini"));
    EXPECT_FLOAT_EQ(s.botSpeed, 1.0f);
    EXPECT_FALSE(s.obstacleAvoidance);
    EXPECT_FLOAT_EQ(s.botSight, 20.0f);
    EXPECT_FLOAT_EQ(s.throwRandomness, 2.0f);
    EXPECT_FLOAT_EQ(s.squadThrowRand, 2.0f);
    EXPECT_FALSE(s.disableBots);
    EXPECT_FLOAT_EQ(s.throwDist, 15.0f);
    EXPECT_EQ(s.dodgeDelayMin, 0);
    EXPECT_EQ(s.dodgeDelayMax, 500);
    EXPECT_EQ(s.attackDelayMin, 150);
    EXPECT_EQ(s.attackDelayMax, 500);
    EXPECT_FLOAT_EQ(s.influenceRadius, 3.0f);
    EXPECT_FLOAT_EQ(s.influenceMax, 2.0f);
    EXPECT_EQ(s.builderTimeSlice, 6);
    EXPECT_FALSE(s.drawPath);
    EXPECT_FALSE(s.drawInfluenceMaps);
    EXPECT_EQ(s.offenseQuota, 2);
    EXPECT_EQ(s.defenseQuota, 2);
    EXPECT_EQ(s.maxSquadSize, 3);
    EXPECT_EQ(s.standoffMs, 0);  // no guard goes forward for want of captures
}

TEST(BotSettingsTest, KeysAreReadFromTheirOwnSections) {
    TestSupport::ScopedTempDir dir;
    ASSERT_TRUE(dir.IsValid());
    // Covers parsing rules: 2.5f still reads as 2.5, abc reads as 0, any nonzero integer sets a
    // flag (DrawInfluenceMaps = 2), and MaxSquadSize under [Bot] must leave the default 3.
    TestSupport::WriteTextFile(dir.File("ai_settings.ini"),
                               "[Bot]\nBotSpeed = 2.5f\nBotSight = abc\nDisableBots = 1\n"
                               "ThrowDist = 12\nAttackDelayMin = 40\n"
                               "[InfluenceMaps]\nInfluenceRadius = 4.5\n"
                               "[Builder]\nBuilderTimeSlice = 9\n"
                               "[Debug]\nDrawPath = 1\nDrawInfluenceMaps = 2\n"
                               "[Team]\nOffenseQuota = 1\nDefenseQuota = 3\nStandoffMs = 90000\n"
                               "# a team key in the wrong section counts for nothing\n"
                               "[Bot]\nMaxSquadSize = 1\n");
    const BotSettings s = LoadBotSettings(dir.File("ai_settings.ini"));
    EXPECT_FLOAT_EQ(s.botSpeed, 2.5f);
    EXPECT_FLOAT_EQ(s.botSight, 0.0f);  // no leading number
    EXPECT_TRUE(s.disableBots);
    EXPECT_FLOAT_EQ(s.throwDist, 12.0f);
    EXPECT_EQ(s.attackDelayMin, 40);
    // AttackDelayMax is absent, so it keeps 500 while AttackDelayMin becomes 40.
    EXPECT_EQ(s.attackDelayMax, 500);
    EXPECT_FLOAT_EQ(s.influenceRadius, 4.5f);
    EXPECT_EQ(s.builderTimeSlice, 9);
    EXPECT_TRUE(s.drawPath);
    EXPECT_TRUE(s.drawInfluenceMaps);
    EXPECT_EQ(s.offenseQuota, 1);
    EXPECT_EQ(s.defenseQuota, 3);
    EXPECT_EQ(s.standoffMs, 90000);
    EXPECT_EQ(s.maxSquadSize, 3);
}

TEST(BotSettingsTest, TheShippedFileKeepsBotsPlaying) {
    // Reads the file the game ships with, so it fails when that file would disable or stop the
    // bots or invert a delay range.
    const BotSettings s = LoadBotSettings(kAISettingsPath);
    EXPECT_FALSE(s.disableBots);
    EXPECT_GT(s.botSpeed, 0.0f);
    EXPECT_GT(s.botSight, 0.0f);
    EXPECT_LE(s.maxSquadSize, 3);  // three formation slots
    EXPECT_LE(s.dodgeDelayMin, s.dodgeDelayMax);
    EXPECT_LE(s.attackDelayMin, s.attackDelayMax);
}

TEST_F(ManagerTest, InitReadsTheSettingsIntoTheManagerAndTheSearch) {
    // The shipped file is loaded separately and compared, so the test follows its values instead
    // of fixing them.
    const BotSettings shipped = LoadBotSettings(kAISettingsPath);
    const SearchSettings shippedSearch = LoadSearchSettings(kAISettingsPath);
    EXPECT_FLOAT_EQ(ai->GetSettings().botSight, shipped.botSight);
    EXPECT_EQ(ai->GetSettings().offenseQuota, shipped.offenseQuota);
    EXPECT_EQ(ai->GetSearchSettings().clearanceHeight, shippedSearch.clearanceHeight);
    EXPECT_EQ(ai->GetSearchSettings().maxSearches, shippedSearch.maxSearches);
    // The grid is the game's world box.
    EXPECT_EQ(ai->GetSearchSpace().GetWidth(), 500);
    EXPECT_EQ(ai->GetSearchSpace().GetHeight(), 100);
    EXPECT_EQ(ai->GetSearchSpace().GetDepth(), 500);
    // A fresh Init starts the clock at 0, makes two teams numbered 0 and 1, and points the global
    // message route at the manager's router.
    EXPECT_EQ(ai->GetClock(), 0u);
    ASSERT_EQ(ai->GetTeams().size(), 2u);
    EXPECT_EQ(ai->GetTeams()[0]->GetTeam(), 0);
    EXPECT_EQ(ai->GetTeams()[1]->GetTeam(), 1);
    EXPECT_EQ(GetMsgRoute(), ai->GetRouter());
}

// The developer console's variables are bound to the running values.
class ConsoleVariablesTest : public ::testing::Test {
protected:
    // Each test gets its own console, destroyed after it, so registrations from one test cannot
    // carry into the next.
    void SetUp() override { ASSERT_NE(Utility::Console::Create(), nullptr); }
    void TearDown() override { Utility::Console::Destroy(); }

    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const Utility::ConsoleVariable& v : Utility::Console::Get()->GetVariables())
            names.push_back(v.name);
        return names;
    }
};

TEST_F(ConsoleVariablesTest, SeventeenAreRegisteredAndLeaveWithTheManager) {
    const std::vector<std::string> expected = {
        "climbpenalty",     "influenceradius", "botspeed",         "heuristicweight",
        "overestimate",     "influencemax",    "astartimeslice",   "clearanceheight",
        "smoothinglevel",   "jumpheight",      "buildertimeslice", "timeout",
        "catmullrom",       "drawsearch",      "drawpath",         "obstacleavoidance",
        "drawinfluencemaps"};
    {
        // The process lives only in this block, so the loop after it sees the console once the
        // manager is gone.
        AIProcess process;
        AIMan::Get()->Init(nullptr);
        std::vector<std::string> names = Names();
        // Drops every variable outside the expected list, so other systems' variables do not
        // matter; EXPECT_EQ then checks that all seventeen are present, once each, in registration
        // order.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& name) {
                                       return std::find(expected.begin(), expected.end(), name) ==
                                              expected.end();
                                   }),
                    names.end());
        EXPECT_EQ(names, expected);
    }
    // Every expected name must be gone now; the streamed name shows which one stayed.
    for (const std::string& name : Names()) {
        EXPECT_EQ(std::find(expected.begin(), expected.end(), name), expected.end()) << name;
    }
}

TEST_F(ConsoleVariablesTest, SetChangesTheValuesTheBotsAndTheSearchRead) {
    AIProcess process;
    AIMan* ai = AIMan::Get();
    ai->Init(nullptr);
    Utility::Console& console = *Utility::Console::Get();
    // Each set goes through the console's command line, and the checks read the live settings of
    // the manager, the search and the search space, so the variables must be bound to those values
    // and not to copies.
    console.ExecuteLine("set botspeed 2");
    console.ExecuteLine("set jumpheight 4");
    console.ExecuteLine("set drawsearch 1");
    console.ExecuteLine("set climbpenalty 3.5");
    EXPECT_FLOAT_EQ(ai->GetSettings().botSpeed, 2.0f);
    EXPECT_EQ(ai->GetSearch().Settings().jumpHeight, 4);
    EXPECT_TRUE(ai->GetSearch().Settings().drawSearch);
    EXPECT_FLOAT_EQ(ai->GetSearchSpace().Settings().climbPenalty, 3.5f);
}

// ---- bots coming and going -------------------------------------------------

TEST_F(ManagerTest, BotsAreNamedFromThePoolAndAnActorHasOneBotOnly) {
    // A second pool loaded from the same file yields names in the order the manager should hand
    // them out.
    NamePool expected;
    expected.Load(kNamePoolPath);
    ASSERT_FALSE(expected.IsEmpty());
    // Actors 4 and 5 on teams 0 and 1; the views are kept so FindBot can be checked to return
    // these same objects.
    const std::shared_ptr<BotGameView> first = ai->AddBot(4, 0, nullptr);
    const std::shared_ptr<BotGameView> second = ai->AddBot(5, 1, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetBotName(), expected.NextName());
    EXPECT_EQ(second->GetBotName(), expected.NextName());
    EXPECT_EQ(first->GetName(), first->GetBotName());
    EXPECT_EQ(first->GetId(), 4);

    // Actor 4 already has a bot, so a second AddBot for it returns null even on another team, and
    // team 1 keeps only actor 5's bot.
    EXPECT_EQ(ai->AddBot(4, 1, nullptr), nullptr);
    EXPECT_EQ(ai->FindTeam(1)->GetBots().size(), 1u);
    EXPECT_EQ(ai->FindBot(4), first.get());
    EXPECT_EQ(ai->FindBot(5), second.get());

    // A new bot starts with nothing to do.
    EXPECT_EQ(first->GetRole(), ROLE_NONE);
    EXPECT_EQ(first->GetSquad(), nullptr);
    EXPECT_EQ(first->GetGoalName(), "");
    EXPECT_FALSE(first->GetTargetBlock().has_value());
    EXPECT_TRUE(first->GetStack().empty());
}

TEST_F(ManagerTest, WithNoNamesABotIsNamedAfterItsActor) {
    // With the manager's pool emptied, AddBot falls back to Bot followed by the actor id, here
    // Bot12.
    ai->GetNamePool().Clear();
    const std::shared_ptr<BotGameView> bot = ai->AddBot(12, 0, nullptr);
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->GetBotName(), "Bot12");
}

TEST(BotTakeOverTest, ABotTakingOverAPersonsPlayerRemovesThePerson) {
    BotScene scene;
    const uint16_t person = scene.AddHuman(0, {0.0f, 1.0f, 0.0f});
    ASSERT_NE(scene.Team(0).FindHuman(person), nullptr);
    // Handing the person's player to AddBot must take the person out of the team's list under that
    // id.
    ASSERT_TRUE(scene.Ai().AddBot(person, 0, &scene.Player(person)));
    EXPECT_EQ(scene.Team(0).FindHuman(person), nullptr);
    EXPECT_EQ(scene.Ai().FindBot(person)->GetPlayer(), &scene.Player(person));
}

TEST_F(ManagerTest, RemovingABotDropsItsSearchesAndItsMessages) {
    const std::shared_ptr<BotGameView> bot = ai->AddBot(7, 0, nullptr);
    const std::shared_ptr<BotGameView> other = ai->AddBot(8, 0, nullptr);
    const SearchSpace& grid = ai->GetSearchSpace();
    // One path request for each bot id, 7 and 8, so removing bot 7 must leave exactly the other's
    // request queued.
    ai->GetSearch().AddRequest(std::make_unique<PathRequest>(
        grid, Vector3{0, 1, 0}, Vector3{5, 1, 5}, 7, Vector3{0, 0, 0}, 0, 100));
    ai->GetSearch().AddRequest(std::make_unique<PathRequest>(
        grid, Vector3{0, 1, 0}, Vector3{5, 1, 5}, 8, Vector3{0, 0, 0}, 0, 100));
    ASSERT_EQ(ai->GetSearch().GetQueuedCount(), 2u);

    // RemoveBot takes the team and the bot and must drop its searches, its lookup and its message
    // receiver at once.
    ai->RemoveBot(ai->FindTeam(0), bot.get());
    EXPECT_EQ(ai->GetSearch().GetQueuedCount(), 1u);
    EXPECT_EQ(ai->FindBot(7), nullptr);
    EXPECT_EQ(ai->FindBot(8), other.get());
    // A message for the removed bot finds no receiver and is dropped.
    ai->GetRouter()->SendMsg(0, MSG_TIMER_UP, 7, 0, SCOPE_NONE, 0, 0, 0, false, false);
    EXPECT_EQ(ai->GetRouter()->GetQueuedCount(), 0u);
}

// ---- tutorial flag -----------------------------------------------------------

TEST_F(ManagerTest, OnlyTheExactGoalNameTutorialMeansATutorialRuns) {
    const std::shared_ptr<BotGameView> first = ai->AddBot(1, 0, nullptr);
    const std::shared_ptr<BotGameView> second = ai->AddBot(2, 1, nullptr);
    struct Case {
        const char* goal;
        bool running;
    };
    // Only an exact, case-sensitive match counts: a longer name, lower case, a prefix, another
    // goal and the empty name all give false. Because the cases alternate, CheckTutorial must
    // clear the flag as well as set it.
    const Case cases[] = {{"TUTORIAL", true}, {"TUTORIALS", false}, {"tutorial", false},
                          {"TUTORIA", false}, {"IDLE", false},      {"", false}};
    for (const Case& c : cases) {
        second->SetGoalName(c.goal);
        ai->CheckTutorial();
        EXPECT_EQ(ai->IsTutorialRunning(), c.running) << c.goal;
    }
    second->SetGoalName("TUTORIAL");
    // Update runs the same check, so the flag follows the goal set just before each 16 ms update.
    ai->Update(16);
    EXPECT_TRUE(ai->IsTutorialRunning());
    second->SetGoalName("IDLE");
    ai->Update(16);
    EXPECT_FALSE(ai->IsTutorialRunning());
}

// ---- the frame ---------------------------------------------------------------

// Notes the AI clock at every message it receives.
class ClockMachine : public StateMachine {
public:
    explicit ClockMachine(AIGameObject* owner) : StateMachine(owner, "ClockMachine") {}
    std::vector<std::uint64_t> arrivals;

protected:
    // Only state 0 handles messages; anything else is reported unhandled. The clock is read at the
    // moment of delivery.
    bool States(StateEvent event, const Msg*, int state, int) override {
        if (state != 0 || event != EVENT_MESSAGE) return false;
        arrivals.push_back(AIMan::Get()->GetClock());
        return true;
    }
};

TEST_F(ManagerTest, ADelayedMessageArrivesInTheFirstUpdateAtOrPastItsTime) {
    const std::shared_ptr<BotGameView> bot = ai->AddBot(3, 0, nullptr);
    auto machine = std::make_shared<ClockMachine>(bot.get());
    bot->PushStateMachine(machine);

    ai->Update(16);
    ASSERT_EQ(ai->GetClock(), 16u);
    // Sent at clock 16 with a 40 ms delay, the message is due at 56. Updates reach 32 and 48, both
    // early, then 64, the first clock at or past 56, where it arrives; the update after that must
    // not deliver it again.
    ai->GetRouter()->SendMsg(40, MSG_TIMER_UP, 3, 0, SCOPE_NONE, 0, 0, 0, false, false);
    ai->Update(16);  // 32
    ai->Update(16);  // 48
    EXPECT_TRUE(machine->arrivals.empty());
    ai->Update(16);  // 64: past 56
    ASSERT_EQ(machine->arrivals.size(), 1u);
    EXPECT_EQ(machine->arrivals.front(), 64u);
    ai->Update(16);
    EXPECT_EQ(machine->arrivals.size(), 1u);
}

TEST_F(ManagerTest, ASecondInitStartsANewGame) {
    ai->AddBot(3, 0, nullptr);
    ai->Update(100);
    // Init after a bot and 100 ms of updates must reset the clock, drop the bot, keep two teams
    // and point the global route at the manager's router again.
    ai->Init(nullptr);
    EXPECT_EQ(ai->GetClock(), 0u);
    EXPECT_EQ(ai->GetTeams().size(), 2u);
    EXPECT_EQ(ai->FindBot(3), nullptr);
    EXPECT_EQ(GetMsgRoute(), ai->GetRouter());
}

// ---- the bot views -----------------------------------------------------------

// The team managers stay out of these: no roles, no goals.
TEST(BotViewTest, TheDefaultGoalStopsTheBotAndLeavesItIdle) {
    BotScene scene;
    // The view listens for VtLActorMove so that the stop commands issued later can be counted.
    scene.Ai().GetSettings().disableBots = true;
    scene.View().Listen("VtLActorMove");
    const uint16_t id = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    BotGameView& bot = scene.Bot(id);
    scene.Frame();     // the spawn reaches the team manager
    bot.ClearStack();  // and its Idle goes
    bot.PushStateMachine(std::make_shared<ClockMachine>(&bot));
    bot.SetGoalName("ATTACK");
    // Clearing the recorded events leaves only what OnDefaultGoal and the next frame produce.
    scene.View().Clear();

    // OnDefaultGoal replaces the whole stack, ClockMachine included, with one Idle that does not
    // wait for a tutorial, and names the goal IDLE.
    bot.OnDefaultGoal();
    EXPECT_EQ(bot.GetGoalName(), "IDLE");
    ASSERT_EQ(bot.GetStack().size(), 1u);
    const auto* idle = dynamic_cast<const Idle*>(bot.GetStateMachine());
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->WaitsForTutorial());

    scene.Frame();
    // One stop from the default goal, one from the Idle machine's Enter.
    const auto moves = scene.View().All<EventTypes::EventCommandActorMoveData>("VtLActorMove");
    ASSERT_EQ(moves.size(), 2u);
    for (const auto* move : moves) {
        EXPECT_EQ(move->actorId, id);
        // Each stop is a move command for this bot with a zero direction.
        EXPECT_TRUE(Geometry::Equal(move->direction, Vector3{0.0f, 0.0f, 0.0f}));
    }
}

TEST(BotViewTest, AWaitingIdleHandsOverOnceNoBotTeaches) {
    BotScene scene;
    scene.Ai().GetSettings().disableBots = true;
    const uint16_t teacher = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t waiter = scene.AddBot(1, {10.0f, 1.0f, 0.0f});
    BotGameView& bot = scene.Bot(waiter);
    scene.Frame();     // the spawns reach the team managers
    bot.ClearStack();  // and the Idle of the spawn goes
    // While a bot's goal is TUTORIAL, the waiting Idle must stay unchanged for three frames.
    scene.Bot(teacher).SetGoalName("TUTORIAL");
    bot.PushStateMachine(std::make_shared<Idle>(&bot, true));
    bot.SetGoalName("WAIT_FOR_TUTORIAL");

    scene.Frames(3);
    ASSERT_EQ(bot.GetStack().size(), 1u);
    EXPECT_TRUE(static_cast<const Idle*>(bot.GetStateMachine())->WaitsForTutorial());
    EXPECT_EQ(bot.GetGoalName(), "WAIT_FOR_TUTORIAL");

    // Once no bot has the TUTORIAL goal, two frames are enough for the waiter to end up with a
    // single Idle that no longer waits and the goal IDLE.
    scene.Bot(teacher).SetGoalName("IDLE");
    scene.Frames(2);
    ASSERT_EQ(bot.GetStack().size(), 1u);
    EXPECT_FALSE(static_cast<const Idle*>(bot.GetStateMachine())->WaitsForTutorial());
    EXPECT_EQ(bot.GetGoalName(), "IDLE");
}

TEST(BotViewTest, ABotWithoutMachinesDoesNothingInItsUpdate) {
    BotScene scene;
    const uint16_t id = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    BotGameView& bot = scene.Bot(id);
    bot.ClearStack();  // the Idle of its spawn
    // A request waits while the stack is empty.
    bot.RequestStateMachineChange(nullptr, REQUEST_DEFAULT_GOAL);
    // With no machine to take the request, the update leaves it pending and the stack empty.
    bot.VOnUpdate(16);
    EXPECT_TRUE(bot.GetStack().empty());
    EXPECT_EQ(bot.GetPendingRequest(), REQUEST_DEFAULT_GOAL);
}

}  // namespace
}  // namespace AI
