// A whole game on a shipped level: a block taken out of one of the level's
// walls is thrown at an enemy, who dies and comes back; a carrier takes the
// enemy's flags one by one to the capture gate until the team wins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/PlayerManager.h"
#include "physics/PhysBody.h"
#include "tests/gamelogic/HeadlessLogic.h"
#include "tests/tools/levelloader/LevelWorldSupport.h"

namespace {

using GameLogicView::ActorPtr;
using GameLogicView::BlockDataPtr;
using GameLogicView::GlobalGameState;
using GameLogicView::Player;
using GameLogicView::Testing::HeadlessLogic;

constexpr uint8_t kQuickLevel = 4;
constexpr int kRespawnDelayMs = 5000;   // [LOGIC] RespawnDelay
constexpr int kGameOverDelayMs = 3000;  // [LOGIC] GameOverDelayTime

class LevelPlayTest : public ::testing::Test {
protected:
    LevelPlayTest() {
        GlobalGameState* state = GlobalGameState::Instance();
        state->SetFlag(GameLogicView::FLAG_LEVEL, kQuickLevel);
        state->SetFlag(GameLogicView::FLAG_MODE, 0);
        state->SetFlag(GameLogicView::FLAG_TEAM, 0);
        EXPECT_TRUE(game.StartGame(0));  // with the local player: the game can be won
    }
    ~LevelPlayTest() override {
        GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_LEVEL, 0);
    }

    GameLogicView::VumbaGameLogic& Logic() { return game.Logic(); }

    // The local player (a "character") and a bot of the other team.
    Player* FindPlayer(uint8_t team, const GameLogicView::ActorType& type) {
        std::vector<Player*> players;
        Logic().GetPlayerManager().GetTeamPlayers(players, team);
        for (Player* player : players) {
            if (player->GetActor()->IsOfType(type)) return player;
        }
        return nullptr;
    }

    // Out of the physics, exactly where the scene wants the player.
    static void Pin(Player& player, const Geometry::Vector3& position) {
        const ActorPtr& actor = player.GetActor();
        actor->RemoveFromWorld();
        actor->SetPosition(position);
        actor->SetVelocity(Geometry::Vector3{});
    }

    void Trigger(const std::shared_ptr<EventSystem::IEvent>& event) {
        EventSystem::SafeTriggerEvent(*event);
    }

    void Frames(int ms) { game.Frames((ms + HeadlessLogic::kStepMs - 1) / HeadlessLogic::kStepMs); }

    HeadlessLogic game;
};

