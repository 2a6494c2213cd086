// The information collector on the headless logic: throws coming at bots,
// explosions near them, blocks they walk into, and what people do with
// blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <unordered_set>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/InfoCollector.h"
#include "AI/TeamMan.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Geometry::Vector3;
using Testing::BotScene;

// Sight range given to every bot in SetUp; the throw cases place one bot exactly at it and one
// 0.05 beyond, so only a range that includes its end passes both.
constexpr float kSight = 20.0f;

// Each test gets a fresh BotScene; Throw and Explode fire their events synchronously, so a bot's
// record can be checked straight after the call without running a frame.
class InfoCollectorTest : public ::testing::Test {
protected:
    // Runs before any test adds a bot, so every bot sees the throws with this range.
    void SetUp() override { scene.Ai().GetSettings().botSight = kSight; }

    // Returns a reference, so tests can clear a bot's lists between cases and the next case starts
    // from nothing.
    StrategyRecord& Record(uint16_t bot) { return scene.Bot(bot).GetStrategyRecord(); }

    void Throw(uint16_t thrower, const Vector3& origin, const Vector3& velocity) {
        // Fires the logic's throw update directly, with block id 500 and no target; the velocity
        // reaches the collector exactly as given, unlike a real throw that the logic lifts.
        EventSystem::SafeTriggerEvent(EventTypes::EventUpdateThrowBlock(
            thrower, 500, GameLogicView::kNoActorId, origin, velocity));
    }
    void Explode(uint8_t team, const Vector3& position) {
        // Block id 501; the team decides which bots count the blast as news.
        EventSystem::SafeTriggerEvent(EventTypes::EventUpdateExplosion(0, team, 501, position));
    }
    // A touch between the bot and another actor, the normal pointing from
    // the other towards the bot.
    void Touch(uint16_t bot, uint16_t other, const Vector3& normal) {
        // No impulse; the test below shows a bump is noted whichever of the two actors is named
        // first.
        scene.scene.Collide(bot, other, 0.0f, normal, 1);
    }

    BotScene scene;
};

// ---- throws ----------------------------------------------------------------------

