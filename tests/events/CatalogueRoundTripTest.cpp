// Every event class of the catalogue, one row each: the payload it must write
// (encoded value by value here), the payload size, its reliability, and a
// round trip through its prototype (the network registry's, for the classes
// that travel) compared field by field.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <functional>
#include <limits>
#include <set>
#include <typeindex>

#include "CatalogueTestSupport.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventCatalogue.h"
#include "events/EventPrototypes.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/NetworkEvents.h"
#include "events/ViewEvents.h"

namespace CatalogueTests {
namespace {

using EventSystem::IEvent;
using EventSystem::IEventPtr;
using namespace EventTypes;

// A row gives this when its payload bytes are the only size check and there is no agreed size to
// assert.
constexpr int kNoGoldenSize = -1;
// Some payloads carry NaN or infinity. Bytes are compared exactly, both as written and after
// re-serialising the received event, so these values must cross unchanged.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// One row per event class. name must be both GetName and the text whose HashName is the id, and
// reliable is what IsReliable must return. make builds the event to send, and payload holds the
// exact bytes Serialise must produce. compare checks the received record against the sent one,
// field by field.
struct CatalogueCase {
    const char* name;
    bool reliable;
    std::function<IEventPtr()> make;
    Bytes payload;
    int goldenSize;  // the agreed size, where there is one
    std::function<void(const IEvent& sent, const IEvent& got)> compare;
};

// A class that only the wire builds: made by reading its payload.
template <class E>
IEventPtr FromWire(const Bytes& payload) {
    // A default-built E acts as the prototype. The event its Deserialise returns is the one sent,
    // so a row built this way is made by reading.
    E prototype;
    EventSystem::ReadBuffer in(payload.data(), static_cast<uint32_t>(payload.size()));
    return prototype.Deserialise(in);
}

void ExpectNoRecord(const IEvent&, const IEvent& got) {
    // Payloadless classes have no record, so a received one must return null data.
    EXPECT_EQ(got.GetData(), nullptr);
}

// SAME names the field in a failure through #field. COMPARE wraps a body into the compare lambda
// and binds the sent and received records to a and b, the names SAME uses, so SAME works only
// inside COMPARE.
#define SAME(field) ExpectSame(a.field, b.field, #field)
#define COMPARE(Cls, body)                      \
    [](const IEvent& sent, const IEvent& got) { \
        const auto& a = RecordOf<Cls>(sent);    \
        const auto& b = RecordOf<Cls>(got);     \
        body                                    \
    }

sockaddr_in LoopbackHost() {
    // Value-initialising zeroes every byte, padding included, so the raw copy of the struct in a
    // payload is repeatable; port and address go in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(8003);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

GameLogicView::ObjectStateTags SampleTags() {
    // Each tag gets its own value, so a word written into the wrong slot shows up; flags sets the
    // highest and lowest bits.
    GameLogicView::ObjectStateTags tags;
    tags.stateTag = 11;
    tags.flags = 0x80000001u;
    tags.modelTag = 21;
    tags.materialTag = 22;
    tags.effectTag = 23;
    tags.textureTag = 24;
    tags.techniqueTag = 26;
    tags.alpha = 0.5f;
    return tags;
}

EventUpdateCollisionData SampleCollision() {
    // The constructor takes no type names or ids, so they are set on the record afterwards.
    EventUpdateCollisionData report(0, -12.5f, V(1, 2, 3), V(0, 1, 0), 4, 80.0f, 9, 1.5f);
    report.typeNameA = "character";
    report.typeIdA = 0x11111111u;
    report.typeNameB = "box";
    report.typeIdB = 0x22222222u;
    return report;
}

HeldBlockIds SampleHeldBlocks() {
    // The held-blocks row's size of 36 = 2 + 17 × 2 means 17 slots. All start at kNoActor, then
    // the first, second and last get ids, 0x1234 making each byte of an id distinct.
    HeldBlockIds ids;
    ids.fill(kNoActor);
    ids[0] = 20;
    ids[1] = 0x1234;
    ids[16] = 21;
    return ids;
}

std::vector<CatalogueCase> CommandCases() {
    // p and q are captured by value into the make lambdas and also encoded into the expected
    // payloads.
    const Geometry::Vector3 p = V(7, 8, 9);
    const Geometry::Vector3 q = V(-1, -2, -3);
    // ActorTurn writes 2 + 16 = 18 bytes. CreateBlock writes its fixed kind as 4 bytes and the
    // actor id 0xFFFF before the position, 4 + 2 + 12 = 18. DrawPath writes q before p because the
    // constructor stores them swapped, 12 + 12 = 24. The last three rows write nothing and are
    // received without a record.
    return {
        {"VtLActorMove", false,
         [] { return std::make_shared<EventCommandActorMove>(0x1234, V(1.5f, -2.25f, kNaN)); },
         Payload().U16(0x1234).V3(V(1.5f, -2.25f, kNaN)), kNoGoldenSize,
         COMPARE(EventCommandActorMove, SAME(actorId); SAME(direction);)},
        {"VtlCommandActorJump", false,
         [] { return std::make_shared<EventCommandActorJump>(0x0102); }, Payload().U16(0x0102),
         kNoGoldenSize, COMPARE(EventCommandActorJump, SAME(actorId);)},
        {"VtlCommandActorTurn", false,
         [] { return std::make_shared<EventCommandActorTurn>(7, Q(0.5f, 0.5f, -0.5f, 0.25f)); },
         Payload().U16(7).Quat(Q(0.5f, 0.5f, -0.5f, 0.25f)), 18,
         COMPARE(EventCommandActorTurn, SAME(actorId); SAME(orientation);)},
        {"VtLCommandPickUpBlock", true, [] { return std::make_shared<EventCommandPickUpBlock>(9); },
         Payload().U16(9), kNoGoldenSize, COMPARE(EventCommandPickUpBlock, SAME(actorId);)},
        {"LtoVCommandThrowBlock", true,
         [] { return std::make_shared<EventCommandThrowBlock>(10, V(0, 1, 2)); },
         Payload().U16(10).V3(V(0, 1, 2)), kNoGoldenSize,
         COMPARE(EventCommandThrowBlock, SAME(actorId); SAME(direction);)},
        {"VtLCommandPlaceBlock", false, [] { return std::make_shared<EventCommandPlaceBlock>(11); },
         Payload().U16(11), kNoGoldenSize, COMPARE(EventCommandPlaceBlock, SAME(actorId);)},
        {"VtLWhistle", false, [] { return std::make_shared<EventCommandWhistle>(12); },
         Payload().U16(12), kNoGoldenSize, COMPARE(EventCommandWhistle, SAME(actorId);)},
        {"VtLHackActorView", false,
         [] { return std::make_shared<EventHackActorView>(13, V(3, 4, kInf)); },
         Payload().U16(13).V3(V(3, 4, kInf)), kNoGoldenSize,
         COMPARE(EventHackActorView, SAME(actorId); SAME(view);)},
        {"VtLCreateBlock", false, [p] { return std::make_shared<EventCommandCreateBlock>(p); },
         Payload().U32(9).U16(0xFFFF).V3(p), 18,
         COMPARE(EventCommandCreateBlock, SAME(kind); SAME(actorId); SAME(position);)},
        {"VtLDrawPath", false, [p, q] { return std::make_shared<EventDrawPath>(p, q); },
         Payload().V3(q).V3(p), 24, COMPARE(EventDrawPath, SAME(first); SAME(second);)},
        {"VtLInitializeGameLogic", false,
         [] { return std::make_shared<EventUpdateInitializeGameLogic>(1); }, Payload().U8(1),
         kNoGoldenSize, COMPARE(EventUpdateInitializeGameLogic, SAME(noLocalPlayer);)},
        {"VtLSetupMultiPlayer", false, [] { return std::make_shared<EventSetupMultiplayer>(); },
         Payload(), 0, ExpectNoRecord},
        {"VtLShutDownNetLogic", false, [] { return std::make_shared<EventShutDownNetLogic>(); },
         Payload(), 0, ExpectNoRecord},
        {"VtLShutDownNetView", false, [] { return std::make_shared<EventShutDownNetView>(); },
         Payload(), 0, ExpectNoRecord},
    };
}

std::vector<CatalogueCase> ActorAndBlockCases() {
    // Every component differs, so swapped or misordered fields change the bytes.
    const Geometry::Vector3 pos = V(1, 2, 3);
    const Geometry::Vector3 other = V(-4, 5.5f, -6);
    const Geometry::Quaternion turn = Q(0.75f, 0.125f, -0.25f, 0.5f);
    // A move is id, position and orientation, 2 + 12 + 16 = 30 bytes; the forced update row reuses
    // it as its opening bytes.
    const Bytes move = Payload().U16(5).V3(pos).Quat(turn);
    // Two ids, two vectors and a flag make 2 + 2 + 12 + 12 + 1 = 29 bytes.
    const Bytes place = Payload().U16(25).U16(26).V3(pos).V3(other).U8(1);
    // The 10 characters make the speech bubble 20 bytes: id 2, length 2 plus the text, tutorial 1,
    // display time 4 and icon 1.
    const std::string chat = "Follow me!";

    // The player id comes first, then each slot in array order.
    Payload held;
    held.U16(19);
    for (uint16_t id : SampleHeldBlocks()) {
        held.U16(id);
    }

    // The create-actor row writes 91 bytes. That is id 2, type id 4, orientation 16, position and
    // scale 12 each, eight tag words of 4, team 1 and half extents 12. The type name is not sent,
    // so the received one is null.
    return {
        {"LtVEventUpdateCreateActor", true,
         [pos, other, turn] {
             // The constructor takes position before orientation, while the payload writes
             // orientation first and puts the type id right after the actor id.
             return std::make_shared<EventUpdateCreateActor>(
                 0x0203, pos, turn, V(2, 2, 2), SampleTags(), 1, other, "character", 0xDEADBEEFu);
         },
         // Tags go as words 0, 6, 2, 3, 4, 5, 7, 1.
         Payload()
             .U16(0x0203)
             .U32(0xDEADBEEFu)
             .Quat(turn)
             .V3(pos)
             .V3(V(2, 2, 2))
             .U32(11)
             .I32(26)
             .I32(21)
             .I32(22)
             .I32(23)
             .I32(24)
             .F32(0.5f)
             .U32(0x80000001u)
             .U8(1)
             .V3(other),
         91,
         COMPARE(EventUpdateCreateActor, SAME(actorId); SAME(position); SAME(orientation);
                 SAME(scale); SAME(tags); SAME(team); SAME(typeId); SAME(halfExtents);
                 EXPECT_STREQ(a.typeName, "character"); EXPECT_EQ(b.typeName, nullptr);)},
        {"LtVEventUpdateDeleteActor", true,
         [] { return std::make_shared<EventUpdateDeleteActor>(0x0304); }, Payload().U16(0x0304),
         kNoGoldenSize, COMPARE(EventUpdateDeleteActor, SAME(actorId);)},
        {"LtVUpdateActorMove", false,
         [pos, turn] { return std::make_shared<EventUpdateActorMove>(5, pos, turn); }, move, 30,
         COMPARE(EventUpdateActorMove, SAME(actorId); SAME(position); SAME(orientation);)},
        {"LtVForcedActorUpdate", true,
         [move] { return FromWire<EventForcedActorUpdate>(Payload().Append(move).U8(3)); },
         Payload().Append(move).U8(3), 31,
         COMPARE(EventForcedActorUpdate, SAME(targetClientId);
                 const auto& ma = RecordOf<EventUpdateActorMove>(a.move);
                 const auto& mb = RecordOf<EventUpdateActorMove>(b.move);
                 ExpectSame(ma.actorId, mb.actorId, "move.actorId");
                 ExpectSame(ma.position, mb.position, "move.position");
                 ExpectSame(ma.orientation, mb.orientation, "move.orientation");)},
        {"LtVCollision", false,
         [] {
             // The constructor leaves both type names null and ids 0, as checked, so the lambda
             // fills them in before sending. The payload puts ids, masses, type ids, point, normal
             // and speed first, then the contact kind as a 32-bit word. The second row with this
             // name is the client copy: same name, no masses, no kind.
             const EventUpdateCollisionData r = SampleCollision();
             auto event = std::make_shared<EventUpdateCollision>(
                 r.contactKind, r.impactSpeed, r.contactPoint, r.contactNormal, r.actorIdA, r.massA,
                 r.actorIdB, r.massB);
             // GetDataAs returns a writable pointer to the event's own record, so these
             // assignments change what the event will send.
             auto* record = event->GetDataAs<EventUpdateCollisionData>();
             EXPECT_EQ(record->typeNameA, nullptr);
             EXPECT_EQ(record->typeIdA, 0u);
             record->typeNameA = r.typeNameA;
             record->typeIdA = r.typeIdA;
             record->typeNameB = r.typeNameB;
             record->typeIdB = r.typeIdB;
             return event;
         },
         Payload()
             .U16(4)
             .U16(9)
             .F32(80.0f)
             .F32(1.5f)
             .U32(0x11111111u)
             .U32(0x22222222u)
             .V3(V(1, 2, 3))
             .V3(V(0, 1, 0))
             .F32(-12.5f)
             .U32(0),
         kNoGoldenSize,
         COMPARE(EventUpdateCollision, SAME(contactKind); SAME(impactSpeed); SAME(contactPoint);
                 SAME(contactNormal); SAME(actorIdA); SAME(typeIdA); SAME(massA); SAME(actorIdB);
                 SAME(typeIdB); SAME(massB); EXPECT_EQ(b.typeNameA, nullptr);
                 EXPECT_EQ(b.typeNameB, nullptr);)},
        {"LtVCollision", false,
         [] { return EventUpdateCollisionToClient::MakeClientCopy(SampleCollision()); },
         Payload()
             .U16(4)
             .U16(9)
             .U32(0x11111111u)
             .U32(0x22222222u)
             .V3(V(1, 2, 3))
             .V3(V(0, 1, 0))
             .F32(-12.5f),
         kNoGoldenSize,
         COMPARE(EventUpdateCollisionToClient, SAME(impactSpeed); SAME(contactPoint);
                 SAME(contactNormal); SAME(actorIdA); SAME(typeIdA); SAME(actorIdB); SAME(typeIdB);
                 EXPECT_STREQ(a.typeNameA, "character"); EXPECT_EQ(b.typeNameA, nullptr);
                 EXPECT_EQ(b.typeNameB, nullptr);)},
        {"LtVUpdateJump", false, [] { return std::make_shared<EventUpdateJump>(6); },
         Payload().U16(6), kNoGoldenSize, COMPARE(EventUpdateJump, SAME(actorId);)},
        {"LtVUpdatePickUpBlock", true,
         [pos, other] {
             // The payload puts the team right after the two ids although the constructor takes it
             // last: 2 + 2 + 1 + 12 + 12 + 12 = 41.
             return std::make_shared<EventUpdatePickUpBlock>(0x0A0B, 0x0C0D, pos, V(0.5f, 0.5f, 1),
                                                             other, 1);
         },
         Payload().U16(0x0A0B).U16(0x0C0D).U8(1).V3(pos).V3(V(0.5f, 0.5f, 1)).V3(other), 41,
         COMPARE(EventUpdatePickUpBlock, SAME(playerId); SAME(pickedId); SAME(playerTeam);
                 SAME(playerPosition); SAME(blockExtents); SAME(blockPosition);)},
        {"LtoVUpdateThrowBlock", true,
         [pos, other] {
             // The three ids passed first are written after the two vectors: 12 + 12 + 2 + 2 + 2 =
             // 30.
             return std::make_shared<EventUpdateThrowBlock>(14, 15, 0xFFFF, pos, other);
         },
         Payload().V3(pos).V3(other).U16(14).U16(15).U16(0xFFFF), 30,
         COMPARE(EventUpdateThrowBlock, SAME(throwerPosition); SAME(direction); SAME(throwerId);
                 SAME(thrownBlockId); SAME(handBlockId);)},
        {"LtVUpdateActorDeath", true,
         [pos, other] { return std::make_shared<EventUpdateActorDeath>(16, 17, other, pos); },
         Payload().U16(16).U16(17).V3(other).V3(pos), 28,
         COMPARE(EventUpdateActorDeath, SAME(deadId); SAME(killerId); SAME(direction);
                 SAME(point);)},
        {"LtVUpdateActorSpawn", true,
         [pos, turn] {
             // Spawn writes id 2, team 1, position 12, orientation 16 and the two block ids 2
             // each, 35 bytes; the death row above writes 2 + 2 + 12 + 12 = 28.
             return std::make_shared<EventUpdateActorSpawn>(18, 0, 100, 104, pos, turn);
         },
         Payload().U16(18).U8(0).V3(pos).Quat(turn).U16(100).U16(104), 35,
         COMPARE(EventUpdateActorSpawn, SAME(actorId); SAME(team); SAME(position);
                 SAME(orientation); SAME(firstBlockId); SAME(lastBlockId);)},
        {"LtVHeldBlocks", true,
         [] { return std::make_shared<EventUpdateHeldBlocks>(19, SampleHeldBlocks()); }, held, 36,
         COMPARE(EventUpdateHeldBlocks, SAME(playerId); SAME(blockIds);)},
        {"LtVBlockInactive", true, [] { return std::make_shared<EventUpdateBlockActive>(22); },
         Payload().U16(22), kNoGoldenSize, COMPARE(EventUpdateBlockActive, SAME(actorId);)},
        {"LtVBlockFade", true, [] { return std::make_shared<EventUpdateBlockFade>(23); },
         Payload().U16(23), kNoGoldenSize, COMPARE(EventUpdateBlockFade, SAME(actorId);)},
        {"LtVUpdateDetachBlock", false,
         [pos, other] { return std::make_shared<EventUpdateDetachBlock>(24, pos, other); },
         Payload().U16(24).V3(pos).V3(other), 26,
         COMPARE(EventUpdateDetachBlock, SAME(actorId); SAME(position); SAME(halfSize);)},
        {"LtVUpdatePlaceBlock", false, [place] { return FromWire<EventUpdatePlaceBlock>(place); },
         place, 29,
         COMPARE(EventUpdatePlaceBlock, SAME(placerId); SAME(blockId); SAME(blockPosition);
                 SAME(blockExtents); SAME(flag);)},
        {"VtLUpdateExplosion", false,
         [pos] { return std::make_shared<EventUpdateExplosion>(27, 1, 28, pos); },
         Payload().V3(pos).U16(27).U8(1).U16(28), 17,
         COMPARE(EventUpdateExplosion, SAME(position); SAME(throwerId); SAME(throwerTeam);
                 SAME(bombId);)},
        {"LtVBotFollowPlyaer", true,
         [] { return std::make_shared<EventUpdateBotFollowPlayer>(29, 30, 1); },
         Payload().U16(29).U16(30).U8(1), kNoGoldenSize,
         COMPARE(EventUpdateBotFollowPlayer, SAME(followedId); SAME(botId); SAME(follows);)},
        {"LtVCreateSpeechBubble", false,
         [chat] { return std::make_shared<EventCommandCreateSpeechBubble>(31, chat, 1, 5000, 0); },
         Payload().U16(31).Text(chat).U8(1).U32(5000).U8(0), 10 + static_cast<int>(chat.size()),
         COMPARE(EventCommandCreateSpeechBubble, SAME(actorId); SAME(text); SAME(tutorial);
                 SAME(displayTimeMs); SAME(icon);)},
    };
}

std::vector<CatalogueCase> GameFlowCases() {
    const Geometry::Vector3 lying = V(10, 0.5f, -3);
    const Geometry::Vector3 home = V(-20, 1, 4);
    // FlagCaptured writes 2 + 1 + 1 + 2 + 12 = 18 bytes and JoinConfirmed writes 4 + 2 + 1 = 7.
    // FlagStatus writes its status as a 32-bit word, and StartGame writes nothing.
    return {
        {"LtVFlagGrabbed", true,
         [] { return std::make_shared<EventUpdateFlagGrabbed>(32, 33, 0, 1); },
         Payload().U16(32).U16(33).U8(0).U8(1), kNoGoldenSize,
         COMPARE(EventUpdateFlagGrabbed, SAME(playerId); SAME(flagId); SAME(playerTeam);
                 SAME(flagTeam);)},
        {"LtVFlagDropped", true,
         [] { return std::make_shared<EventUpdateFlagDropped>(0xFFFF, 34, 0xFF, 0); },
         Payload().U16(0xFFFF).U16(34).U8(0xFF).U8(0), kNoGoldenSize,
         COMPARE(EventUpdateFlagDropped, SAME(playerId); SAME(flagId); SAME(playerTeam);
                 SAME(flagTeam);)},
        {"LtVFlagCaptured", true,
         [home] { return std::make_shared<EventUpdateFlagCaptured>(35, 1, 0, 36, home); },
         Payload().U16(35).U8(1).U8(0).U16(36).V3(home), 18,
         COMPARE(EventUpdateFlagCaptured, SAME(playerId); SAME(teamZeroFlag); SAME(flagTeam);
                 SAME(flagId); SAME(capturePoint);)},
        {"LtVFlagRecovered", true,
         [lying, home] {
             // The recoverer id comes after the team on the wire: 2 + 1 + 2 + 12 + 12 = 29 bytes.
             return std::make_shared<EventUpdateFlagRecovered>(37, 1, 0xFFFF, lying, home);
         },
         Payload().U16(37).U8(1).U16(0xFFFF).V3(lying).V3(home), 29,
         COMPARE(EventUpdateFlagRecovered, SAME(flagId); SAME(flagTeam); SAME(recovererId);
                 SAME(lyingPosition); SAME(homePosition);)},
        {"LtVFlagStatus", true,
         [] { return std::make_shared<EventUpdateFlagStatus>(38, kFlagStatusDropped); },
         Payload().U16(38).U32(2), kNoGoldenSize,
         COMPARE(EventUpdateFlagStatus, SAME(flagId); SAME(status);)},
        {"LtVTeamVictory", true, [] { return std::make_shared<EventUpdateTeamVictory>(1); },
         Payload().U8(1), kNoGoldenSize, COMPARE(EventUpdateTeamVictory, SAME(team);)},
        {"LtVGameOver", true, [] { return std::make_shared<EventUpdateGameOver>(0xFF, 1); },
         Payload().U8(0xFF).U8(1), kNoGoldenSize,
         COMPARE(EventUpdateGameOver, SAME(winningTeam); SAME(quit);)},
        {"LtVStartGame", true, [] { return std::make_shared<EventUpdateStartGame>(); }, Payload(),
         0, ExpectNoRecord},
        {"LtVJoinConfirmed", true,
         [] { return std::make_shared<EventUpdateGameIDs>(0x01020304u, 39, 1); },
         Payload().U32(0x01020304u).U16(39).U8(1), 7,
         COMPARE(EventUpdateGameIDs, SAME(gameId); SAME(playerId); SAME(team);)},
        {"LtVInitializeGameView", false,
         [] { return std::make_shared<EventUpdateInitializeGameView>(1); }, Payload().U8(1),
         kNoGoldenSize, COMPARE(EventUpdateInitializeGameView, SAME(noLocalPlayer);)},
        {"LtVCapPtCreated", false,
         [home] { return std::make_shared<EventUpdateCapPtCreated>(home, 1); },
         Payload().V3(home).U8(1), kNoGoldenSize,
         COMPARE(EventUpdateCapPtCreated, SAME(position); SAME(team);)},
    };
}

template <class E>
CatalogueCase PayloadlessCase(const char* name) {
    // Builds the row for a class with no payload: unreliable, nothing written, size 0, received
    // without a record.
    return {name, false, [] { return std::make_shared<E>(); }, Payload(), 0, ExpectNoRecord};
}

std::vector<CatalogueCase> ViewAndInputCases() {
    const std::string effect = "Explosion";
    const std::string cue = "FlagTaken";
    const Geometry::Vector3 pos = V(0.09f, 0.73f, 0.5f);
    // The input rows write the action text and then a 2-byte reserved 0. An empty action still
    // writes its 2-byte length, and the mouse move writes three 4-byte ints and the reserved word,
    // 3 × 4 + 2 = 14.
    return {
        PayloadlessCase<EventCreateMainMenu>("VtVSpawnMainMenu"),
        PayloadlessCase<EventCreateInGameMenu>("VtVSpawnInGameMenu"),
        PayloadlessCase<EventCreateStartGameMenu>("VtVSpawnStartGameMenu"),
        PayloadlessCase<EventCreateJoinGameMenu>("VtVSpawnJoinGameMenu"),
        PayloadlessCase<EventCreateOptionsMenu>("VtVSpawnOptionsMenu"),
        PayloadlessCase<EventCreateCreditsMenu>("VtVSpawnCreditsMenu"),
        {"VtVSpawnWinScreen", false, [] { return std::make_shared<EventCreateWinScreen>(1); },
         Payload().U8(1), kNoGoldenSize, COMPARE(EventCreateWinScreen, SAME(team);)},
        PayloadlessCase<EventScreenClose>("VtVCloseScreen"),
        {"VtVOpenScreen", false, [] { return std::make_shared<EventScreenOpen>(0x0A0B0C0Du); },
         Payload().U32(0x0A0B0C0Du), kNoGoldenSize, COMPARE(EventScreenOpen, SAME(screen);)},
        PayloadlessCase<EventJoinSelectedGame>("VtVJoinSelectedGame"),
        PayloadlessCase<EventUpdateKeepPlaying>(
            "VtVPlayerDoesntWantToStopPlayingEvenThoughTheyPaused"),
        {"VtVCreateEffect", false,
         [effect, pos] {
             // The orientation is not passed and is always written as Q(1, 0, 0, 0). The size is
             // the text's 2 + length, then 12 + 12 + 16 + 1 + 4, giving 47 + length, 56 for
             // "Explosion".
             return std::make_shared<EventCreateEffect>(effect, pos, V(1, 0, 0), 1, 42u);
         },
         Payload().Text(effect).V3(pos).V3(V(1, 0, 0)).Quat(Q(1, 0, 0, 0)).U8(1).U32(42),
         47 + static_cast<int>(effect.size()),
         COMPARE(EventCreateEffect, SAME(name); SAME(position); SAME(direction); SAME(orientation);
                 SAME(noCull); SAME(voiceKey);)},
        {"VtVCreateCue", false, [cue] { return std::make_shared<EventCreateCue>(cue, 0xFFFF, 1); },
         Payload().Text(cue).U32(0xFFFF).U8(1), kNoGoldenSize,
         COMPARE(EventCreateCue, SAME(name); SAME(subjectId); SAME(team);)},
        PayloadlessCase<EventPowerSuspend>("VtVEventPowerSuspend"),
        PayloadlessCase<EventPowerUpdate>("VtVEventPowerUpdate"),
        {"VtVEventPowerSuspendResume", true,
         [] { return std::make_shared<EventPowerSuspendResume>(1); }, Payload().U8(1),
         kNoGoldenSize, COMPARE(EventPowerSuspendResume, SAME(critical);)},
        {"ItvIsPressed", false, [] { return std::make_shared<Input::EventIsPressed>("THROW"); },
         Payload().Text("THROW").U16(0), kNoGoldenSize,
         COMPARE(Input::EventIsPressed, SAME(action); SAME(reserved);)},
        {"ItvIsHeld", false, [] { return std::make_shared<Input::EventIsHeld>("JUMP"); },
         Payload().Text("JUMP").U16(0), kNoGoldenSize,
         COMPARE(Input::EventIsHeld, SAME(action); SAME(reserved);)},
        {"ItvIsReleased", false, [] { return std::make_shared<Input::EventIsReleased>(""); },
         Payload().Text("").U16(0), kNoGoldenSize,
         COMPARE(Input::EventIsReleased, SAME(action); SAME(reserved);)},
        {"ItvMouseMove", false, [] { return std::make_shared<Input::EventMouseMove>(-5, 7, -120); },
         Payload().I32(-5).I32(7).I32(-120).U16(0), 14,
         COMPARE(Input::EventMouseMove, SAME(x); SAME(y); SAME(wheel); SAME(reserved);)},
        {"ItvAsciiKey", false, [] { return std::make_shared<Input::EventAsciiKey>('q'); },
         Payload().U8('q'), kNoGoldenSize, COMPARE(Input::EventAsciiKey, SAME(character);)},
        {"ItvMoveDir", false,
         [] { return std::make_shared<Input::EventMoveDir>(V(0.6f, 0, -0.8f)); },
         Payload().V3(V(0.6f, 0, -0.8f)), kNoGoldenSize,
         COMPARE(Input::EventMoveDir, SAME(direction);)},
    };
}

std::vector<CatalogueCase> NetworkCases() {
    const std::string game = "Vumba";
    const sockaddr_in host = LoopbackHost();
    return {
        {"ServerBroadcast", false,
         [game] { return std::make_shared<Networking::EventServerBroadcast>(game, 0, 2, 3); },
         Payload().Text(game).U8(0).U8(2).U8(3), kNoGoldenSize,
         COMPARE(Networking::EventServerBroadcast, SAME(gameName); SAME(mode); SAME(level);
                 SAME(players);)},
        {"LtVEventUpdateServerList", false,
         [game, host] {
             // The text, three single bytes and the 4-byte socket handle take 2 + length + 7, and
             // the raw address the rest, so the agreed 25 + length holds where sockaddr_in is 16
             // bytes. The connect-to-server row keeps its record local and writes nothing.
             return std::make_shared<Networking::EventUpdateServerList>(game, 1, 4, 2, 0x77, host);
         },
         Payload().Text(game).U8(1).U8(4).U8(2).U32(0x77).Raw(&host, sizeof(host)),
         25 + static_cast<int>(game.size()),
         COMPARE(Networking::EventUpdateServerList, SAME(gameName); SAME(mode); SAME(level);
                 SAME(players); SAME(socketHandle); SAME(hostAddress);)},
        {"ClientConnectionAttempt", false,
         [] { return std::make_shared<Networking::EventClientConnect>(1); }, Payload().U8(1),
         kNoGoldenSize, COMPARE(Networking::EventClientConnect, SAME(team);)},
        {"AssignClientID", false,
         [] { return std::make_shared<Networking::EventAssignClientID>(2); }, Payload().U8(2),
         kNoGoldenSize, COMPARE(Networking::EventAssignClientID, SAME(clientId);)},
        {"ClientIsAlive", true, [] { return std::make_shared<Networking::EventClientIsAlive>(3); },
         Payload().U8(3), kNoGoldenSize, COMPARE(Networking::EventClientIsAlive, SAME(clientId);)},
        {"ClientToBot", false, [] { return std::make_shared<Networking::EventClientToBot>(40, 1); },
         Payload().U16(40).U8(1), kNoGoldenSize,
         COMPARE(Networking::EventClientToBot, SAME(playerId); SAME(team);)},
        // Its record stays on this machine: nothing is written or read.
        {"EventConnectToServer", false,
         [host] { return std::make_shared<Networking::EventConnectToServer>(0x77, host); },
         Payload(), 0, ExpectNoRecord},
        {"EventTest", false, [] { return FromWire<TestEvent>(Payload().U32(0xCAFEBABEu)); },
         Payload().U32(0xCAFEBABEu), kNoGoldenSize, COMPARE(TestEvent, SAME(value);)},
    };
}

#undef COMPARE
#undef SAME

std::vector<CatalogueCase> AllCases() {
    // Joins the five groups in order into one list for the single test.
    std::vector<CatalogueCase> all;
    for (auto part : {CommandCases(), ActorAndBlockCases(), GameFlowCases(), ViewAndInputCases(),
                      NetworkCases()}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The prototype a receiver reads this class with: the network registry's for
// a class that travels, otherwise a fresh one from the catalogue.
IEventPtr ReceivingPrototype(const IEvent& sent, EventPrototypes& registry) {
    // Walks the catalogue and makes each entry's prototype until one has the sent event's exact
    // dynamic class.
    for (const CatalogueEntry& entry : ListEventClasses()) {
        IEventPtr prototype = entry.makePrototype();
        if (typeid(*prototype) != typeid(sent)) {
            continue;
        }
        if (!entry.travels) {
            return prototype;
        }
        // For a class that travels, the registry must know the id and accept the class. Returning
        // null sends the caller to registry.ReadBody. So does the no-match case below after its
        // failure is logged.
        const IEvent* registered = registry.Find(sent.GetId());
        EXPECT_NE(registered, nullptr);
        EXPECT_TRUE(registry.IsWireClass(sent));
        return nullptr;  // read through the registry itself
    }
    ADD_FAILURE() << "class not in the catalogue";
    return nullptr;
}

// For each row, checks the name, the id against the hashed name, reliability, the written bytes
// and any agreed size. It then reads the bytes back, compares fields, and re-serialises the
// received event. Last, the classes the rows built must equal the catalogue's classes exactly.
TEST(EventCatalogue, EveryClassWritesItsLayoutAndReadsBackFieldByField) {
    EventPrototypes registry;
    // Collects the dynamic class of every sent event for the final comparison with the catalogue.
    std::set<std::type_index> covered;

    for (const CatalogueCase& c : AllCases()) {
        SCOPED_TRACE(c.name);
        const IEventPtr sent = c.make();
        ASSERT_NE(sent, nullptr);
        covered.insert(typeid(*sent));
        EXPECT_STREQ(sent->GetName(), c.name);
        EXPECT_EQ(sent->GetId(), EventSystem::HashName(c.name));
        EXPECT_EQ(sent->IsReliable(), c.reliable);

        const Bytes written = SerialiseToBytes(*sent);
        EXPECT_EQ(written, c.payload);
        if (c.goldenSize != kNoGoldenSize) {
            EXPECT_EQ(written.size(), static_cast<std::size_t>(c.goldenSize));
        }

        // Both read paths take their data pointer and size from this block, built from the written
        // bytes and their count.
        const ExactBlock body(written, written.size());
        IEventPtr got;
        if (IEventPtr prototype = ReceivingPrototype(*sent, registry)) {
            EventSystem::ReadBuffer in(body.Data(), body.Size());
            got = prototype->Deserialise(in);
            // A prototype read must consume the payload exactly, leaving nothing over.
            EXPECT_EQ(in.GetRemaining(), 0u);
        } else {
            got = registry.ReadBody(sent->GetId(), body.Data(), body.Size());
        }
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(typeid(*got), typeid(*sent));
        // Names are compared as pointers, so the sent and received events must share one static
        // name string.
        EXPECT_EQ(got->GetName(), sent->GetName()) << "one static type per class";
        if (sent->GetData() != nullptr) {
            // Only checked where the sent event has a record, since payloadless classes have none.
            EXPECT_NE(got->GetData(), sent->GetData()) << "a received event has its own record";
        }
        c.compare(*sent, *got);
        // Writing the received event again must give the same bytes, which also covers fields the
        // compare skips and the exact bits of NaN and infinity.
        EXPECT_EQ(SerialiseToBytes(*got), written);
    }

    std::set<std::type_index> catalogue;
    for (const CatalogueEntry& entry : ListEventClasses()) {
        catalogue.insert(typeid(*entry.makePrototype()));
    }
    // Equal sets mean every catalogue class has a row and no row builds a class outside the
    // catalogue.
    EXPECT_EQ(covered, catalogue) << "every class of the catalogue has a row";
}

}  // namespace
}  // namespace CatalogueTests
