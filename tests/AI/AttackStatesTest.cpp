// Bots pursuing an enemy and throwing at it: the throwing range, the pause
// between throws, and the end when the target falls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AI/Chase.h"
#include "AI/Hunt.h"
#include "AI/PathSteps.h"
#include "AI/SearchSpace.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/Player.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

class AttackStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        targetId = scene.AddHuman(1, {0.5f, 1.5f, 10.5f});
        botId = scene.AddBot(0, {0.5f, 1.5f, 0.5f});
        scene.Place(targetId, {0.5f, 1.5f, 10.5f});
        scene.Place(botId, {0.5f, 1.5f, 0.5f});
        scene.Ai().GetSettings().botSpeed = 1.0f;
        scene.Ai().GetSettings().throwRandomness = 0.0f;
        bot().ClearStack();
        scene.View().Listen("LtVCreateSpeechBubble");
        log.Clear();
    }

    BotGameView& bot() { return scene.Bot(botId); }

    // A new chase past its wind-up.
    void StartAttacking(Chase& chase) {
        chase.Initialize();
        Msg over;
        over.id = MSG_ATTACK_DELAY_OVER;
        over.receiver = botId;
        chase.Dispatch(EVENT_MESSAGE, &over);
        ASSERT_EQ(chase.GetState(), Chase::ATTACK);
    }

    // One update of the machine; the commands it sent, delivered.
    void UpdateAndDeliver(StateMachine& machine) {
        log.Clear();
        machine.Update();
        log.Deliver();
    }
    GameLogicView::Player& target() { return scene.Player(targetId); }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t targetId = 0;
    uint16_t botId = 0;
};

TEST_F(AttackStatesTest, HuntThrowsOnlyWithinRangeAndRunsAtTheTargetOtherwise) {
    ASSERT_FALSE(scene.Player(botId).GetPouch().empty());
    struct Case {
        float distanceSquared;
        bool throws;
    };
    for (const Case& c : {Case{749.5f, true}, Case{750.5f, false}}) {
        SCOPED_TRACE(c.distanceSquared);
        log.Clear();
        scene.Place(targetId, {0.5f, 1.5f, 0.5f + std::sqrt(c.distanceSquared)});
        Hunt machine(&bot(), &target());
        machine.Initialize();
        machine.Update();
        log.Deliver();
        EXPECT_EQ(log.Throws().size(), c.throws ? 1u : 0u);
        EXPECT_EQ(machine.GetSubstate(), c.throws ? Hunt::PAUSE : Hunt::IN_SIGHT);
        ASSERT_FALSE(log.Moves().empty());
        EXPECT_NEAR(log.Moves().back()->direction.z, c.throws ? 0.0f : 1.0f, 1e-4f);
        if (c.throws) {
            // Toward the target along the ground.
            const Geometry::Vector3& aim = log.Throws()[0]->direction;
            EXPECT_GT(aim.z, 0.5f);
            EXPECT_LT(std::fabs(aim.x), 0.1f);
        }
    }
}

TEST_F(AttackStatesTest, ChaseThrowsAfterItsWindUpAndPausesBeforeAttackingAgain) {
    const float throwDist = scene.Ai().GetSettings().throwDist;
    scene.Place(targetId, {0.5f, 1.5f, 0.5f + throwDist - 1.0f});
    auto chase = std::make_shared<Chase>(&bot(), &target());
    bot().PushStateMachine(chase);
    int throwFrame = -1;
    int pauseOverFrame = -1;
    std::uint32_t changesAtThrow = 0;
    for (int frame = 0; frame < 120 && pauseOverFrame < 0; ++frame) {
        const size_t before = log.Throws().size();
        scene.Frame();
        if (throwFrame < 0 && log.Throws().size() > before) {
            throwFrame = frame;
            ASSERT_EQ(chase->GetState(), Chase::PAUSE);
            changesAtThrow = chase->GetStateChangeCount();
            continue;
        }
        // The next attack throws again, closes in or ends the chase; each
        // leaves the pause.
        if (throwFrame >= 0 && chase->GetStateChangeCount() != changesAtThrow) {
            EXPECT_LE(log.Throws().size(), 2u);
            pauseOverFrame = frame;
        }
    }
    ASSERT_GE(throwFrame, 0);
    ASSERT_GE(pauseOverFrame, 0);
    // The wind-up is at most 500 ms, the pause 300 to 800 ms (16 ms frames).
    EXPECT_LE(throwFrame, 500 / 16 + 2);
    const int pauseMs = (pauseOverFrame - throwFrame) * 16;
    EXPECT_GE(pauseMs, 300);
    EXPECT_LE(pauseMs, 800 + 2 * 16);
}

