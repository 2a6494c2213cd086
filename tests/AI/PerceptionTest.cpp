// What a bot perceives each frame and the commands its bumps give, on the
// headless logic with an empty level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/PickUpAim.h"
#include "AI/SearchSpace.h"
#include "AI/Squad.h"
#include "AI/TeamMan.h"
#include "events/CommandEvents.h"
#include "gamelogic/Actor.h"
#include "gamelogic/FlagMan.h"
#include "tests/AI/BotScene.h"
#include "util/GeometryQuaternion.h"

namespace AI {
namespace {

using GameLogicView::Player;
using Geometry::Vector3;
using Testing::BotScene;

// The bot sight range set in SetUp; the cases test exactly this distance and a point just past it.
constexpr float kSight = 20.0f;
constexpr float kPi = 3.14159265f;

// Unit vector in the ground plane turned from +Z towards +X: Heading(0) is (0, 0, 1), Heading(90)
// is (1, 0, 0), and Heading(70) is about (0.940, 0, 0.342).
Vector3 Heading(float degreesFromZ) {
    const float r = degreesFromZ * kPi / 180.0f;
    return {std::sin(r), 0.0f, std::cos(r)};
}

// Compares by address, so it matches only the very Player object asked for.
bool Contains(const std::vector<Player*>& list, const Player* player) {
    for (const Player* entry : list)
        if (entry == player) return true;
    return false;
}

// Each test gets its own scene. SetUp sets the sight range and listens for the three command
// events, so Commands can count them.
class PerceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Ai().GetSettings().botSight = kSight;
        scene.View().Listen("VtLCommandPickUpBlock");
        scene.View().Listen("LtoVCommandThrowBlock");
        scene.View().Listen("VtlCommandActorJump");
    }

    // The record that Plan fills with what the bot perceives; the tests read the results from it.
    StrategyRecord& Record(uint16_t bot) { return scene.Bot(bot).GetStrategyRecord(); }
    // Runs the planning of the bot's own team for this one bot, which fills its strategy record.
    void Plan(uint16_t bot) { scene.Team(scene.Bot(bot).GetTeam()).PlanBot(scene.Bot(bot)); }

    // A block actor that stands in the way of sight lines.
    void AddWall(const Vector3& position) {
        // A solid block; the tests place walls on the line between a bot and a target so the
        // target is hidden.
        ASSERT_TRUE(scene.scene.AddBlock(GameLogicView::ActorTypes::Solid(), position));
    }

    // A flag of the team, moved from its home (far away) to the point.
    GameLogicView::Flag& AddFlag(uint8_t team, const Vector3& position) {
        // Each new flag starts at its own far home, 5 units further along -Z than the last one
        // (via flagCount), so no two homes overlap. Team 0 gets the angel flag state and any other
        // team the demon state.
        const GameLogicView::BlockDataPtr block = scene.scene.AddBlock(
            GameLogicView::ActorTypes::Flag(), {-200.0f, 0.5f, -200.0f - 5.0f * flagCount++},
            team == 0 ? GameLogicView::Testing::kAngelFlagState
                      : GameLogicView::Testing::kDemonFlagState,
            team);
        // EXPECT rather than ASSERT because this helper returns a reference.
        EXPECT_TRUE(block);
        GameLogicView::Flag* flag = scene.Logic().GetFlagMan().FindFlag(block->GetId());
        EXPECT_NE(flag, nullptr);
        block->GetActor()->SetPosition(position);
        return *flag;
    }

    // Counts the named events the view has heard since it was last cleared.
    size_t Commands(const char* name) { return scene.View().Count(name); }

    BotScene scene;
    int flagCount = 0;
};

// ---- enemies and teammates -------------------------------------------------------

