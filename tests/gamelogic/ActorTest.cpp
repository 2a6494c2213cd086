// Actors of the logic: ids, sizes from the object state tables, merged state
// tags, the creation and deletion events, and the physics they live in.
#include <gtest/gtest.h>

#include <memory>

#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "gamelogic/BlockMan.h"
#include "physics/PhysBody.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace GameLogicView {
namespace {

using Testing::HeadlessLogic;

// Builds a creation request for a neutral-team actor with the given state tag and type, 10 units
// up by default. Scale, orientation, addToWorld and requested tags keep their defaults unless a
// test sets them.
ActorCreateParams Request(uint32_t stateTag, const ActorType& type,
                          const Geometry::Vector3& position = {0, 10, 0}) {
    ActorCreateParams request;
    request.params = ActorParams(kNeutralTeam, stateTag, type);
    request.position = position;
    return request;
}

// Hides CreateActor's out-parameter. The result stays null when the logic creates nothing, which
// RequestThatCannotMakeABodyCreatesNothing checks.
ActorPtr Create(VumbaGameLogic& logic, const ActorCreateParams& request) {
    ActorPtr actor;
    logic.CreateActor(request, actor);
    return actor;
}

// Each test starts a fresh headless game and clears the view's record, so Last, All and Count see
// only events this test causes and not those from starting the game.
class ActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.StartGame());
        game.View().Clear();
    }

    HeadlessLogic game;
    // Members are initialised in declaration order, so game must stay declared above this
    // reference; swapped, Logic() would be called on an unbuilt object.
    VumbaGameLogic& logic = game.Logic();
};

// Ids are not reused on delete. After 0 is deleted the next actor gets 2, not 0, and GetActor(0)
// is null. The body carries the same id as its actor.
TEST_F(ActorTest, IdsRiseFromZeroAndAreNotHandedOutTwice) {
    ActorPtr a = Create(logic, Request(0, ActorTypes::Box()));
    ActorPtr b = Create(logic, Request(0, ActorTypes::Box()));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetId(), 0);
    EXPECT_EQ(b->GetId(), 1);
    EXPECT_EQ(a->GetPhysBody()->GetActorId(), 0);
    logic.DeleteActor(0);
    ActorPtr c = Create(logic, Request(0, ActorTypes::Box()));
    EXPECT_EQ(c->GetId(), 2);
    EXPECT_EQ(logic.GetActor(0), nullptr);
    EXPECT_EQ(logic.GetActor(2), c);
}

// Walks the counter round the whole 16-bit range. Body-less actors are registered and deleted at
// once, except id 1, until the next id would be kNoActorId - 1. That id is taken on the line after
// the loop. The following creation wraps and must skip the none id and the living 0 and 1, landing
// on 2.
TEST_F(ActorTest, IdCounterComesRoundPastLiveIdsAndNeverGivesNone) {
    ActorPtr keptFirst = Create(logic, Request(0, ActorTypes::Plane()));  // id 0 lives on
    // Register (without bodies, to keep it quick) up to the last usable id.
    while (logic.PeekNextActorId() != kNoActorId - 1) {
        const uint16_t id = logic.RegisterActor(std::make_shared<Actor>(ActorParams()));
        // An early none id would mean the counter ran out before the end of the range. The assert
        // stops the loop there instead of deleting kNoActorId.
        ASSERT_NE(id, kNoActorId);
        if (id != 1) logic.DeleteActor(id);  // id 1 lives on too
    }
    EXPECT_EQ(logic.RegisterActor(std::make_shared<Actor>(ActorParams())), kNoActorId - 1);
    ActorPtr wrapped = Create(logic, Request(0, ActorTypes::Box()));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->GetId(), 2);  // not 0xFFFF, 0 or 1
    EXPECT_EQ(logic.GetActor(0), keptFirst);
}

// With scale 2, 3 and 4 the expected half extents 1.0, 1.5 and 2.0 are each 0.5 times the scale.
// The physics body's half extents must agree with the actor's.
TEST_F(ActorTest, HalfExtentsAreTheModelsTimesTheScale) {
    ActorCreateParams request = Request(0, ActorTypes::Box());
    request.scale = {2, 3, 4};
    ActorPtr block = Create(logic, request);
    ASSERT_TRUE(block);
    EXPECT_FLOAT_EQ(block->GetExtents().x, 1.0f);
    EXPECT_FLOAT_EQ(block->GetExtents().y, 1.5f);
    EXPECT_FLOAT_EQ(block->GetExtents().z, 2.0f);
    EXPECT_FLOAT_EQ(block->GetPhysBody()->GetHalfExtents().z, 2.0f);
}