// Mid-way between the bot's hand and the target's centre, something in the
// block's way, or beside it: the chase throws only along a clear flight and
// otherwise runs on at the target, for a while.
TEST_F(AttackStatesTest, ChaseThrowsOnlyAlongAClearFlightAndClosesInOtherwise) {
    enum class Obstacle { None, WallCell, LooseBlock, LooseBlockAside };
    struct Case {
        const char* name;
        Obstacle obstacle;
        bool throws;
    };
    const Geometry::Vector3 hand = scene.Logic().GetActor(botId)->CarryPoint();
    const Geometry::Vector3 middle =
        Geometry::Scale(Geometry::Add(hand, target().GetPosition()), 0.5f);
    SearchSpace& grid = scene.Ai().GetSearchSpace();
    const GridCell cell = grid.WorldToGridCell(middle);
    for (const Case& c :
         {Case{"nothing", Obstacle::None, true}, Case{"a wall cell", Obstacle::WallCell, false},
          Case{"a loose block", Obstacle::LooseBlock, false},
          Case{"a loose block aside", Obstacle::LooseBlockAside, true}}) {
        SCOPED_TRACE(c.name);
        GameLogicView::BlockDataPtr block;
        if (c.obstacle == Obstacle::WallCell) grid.SetCell(cell.x, cell.y, cell.z, true);
        if (c.obstacle == Obstacle::LooseBlock || c.obstacle == Obstacle::LooseBlockAside) {
            const float aside = c.obstacle == Obstacle::LooseBlockAside ? 2.0f : 0.0f;
            block = scene.scene.AddBlock(GameLogicView::ActorTypes::Box(),
                                         Geometry::Add(middle, {aside, 0.0f, 0.0f}));
            ASSERT_TRUE(block);
            block->SetStateDirect(GameLogicView::kBlockFree);
        }
        // A wall cell in the air leaves the ground between them clear.
        ASSERT_TRUE(InSight(scene.Player(botId).GetPosition(), target().GetPosition()));

        Chase chase(&bot(), &target());
        StartAttacking(chase);
        UpdateAndDeliver(chase);
        EXPECT_EQ(log.Throws().size(), c.throws ? 1u : 0u);
        ASSERT_FALSE(log.Moves().empty());
        EXPECT_NEAR(log.Moves().back()->direction.z, c.throws ? 0.0f : 1.0f, 1e-4f);
        if (!c.throws) {
            // Not for good: a bot that gets no closer throws all the same.
            scene.Ai().Update(static_cast<int>(ClosingIn::kPatienceMs));
            UpdateAndDeliver(chase);
            EXPECT_EQ(log.Throws().size(), 1u);
        }

        grid.SetCell(cell.x, cell.y, cell.z, false);
        if (block) block->SetStateDirect(GameLogicView::kBlockHeld);  // out of the way
    }
}