TEST_F(PerceptionTest, EnemiesAreSeenAheadWithinSightAndInTheClear) {
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t enemy = scene.AddBot(1, {0.0f, 1.0f, 10.0f});
    struct Case {
        const char* what;
        Vector3 position;
        bool seen;
    };
    // The cases treat +Z as the bot's facing. Sight includes its exact limit, the visible cone
    // ends somewhere between 70 and 80 degrees off the facing, and an enemy in the bot's own spot
    // is seen.
    const Case cases[] = {
        {"straight ahead", {0.0f, 1.0f, 10.0f}, true},
        {"exactly at sight", {0.0f, 1.0f, kSight}, true},
        {"just beyond sight", {0.0f, 1.0f, kSight + 0.05f}, false},
        {"70 degrees off the facing", Geometry::Scale(Heading(70.0f), 10.0f), true},
        {"80 degrees off the facing", Geometry::Scale(Heading(80.0f), 10.0f), false},
        {"directly behind", {0.0f, 1.0f, -10.0f}, false},
        {"in the very same spot", {0.0f, 1.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 at = c.position;
        // Heading has y = 0, so the height is set back to the bots' standing height.
        at.y = 1.0f;
        // Both bots are placed again for each case, so every case starts from the same bot
        // position.
        scene.Place(bot, {0.0f, 1.0f, 0.0f});
        scene.Place(enemy, at);
        Plan(bot);
        EXPECT_EQ(Contains(Record(bot).visibleEnemies, &scene.Player(enemy)), c.seen);
    }
}

TEST_F(PerceptionTest, WallsAndDeathHideEnemiesAndEscortsSeeAllAround) {
    const uint16_t person = scene.AddHuman(0, {-30.0f, 1.0f, 0.0f});
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t ahead = scene.AddBot(1, {0.0f, 1.0f, 10.0f});
    const uint16_t behind = scene.AddBot(1, {0.0f, 1.0f, -10.0f});
    const uint16_t walled = scene.AddBot(1, {8.0f, 1.0f, 10.0f});
    scene.Place(bot, {0.0f, 1.0f, 0.0f});
    scene.Place(ahead, {0.0f, 1.0f, 10.0f});
    scene.Place(behind, {0.0f, 1.0f, -10.0f});
    scene.Place(walled, {8.0f, 1.0f, 10.0f});
    AddWall({4.5f, 0.5f, 5.5f});  // on the line from the bot to `walled`
    Plan(bot);
    // Only `ahead` is seen: `behind` is outside the cone and `walled` is hidden by the wall.
    EXPECT_EQ(Record(bot).visibleEnemies, std::vector<Player*>{&scene.Player(ahead)});

    // A bot escorting a person sees the enemy behind it as well.
    Squad escort;
    // A squad led by a person makes the bot an escort, and an escort looks all around.
    escort.leader = &scene.Player(person);
    escort.humanLeader = true;
    scene.Bot(bot).SetSquad(&escort);
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemies,
              (std::vector<Player*>{&scene.Player(ahead), &scene.Player(behind)}));
    // A bot leading (or following) a bot still looks ahead only.
    escort.humanLeader = false;
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemies, std::vector<Player*>{&scene.Player(ahead)});
    // Later plans then run with the bot in no squad.
    scene.Bot(bot).SetSquad(nullptr);

    scene.Player(ahead).Die(scene.Player(ahead).GetPosition(), {0.0f, 1.0f, 0.0f}, 0.0f,
                            &scene.Logic());
    // With `ahead` dead, `behind` still out of view and `walled` still hidden, no enemy is left to
    // see.
    Plan(bot);
    EXPECT_TRUE(Record(bot).visibleEnemies.empty());
}

TEST_F(PerceptionTest, PeopleAreLookedAtLikeBots) {
    const uint16_t person = scene.AddHuman(1, {0.0f, 1.0f, 10.0f});
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    scene.Place(bot, {0.0f, 1.0f, 0.0f});
    scene.Place(person, {0.0f, 1.0f, 10.0f}, {0.0f, 0.0f, 1.0f});  // back to the bot
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemies, std::vector<Player*>{&scene.Player(person)});

    // What the person sees: facing does not count for people.
    std::vector<Player*> threats;
    // With false the person, facing away from the bot, finds nothing; with true the bot behind it
    // is found.
    scene.Team(1).FindVisibleEnemies(scene.Player(person), threats, false);
    EXPECT_TRUE(threats.empty());
    scene.Team(1).FindVisibleEnemies(scene.Player(person), threats, true);
    EXPECT_EQ(threats, std::vector<Player*>{&scene.Player(bot)});

    // For a bot of the team this is the address of its record's enemy list, not a copy.
    EXPECT_EQ(scene.Team(0).FindThreatList(bot), &Record(bot).visibleEnemies);
    EXPECT_EQ(scene.Team(0).FindThreatList(person), nullptr);  // not of this team
    EXPECT_EQ(scene.Team(1).FindThreatList(person), nullptr);  // only during the update
}