TEST_F(InfoCollectorTest, AThrowIsNotedByEnemyBotsOnItsLineThatFaceTheThrower) {
    const Vector3 origin{0.0f, 1.0f, 0.0f};
    const Vector3 towardsThrower{0.0f, 0.0f, -1.0f};
    const uint16_t human = scene.AddHuman(1, origin);
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 facing;
        bool noted;
    };
    // Degrees turned into radians; the 15 and 25 degree cases bound the cone the bot must face
    // within.
    const float off15 = 15.0f * 3.14159265f / 180.0f;
    const float off25 = 25.0f * 3.14159265f / 180.0f;
    // Each case changes one thing from the first: distance, facing, angle off the line, height or
    // side of the thrower.
    const Case cases[] = {
        {"on the line, facing the thrower", {0.0f, 1.0f, 10.0f}, towardsThrower, true},
        {"exactly at sight", {0.0f, 1.0f, kSight}, towardsThrower, true},
        {"just beyond sight", {0.0f, 1.0f, kSight + 0.05f}, towardsThrower, false},
        {"facing away", {0.0f, 1.0f, 10.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"facing across the line", {0.0f, 1.0f, 10.0f}, {1.0f, 0.0f, 0.0f}, false},
        {"15 degrees off the line",
         {10.0f * std::sin(off15), 1.0f, 10.0f * std::cos(off15)},
         {-std::sin(off15), 0.0f, -std::cos(off15)},
         true},
        {"25 degrees off the line",
         {10.0f * std::sin(off25), 1.0f, 10.0f * std::cos(off25)},
         {-std::sin(off25), 0.0f, -std::cos(off25)},
         false},
        {"behind the thrower", {0.0f, 1.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"on the heading, a level up", {0.0f, 6.0f, 10.0f}, towardsThrower, true},
        {"right above the thrower", {0.0f, 8.0f, 0.0f}, towardsThrower, false},
        {"at the throw's very origin", origin, towardsThrower, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bot for each case, parked at (50, 1, 50) before being placed, so its record holds
        // only this case's throw.
        const uint16_t bot = scene.AddBot(0, {50.0f, 1.0f, 50.0f});
        scene.Place(bot, c.position, c.facing);
        Throw(human, origin, {0.0f, 0.0f, 1.0f});
        ASSERT_EQ(Record(bot).incomingThrows.size(), c.noted ? 1u : 0u);
        if (c.noted) {
            EXPECT_EQ(Record(bot).incomingThrows[0].thrower, human);
            EXPECT_TRUE(
                Geometry::Equal(Record(bot).incomingThrows[0].velocity, Vector3{0.0f, 0.0f, 1.0f}));
        }
        // 200 units from the origin is far beyond the sight of 20, so this bot cannot note the
        // throws of later cases.
        scene.Place(bot, {200.0f, 1.0f, 200.0f});  // out of the next cases' way
        Record(bot).incomingThrows.clear();
    }
    // The team's entry for the human is marked as having thrown, even though several cases noted
    // nothing.
    EXPECT_TRUE(scene.Team(1).FindHuman(human)->hasThrown);
}

TEST_F(InfoCollectorTest, OnlyThrowsOfKnownPeopleAtTheOtherTeamCount) {
    const uint16_t human = scene.AddHuman(1, {0.0f, 1.0f, 0.0f});
    const uint16_t enemyBot = scene.AddBot(0, {0.0f, 1.0f, 10.0f});
    const uint16_t teammate = scene.AddBot(1, {1.0f, 1.0f, 10.0f});
    const uint16_t throwingBot = scene.AddBot(1, {2.0f, 1.0f, 0.0f});
    scene.Place(enemyBot, {0.0f, 1.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
    scene.Place(teammate, {0.0f, 1.0f, 8.0f}, {0.0f, 0.0f, -1.0f});

    // A bot's throw is ignored even by an enemy bot on the line facing it.
    Throw(throwingBot, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});  // a bot's throw
    EXPECT_TRUE(Record(enemyBot).incomingThrows.empty());

    // Neither a still throw nor one straight up has a heading along the ground, so neither is
    // noted.
    Throw(human, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});  // no direction at all
    Throw(human, {0.0f, 1.0f, 0.0f}, {0.0f, 5.0f, 0.0f});  // straight up
    EXPECT_TRUE(Record(enemyBot).incomingThrows.empty());

    Throw(human, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Record(enemyBot).incomingThrows.size(), 1u);
    // The teammate at z = 8 faces the thrower on the same line but shares its team, so only the
    // enemy notes the throw.
    EXPECT_TRUE(Record(teammate).incomingThrows.empty());
}

TEST_F(InfoCollectorTest, APersonsRealThrowReachesTheBotBeforeItsNextDecision) {
    const uint16_t human = scene.AddHuman(1, {0.0f, 1.0f, 0.0f});
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 10.0f});
    scene.Place(human, {0.0f, 1.0f, 0.0f});
    scene.Place(bot, {0.0f, 1.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
    // The person must already hold a block for the queued throw command to do anything.
    ASSERT_TRUE(scene.Player(human).GetHeldBlock());

    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandThrowBlock(human, Vector3{0.0f, 0.0f, 1.0f}));
    // The queued command is only handled when a frame runs the logic.
    scene.Frame();
    const auto* throwUpdate =
        scene.View().Last<EventTypes::EventUpdateThrowBlockData>("LtoVUpdateThrowBlock");
    ASSERT_NE(throwUpdate, nullptr);
    // The logic lifts the throw: the line to the bot is judged by heading.
    EXPECT_GT(throwUpdate->direction.y, 0.1f);
    // Noted after this frame's team update: the next one reads it, then
    // forgets it.
    ASSERT_EQ(Record(bot).incomingThrows.size(), 1u);
    EXPECT_EQ(Record(bot).incomingThrows[0].thrower, human);
    // One more frame: the team update reads the throw and the record is emptied.
    scene.Frame();
    EXPECT_TRUE(Record(bot).incomingThrows.empty());
}

// ---- explosions ------------------------------------------------------------------

TEST_F(InfoCollectorTest, ExplosionsAreNotedByTheOtherTeamsBotsNearby) {
    const uint16_t near = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t edge = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t own = scene.AddBot(1, {0.0f, 1.0f, 0.0f});
    const Vector3 blast{0.0f, 1.0f, 0.0f};
    // The trailing numbers are squared distances: 28² = 784, and 20² + 20² = 800, with both bots
    // level with the blast.
    scene.Place(near, {28.0f, 1.0f, 0.0f});   // 784
    scene.Place(edge, {20.0f, 1.0f, 20.0f});  // 800: not below
    scene.Place(own, {1.0f, 1.0f, 0.0f});

    // A team 1 blast: the team 0 bots may note it, the team 1 bot one unit away may not.
    Explode(1, blast);
    ASSERT_EQ(Record(near).nearbyExplosions.size(), 1u);
    EXPECT_TRUE(Geometry::Equal(Record(near).nearbyExplosions[0], blast));
    EXPECT_TRUE(Record(edge).nearbyExplosions.empty());
    EXPECT_TRUE(Record(own).nearbyExplosions.empty());

    // One entry per explosion; a bomb of no team is news to both teams.
    Explode(GameLogicView::kNeutralTeam, blast);
    // The neutral blast adds a second entry for the near bot and reaches the team 1 bot too.
    EXPECT_EQ(Record(near).nearbyExplosions.size(), 2u);
    EXPECT_EQ(Record(own).nearbyExplosions.size(), 1u);
}

// ---- bumps -----------------------------------------------------------------------

TEST_F(InfoCollectorTest, ABotNotesTheBlocksItMeetsFromTheSide) {
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    struct Case {
        const char* what;
        Vector3 normal;
        bool noted;
    };
    // The normals are not all unit length; the long one counting shows direction, not length,
    // decides. The cut on the upward share lies between the glancing and the steep case.
    const Case cases[] = {
        {"walked into its side", {1.0f, 0.0f, 0.0f}, true},
        {"a long sideways normal", {0.0f, 0.0f, -4.0f}, true},
        {"a glancing side hit", {0.9f, 0.4f, 0.0f}, true},
        {"landed on top", {0.0f, 1.0f, 0.0f}, false},
        {"a steep hit from above", {0.5f, 0.8f, 0.0f}, false},
        {"from below", {0.0f, -1.0f, 0.0f}, false},
        {"no normal", {0.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new block for each case, high at y = 60, so the check against the noted pointer tells
        // cases apart.
        const GameLogicView::BlockDataPtr block =
            scene.scene.AddBlock(GameLogicView::ActorTypes::Box(), {3.0f, 60.0f, 0.0f});
        ASSERT_TRUE(block);
        Touch(bot, block->GetId(), c.normal);
        ASSERT_EQ(Record(bot).bumpedBlocks.size(), c.noted ? 1u : 0u);
        if (c.noted) {
            EXPECT_EQ(Record(bot).bumpedBlocks[0], block);
        }
        // Cleared so the next case's count starts at zero.
        Record(bot).bumpedBlocks.clear();
    }
}

TEST_F(InfoCollectorTest, BumpsBetweenTwoBotsOrWithOtherActorsAreNotNoted) {
    const uint16_t human = scene.AddHuman(1, {5.0f, 1.0f, 0.0f});
    const uint16_t bot = scene.AddBot(0, {0.0f, 1.0f, 0.0f});
    const uint16_t other = scene.AddBot(1, {2.0f, 1.0f, 0.0f});
    const GameLogicView::BlockDataPtr block =
        scene.scene.AddBlock(GameLogicView::ActorTypes::Box(), {3.0f, 60.0f, 0.0f});
    ASSERT_TRUE(block);
    const Vector3 side{1.0f, 0.0f, 0.0f};
    // Two bots touching, and a bot touching a person, give no bump.
    Touch(bot, other, side);
    Touch(bot, human, side);
    // Only bots' touches are watched, so a person meeting a block leaves every record empty.
    Touch(human, block->GetId(), side);  // people are not watched
    EXPECT_TRUE(Record(bot).bumpedBlocks.empty());
    EXPECT_TRUE(Record(other).bumpedBlocks.empty());

    // The logic's copy of an impact under the same name is not a bump.
    EventTypes::EventUpdateCollisionData report(0, 0.0f, Vector3{}, side, bot, 1.0f, block->GetId(),
                                                1.0f);
    // Same bot, block and normal, yet the client copy of the impact adds nothing.
    EventSystem::SafeTriggerEvent(EventTypes::EventUpdateCollisionToClient(report));
    EXPECT_TRUE(Record(bot).bumpedBlocks.empty());
    // With the actors the other way round it counts.
    Touch(block->GetId(), bot, side);
    // The same touch through Collide with the block named first is noted.
    EXPECT_EQ(Record(bot).bumpedBlocks.size(), 1u);
}

// ---- people and blocks -------------------------------------------------------------

TEST_F(InfoCollectorTest, APersonPickingUpABlockIsNoted) {
    const uint16_t human = scene.AddHuman(0, {0.0f, 1.0f, 0.0f});
    const uint16_t bot = scene.AddBot(0, {3.0f, 1.0f, 0.0f});
    HumanMember* member = scene.Team(0).FindHuman(human);
    ASSERT_NE(member, nullptr);
    EXPECT_FALSE(member->holdsBlock);
    // A bot's pick-up leaves the person's entry unchanged; only the person's own pick-up sets it.
    EventSystem::SafeTriggerEvent(EventTypes::EventUpdatePickUpBlock(bot, 600, {}, {}, {}, 0));
    EXPECT_FALSE(member->holdsBlock);
    EventSystem::SafeTriggerEvent(EventTypes::EventUpdatePickUpBlock(human, 600, {}, {}, {}, 0));
    EXPECT_TRUE(member->holdsBlock);
    // Picking up does not mark the person as having thrown.
    EXPECT_FALSE(member->hasThrown);
}

TEST_F(InfoCollectorTest, TheNearestFreeBlockSkipsExcludedAndBusyBlocks) {
    using GameLogicView::ActorTypes::Box;
    // Distances from the start point: far 10, near and tie both 3, held 1.
    const auto far = scene.scene.AddBlock(Box(), {10.0f, 60.0f, 0.0f});
    const auto near = scene.scene.AddBlock(Box(), {0.0f, 60.0f, 3.0f});
    const auto tie = scene.scene.AddBlock(Box(), {0.0f, 60.0f, -3.0f});
    const auto held = scene.scene.AddBlock(Box(), {0.0f, 60.0f, 1.0f});
    ASSERT_TRUE(far && near && tie && held);
    // The nearest block is skipped because it is held, not because it is excluded.
    held->SetStateDirect(GameLogicView::kBlockHeld);
    const InfoCollector& collector = scene.Ai().GetInfoCollector();
    const Vector3 from{0.0f, 60.0f, 0.0f};

    // near and tie are equally close; near, added first, wins.
    EXPECT_EQ(collector.FindNearestFreeBlock(from, {}), near);  // the older of two equals
    EXPECT_EQ(collector.FindNearestFreeBlock(from, {near->GetId()}), tie);
    // Excluding both close blocks leaves far, the only free block left.
    EXPECT_EQ(collector.FindNearestFreeBlock(from, {near->GetId(), tie->GetId()}), far);
    // Nothing beyond 1000 units.
    EXPECT_EQ(collector.FindNearestFreeBlock({1011.0f, 60.0f, 0.0f}, {near->GetId(), tie->GetId()}),
              nullptr);
}

}  // namespace
}  // namespace AI