// A bot running at a target in sight but out of range may be held where the
// grid shows nothing: by a team mate standing in its way, say, or by the
// target running as fast. Held for its patience, it gives the goal up for a
// while instead of running on the spot for good; getting closer keeps it on.
TEST_F(AttackStatesTest, AnAttackerThatGetsNoCloserOutOfRangeGivesItsGoalUp) {
    struct Case {
        const char* machine;
        const char* goal;
        float outOfRange;
    };
    const BotSettings& settings = scene.Ai().GetSettings();
    ASSERT_LT(settings.throwDist + 3.0f, settings.botSight);
    for (const Case& c :
         {Case{"Chase", "ATTACK", settings.throwDist + 3.0f},
          Case{"Hunt", "RECOVER_FLAG", std::sqrt(Hunt::kThrowRangeSquared) + 3.0f}}) {
        for (const bool closes : {true, false}) {
            SCOPED_TRACE(std::string(c.machine) + (closes ? ", closing in" : ", held in place"));
            scene.Place(targetId, {0.5f, 1.5f, 0.5f + c.outOfRange});
            // A bot of its own, free of what the case before asked for.
            botId = scene.AddBot(0, {0.5f, 1.5f, 0.5f});
            scene.Place(botId, {0.5f, 1.5f, 0.5f});
            bot().SetGoalName(c.goal);
            bot().ClearStack();
            std::unique_ptr<StateMachine> machine;
            if (std::string(c.machine) == "Chase") {
                auto chase = std::make_unique<Chase>(&bot(), &target());
                StartAttacking(*chase);
                machine = std::move(chase);
            } else {
                machine = std::make_unique<Hunt>(&bot(), &target());
                machine->Initialize();
            }
            UpdateAndDeliver(*machine);
            EXPECT_TRUE(log.Throws().empty());
            ASSERT_FALSE(log.Moves().empty());
            EXPECT_NEAR(log.Moves().back()->direction.z, 1.0f, 1e-4f);
            for (int step = 1; step <= 2; ++step) {
                if (closes) scene.Place(botId, {0.5f, 1.5f, 0.5f + static_cast<float>(step)});
                scene.Ai().Update(static_cast<int>(kRunPatienceMs / 2 + 1));
                UpdateAndDeliver(*machine);
            }
            const std::uint64_t now = scene.Ai().GetClock();
            EXPECT_EQ(bot().HasGivenUp(c.goal, now), !closes);
            EXPECT_EQ(bot().GetPendingRequest() == REQUEST_DEFAULT_GOAL, !closes);
        }
    }
}

// The grid's line between two cells may pass other cells walked one way than
// the other. A wall cell on the line back from the target only: the team sees
// the target from the bot and starts a chase, and the chase, looking the same
// way, attacks instead of ending at once (the team would start it again, and
// the bot stood winding up for good).
TEST_F(AttackStatesTest, AChaseSeesWhatTheTeamSawWhereOnlyTheLineBackIsBlocked) {
    SearchSpace& grid = scene.Ai().GetSearchSpace();
    const Geometry::Vector3 from = scene.Player(botId).GetPosition();
    bool found = false;
    GridCell wall{};
    for (int dx = 1; dx <= 6 && !found; ++dx) {
        const Geometry::Vector3 to{from.x + static_cast<float>(dx), from.y, from.z + 8.0f};
        scene.Place(targetId, to);
        const GridCell a = grid.WorldToGridCell(grid.GetGroundPosition(from));
        for (int x = a.x; x <= a.x + dx && !found; ++x) {
            for (int z = a.z + 1; z < a.z + 8 && !found; ++z) {
                grid.SetCell(x, a.y, z, true);
                wall = GridCell{x, a.y, z};
                found = InSight(from, to) && !InSight(to, from);
                if (!found) grid.SetCell(x, a.y, z, false);
            }
        }
    }
    ASSERT_TRUE(found) << "no cell blocks the grid's line one way only";

    scene.Place(botId, from);
    StrategyRecord& record = bot().GetStrategyRecord();
    scene.Team(0).PlanBot(bot());
    ASSERT_EQ(record.visibleEnemies.size(), 1u) << "the team does not see the target";

    Chase chase(&bot(), &target());
    StartAttacking(chase);
    UpdateAndDeliver(chase);
    EXPECT_NE(bot().GetPendingRequest(), REQUEST_NEXT_IN_PLAN);
    EXPECT_TRUE(!log.Throws().empty() || !log.Moves().empty())
        << "the chase neither throws nor runs";
    grid.SetCell(wall.x, wall.y, wall.z, false);
}

TEST_F(AttackStatesTest, ADeadTargetEndsChaseWithATauntAndHunt) {
    target().Kill({0.0f, 0.0f, 1.0f}, target().GetPosition(), scene.Logic().GetPlayerManager(),
                  botId, 1.0f);
    ASSERT_TRUE(target().IsDead());

    Hunt hunt(&bot(), &target());
    hunt.Initialize();
    hunt.Update();
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_NEXT_IN_PLAN);

    Chase chase(&bot(), &target());
    StartAttacking(chase);
    UpdateAndDeliver(chase);
    EXPECT_EQ(scene.View().Count("LtVCreateSpeechBubble"), 1u);
}

}  // namespace
}  // namespace AI