TEST_F(PerceptionTest, TeammatesAreSeenAllAroundWithinSight) {
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    // Teammates: one exactly at sight range behind the bot, one just past range, one behind a wall
    // and one dead. Only the first should be seen.
    const uint16_t edge = scene.AddBot(0, {0.0f, 1.0f, -kSight});
    const uint16_t beyond = scene.AddBot(0, {kSight + 0.05f, 1.0f, 0.0f});
    const uint16_t walled = scene.AddBot(0, {-10.0f, 1.0f, 0.0f});
    const uint16_t dead = scene.AddBot(0, {0.0f, 1.0f, 5.0f});
    scene.Place(bot, {0.0f, 1.0f, 0.0f});
    scene.Place(edge, {0.0f, 1.0f, -kSight});
    scene.Place(beyond, {kSight + 0.05f, 1.0f, 0.0f});
    scene.Place(walled, {-10.0f, 1.0f, 0.0f});
    // On the line from the bot to `walled` at x = -10.
    AddWall({-4.5f, 0.5f, 0.5f});
    scene.Player(dead).Die(scene.Player(dead).GetPosition(), {0.0f, 1.0f, 0.0f}, 0.0f,
                           &scene.Logic());
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleTeammates, std::vector<Player*>{&scene.Player(edge)});
}

// ---- what the bot holds -----------------------------------------------------------

TEST_F(PerceptionTest, TheHeldBlockAndThePouchAreRead) {
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    Player& player = scene.Player(bot);
    Plan(bot);
    EXPECT_FALSE(Record(bot).holdsBomb);
    EXPECT_FALSE(Record(bot).holdsFlag);
    // The pouch count mirrors the pouch, and a new bot starts with blocks in it.
    EXPECT_EQ(Record(bot).pouchCount, player.GetPouch().size());
    EXPECT_GT(Record(bot).pouchCount, 0u);

    // Holding this box counts as holding a bomb and not a flag.
    const auto bomb = scene.scene.AddBlock(GameLogicView::ActorTypes::Box(), {50, 60, 50}, 9);
    ASSERT_TRUE(bomb);
    player.SetHeldBlock(bomb);
    Plan(bot);
    EXPECT_TRUE(Record(bot).holdsBomb);
    EXPECT_FALSE(Record(bot).holdsFlag);

    GameLogicView::Flag& flag = AddFlag(1, {60.0f, 1.0f, 60.0f});
    // Once the held block is the flag's block, only holdsFlag is set.
    player.SetHeldBlock(flag.GetBlock());
    Plan(bot);
    EXPECT_FALSE(Record(bot).holdsBomb);
    EXPECT_TRUE(Record(bot).holdsFlag);
}

// ---- flags -----------------------------------------------------------------------

TEST_F(PerceptionTest, EnemyFlagsAreSeenNearerThanThirtyCells) {
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    scene.Place(bot, {0.5f, 1.0f, 0.5f}, {0.0f, 0.0f, -1.0f});  // facing plays no part
    // `near` is 29 cells from the bot and `far` is 30, so the limit lies between them. `own` is of
    // the bot's team and never enters the enemy list.
    GameLogicView::Flag& near = AddFlag(1, {29.5f, 1.0f, 0.5f});
    GameLogicView::Flag& far = AddFlag(1, {0.5f, 1.0f, 30.5f});
    GameLogicView::Flag& own = AddFlag(0, {5.5f, 1.0f, 0.5f});
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemyFlags, std::vector<GameLogicView::Flag*>{&near});
    (void)far;
    (void)own;

    // Changing the flag's state leaves it on the list.
    near.Grab(GameLogicView::kNoActorId);  // any state counts
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemyFlags, std::vector<GameLogicView::Flag*>{&near});
    // Halfway between the bot and `near`, which hides it.
    AddWall({15.5f, 0.5f, 0.5f});
    Plan(bot);
    EXPECT_TRUE(Record(bot).visibleEnemyFlags.empty());
}

