// The spawn cycle: a new player's first spawn with its pouch and hand, the
// invincibility after each spawn, and the respawn facing the other team's
// flag home.
#include <gtest/gtest.h>

#include <cmath>

#include "events/ActorEvents.h"
#include "events/GameFlowEvents.h"
#include "tests/gamelogic/PlayerScene.h"

namespace GameLogicView {
namespace {

using Testing::PlayerScene;

// The shipped Config.ini's [LOGIC] SpawnInPouch (10) capped at its PouchSize
// (5) plus the block that goes into the hand: a spawn fills the pouch and no
// more.
constexpr size_t kSpawnInPouch = 6;
constexpr int kInvincibleMs = 2000;

TEST(PlayerSpawnTest, NewPlayerIsDeadUntilTheProcessesRunThenSpawnsArmed) {
    PlayerScene scene;
    scene.Logic().GetSpawnManager()->AddSpawnPoint(1, Geometry::Vector3{4.0f, 20.0f, 6.0f});
    const uint16_t id = scene.Logic().PeekNextActorId();
    scene.Logic().AddPlayer(1);

    Player& player = scene.GetPlayer(id);
    EXPECT_TRUE(player.IsDead());
    EXPECT_TRUE(player.GetPouch().empty());
    EXPECT_FALSE(player.GetHeldBlock());

    scene.game.Frame();  // the respawn process
    EXPECT_FALSE(player.IsDead());
    EXPECT_TRUE(player.IsInvincible());
    ASSERT_TRUE(player.GetHeldBlock());
    EXPECT_EQ(player.GetPouch().size(), kSpawnInPouch - 1);
    EXPECT_EQ(player.GetPouchLimit(), 5u);
    // The block made last is the one in the hand; every one is out of the world.
    EXPECT_EQ(player.GetHeldBlock()->GetId(), id + kSpawnInPouch);
    EXPECT_EQ(player.GetActor()->GetCarriedId(), player.GetHeldBlock()->GetId());
    for (const BlockDataPtr& block : player.GetPouch()) {
        EXPECT_EQ(block->GetState(), kBlockPouched);
        EXPECT_TRUE(block->IsUnitBlock());
        EXPECT_FALSE(block->GetActor()->IsInWorld());
    }
    EXPECT_EQ(player.GetHeldBlock()->GetState(), kBlockPouched);
    // Before any view direction arrives the picker looks ahead along +z.
    EXPECT_EQ(player.GetViewDirection().z, 1.0f);

    scene.game.Frame();
    const auto* spawn =
        scene.View().Last<EventTypes::EventUpdateActorSpawnData>("LtVUpdateActorSpawn");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->actorId, id);
    EXPECT_EQ(spawn->team, 1);
    EXPECT_EQ(spawn->position.x, 4.0f);
    EXPECT_EQ(spawn->position.y, 20.0f);
    EXPECT_EQ(spawn->firstBlockId, id + 1);
    EXPECT_EQ(spawn->lastBlockId, id + kSpawnInPouch);
    EXPECT_EQ(scene.View().Count("LtVJoinConfirmed"), 1u);
}

TEST(PlayerSpawnTest, InvincibleForItsTimeAfterSpawning) {
    PlayerScene scene;
    const uint16_t id = scene.AddPlayer(0, Geometry::Vector3{0.0f, 50.0f, 0.0f});
    Player& player = scene.GetPlayer(id);
    // The spawn frame counted the first step; the wait ends on the frame
    // that passes the time.
    scene.Wait(kInvincibleMs - 2 * Testing::HeadlessLogic::kStepMs);
    EXPECT_TRUE(player.IsInvincible());
    scene.Wait(3 * Testing::HeadlessLogic::kStepMs);
    EXPECT_FALSE(player.IsInvincible());
}

struct FacingCase {
    const char* name;
    uint8_t team;
    Geometry::Vector3 spawn;
    Geometry::Vector3 otherHome;
    Geometry::Vector3 facing;  // where the player's x axis points after the spawn
};

class PlayerFacingTest : public ::testing::TestWithParam<FacingCase> {};

TEST_P(PlayerFacingTest, RespawnFacesTheOtherTeamsFlagHome) {
    const FacingCase& c = GetParam();
    PlayerScene scene;
    scene.Players().SetTeamHome(c.team == 0 ? 1 : 0, c.otherHome);
    // The own home must not be the one looked at.
    scene.Players().SetTeamHome(c.team, Geometry::Vector3{-300.0f, 0.0f, 77.0f});
    const uint16_t id = scene.AddPlayer(c.team, c.spawn);
    const Geometry::Vector3 xAxis = Geometry::QuatRotateVector(scene.GetPlayer(id).GetOrientation(),
                                                               Geometry::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(xAxis.x, c.facing.x, 1e-5f) << c.name;
    EXPECT_NEAR(xAxis.y, c.facing.y, 1e-5f) << c.name;
    EXPECT_NEAR(xAxis.z, c.facing.z, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerFacingTest,
    ::testing::Values(
        FacingCase{"team 0 looks down -z", 0, {0, 30, 10}, {0, 0, 0}, {0, 0, -1}},
        FacingCase{"team 1 looks along +x", 1, {0, 30, 0}, {50, 9, 0}, {1, 0, 0}},
        FacingCase{
            "diagonal, height ignored", 1, {0, 30, 0}, {3, -40, 3}, {0.70710678f, 0, 0.70710678f}},
        FacingCase{"home straight below: identity", 0, {5, 30, 5}, {5, 0, 5}, {1, 0, 0}},
        // The other way round: a half turn about the vertical, so the player
        // stays upright.
        FacingCase{"home behind along -x", 0, {10, 30, 0}, {0, 0, 0}, {-1, 0, 0}}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace GameLogicView

namespace GameLogicView {
namespace {

TEST(PlayerJoinTest, PersonJoiningABotTeamTakesOverTheFirstBotInPlace) {
    Testing::PlayerScene scene;
    scene.Logic().GetSpawnManager()->AddSpawnPoint(0, Geometry::Vector3{0.0f, 100.0f, 0.0f});
    Player* bot = scene.Logic().CreateBot(0);
    ASSERT_NE(bot, nullptr);
    const uint16_t id = bot->GetActorId();
    scene.game.Frame();
    ASSERT_FALSE(bot->IsDead());
    const size_t views = scene.Logic().GetViews().size();
    scene.View().Clear();

    scene.Logic().AddPlayer(0);
    scene.game.Frame();
    EXPECT_EQ(scene.Players().Count(), 1u);
    EXPECT_TRUE(scene.GetPlayer(id).GetActor()->IsOfType(ActorTypes::Character()));
    EXPECT_FALSE(scene.GetPlayer(id).IsDead());
    EXPECT_EQ(scene.GetPlayer(id).GetPouch().size(), kSpawnInPouch - 1);   // refilled
    EXPECT_EQ(scene.Logic().GetViews().size(), views - 1);  // the bot no longer steers
    EXPECT_EQ(scene.View().Count("LtVUpdateActorDeath"), 0u);
    EXPECT_EQ(scene.View().Count("LtVUpdateActorSpawn"), 1u);
    const auto* joined = scene.View().Last<EventTypes::EventUpdateGameIDsData>("LtVJoinConfirmed");
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->playerId, id);
}

TEST(PlayerJoinTest, TakingOverADeadBotSpawnsItOnce) {
    Testing::PlayerScene scene;
    scene.Logic().GetSpawnManager()->AddSpawnPoint(1, Geometry::Vector3{0.0f, 100.0f, 0.0f});
    Player* bot = scene.Logic().CreateBot(1);
    ASSERT_NE(bot, nullptr);
    const uint16_t id = bot->GetActorId();
    scene.game.Frame();
    bot->Kill(Geometry::Vector3{1.0f, 0.0f, 0.0f}, bot->GetPosition(), scene.Players(), kNoActorId,
              0.0f);
    scene.Logic().AddPlayer(1);
    scene.game.Frame();
    scene.View().Clear();

    scene.Wait(5000 + 64);  // past the dead bot's respawn time
    EXPECT_EQ(scene.View().Count("LtVUpdateActorSpawn"), 0u);
    EXPECT_EQ(scene.GetPlayer(id).GetPouch().size(), kSpawnInPouch - 1);
}

}  // namespace
}  // namespace GameLogicView
