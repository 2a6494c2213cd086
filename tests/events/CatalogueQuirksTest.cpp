// The constructors that do not simply store their arguments, the client copy
// of a collision, writing into a buffer that runs out, the embedded move of a
// forced update and the text form of a move direction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "CatalogueTestSupport.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"

namespace CatalogueTests {
namespace {

using namespace EventTypes;

TEST(CatalogueConstructors, CreateBlockAlwaysAsksForABombOfNoActor) {
    // Only a position is passed; the constructor itself fills kind 9 and actor id 0xFFFF.
    const EventCommandCreateBlock event(V(1, 2, 3));
    const auto& record = RecordOf<EventCommandCreateBlock>(event);
    EXPECT_EQ(record.kind, 9u);
    EXPECT_EQ(record.actorId, 0xFFFF);
    ExpectSame(record.position, V(1, 2, 3), "position");
}

TEST(CatalogueConstructors, DrawPathStoresItsPointsInReverse) {
    // The constructor stores its first argument as second and its second as first.
    const EventDrawPath event(V(1, 1, 1), V(2, 2, 2));
    ExpectSame(RecordOf<EventDrawPath>(event).first, V(2, 2, 2), "first");
    ExpectSame(RecordOf<EventDrawPath>(event).second, V(1, 1, 1), "second");
}

TEST(CatalogueConstructors, DefaultsAndFixedFields) {
    // Built without arguments, these records hold noLocalPlayer 0. An effect built without an
    // orientation gets Q(1, 0, 0, 0), and the input events always set reserved to 0.
    EXPECT_EQ(
        RecordOf<EventUpdateInitializeGameLogic>(EventUpdateInitializeGameLogic()).noLocalPlayer,
        0);
    EXPECT_EQ(
        RecordOf<EventUpdateInitializeGameView>(EventUpdateInitializeGameView()).noLocalPlayer, 0);
    ExpectSame(RecordOf<EventCreateEffect>(EventCreateEffect("Spawn", V(1, 2, 3), V(0, 1, 0), 0))
                   .orientation,
               Q(1, 0, 0, 0), "effect orientation");
    EXPECT_EQ(RecordOf<Input::EventIsPressed>(Input::EventIsPressed("THROW")).reserved, 0);
    EXPECT_EQ(RecordOf<Input::EventIsHeld>(Input::EventIsHeld("THROW")).reserved, 0);
    EXPECT_EQ(RecordOf<Input::EventIsReleased>(Input::EventIsReleased("THROW")).reserved, 0);
    EXPECT_EQ(RecordOf<Input::EventMouseMove>(Input::EventMouseMove(1, 2, 3)).reserved, 0);
}

TEST(CatalogueConstructors, ReadRecordStartsFromTheUnsetTags) {
    // A default record holds a null type name and id 0. Its state tag and flags start at 0, the
    // model and technique tags at -1, and alpha at -1.
    const EventUpdateCreateActorData record;
    EXPECT_EQ(record.typeName, nullptr);
    EXPECT_EQ(record.typeId, 0u);
    EXPECT_EQ(record.tags.stateTag, 0u);
    EXPECT_EQ(record.tags.flags, 0u);
    EXPECT_EQ(record.tags.modelTag, -1);
    EXPECT_EQ(record.tags.techniqueTag, -1);
    EXPECT_EQ(record.tags.alpha, -1.0f);
}

// One row: the contact kind, the impact speed, and whether a client copy is expected.
struct ClientCopyCase {
    uint32_t contactKind;
    float impactSpeed;
    bool copied;
};

TEST(CatalogueCollision, ClientCopyOnlyForFastImpacts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only kind 0 with an impact speed beyond 7.5 either way gets a copy. ±7.6 do, while ±7.5 and
    // 0 do not. Kinds 1 and 2 get none even at 50, and neither does NaN.
    const ClientCopyCase cases[] = {
        {0, 7.6f, true},  {0, -7.6f, true},  {0, 7.5f, false},   {0, -7.5f, false},
        {0, 0.0f, false}, {1, 50.0f, false}, {2, -50.0f, false}, {0, nan, false},
    };
    for (const ClientCopyCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << c.contactKind << " speed " << c.impactSpeed);
        EventUpdateCollisionData report(c.contactKind, c.impactSpeed, V(1, 2, 3), V(0, 0, 1), 3,
                                        10.0f, 8, 2.0f);
        report.typeNameA = "bot";
        report.typeIdA = 0xB07;
        // MakeClientCopy returns null when it refuses.
        const auto copy = EventUpdateCollisionToClient::MakeClientCopy(report);
        EXPECT_EQ(copy != nullptr, c.copied);
        if (copy != nullptr) {
            const auto* record = copy->GetRecord();
            ASSERT_NE(record, nullptr);
            // The copy carries both actor ids, the first type's name and id, the impact speed and
            // the contact normal.
            EXPECT_EQ(record->actorIdA, 3);
            EXPECT_EQ(record->actorIdB, 8);
            EXPECT_STREQ(record->typeNameA, "bot");
            EXPECT_EQ(record->typeIdA, 0xB07u);
            ExpectSame(record->impactSpeed, c.impactSpeed, "speed");
            ExpectSame(record->contactNormal, V(0, 0, 1), "normal");
        }
    }
}

TEST(CatalogueCollision, ListenersTellTheTwoClassesApartByRecord) {
    const EventUpdateCollision physics(0, 30.0f, V(0, 0, 0), V(0, 1, 0), 1, 1.0f, 2, 1.0f);
    const auto client = EventUpdateCollisionToClient::MakeClientCopy(*physics.GetRecord());
    ASSERT_NE(client, nullptr);
    // Both classes share one id, so a listener must tell them apart by record: GetDataAs of the
    // other class's record type gives null.
    EXPECT_EQ(physics.GetId(), client->GetId());
    EXPECT_NE(physics.GetDataAs<EventUpdateCollisionData>(), nullptr);
    EXPECT_EQ(physics.GetDataAs<EventUpdateCollisionToClientData>(), nullptr);
    EXPECT_EQ(client->GetDataAs<EventUpdateCollisionData>(), nullptr);
}

TEST(CatalogueWriting, BufferThatEndsInsideAFieldKeepsTheFieldsBeforeIt) {
    uint8_t block[40] = {};
    // An actor move is an id (2), a position (12) and an orientation (16):
    // 20 bytes of room end inside the orientation.
    EventSystem::WriteBuffer out(block, 20);
    // The id and position take 2 + 12 = 14 of the 20 bytes. The 16-byte orientation does not fit
    // the 6 left, so only 14 bytes are written and block[14] stays 0.
    EventUpdateActorMove(5, V(1, 2, 3), Q(1, 0, 0, 0)).Serialise(out);
    EXPECT_TRUE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 14u);
    EXPECT_EQ(Bytes(block, block + 14), Bytes(Payload().U16(5).V3(V(1, 2, 3))));
    EXPECT_EQ(block[14], 0) << "no part of the orientation";