// A flag at home stands in the grid as a tall block: it is seen from the
// ground it stands on, not from above its own cells, and its own cells do
// not hide it.
TEST_F(PerceptionTest, AFlagStandingInTheGridIsSeenFromItsFoot) {
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    scene.Place(bot, {0.5f, 1.0f, 0.5f});
    GameLogicView::Flag& flag = AddFlag(1, {6.5f, 0.0f, 0.5f});
    // As big as the game's flags, whose box covers three cells each way.
    const Vector3 extents{0.9f, 1.5f, 0.9f};
    // The extents are set through the returned reference, so the actor keeps them.
    flag.GetActor()->GetExtents() = extents;
    // Its centre sits half its height up, so its bottom is at y = 0.
    flag.GetActor()->SetPosition({6.5f, extents.y, 0.5f});  // standing on the ground
    // Marks the flag's cells as taken in the bot grid, so the flag stands in the grid as a block.
    AIMan::Get()->GetSearchSpace().MarkFootprint(flag.GetActor()->GetPosition(), extents, true);
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemyFlags, std::vector<GameLogicView::Flag*>{&flag});
    // Lying on its side it rests on the ground just the same.
    AIMan::Get()->GetSearchSpace().MarkFootprint(flag.GetActor()->GetPosition(), extents, false);
    flag.GetActor()->SetPosition({6.5f, extents.x, 0.5f});
    // Turned a quarter turn about Z, so its centre height becomes extents.x.
    flag.GetActor()->SetOrientation(
        Geometry::QuatFromAxisAngle(Vector3{0.0f, 0.0f, 1.0f}, 1.5707963f));
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemyFlags, std::vector<GameLogicView::Flag*>{&flag});
}

TEST_F(PerceptionTest, OwnFlagsAreSeenWhenDroppedAndTheirCarriersAreKnown) {
    const uint16_t carrier = scene.AddHuman(1, {0.0f, 1.0f, 80.0f});
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    scene.Place(bot, {0.5f, 1.0f, 0.5f});
    GameLogicView::Flag& home = AddFlag(0, {10.5f, 1.0f, 0.5f});
    // `dropped` is 120 units away, well past sight range, yet is seen while nothing stands in
    // between. `home` is not dropped and stays off the list.
    GameLogicView::Flag& dropped = AddFlag(0, {0.5f, 1.0f, 120.5f});  // far, in the clear
    GameLogicView::Flag& carried = AddFlag(0, {0.5f, 1.0f, 5.5f});
    dropped.StartRespawn(scene.Logic().GetProcessManager());
    // A person of the other team carries this flag; the carrier is 80 units off, past sight range,
    // and is still listed.
    carried.Grab(carrier);
    Plan(bot);
    EXPECT_EQ(Record(bot).ownDroppedFlags, std::vector<GameLogicView::Flag*>{&dropped});
    EXPECT_EQ(Record(bot).flagCarriers, std::vector<Player*>{&scene.Player(carrier)});
    EXPECT_TRUE(Record(bot).visibleEnemyFlags.empty());
    (void)home;

    // Halfway to `dropped`, which hides it.
    AddWall({0.5f, 0.5f, 60.5f});
    Plan(bot);
    EXPECT_TRUE(Record(bot).ownDroppedFlags.empty());
}

// ---- squad leader and the dead ------------------------------------------------------

