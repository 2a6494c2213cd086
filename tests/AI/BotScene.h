#pragma once
// Bots on the headless logic. The logic's initialisation makes the AI process
// and calls the AI manager's Init, so the bots run inside the logic's frames
// exactly as in the game.
//
//     BotScene scene;
//     const uint16_t human = scene.AddHuman(1, {0, 1, 10});  // people first
//     const uint16_t bot = scene.AddBot(0, {0, 1, 0});
//     scene.Place(bot, {0, 1, 0});
//     scene.Team(0).PlanBot(scene.Bot(bot));
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/SpawnManager.h"
#include "tests/gamelogic/PlayerScene.h"
#include "util/GeometryQuaternion.h"

namespace AI {
namespace Testing {

class BotScene {
public:
    BotScene() { EXPECT_NE(AIMan::Get(), nullptr); }

    AIMan& Ai() { return *AIMan::Get(); }
    TeamMan& Team(uint8_t team) { return *Ai().FindTeam(team); }
    GameLogicView::VumbaGameLogic& Logic() { return scene.Logic(); }
    GameLogicView::Testing::RecordingGameView& View() { return scene.View(); }
    GameLogicView::Player& Player(uint16_t id) { return scene.GetPlayer(id); }
    void Frame() { scene.game.Frame(); }
    void Frames(int count) { scene.game.Frames(count); }

    // A bot of the team, alive at the point after one frame; its actor id.
    uint16_t AddBot(uint8_t team, const Geometry::Vector3& spawnPoint) {
        Logic().GetSpawnManager()->AddSpawnPoint(team, spawnPoint);
        const uint16_t id = Logic().PeekNextActorId();
        Logic().CreateBot(team);
        Frame();
        EXPECT_NE(Ai().FindBot(id), nullptr);
        EXPECT_FALSE(Player(id).IsDead());
        return id;
    }

    // A person of the team, known to its team manager. Add people before the
    // team's bots: a person joining a team with bots takes one over.
    uint16_t AddHuman(uint8_t team, const Geometry::Vector3& spawnPoint) {
        const uint16_t id = scene.AddPlayer(team, spawnPoint);
        Team(team).AddHuman(&Player(id));
        return id;
    }

    BotGameView& Bot(uint16_t id) {
        BotGameView* bot = Ai().FindBot(id);
        EXPECT_NE(bot, nullptr);
        return *bot;
    }

    // Puts the actor at the point, at rest, facing along the direction in
    // the ground plane.
    void Place(uint16_t id, const Geometry::Vector3& position,
               const Geometry::Vector3& facing = {0.0f, 0.0f, 1.0f}) {
        const GameLogicView::ActorPtr actor = Logic().GetActor(id);
        ASSERT_TRUE(actor);
        actor->SetPosition(position);
        actor->SetOrientation(
            Geometry::QuatFromTwoVectors(Geometry::Vector3{0.0f, 0.0f, 1.0f}, facing));
        actor->Stop();
        actor->UpdateInWorld();
    }

    GameLogicView::Testing::PlayerScene scene;
};

}  // namespace Testing
}  // namespace AI