    // A later event, even one that would fit, adds nothing.
    EventUpdateJump(6).Serialise(out);
    EXPECT_EQ(out.GetUsed(), 14u);
}

TEST(CatalogueWriting, PrototypeWithoutRecordWritesDefaultsOfFullSize) {
    // Prototypes without a record still write full-size defaults. A move writes 2 + 12 + 16 = 30
    // bytes, a forced update one byte more, and the shutdown event writes nothing.
    EXPECT_EQ(SerialiseToBytes(EventUpdateActorMove()).size(), 30u);
    EXPECT_EQ(SerialiseToBytes(EventForcedActorUpdate()).size(), 31u);
    EXPECT_EQ(SerialiseToBytes(EventShutDownNetView()).size(), 0u);
}

TEST(CatalogueForcedUpdate, KeepsTheMoveInItsEmbeddedPrototype) {
    // The body is a move's 30 bytes followed by a one-byte target client id of 2.
    const Bytes body = Payload().U16(9).V3(V(4, 5, 6)).Quat(Q(0, 0, 1, 0)).U8(2);
    EventForcedActorUpdate prototype;
    EventSystem::ReadBuffer in(body.data(), static_cast<uint32_t>(body.size()));
    const auto event = prototype.Deserialise(in);
    ASSERT_NE(event, nullptr);
    const auto& record = RecordOf<EventForcedActorUpdate>(*event);
    EXPECT_EQ(record.targetClientId, 2);
    // The embedded move is a full event, named by the move class's static type.
    EXPECT_EQ(record.move.GetName(), EventUpdateActorMove::StaticType().name);
    const auto& move = RecordOf<EventUpdateActorMove>(record.move);
    EXPECT_EQ(move.actorId, 9);
    ExpectSame(move.position, V(4, 5, 6), "position");
    ExpectSame(move.orientation, Q(0, 0, 1, 0), "orientation");
}

TEST(CatalogueMoveDir, TextRoundTripAndRefusal) {
    const Input::EventMoveDir written(V(0.5f, -1, 2.25f));
    std::ostringstream text;
    written.WriteText(text);
    // The text form is the three numbers in parentheses, comma-separated with no spaces.
    EXPECT_EQ(text.str(), "(0.5,-1,2.25)");

    Input::EventMoveDir read(V(9, 9, 9));
    const auto* before = read.GetRecord();
    std::istringstream in(text.str());
    // ReadText allocates a new record instead of writing into the old one.
    read.ReadText(in);
    EXPECT_NE(read.GetRecord(), before) << "a new record replaces the old one";
    ExpectSame(read.GetRecord()->direction, V(0.5f, -1, 2.25f), "direction");

    // Bare spaces, angle brackets, and square brackets with commas all read as the same three
    // numbers.
    for (const char* good : {"1 2 3", "<1,2,3>", "[1, 2, 3]"}) {
        std::istringstream again(good);
        read.ReadText(again);
        ExpectSame(read.GetRecord()->direction, V(1, 2, 3), good);
    }

    std::istringstream bad("1 2");
    // With only two numbers the stream fails and the record keeps the last good value.
    read.ReadText(bad);
    EXPECT_TRUE(bad.fail());
    ExpectSame(read.GetRecord()->direction, V(1, 2, 3), "kept after a bad text");
}

}  // namespace
}  // namespace CatalogueTests