TEST_F(PerceptionTest, TheLeaderDistanceIsSquaredAndADeadBotKeepsItsRecord) {
    const uint16_t leader = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t enemy = scene.AddBot(1, {0.0f, 1.0f, 10.0f});
    scene.Place(leader, {3.0f, 1.0f, 4.0f});
    scene.Place(bot, {0.0f, 1.0f, 0.0f});
    scene.Place(enemy, {0.0f, 1.0f, 10.0f});
    Plan(bot);
    // With no squad the leader distance is 0.
    EXPECT_FLOAT_EQ(Record(bot).leaderDistance, 0.0f);

    Squad squad;
    squad.leader = &scene.Player(leader);
    scene.Bot(bot).SetSquad(&squad);
    Plan(bot);
    // The leader at (3, 1, 4) is 5 units from the bot at the origin, and 5 squared gives 25.
    EXPECT_FLOAT_EQ(Record(bot).leaderDistance, 25.0f);
    ASSERT_EQ(Record(bot).visibleEnemies.size(), 1u);
    scene.Bot(bot).SetSquad(nullptr);

    scene.Player(bot).Die(scene.Player(bot).GetPosition(), {0.0f, 1.0f, 0.0f}, 0.0f,
                          &scene.Logic());
    // The enemy is moved behind the now dead bot, yet the record still holds the last living plan:
    // one enemy and 25 to the leader, even with the squad cleared.
    scene.Place(enemy, {0.0f, 1.0f, -10.0f});
    Plan(bot);
    EXPECT_EQ(Record(bot).visibleEnemies.size(), 1u);
    EXPECT_FLOAT_EQ(Record(bot).leaderDistance, 25.0f);
}

// ---- commands from bumps -----------------------------------------------------------

class BumpCommandsTest : public PerceptionTest {
protected:
    void SetUp() override {
        PerceptionTest::SetUp();
        // Every bump test uses one bot of team 0 at the origin.
        bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    }

    // A Box block that must start free, the only state bumps are expected to act on.
    GameLogicView::BlockDataPtr LooseBlock(const Vector3& position) {
        GameLogicView::BlockDataPtr block =
            scene.scene.AddBlock(GameLogicView::ActorTypes::Box(), position);
        EXPECT_TRUE(block);
        EXPECT_EQ(block->GetState(), GameLogicView::kBlockFree);
        return block;
    }
    // The bumps go into the record; the next frame's team update turns them
    // into commands, which reach the logic in the same frame.
    void BumpAndRun(const std::vector<GameLogicView::BlockDataPtr>& blocks) {
        // Clearing first lets Commands count only this frame's events.
        scene.View().Clear();
        // The bumps are put straight into the record rather than produced by collisions.
        for (const auto& block : blocks) Record(bot).bumpedBlocks.push_back(block);
        scene.Frame();
    }

    uint16_t bot = 0;
};

TEST_F(BumpCommandsTest, WithRoomInThePouchABumpedBlockIsPickedUpOnce) {
    // With room in the pouch, two bumped free blocks still give one pickup.
    scene.scene.MakeRoomInPouch(bot);
    scene.Place(bot, {0.0f, 1.0f, 0.0f});
    const auto first = LooseBlock({2.0f, 60.0f, 0.0f});
    const auto second = LooseBlock({-2.0f, 60.0f, 0.0f});
    BumpAndRun({first, second});
    EXPECT_EQ(Commands("VtLCommandPickUpBlock"), 1u);
    EXPECT_EQ(Commands("LtoVCommandThrowBlock"), 0u);
    EXPECT_EQ(Commands("VtlCommandActorJump"), 0u);
    const auto* pickUp =
        scene.View().Last<EventTypes::EventCommandPickUpBlockData>("VtLCommandPickUpBlock");
    ASSERT_NE(pickUp, nullptr);
    EXPECT_EQ(pickUp->actorId, bot);
    // The picker, lifting the aim, looks from the bot to the first block.
    Vector3 look =
        Geometry::Add(scene.Player(bot).GetViewDirection(), Vector3{0.0f, PickerLift(), 0.0f});
    ASSERT_TRUE(Geometry::TryNormalize(look));
    Vector3 toBlock{2.0f, 59.0f, 0.0f};
    Geometry::TryNormalize(toBlock);
    EXPECT_NEAR(look.x, toBlock.x, 1e-4f);
    EXPECT_NEAR(look.y, toBlock.y, 1e-4f);
    // The bumps are forgotten after the update.
    EXPECT_TRUE(Record(bot).bumpedBlocks.empty());
    // A frame with no new bumps gives no pickup.
    scene.View().Clear();
    scene.Frame();
    EXPECT_EQ(Commands("VtLCommandPickUpBlock"), 0u);
}