// Tags are merged from the object state table entry for the requested state and from the request.
// The table names the state and wins on alpha, model and effect. Fields it leaves unset, here
// texture and material, come from the request. A field neither side sets, technique, stays -1.
TEST_F(ActorTest, StateTagsComeFromTheTableAndTheRequestFillsTheGaps) {
    ObjectStateTags table;
    table.stateTag = 77;
    table.modelTag = 0;
    table.alpha = 0.3f;
    table.flags = 1;
    table.effectTag = 6;
    // The entry must be in the table before CreateActor reads it.
    logic.GetObjectStateTable().SetState(77, table);

    ActorCreateParams request = Request(77, ActorTypes::Box());
    request.requestedTags.stateTag = 99;
    request.requestedTags.alpha = 0.9f;
    request.requestedTags.textureTag = 5;
    request.requestedTags.materialTag = 8;
    request.requestedTags.effectTag = 2;
    request.requestedTags.flags = 4;
    ActorPtr actor = Create(logic, request);
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->tags.stateTag, 77u);      // only the table names the state
    EXPECT_FLOAT_EQ(actor->tags.alpha, 0.3f);  // the table's alpha wins
    EXPECT_EQ(actor->tags.effectTag, 6);       // and so do its asset tags
    EXPECT_EQ(actor->tags.textureTag, 5);      // unset in the table: the request's
    EXPECT_EQ(actor->tags.materialTag, 8);
    EXPECT_EQ(actor->tags.modelTag, 0);
    EXPECT_EQ(actor->tags.techniqueTag, -1);
    // Flags are combined, not replaced: the table's 1 and the request's 4 give 1 | 4 = 5.
    EXPECT_EQ(actor->tags.flags, 5u);  // both flag sets

    // A state the table does not know: default tags filled from the request.
    ActorCreateParams unknown = Request(555, ActorTypes::Box());
    unknown.requestedTags.textureTag = 5;
    unknown.requestedTags.alpha = 0.9f;
    ActorPtr other = Create(logic, unknown);
    ASSERT_TRUE(other);
    // State 555 is not in the table, so the state tag falls back to 0 while the request still
    // fills texture and alpha.
    EXPECT_EQ(other->tags.stateTag, 0u);
    EXPECT_EQ(other->tags.textureTag, 5);
    EXPECT_FLOAT_EQ(other->tags.alpha, 0.9f);
    EXPECT_FLOAT_EQ(other->GetExtents().x, 0.5f);  // no model: a unit block's size
}

// The callback runs exactly once, inside CreateActor and after the actor has an id. The creation
// event carries the request's position, orientation, scale, team and state tag, plus the actor's
// half extents.
TEST_F(ActorTest, CreationEventCarriesTheNewActor) {
    ActorCreateParams request = Request(9, ActorTypes::Box(), {1, 2, 3});
    request.params.team = 1;
    request.scale = {2, 2, 2};
    request.orientation = Geometry::QuatFromAxisAngle({0, 1, 0}, 1.0f);
    int called = 0;
    ActorPtr bomb;
    logic.CreateActor(request, bomb, [&](const ActorPtr& actor) {
        ++called;
        EXPECT_NE(actor->GetId(), kNoActorId);  // registered before the call
    });
    ASSERT_TRUE(bomb);
    EXPECT_EQ(called, 1);
    // The creation event is queued, not sent at once. It reaches the recording view only after a
    // frame ticks the event manager.
    game.Frame();
    const auto* created =
        game.View().Last<EventTypes::EventUpdateCreateActorData>("LtVEventUpdateCreateActor");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->actorId, bomb->GetId());
    EXPECT_EQ(created->typeId, ActorTypes::Box().id);
    EXPECT_STREQ(created->typeName, "box");
    EXPECT_EQ(created->team, 1);
    EXPECT_FLOAT_EQ(created->position.x, 1.0f);
    EXPECT_FLOAT_EQ(created->position.z, 3.0f);
    EXPECT_FLOAT_EQ(created->orientation.w, request.orientation.w);
    EXPECT_FLOAT_EQ(created->orientation.y, request.orientation.y);
    EXPECT_FLOAT_EQ(created->scale.x, 2.0f);
    EXPECT_EQ(created->tags.stateTag, 9u);
    EXPECT_FLOAT_EQ(created->halfExtents.x, bomb->GetExtents().x);
    EXPECT_FLOAT_EQ(created->halfExtents.x, 0.6f);
}

// An id that no actor holds still produces a delete event with that id.
TEST_F(ActorTest, DeletingAnUnknownIdIsStillAnnounced) {
    logic.DeleteActor(4321);
    game.Frame();
    const auto* deleted =
        game.View().Last<EventTypes::EventUpdateDeleteActorData>("LtVEventUpdateDeleteActor");
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->actorId, 4321);
}

// With addToWorld false the actor exists but starts outside the world. AddToWorld and
// RemoveFromWorld switch it in and out.
TEST_F(ActorTest, ActorOutsideTheWorldUntilAdded) {
    ActorCreateParams request = Request(0, ActorTypes::Plane());
    request.addToWorld = false;
    ActorPtr actor = Create(logic, request);
    ASSERT_TRUE(actor);
    EXPECT_FALSE(actor->IsInWorld());
    actor->AddToWorld();
    EXPECT_TRUE(actor->IsInWorld());
    actor->RemoveFromWorld();
    EXPECT_FALSE(actor->IsInWorld());
}

