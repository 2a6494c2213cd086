// The catalogue as a whole and the registry of the classes that travel.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CatalogueTestSupport.h"
#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventCatalogue.h"
#include "events/EventPrototypes.h"
#include "tests/util/TempLogFolder.h"

namespace CatalogueTests {
namespace {

using EventSystem::IEventPtr;

// A prototype carries no payload when it writes nothing, reads nothing and
// comes back with no record (EventConnectToServer has a record of its own and
// is counted apart).
bool IsPayloadless(const IEventPtr& prototype) {
    // The read buffer has length zero, so any read by Deserialise would underflow. A payloadless
    // class must write nothing and read nothing, yet still return an event with no record.
    uint8_t block[64];
    EventSystem::WriteBuffer out(block, sizeof(block));
    prototype->Serialise(out);
    EventSystem::ReadBuffer in(block, 0);
    const IEventPtr read = prototype->Deserialise(in);
    return out.GetUsed() == 0 && read != nullptr && read->GetData() == nullptr &&
           in.GetPosition() == 0 && !in.HasUnderflowed();
}

// Each catalogue entry builds a fresh prototype. The test counts classes, reliable ones and
// payloadless ones, and collects class names and event names in sets to check that they are
// unique.
TEST(EventCatalogue, HoldsSeventyFourClassesFifteenPayloadlessTwentyFourReliable) {
    int classes = 0;
    int payloadless = 0;
    int reliable = 0;
    std::set<std::string> names;
    std::set<std::string> classNames;
    for (const EventTypes::CatalogueEntry& entry : EventTypes::ListEventClasses()) {
        const IEventPtr prototype = entry.makePrototype();
        ++classes;
        reliable += prototype->IsReliable() ? 1 : 0;
        if (IsPayloadless(prototype) &&
            std::string(entry.className) != "Networking::EventConnectToServer") {
            ++payloadless;
        }
        names.insert(prototype->GetName());
        classNames.insert(entry.className);
    }
    EXPECT_EQ(classes, 74);
    EXPECT_EQ(payloadless, 15);
    EXPECT_EQ(reliable, 24);
    EXPECT_EQ(classNames.size(), 74u);
    EXPECT_EQ(names.size(), 73u) << "only the two collision classes share a name";
}

// A class is local when its name is in the list, starts with "VtV" or "Itv", or it is exactly
// EventUpdateCollision. A local class must be neither marked as travelling in the catalogue nor
// treated as a wire class by the registry.
TEST(EventPrototypes, RegistersEveryClassButTheListOfLocalOnes) {
    const std::set<std::string> local = {
        "LtVForcedActorUpdate",
        "LtVUpdateDetachBlock",
        "LtVBlockFade",
        "VtLCreateBlock",
        "VtLDrawPath",
        "LtVCreateSpeechBubble",
        "LtVInitializeGameView",
        "VtLInitializeGameLogic",
        "LtVCapPtCreated",
        "ClientToBot",
        "LtVEventUpdateServerList",
        "EventConnectToServer",
        "VtLSetupMultiPlayer",
        "VtLShutDownNetLogic",
        "VtLShutDownNetView",
    };
    const EventTypes::EventPrototypes registry;
    int registered = 0;
    for (const EventTypes::CatalogueEntry& entry : EventTypes::ListEventClasses()) {
        const IEventPtr prototype = entry.makePrototype();
        const std::string name = prototype->GetName();
        SCOPED_TRACE(entry.className);
        // rfind(prefix, 0) == 0 is a prefix test, because it only looks for a match that starts at
        // position 0.
        const bool expectedLocal = local.count(name) != 0 || name.rfind("VtV", 0) == 0 ||
                                   name.rfind("Itv", 0) == 0 ||
                                   typeid(*prototype) == typeid(EventTypes::EventUpdateCollision);
        EXPECT_EQ(entry.travels, !expectedLocal);
        EXPECT_EQ(registry.IsWireClass(*prototype), !expectedLocal);
        registered += expectedLocal ? 0 : 1;
    }
    // The registry holds one id per travelling class: 36 of the 74.
    EXPECT_EQ(registry.GetTypeIds().size(), static_cast<std::size_t>(registered));
    EXPECT_EQ(registered, 36);
}

TEST(EventPrototypes, CollisionIdBelongsToTheClientCopy) {
    EventTypes::EventPrototypes registry;
    // The id comes from hashing the shared name, and the registry resolves it to the client copy
    // of the collision event.
    const EventSystem::IEvent* prototype = registry.Find(EventSystem::HashName("LtVCollision"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(typeid(*prototype), typeid(EventTypes::EventUpdateCollisionToClient));

    // The physics-side class has the same id and name but is not a wire class, so the registry's
    // entry for that id is the client copy.
    const EventTypes::EventUpdateCollision physics(0, 20.0f, V(0, 0, 0), V(0, 1, 0), 1, 1, 2, 1);
    EXPECT_FALSE(registry.IsWireClass(physics));
    EXPECT_EQ(physics.GetId(), prototype->GetId());
    EXPECT_EQ(physics.GetName(), prototype->GetName());
}

TEST(EventPrototypes, UnknownIdReadsNothing) {
    EventTypes::EventPrototypes registry;
    const uint8_t body[2] = {1, 2};
    EventSystem::ReadBuffer in(body, sizeof(body));
    // VtLDrawPath is a local class, so its id is absent. Read returns null for it, and for an id
    // no class has, without moving the buffer position.
    EXPECT_FALSE(registry.Contains(EventSystem::HashName("VtLDrawPath")));
    EXPECT_EQ(registry.Read(EventSystem::HashName("VtLDrawPath"), in), nullptr);
    EXPECT_EQ(registry.Read(0xFFFFFFFFu, in), nullptr);
    EXPECT_EQ(in.GetPosition(), 0u);
}

TEST(EventPrototypes, ReadsEventsBackToBackFromOneBody) {
    EventTypes::EventPrototypes registry;
    // A jump of 7, bot 3 following 8, a jump of 9.
    const Bytes body = Payload().U16(7).U16(8).U16(3).U8(1).U16(9);
    EventSystem::ReadBuffer in(body.data(), static_cast<uint32_t>(body.size()));

    // Each Read consumes only its own class's record from the shared buffer. The jump takes a u16
    // (7); the bot-follow takes a u16 followed id (8), a u16 bot id (3) and a u8 flag (1); the
    // second jump takes another u16 (9). That is 2 + 5 + 2 = 9 bytes, so nothing remains.
    const IEventPtr first = registry.Read(EventTypes::EventUpdateJump::StaticType().id, in);
    const IEventPtr second =
        registry.Read(EventTypes::EventUpdateBotFollowPlayer::StaticType().id, in);
    const IEventPtr third = registry.Read(EventTypes::EventUpdateJump::StaticType().id, in);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(RecordOf<EventTypes::EventUpdateJump>(*first).actorId, 7);
    EXPECT_EQ(RecordOf<EventTypes::EventUpdateBotFollowPlayer>(*second).followedId, 8);
    EXPECT_EQ(RecordOf<EventTypes::EventUpdateBotFollowPlayer>(*second).botId, 3);
    EXPECT_EQ(RecordOf<EventTypes::EventUpdateBotFollowPlayer>(*second).follows, 1);
    EXPECT_EQ(RecordOf<EventTypes::EventUpdateJump>(*third).actorId, 9);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// Each ReadBody call gives the returned event a record of its own, so an earlier event keeps its
// values after the next read through the same prototype.
TEST(EventPrototypes, TwoReadsThroughOnePrototypeGiveTwoRecords) {
    EventTypes::EventPrototypes registry;
    const uint32_t id = EventTypes::EventUpdateActorMove::StaticType().id;
    // Each body holds a u16 actor id, then a vector, then a quaternion.
    const Bytes firstBody = Payload().U16(1).V3(V(1, 1, 1)).Quat(Q(1, 0, 0, 0));
    const Bytes secondBody = Payload().U16(2).V3(V(2, 2, 2)).Quat(Q(0, 1, 0, 0));

    const IEventPtr first =
        registry.ReadBody(id, firstBody.data(), static_cast<uint32_t>(firstBody.size()));
    const IEventPtr second =
        registry.ReadBody(id, secondBody.data(), static_cast<uint32_t>(secondBody.size()));
    ASSERT_TRUE(first && second);
    // Distinct record pointers show that the second read did not overwrite the first event's
    // record.
    EXPECT_NE(first->GetData(), second->GetData());
    EXPECT_EQ(RecordOf<EventTypes::EventUpdateActorMove>(*first).actorId, 1);
    ExpectSame(RecordOf<EventTypes::EventUpdateActorMove>(*first).position, V(1, 1, 1),
               "first position");
    EXPECT_EQ(RecordOf<EventTypes::EventUpdateActorMove>(*second).actorId, 2);
    // The prototype keeps the record it read last.
    EXPECT_EQ(registry.Find(id)->GetData(), second->GetData());
}

}  // namespace
}  // namespace CatalogueTests
