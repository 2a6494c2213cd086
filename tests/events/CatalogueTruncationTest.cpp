// Payloads that come from another machine may be cut short or padded. A short
// one is dropped at every cut point without a byte read past the body (each
// body sits in a heap block of exactly its size, so the address sanitizer
// would catch an over-read); a whole body with bytes left over is dropped too.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventCatalogue.h"
#include "events/EventPrototypes.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"

namespace CatalogueTests {
namespace {

using EventSystem::IEventPtr;

// One payload to cut up: label names it in trace output, and typeId is the id used to find its
// prototype in the catalogue and in the registry.
struct WireSample {
    const char* label;
    uint32_t typeId;
    Bytes body;
};

// Most bodies come from serialising a real event, so they follow the writer; the forced move body
// is spelled out with Payload as a U16, a vector, a quaternion and a U8, which is 2 + 12 + 16 + 1
// = 31 bytes.
std::vector<WireSample> Samples() {
    EventTypes::HeldBlockIds held;
    held.fill(EventTypes::kNoActor);
    // Only slot 3 holds a real id and every other slot is kNoActor, so the body carries both kinds
    // of entry.
    held[3] = 77;
    GameLogicView::ObjectStateTags tags;
    tags.stateTag = 4;
    return {
        {"create actor", EventTypes::EventUpdateCreateActor::StaticType().id,
         SerialiseToBytes(EventTypes::EventUpdateCreateActor(
             3, V(1, 2, 3), Q(1, 0, 0, 0), V(1, 1, 1), tags, 0, V(0.5f, 0.5f, 0.5f), "box", 7))},
        {"held blocks", EventTypes::EventUpdateHeldBlocks::StaticType().id,
         SerialiseToBytes(EventTypes::EventUpdateHeldBlocks(5, held))},
        {"forced move", EventTypes::EventForcedActorUpdate::StaticType().id,
         Payload().U16(5).V3(V(1, 2, 3)).Quat(Q(1, 0, 0, 0)).U8(2)},
        {"client collision", EventTypes::EventUpdateCollisionToClient::StaticType().id,
         SerialiseToBytes(*EventTypes::EventUpdateCollisionToClient::MakeClientCopy(
             EventTypes::EventUpdateCollisionData(0, 30, V(1, 1, 1), V(0, 1, 0), 1, 1, 2, 1)))},
        {"flag captured", EventTypes::EventUpdateFlagCaptured::StaticType().id,
         SerialiseToBytes(EventTypes::EventUpdateFlagCaptured(1, 1, 0, 2, V(4, 5, 6)))},
        {"server broadcast", Networking::EventServerBroadcast::StaticType().id,
         SerialiseToBytes(Networking::EventServerBroadcast("Vumba", 0, 1, 2))},
    };
}

// A fresh prototype of the class registered under the id, taken from the
// catalogue, so that the class's own reader is tested and not only the
// registry's check after it.
IEventPtr FreshPrototype(uint32_t typeId) {
    for (const EventTypes::CatalogueEntry& entry : EventTypes::ListEventClasses()) {
        IEventPtr prototype = entry.makePrototype();
        // Returns the first entry whose prototype has this id and that either travels or is the
        // forced move; the forced move is accepted by id alone, whatever its travels flag says.
        if (prototype->GetId() == typeId &&
            (entry.travels || typeId == EventTypes::EventForcedActorUpdate::StaticType().id)) {
            return prototype;
        }
    }
    // No match gives nullptr, which the ASSERT_NE in the test turns into a failure for that
    // sample.
    return nullptr;
}

TEST(CatalogueTruncation, EveryCutPointIsDroppedWithoutReadingPastTheBody) {
    EventTypes::EventPrototypes registry;
    for (const WireSample& sample : Samples()) {
        SCOPED_TRACE(sample.label);
        const IEventPtr prototype = FreshPrototype(sample.typeId);
        ASSERT_NE(prototype, nullptr);
        // Cuts run from 0 to size minus 1, so every proper prefix is tried, the empty one
        // included; the 31-byte forced move gives 31 cuts, 0 through 30.
        for (std::size_t cut = 0; cut < sample.body.size(); ++cut) {
            SCOPED_TRACE(cut);
            // The block holds exactly cut bytes, copied from the front of the body, so any read
            // past them lands outside the heap block.
            const ExactBlock block(sample.body, cut);

            EventSystem::ReadBuffer direct(block.Data(), block.Size());
            // Through the class's own reader a short body must give no event, keep no record, flag
            // underflow and not report a position beyond the block.
            EXPECT_EQ(prototype->Deserialise(direct), nullptr);
            EXPECT_EQ(prototype->GetData(), nullptr) << "no half-read record kept";
            EXPECT_TRUE(direct.HasUnderflowed());
            EXPECT_LE(direct.GetPosition(), block.Size());

            // The registry path is checked only for ids it holds, since samples come from the
            // catalogue and not from the registry.
            if (registry.Contains(sample.typeId)) {
                EventSystem::ReadBuffer in(block.Data(), block.Size());
                EXPECT_EQ(registry.Read(sample.typeId, in), nullptr);
            }
        }
        // The whole body still reads after all those failures.
        const ExactBlock whole(sample.body, sample.body.size());
        EventSystem::ReadBuffer in(whole.Data(), whole.Size());
        // The same prototype is reused here, so this fails if an earlier failed read left it
        // unable to read a whole body.
        EXPECT_NE(prototype->Deserialise(in), nullptr);
    }
}

TEST(CatalogueTruncation, FailedReadLeavesThePrototypeWithoutAHalfRecord) {
    EventTypes::EventPrototypes registry;
    const uint32_t id = EventTypes::EventUpdateFlagCaptured::StaticType().id;
    const Bytes body =
        SerialiseToBytes(EventTypes::EventUpdateFlagCaptured(1, 1, 0, 2, V(4, 5, 6)));
    // A 7-byte read must fail, and the prototype the registry keeps, reached through Find, must
    // hold no record afterwards.
    EXPECT_EQ(registry.ReadBody(id, body.data(), 7), nullptr);
    EXPECT_EQ(registry.Find(id)->GetData(), nullptr);
}

TEST(CatalogueTruncation, WholeBodyWithBytesLeftOverIsDropped) {
    EventTypes::EventPrototypes registry;
    for (const WireSample& sample : Samples()) {
        if (!registry.Contains(sample.typeId)) {
            continue;
        }
        SCOPED_TRACE(sample.label);
        Bytes padded = sample.body;
        // A single trailing zero byte must make an otherwise whole body fail; the unpadded read
        // that follows proves the extra byte alone caused it.
        padded.push_back(0);
        EXPECT_EQ(
            registry.ReadBody(sample.typeId, padded.data(), static_cast<uint32_t>(padded.size())),
            nullptr);
        EXPECT_NE(registry.ReadBody(sample.typeId, sample.body.data(),
                                    static_cast<uint32_t>(sample.body.size())),
                  nullptr);
    }
}

TEST(CatalogueTruncation, TextLongerThanTheBodyIsDropped) {
    EventTypes::EventPrototypes registry;
    // The length prefix claims 65535 text bytes, but the body is only 2 + 5 + 3 = 10 bytes long.
    const Bytes body = Payload().U16(0xFFFF).Raw("Vumba", 5).U8(0).U8(1).U8(2);
    const ExactBlock block(body, body.size());
    EXPECT_EQ(registry.ReadBody(Networking::EventServerBroadcast::StaticType().id, block.Data(),
                                block.Size()),
              nullptr);
}

TEST(CatalogueTruncation, EmptyBodyOfAPayloadlessEventReadsFine) {
    EventTypes::EventPrototypes registry;
    // A null pointer with length 0 must still give an event, and a null GetData is the expected
    // result for this event, not a failure.
    const IEventPtr start =
        registry.ReadBody(EventTypes::EventUpdateStartGame::StaticType().id, nullptr, 0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetData(), nullptr);
}

}  // namespace
}  // namespace CatalogueTests