TEST_F(LevelPlayTest, AWallBlockKillsAnEnemyAndCarriedFlagsWinTheGame) {
    Player* me = FindPlayer(0, GameLogicView::ActorTypes::Character());
    Player* enemy = FindPlayer(1, GameLogicView::ActorTypes::Bot());
    ASSERT_NE(me, nullptr);
    ASSERT_NE(enemy, nullptr);
    game.Frames(2);  // both have spawned
    ASSERT_FALSE(me->IsDead());
    const uint16_t myId = me->GetActor()->GetId();
    const uint16_t enemyId = enemy->GetActor()->GetId();

    // Empty the pouch until there is room for one more block.
    while (me->GetPouch().size() >= me->GetPouchLimit()) {
        Trigger(std::make_shared<EventTypes::EventCommandThrowBlock>(
            myId, Geometry::Vector3{0.0f, 0.0f, 1.0f}));
        game.Frame();
    }
    game.Frames(2);

    // Angel's wall in front of its base: column 21 of the 100 columns, rows 1
    // to 38 but for two openings, two layers high and one cell thick, of
    // blocks up to two cells in size, so x -29 to -28. Stand two units west
    // of it and look at the block that holds the upper layer of row 5
    // (z -14.5).
    const Geometry::Vector3 wallCell{-28.5f, 1.5f, -14.5f};
    BlockDataPtr wallBlock;
    for (const auto& [id, actor] : Logic().GetActors()) {
        const BlockDataPtr block = Logic().GetBlockMan()->GetBlockData(id);
        if (!block || !actor->GetPhysBody()) continue;
        const Geometry::Vector3 p = actor->GetPosition();
        const Geometry::Vector3 half = actor->GetPhysBody()->GetHalfExtents();
        if (std::fabs(p.x - wallCell.x) < half.x && std::fabs(p.y - wallCell.y) < half.y &&
            std::fabs(p.z - wallCell.z) < half.z) {
            wallBlock = block;
        }
    }
    ASSERT_TRUE(wallBlock);
    ASSERT_EQ(wallBlock->GetState(), GameLogicView::kBlockPlaced);
    Pin(*me, Geometry::Vector3{-30.5f, 1.5f, -14.5f});
    // The picker lifts the aim by 0.3: this view looks straight east.
    Trigger(std::make_shared<EventTypes::EventHackActorView>(myId,
                                                             Geometry::Vector3{1.0f, -0.3f, 0.0f}));
    Trigger(std::make_shared<EventTypes::EventCommandPickUpBlock>(myId));
    ASSERT_EQ(me->GetHeldBlock(), wallBlock);
    EXPECT_EQ(wallBlock->GetState(), GameLogicView::kBlockHeld);

    // Throw it at the enemy; the physics reports the hit at the block's speed.
    enemy->SetInvincible(false);
    Pin(*enemy, Geometry::Vector3{-24.0f, 1.0f, -14.5f});
    game.Frames(20);  // past the throw lock after the pick-up
    Trigger(std::make_shared<EventTypes::EventCommandThrowBlock>(
        myId, Geometry::Vector3{1.0f, 0.0f, 0.0f}));
    ASSERT_EQ(wallBlock->GetState(), GameLogicView::kBlockThrown);
    const float speed = Geometry::Length(wallBlock->GetActor()->GetVelocity());
    const uint16_t blockId = wallBlock->GetId();
    // As the physics reports it: the lower id as actor A, the normal from B to A.
    const bool enemyIsA = enemyId < blockId;
    const Geometry::Vector3 towardsEnemy{1.0f, 0.0f, 0.0f};
    Trigger(std::make_shared<EventTypes::EventUpdateCollision>(
        0u, enemyIsA ? speed : -speed, enemy->GetActor()->GetPosition(),
        enemyIsA ? towardsEnemy : Geometry::NegateVector3(towardsEnemy),
        enemyIsA ? enemyId : blockId, 1.0f, enemyIsA ? blockId : enemyId, 1.0f));
    EXPECT_TRUE(enemy->IsDead());
    game.Frame();
    EXPECT_EQ(game.View().Count("LtVUpdateActorDeath"), 1u);
    const size_t spawnsBefore = game.View().Count("LtVUpdateActorSpawn");
    Frames(kRespawnDelayMs + 100);
    EXPECT_FALSE(enemy->IsDead());
    EXPECT_GT(game.View().Count("LtVUpdateActorSpawn"), spawnsBefore);

    // The Demon flags stand at home on their platforms; the Angel capture gate
    // stands on a keep three high at the back of its side, at (-47, 6, -9).
    const GameLogicView::CapMan* caps = Logic().GetCapMan();
    ASSERT_EQ(caps->GetCapturePoints(0).size(), 1u);
    const Geometry::Vector3 gate = caps->GetCapturePoints(0)[0];
    EXPECT_EQ(gate.x, -47.0f);
    EXPECT_EQ(gate.y, 6.0f);
    std::vector<ActorPtr> demonFlags;
    for (const auto& [id, actor] : Logic().GetActors()) {
        if (actor->IsOfType(GameLogicView::ActorTypes::Flag()) && actor->GetTeam() == 1) {
            demonFlags.push_back(actor);
        }
    }
    ASSERT_EQ(demonFlags.size(), 3u);

    me->SetInvincible(false);
    for (size_t i = 0; i < demonFlags.size(); ++i) {
        const Geometry::Vector3 home = demonFlags[i]->GetPosition();
        Pin(*me, Geometry::Vector3{home.x - 1.0f, home.y - 0.6f, home.z});
        game.Frames(2);
        ASSERT_TRUE(me->CarriesFlag()) << "flag " << i;
        Pin(*me, Geometry::Vector3{gate.x, gate.y - 2.1f, gate.z});
        me->GetActor()->PlaceCarried();
        game.Frames(2);
        EXPECT_FALSE(me->CarriesFlag()) << "flag " << i;
        EXPECT_EQ(game.View().Count("LtVFlagCaptured"), i + 1);
    }
    ASSERT_EQ(game.View().Count("LtVTeamVictory"), 1u);
    EXPECT_EQ(game.View().Last<EventTypes::EventUpdateTeamVictoryData>("LtVTeamVictory")->team, 0);
    EXPECT_EQ(game.View().Count("LtVGameOver"), 0u);
    Frames(kGameOverDelayMs + 100);
    EXPECT_EQ(game.View().Count("LtVGameOver"), 1u);
}

}  // namespace
