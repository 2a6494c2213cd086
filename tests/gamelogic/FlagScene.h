#pragma once
// Scripted scenes of flags, capture points and bombs on the headless logic.
// Players that a test places are pinned: taken out of the physics world and
// put exactly where the test wants them, so distance rules can be checked at
// their thresholds. Flags at home are placed blocks and do not move by
// themselves.
//
//     FlagScene scene;
//     const uint16_t flag = scene.AddFlag(0, {20, 1, 0});
//     const uint16_t runner = scene.AddPinnedPlayer(1, {21, 1, 0});
//     scene.game.Frame();
//     EXPECT_EQ(scene.View().Count("LtVFlagGrabbed"), 1u);
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamelogic/BlockMan.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/SpawnManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace GameLogicView {
namespace Testing {

class FlagScene {
public:
    static constexpr uint32_t kGroundState = 5;
    static constexpr uint32_t kAngelFlagState = 22;
    static constexpr uint32_t kDemonFlagState = 23;

    // noLocalPlayer 0 starts a game with the local player, which can be won;
    // 1 the game behind the menus, which never ends by score.
    explicit FlagScene(uint8_t noLocalPlayer = 1) {
        EXPECT_TRUE(game.StartGame(noLocalPlayer));
        ActorCreateParams ground;
        ground.params = ActorParams(kNeutralTeam, kGroundState, ActorTypes::Plane());
        ground.position = Geometry::Vector3{0.0f, -0.5f, 0.0f};
        ground.scale = Geometry::Vector3{100.0f, 1.0f, 100.0f};
        ActorPtr actor;
        Logic().CreateActor(ground, actor);
        EXPECT_TRUE(actor);
    }

    VumbaGameLogic& Logic() { return game.Logic(); }
    RecordingGameView& View() { return game.View(); }
    FlagMan& Flags() { return game.Logic().GetFlagMan(); }
    BlockMan& Blocks() { return *game.Logic().GetBlockMan(); }
    PlayerManager& Players() { return game.Logic().GetPlayerManager(); }
    Player& GetPlayer(uint16_t id) {
        Player* player = Players().GetPlayer(id);
        EXPECT_NE(player, nullptr);
        return *player;
    }

    // A team's flag standing at home; its actor id.
    uint16_t AddFlag(uint8_t team, const Geometry::Vector3& home) {
        ActorCreateParams request;
        request.params =
            ActorParams(team, team == 0 ? kAngelFlagState : kDemonFlagState, ActorTypes::Flag());
        request.position = home;
        request.scale = Geometry::Vector3{3.0f, 3.0f, 3.0f};
        ActorPtr actor;
        Logic().CreateActor(request, actor);
        EXPECT_TRUE(actor);
        return actor ? actor->GetId() : kNoActorId;
    }
    Flag* FindFlag(uint16_t id) { return Flags().FindFlag(id); }
    // Puts the flag's body at rest at the position (a push, a throw, a carry).
    void MoveFlag(uint16_t id, const Geometry::Vector3& position) {
        const ActorPtr actor = Logic().GetActor(id);
        ASSERT_TRUE(actor);
        actor->SetPosition(position);
        actor->SetVelocity(Geometry::Vector3{});
        actor->UpdateInWorld();
    }

    // A living player of the team, out of reach of the physics at the
    // position; its actor id. It is past its spawn invincibility.
    uint16_t AddPinnedPlayer(uint8_t team, const Geometry::Vector3& position) {
        Logic().GetSpawnManager()->AddSpawnPoint(team, Geometry::Vector3{0.0f, 50.0f, 0.0f});
        const uint16_t id = Logic().PeekNextActorId();
        Logic().AddPlayer(team);
        game.Frame();  // the respawn process runs
        Player& player = GetPlayer(id);
        EXPECT_FALSE(player.IsDead());
        player.SetInvincible(false);
        Pin(id, position);
        return id;
    }
    void Pin(uint16_t id, const Geometry::Vector3& position) {
        const ActorPtr actor = Logic().GetActor(id);
        ASSERT_TRUE(actor);
        actor->RemoveFromWorld();
        actor->SetPosition(position);
        actor->SetVelocity(Geometry::Vector3{});
    }

    // A bomb block of the shipped size, free or as if the player had thrown it.
    BlockDataPtr AddBomb(const Geometry::Vector3& position) {
        ActorCreateParams request;
        request.position = position;
        Logic().MakeBombParams(request);
        request.orientation = Geometry::IdentityQuaternion;
        request.velocity = Geometry::Vector3{};
        ActorPtr actor;
        Logic().CreateActor(request, actor);
        EXPECT_TRUE(actor);
        return actor ? Blocks().GetBlockData(actor->GetId()) : nullptr;
    }
    BlockDataPtr AddThrownBomb(uint16_t throwerId, const Geometry::Vector3& position,
                               const Geometry::Vector3& velocity) {
        BlockDataPtr bomb = AddBomb(position);
        bomb->SetStateDirect(kBlockThrown);
        bomb->SetTeam(GetPlayer(throwerId).GetTeam());
        bomb->SetHolder(throwerId);
        bomb->GetActor()->SetVelocity(velocity);
        return bomb;
    }
    // A wall block standing in place.
    BlockDataPtr AddWallBlock(const Geometry::Vector3& position) {
        ActorCreateParams request;
        request.params = ActorParams(kNeutralTeam, 0, ActorTypes::MasslessBox());
        request.position = position;
        ActorPtr actor;
        Logic().CreateActor(request, actor);
        EXPECT_TRUE(actor);
        return actor ? Blocks().GetBlockData(actor->GetId()) : nullptr;
    }

    // The frame in which each event of the name reached the views.
    std::vector<int> FramesOf(const std::string& name) {
        std::vector<int> frames;
        for (const auto& record : View().Records()) {
            if (record.Name() == name) frames.push_back(record.frame);
        }
        return frames;
    }
    // Runs frames until an event of the name has been heard count times.
    bool RunUntilHeard(const std::string& name, size_t count, int maxFrames,
                       int ms = HeadlessLogic::kStepMs) {
        return game.RunUntil([&] { return View().Count(name) >= count; }, maxFrames, ms);
    }

    HeadlessLogic game;
};

}  // namespace Testing
}  // namespace GameLogicView