TEST_F(BumpCommandsTest, WithAFullPouchABlockIsThrownForwardAndUp) {
    Player& player = scene.Player(bot);
    // A new bot's pouch is already at its limit, so a bumped block is thrown, not picked up.
    ASSERT_GE(player.GetPouch().size(), player.GetPouchLimit());
    scene.Place(bot, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    BumpAndRun({LooseBlock({2.0f, 60.0f, 0.0f})});
    EXPECT_EQ(Commands("VtLCommandPickUpBlock"), 0u);
    ASSERT_EQ(Commands("LtoVCommandThrowBlock"), 1u);
    const auto* aim =
        scene.View().Last<EventTypes::EventCommandThrowBlockData>("LtoVCommandThrowBlock");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->actorId, bot);
    // The bot faces +X, so forward and up is (1, 0.5, 0), normalized about (0.894, 0.447, 0).
    const Vector3 expected = Geometry::Normalized(Vector3{1.0f, 0.5f, 0.0f});
    EXPECT_NEAR(aim->direction.x, expected.x, 1e-3f);
    EXPECT_NEAR(aim->direction.y, expected.y, 1e-3f);
    EXPECT_NEAR(aim->direction.z, expected.z, 1e-3f);
}

TEST_F(BumpCommandsTest, HoldingAFlagOrABombTheBotJumpsOncePerFreeBlock) {
    scene.scene.MakeRoomInPouch(bot);
    const auto bomb = scene.scene.AddBlock(GameLogicView::ActorTypes::Box(), {50, 60, 50}, 9);
    ASSERT_TRUE(bomb);
    scene.Player(bot).SetHeldBlock(bomb);
    const auto busy = LooseBlock({-2.0f, 60.0f, 0.0f});
    // A held block is not free, so of the three bumps only two give a jump, and holding the bomb
    // rules out picking up or throwing.
    busy->SetStateDirect(GameLogicView::kBlockHeld);
    BumpAndRun({LooseBlock({2.0f, 60.0f, 0.0f}), busy, LooseBlock({0.0f, 60.0f, 2.0f})});
    EXPECT_EQ(Commands("VtlCommandActorJump"), 2u);
    EXPECT_EQ(Commands("VtLCommandPickUpBlock"), 0u);
    EXPECT_EQ(Commands("LtoVCommandThrowBlock"), 0u);
}

TEST_F(BumpCommandsTest, BlocksNoLongerFreeOrDisabledBotsGiveNoCommands) {
    scene.scene.MakeRoomInPouch(bot);
    const auto placed = LooseBlock({2.0f, 60.0f, 0.0f});
    // Placed and pouched blocks are not free, so neither gives any command.
    placed->SetStateDirect(GameLogicView::kBlockPlaced);
    const auto pouched = LooseBlock({-2.0f, 60.0f, 0.0f});
    pouched->SetStateDirect(GameLogicView::kBlockPouched);
    BumpAndRun({placed, pouched});
    EXPECT_EQ(Commands("VtLCommandPickUpBlock") + Commands("LtoVCommandThrowBlock") +
                  Commands("VtlCommandActorJump"),
              0u);

    // The first update cleared the earlier bumps, so the one bump here stays in the record
    // untouched while the bots are disabled.
    scene.Ai().GetSettings().disableBots = true;
    BumpAndRun({LooseBlock({0.0f, 60.0f, 2.0f})});
    EXPECT_EQ(Commands("VtLCommandPickUpBlock"), 0u);
    // Nothing of the frame is touched while the bots are disabled.
    EXPECT_EQ(Record(bot).bumpedBlocks.size(), 1u);
}

TEST_F(BumpCommandsTest, ADeadBotGivesNoCommandsAndLosesItsBumps) {
    scene.scene.MakeRoomInPouch(bot);
    scene.Player(bot).Die(scene.Player(bot).GetPosition(), {0.0f, 1.0f, 0.0f}, 0.0f,
                          &scene.Logic());
    // A dead bot gives neither pickup nor throw, yet its bumps are still cleared by the update.
    BumpAndRun({LooseBlock({2.0f, 60.0f, 0.0f})});
    EXPECT_EQ(Commands("VtLCommandPickUpBlock") + Commands("LtoVCommandThrowBlock"), 0u);
    EXPECT_TRUE(Record(bot).bumpedBlocks.empty());
}

}  // namespace
}  // namespace AI
