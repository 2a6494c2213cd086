#pragma once
// Scripted scenes of players and blocks on the headless logic. Commands are
// triggered at once, so a test places a body and acts on it before the
// physics moves it; what the logic tells the views arrives with the next
// frame and is read from the recording view.
//
//     PlayerScene scene;
//     const uint16_t id = scene.AddPlayer(0, {0, 50, 0});
//     scene.Trigger(std::make_shared<EventTypes::EventCommandActorJump>(id));
//     scene.game.Frame();
//     EXPECT_EQ(scene.View().Count("LtVUpdateJump"), 1u);
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/SpawnManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace GameLogicView {
namespace Testing {

// Object states of the shipped tables.
inline constexpr uint32_t kUnitBlockState = 0;
inline constexpr uint32_t kGroundState = 5;
inline constexpr uint32_t kAngelFlagState = 22;
inline constexpr uint32_t kDemonFlagState = 23;

class PlayerScene {
public:
    PlayerScene() { EXPECT_TRUE(game.StartGame()); }

    VumbaGameLogic& Logic() { return game.Logic(); }
    RecordingGameView& View() { return game.View(); }
    PlayerManager& Players() { return game.Logic().GetPlayerManager(); }
    BlockMan& Blocks() { return *game.Logic().GetBlockMan(); }
    Player& GetPlayer(uint16_t id) {
        Player* player = Players().GetPlayer(id);
        EXPECT_NE(player, nullptr);
        return *player;
    }

    // A player of the team that joins and spawns at the point (the next
    // process run spawns it). Returns its actor id.
    uint16_t AddPlayer(uint8_t team, const Geometry::Vector3& spawnPoint) {
        Logic().GetSpawnManager()->AddSpawnPoint(team, spawnPoint);
        const uint16_t id = Logic().PeekNextActorId();
        Logic().AddPlayer(team);
        game.Frame();  // the respawn process runs
        EXPECT_FALSE(GetPlayer(id).IsDead());
        return id;
    }

    // A block actor of the type at the position; its record.
    BlockDataPtr AddBlock(const ActorType& type, const Geometry::Vector3& position,
                          uint32_t state = kUnitBlockState, uint8_t team = kNeutralTeam,
                          const Geometry::Vector3& scale = {1.0f, 1.0f, 1.0f}) {
        ActorCreateParams request;
        request.params = ActorParams(team, state, type);
        request.position = position;
        request.scale = scale;
        ActorPtr actor;
        Logic().CreateActor(request, actor);
        EXPECT_TRUE(actor);
        return actor ? Blocks().GetBlockData(actor->GetId()) : nullptr;
    }

    // A static ground plane far from the scenes' players.
    ActorPtr AddGround(const Geometry::Vector3& position) {
        ActorCreateParams request;
        request.params = ActorParams(kNeutralTeam, kGroundState, ActorTypes::Plane());
        request.position = position;
        request.scale = Geometry::Vector3{50.0f, 1.0f, 50.0f};
        ActorPtr actor;
        Logic().CreateActor(request, actor);
        return actor;
    }

    // A block made to look as if the player had just thrown it.
    BlockDataPtr AddThrownBlock(uint16_t throwerId, const Geometry::Vector3& position,
                                const Geometry::Vector3& velocity) {
        BlockDataPtr block = AddBlock(ActorTypes::Box(), position);
        block->SetStateDirect(kBlockThrown);
        block->SetTeam(GetPlayer(throwerId).GetTeam());
        block->SetHolder(throwerId);
        block->GetActor()->SetVelocity(velocity);
        return block;
    }

    // Dispatches at once to the logic and every other listener.
    void Trigger(const std::shared_ptr<EventSystem::IEvent>& event) {
        EventSystem::SafeTriggerEvent(*event);
    }

    // A physics contact between two actors, reported the way the physics
    // does: the lower id as actor A, the normal from B towards A.
    void Collide(uint16_t first, uint16_t second, float impactSpeed,
                 const Geometry::Vector3& normalTowardsFirst, uint32_t kind = 0) {
        const bool firstIsA = first < second;
        const Geometry::Vector3 normal =
            firstIsA ? normalTowardsFirst : Geometry::NegateVector3(normalTowardsFirst);
        const ActorPtr actor = Logic().GetActor(first);
        const Geometry::Vector3 point = actor ? actor->GetPosition() : Geometry::Vector3{};
        const uint16_t a = firstIsA ? first : second;
        const uint16_t b = firstIsA ? second : first;
        auto event = std::make_shared<EventTypes::EventUpdateCollision>(
            kind, firstIsA ? impactSpeed : -impactSpeed, point, normal, a, 1.0f, b, 1.0f);
        Trigger(event);
    }

    // Throws blocks off until the player may pick up again (the spawn pouch
    // holds more than the pouch limit).
    void MakeRoomInPouch(uint16_t id) {
        Player& player = GetPlayer(id);
        while (player.GetPouch().size() >= player.GetPouchLimit()) {
            Trigger(std::make_shared<EventTypes::EventCommandThrowBlock>(
                id, Geometry::Vector3{1.0f, 0.0f, 0.0f}));
            game.Frame();
        }
    }

    // Frames until the time has passed.
    void Wait(int ms) { game.Frames((ms + HeadlessLogic::kStepMs - 1) / HeadlessLogic::kStepMs); }

    HeadlessLogic game;
};

}  // namespace Testing
}  // namespace GameLogicView
