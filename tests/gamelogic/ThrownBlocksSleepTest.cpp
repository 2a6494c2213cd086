// Blocks thrown in a real game on a shipped level, and the wall blocks they knock loose, come to
// rest and fall asleep: piles of thrown blocks must not keep the physics busy for good.
#include <gtest/gtest.h>

#include <vector>

#include "events/CommandEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/PlayerManager.h"
#include "physics/PhysBody.h"
#include "physics/PhysProc.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace GameLogicView {
namespace {

using Testing::HeadlessLogic;

constexpr uint8_t kQuickLevel = 4;
constexpr uint8_t kSandboxMode = 1;  // no bots: nobody else throws or bumps into the pile

class ThrownBlocksSleepTest : public ::testing::Test {
protected:
    ThrownBlocksSleepTest() {
        GlobalGameState* state = GlobalGameState::Instance();
        state->SetFlag(FLAG_LEVEL, kQuickLevel);
        state->SetFlag(FLAG_MODE, kSandboxMode);
        state->SetFlag(FLAG_TEAM, 0);
        EXPECT_TRUE(game.StartGame(0));  // with the local player
    }
    ~ThrownBlocksSleepTest() override { GlobalGameState::Instance()->SetFlag(FLAG_MODE, 0); }

    Player* LocalPlayer() {
        std::vector<Player*> players;
        game.Logic().GetPlayerManager().GetAllPlayers(players);
        for (Player* player : players) {
            if (player->GetActor()->IsOfType(ActorTypes::Character())) return player;
        }
        return nullptr;
    }

    // Loose blocks (thrown or knocked out of a wall) whose bodies are still awake.
    std::vector<BlockDataPtr> AwakeLooseBlocks() {
        std::vector<BlockDataPtr> awake;
        for (const auto& [id, block] : game.Logic().GetBlockMan()->GetAllBlocks()) {
            const uint32_t state = block->GetState();
            if (state != kBlockFree && state != kBlockThrown) continue;
            const ActorPtr& actor = block->GetActor();
            if (!actor || !actor->IsInWorld()) continue;
            const auto& body = actor->GetPhysBody();
            if (body && !body->IsStatic() && !body->IsAsleep()) awake.push_back(block);
        }
        return awake;
    }

    HeadlessLogic game;
};

TEST_F(ThrownBlocksSleepTest, ThrownBlocksAndWhatTheyKnockLooseFallAsleep) {
    Player* me = LocalPlayer();
    ASSERT_NE(me, nullptr);
    game.Frames(2);  // spawned, with a full pouch
    ASSERT_FALSE(me->IsDead());
    const uint16_t myId = me->GetActor()->GetId();

    // The whole pouch, at the walls east of the spawn point and along the field, a throw every
    // half second.
    const Geometry::Vector3 aims[] = {{1.0f, 0.0f, 0.0f},  {1.0f, 0.1f, 0.3f}, {1.0f, 0.2f, -0.3f},
                                      {0.0f, 0.3f, 1.0f},  {1.0f, 0.5f, 0.0f}, {-1.0f, 0.2f, 0.0f},
                                      {0.3f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.1f}};
    std::vector<BlockDataPtr> thrown;
    for (const Geometry::Vector3& aim : aims) {
        const BlockDataPtr held = me->GetHeldBlock();
        if (!held) break;
        EventSystem::SafeTriggerEvent(EventTypes::EventCommandThrowBlock(myId, aim));
        if (held->GetState() == kBlockThrown) thrown.push_back(held);
        game.Frames(30);
    }
    ASSERT_GE(thrown.size(), 3u);

    // The thrower leaves the physics, so that only the blocks are left to settle.
    me->GetActor()->RemoveFromWorld();
    // Twenty seconds of play: a block thrown steeply flies for about six, one that lands against
    // a wall may rock on its edge for a few more before it lies flat, and resting takes 1.4.
    const int limitFrames = 20 * 1000 / HeadlessLogic::kStepMs;
    EXPECT_TRUE(game.RunUntil([&] { return AwakeLooseBlocks().empty(); }, limitFrames))
        << AwakeLooseBlocks().size() << " loose blocks still awake";
    for (const BlockDataPtr& block : thrown) {
        const ActorPtr& actor = block->GetActor();
        if (!actor || !actor->IsInWorld()) continue;  // faded out
        const auto& body = actor->GetPhysBody();
        EXPECT_TRUE(body->IsAsleep())
            << "block " << block->GetId() << " at " << body->GetPosition().x << " "
            << body->GetPosition().y << " " << body->GetPosition().z << " v "
            << body->GetVelocity().x << " " << body->GetVelocity().y << " "
            << body->GetVelocity().z;
    }
}

}  // namespace
}  // namespace GameLogicView
