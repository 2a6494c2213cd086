// The logic's collision handler: who hears about a contact, the normal a
// player is handed, and the client copy of fast impacts.
#include <gtest/gtest.h>

#include "events/CollisionEvents.h"
#include "tests/gamelogic/PlayerScene.h"

namespace GameLogicView {
namespace {

using Testing::PlayerScene;

// Client copies are the "LtVCollision" records of the smaller class.
size_t ClientCopies(PlayerScene& scene) {
    scene.game.Frame();
    return scene.View().All<EventTypes::EventUpdateCollisionToClientData>("LtVCollision").size();
}

TEST(LogicCollisionTest, PlayerAsActorBIsHandedTheNormalFromTheBlock) {
    PlayerScene scene;
    // Made first, the wall has the lower id: the player is actor B.
    const BlockDataPtr wall =
        scene.AddBlock(ActorTypes::MasslessBox(), Geometry::Vector3{30.5f, 0.5f, 30.5f});
    const uint16_t id = scene.AddPlayer(0, Geometry::Vector3{0.0f, 200.0f, 0.0f});
    ASSERT_LT(wall->GetId(), id);
    Player& player = scene.GetPlayer(id);
    const ActorPtr& body = player.GetActor();
    body->SetVelocity(Geometry::Vector3{});
    scene.Trigger(std::make_shared<EventTypes::EventCommandActorJump>(id));

    // The physics reports the normal from B (the player) towards A (the wall).
    body->SetVelocity(Geometry::Vector3{});
    auto report = std::make_shared<EventTypes::EventUpdateCollision>(
        0u, 3.0f, body->GetPosition(), Geometry::Vector3{1.0f, 0.0f, 0.0f}, wall->GetId(), 0.0f, id,
        1.0f);
    scene.Trigger(report);
    EXPECT_FLOAT_EQ(body->GetVelocity().x, -25.0f);  // pushed away from the wall
    // Other listeners read the report as the physics sent it.
    EXPECT_EQ(report->GetRecord()->contactNormal.x, 1.0f);
}

TEST(LogicCollisionTest, ClientCopiesOfFastImpactsOnly) {
    PlayerScene scene;
    const uint16_t first = scene.AddPlayer(0, Geometry::Vector3{-50.0f, 200.0f, 0.0f});
    const uint16_t second = scene.AddPlayer(1, Geometry::Vector3{50.0f, 200.0f, 0.0f});
    const ActorPtr ground = scene.AddGround(Geometry::Vector3{0.0f, -9000.0f, 0.0f});
    const BlockDataPtr block =
        scene.AddBlock(ActorTypes::Box(), Geometry::Vector3{0.0f, 300.0f, 80.0f});
    ASSERT_EQ(ClientCopies(scene), 0u);

    struct Case {
        uint16_t a, b;
        float speed;
        uint32_t kind;
        size_t copies;
    };
    const Case cases[] = {
        {block->GetId(), ground->GetId(), 7.5f, 0, 0},   // not above 7.5
        {block->GetId(), ground->GetId(), -7.6f, 0, 1},  // its size counts
        {block->GetId(), ground->GetId(), 40.0f, 1, 0},  // a touch
        {first, second, 40.0f, 0, 0},                    // two players: nothing at all
        {first, ground->GetId(), 40.0f, 0, 1},
    };
    for (const Case& c : cases) {
        scene.View().Clear();
        scene.Collide(c.a, c.b, c.speed, Geometry::Vector3{0.0f, 1.0f, 0.0f}, c.kind);
        EXPECT_EQ(ClientCopies(scene), c.copies) << c.a << "-" << c.b << " at " << c.speed;
    }
}

}  // namespace
}  // namespace GameLogicView