// Creation hands each actor to a manager by type. Box becomes a free block; MasslessBox and Flag
// become placed blocks; Plane gets no block data. The flag is also registered with the flag
// manager, and its home is where it was created, which becomes team 0's flag home.
TEST_F(ActorTest, ActorsAreHandedToTheirManagers) {
    ActorPtr loose = Create(logic, Request(0, ActorTypes::Box()));
    ActorPtr wall = Create(logic, Request(0, ActorTypes::MasslessBox()));
    ActorCreateParams flagRequest = Request(22, ActorTypes::Flag(), {5, 1.5f, 5});
    flagRequest.params.team = 0;
    flagRequest.scale = {3, 3, 3};
    ActorPtr flag = Create(logic, flagRequest);
    ActorPtr ground = Create(logic, Request(5, ActorTypes::Plane()));
    ASSERT_TRUE(loose && wall && flag && ground);

    BlockMan* blocks = logic.GetBlockMan();
    EXPECT_EQ(blocks->GetBlockData(loose->GetId())->GetState(), kBlockFree);
    EXPECT_EQ(blocks->GetBlockData(wall->GetId())->GetState(), kBlockPlaced);
    EXPECT_EQ(blocks->GetBlockData(flag->GetId())->GetState(), kBlockPlaced);
    EXPECT_EQ(blocks->GetBlockData(ground->GetId()), nullptr);
    Flag* registered = logic.GetFlagMan().FindFlag(flag->GetId());
    ASSERT_NE(registered, nullptr);
    EXPECT_FLOAT_EQ(registered->GetHome().x, 5.0f);
    EXPECT_FLOAT_EQ(logic.GetFlagMan().GetTeamFlagHome(0).z, 5.0f);
}

// Two failures: an infinite x coordinate, and an untyped default request. Each leaves the out
// pointer null, and the actor table stays empty, so no half-built actor remains registered.
TEST_F(ActorTest, RequestThatCannotMakeABodyCreatesNothing) {
    ActorCreateParams request = Request(0, ActorTypes::Box());
    request.position.x = std::numeric_limits<float>::infinity();
    ActorPtr actor;
    logic.CreateActor(request, actor);
    EXPECT_FALSE(actor);
    ActorCreateParams untyped;
    logic.CreateActor(untyped, actor);
    EXPECT_FALSE(actor);
    EXPECT_TRUE(logic.GetActors().empty());
}

// The ground is a plane at height -5 scaled by 10, and the box drops from height 2. Frames run
// until a ground-box collision shows up, then the record is checked. A move event for the box must
// come before the first collision of any pair, and the box must have fallen.
TEST_F(ActorTest, DroppedBoxMovesThenHitsTheGround) {
    ActorCreateParams groundRequest = Request(5, ActorTypes::Plane(), {0, -5, 0});
    groundRequest.scale = {10, 10, 10};  // top face at height 0
    ActorPtr ground = Create(logic, groundRequest);
    ActorPtr box = Create(logic, Request(0, ActorTypes::Box(), {0, 2, 0}));
    ASSERT_TRUE(ground && box);

    auto collided = [&] {
        for (const auto* hit :
             game.View().All<EventTypes::EventUpdateCollisionData>("LtVCollision")) {
            // Only the order ground as A and box as B counts as a match here; a report with the
            // pair swapped is not seen.
            if (hit->actorIdA == ground->GetId() && hit->actorIdB == box->GetId()) {
                // The physics names the actors' kinds through the logic.
                EXPECT_EQ(hit->typeIdA, ActorTypes::Plane().id);
                EXPECT_EQ(hit->typeIdB, ActorTypes::Box().id);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(game.RunUntil(collided, 200));
    int firstMove = -1;
    int firstHit = -1;
    const auto& records = game.View().Records();
    // Records are scanned in arrival order, noting the first index of a box move and the first
    // index of any collision.
    for (size_t i = 0; i < records.size(); ++i) {
        const auto* move = records[i].As<EventTypes::EventUpdateActorMoveData>();
        if (firstMove < 0 && move != nullptr && move->actorId == box->GetId()) {
            firstMove = static_cast<int>(i);
        }
        if (firstHit < 0 && records[i].As<EventTypes::EventUpdateCollisionData>() != nullptr) {
            firstHit = static_cast<int>(i);
        }
    }
    ASSERT_GE(firstMove, 0);
    // firstHit cannot still be -1 here, since RunUntil already saw a collision in the record.
    EXPECT_LT(firstMove, firstHit);
    EXPECT_LT(box->GetPosition().y, 2.0f);
}

}  // namespace
}  // namespace GameLogicView
