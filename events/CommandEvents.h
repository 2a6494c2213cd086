/*
 * Each command pairs a record, whose static Fields lists its members in wire order, with an event
 * class that binds that record, a name and a reliability flag to CatalogueEvent. CatalogueEvent
 * runs Fields through Payload::Writer to send and through Payload::Reader to receive. The default
 * constructor of each class makes a prototype for Deserialise, and the other constructors build
 * the record in place. The three network switches carry no record and no bytes, so their
 * Deserialise reads nothing and only copies the prototype.
 */
#pragma once
// View-to-logic commands: what the game screen, the human view and the bots
// ask the logic to do, and the three requests that switch GameRunner between
// local and network play. A human, a bot and a remote client send the same
// commands.
#include <cstdint>

#include "events/CatalogueEvent.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace EventTypes {

// ---- records ---------------------------------------------------------------

struct EventCommandActorMoveData : EventSystem::IEventData {
    // CatalogueEvent default-constructs this record both to read a payload into and, for a
    // prototype, to write a payload of defaults, so every field needs an initialiser.
    EventCommandActorMoveData() = default;
    EventCommandActorMoveData(uint16_t actorId, const Geometry::Vector3& direction)
        : actorId(actorId), direction(direction) {}

    uint16_t actorId = 0;
    Geometry::Vector3 direction;  // only x and z drive the player

    // One list drives both directions: the Writer sends the fields in this order and the Reader
    // fills them in the same order. Adding, removing or reordering a line therefore changes the
    // payload for sender and receiver alike, and both ends must be built from the same list.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.direction);
    }
};

// The jump, pick-up, place and whistle records hold only the actor id, so their payload is that
// single field.
struct EventCommandActorJumpData : EventSystem::IEventData {
    EventCommandActorJumpData() = default;
    explicit EventCommandActorJumpData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

struct EventCommandActorTurnData : EventSystem::IEventData {
    EventCommandActorTurnData() = default;
    EventCommandActorTurnData(uint16_t actorId, const Geometry::Quaternion& orientation)
        : actorId(actorId), orientation(orientation) {}

    uint16_t actorId = 0;
    Geometry::Quaternion orientation;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.orientation);
    }
};

struct EventCommandPickUpBlockData : EventSystem::IEventData {
    EventCommandPickUpBlockData() = default;
    explicit EventCommandPickUpBlockData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

struct EventCommandThrowBlockData : EventSystem::IEventData {
    EventCommandThrowBlockData() = default;
    EventCommandThrowBlockData(uint16_t actorId, const Geometry::Vector3& direction)
        : actorId(actorId), direction(direction) {}

    uint16_t actorId = 0;
    Geometry::Vector3 direction;  // where the throw aims

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.direction);
    }
};

struct EventCommandPlaceBlockData : EventSystem::IEventData {
    EventCommandPlaceBlockData() = default;
    explicit EventCommandPlaceBlockData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

struct EventCommandWhistleData : EventSystem::IEventData {
    EventCommandWhistleData() = default;
    explicit EventCommandWhistleData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

struct EventHackActorViewData : EventSystem::IEventData {
    EventHackActorViewData() = default;
    EventHackActorViewData(uint16_t actorId, const Geometry::Vector3& view)
        : actorId(actorId), view(view) {}

    uint16_t actorId = 0;
    Geometry::Vector3 view;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.view);
    }
};

struct EventCommandCreateBlockData : EventSystem::IEventData {
    EventCommandCreateBlockData() = default;
    // EventCommandCreateBlock passes kBombKind and kNoActor here, so a record built through that
    // class always reads kind 9 and actor 0xFFFF; only a received payload can carry other values.
    EventCommandCreateBlockData(uint32_t kind, uint16_t actorId, const Geometry::Vector3& position)
        : kind(kind), actorId(actorId), position(position) {}

    uint32_t kind = 0;  // the object-state tag of what to create
    uint16_t actorId = 0;
    Geometry::Vector3 position;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.kind);
        c(r.actorId);
        c(r.position);
    }
};

struct EventDrawPathData : EventSystem::IEventData {
    EventDrawPathData() = default;
    // The parameters are taken in record order; the reversal lives in EventDrawPath's constructor,
    // not here.
    EventDrawPathData(const Geometry::Vector3& first, const Geometry::Vector3& second)
        : first(first), second(second) {}

    Geometry::Vector3 first;
    Geometry::Vector3 second;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.first);
        c(r.second);
    }
};

struct EventUpdateInitializeGameLogicData : EventSystem::IEventData {
    EventUpdateInitializeGameLogicData() = default;
    explicit EventUpdateInitializeGameLogicData(uint8_t noLocalPlayer)
        : noLocalPlayer(noLocalPlayer) {}

    uint8_t noLocalPlayer = 0;  // 1: a game of bots behind the menus

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.noLocalPlayer);
    }
};

// ---- events ----------------------------------------------------------------

class EventCommandActorMove
    : public CatalogueEvent<EventCommandActorMove, EventCommandActorMoveData, false> {
public:
    // StaticType builds the class's single EventType from this string on first use, so the name is
    // what identifies the event; renaming it changes the type that every sender and listener must
    // agree on.
    static constexpr char kName[] = "VtLActorMove";
    EventCommandActorMove() = default;
    EventCommandActorMove(uint16_t actorId, Geometry::Vector3 direction)
        : CatalogueEvent(std::make_shared<DataType>(actorId, direction)) {}
};

class EventCommandActorJump
    : public CatalogueEvent<EventCommandActorJump, EventCommandActorJumpData, false> {
public:
    static constexpr char kName[] = "VtlCommandActorJump";
    EventCommandActorJump() = default;
    explicit EventCommandActorJump(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

class EventCommandActorTurn
    : public CatalogueEvent<EventCommandActorTurn, EventCommandActorTurnData, false> {
public:
    static constexpr char kName[] = "VtlCommandActorTurn";
    EventCommandActorTurn() = default;
    EventCommandActorTurn(uint16_t actorId, Geometry::Quaternion orientation)
        : CatalogueEvent(std::make_shared<DataType>(actorId, orientation)) {}
};

// This is one of only two commands in this file, with EventCommandThrowBlock, whose third template
// argument is true. IsReliable answers true for these two and false for every other command here.
class EventCommandPickUpBlock
    : public CatalogueEvent<EventCommandPickUpBlock, EventCommandPickUpBlockData, true> {
public:
    static constexpr char kName[] = "VtLCommandPickUpBlock";
    EventCommandPickUpBlock() = default;
    explicit EventCommandPickUpBlock(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

class EventCommandThrowBlock
    : public CatalogueEvent<EventCommandThrowBlock, EventCommandThrowBlockData, true> {
public:
    static constexpr char kName[] = "LtoVCommandThrowBlock";
    EventCommandThrowBlock() = default;
    EventCommandThrowBlock(uint16_t actorId, const Geometry::Vector3& direction)
        : CatalogueEvent(std::make_shared<DataType>(actorId, direction)) {}
};

class EventCommandPlaceBlock
    : public CatalogueEvent<EventCommandPlaceBlock, EventCommandPlaceBlockData, false> {
public:
    static constexpr char kName[] = "VtLCommandPlaceBlock";
    EventCommandPlaceBlock() = default;
    explicit EventCommandPlaceBlock(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

class EventCommandWhistle
    : public CatalogueEvent<EventCommandWhistle, EventCommandWhistleData, false> {
public:
    static constexpr char kName[] = "VtLWhistle";
    EventCommandWhistle() = default;
    explicit EventCommandWhistle(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

class EventHackActorView
    : public CatalogueEvent<EventHackActorView, EventHackActorViewData, false> {
public:
    static constexpr char kName[] = "VtLHackActorView";
    EventHackActorView() = default;
    EventHackActorView(uint16_t actorId, Geometry::Vector3 view)
        : CatalogueEvent(std::make_shared<DataType>(actorId, view)) {}
};

// Always asks for a bomb (kind 9) that belongs to no actor, whatever the caller
// has in mind; the bomb spawner and the game screen rely on that.
class EventCommandCreateBlock
    : public CatalogueEvent<EventCommandCreateBlock, EventCommandCreateBlockData, false> {
public:
    static constexpr char kName[] = "VtLCreateBlock";
    static constexpr uint32_t kBombKind = 9;

    EventCommandCreateBlock() = default;
    // Only the position comes from the caller, and kBombKind and kNoActor fill the rest. For
    // example, position (1, 0, 4) yields the record {kind 9, actor 0xFFFF, position (1, 0, 4)}.
    explicit EventCommandCreateBlock(const Geometry::Vector3& position)
        : CatalogueEvent(std::make_shared<DataType>(kBombKind, kNoActor, position)) {}
};

// One segment of a bot's path, for drawing. The constructor takes the two
// points in the reverse order of the record: (p, q) stores q first.
class EventDrawPath : public CatalogueEvent<EventDrawPath, EventDrawPathData, false> {
public:
    static constexpr char kName[] = "VtLDrawPath";
    EventDrawPath() = default;
    // EventDrawPath(p, q) builds EventDrawPathData(q, p), so record.first is q and record.second
    // is p, and Fields writes q before p.
    EventDrawPath(Geometry::Vector3 second, Geometry::Vector3 first)
        : CatalogueEvent(std::make_shared<DataType>(first, second)) {}
};

class EventUpdateInitializeGameLogic
    : public CatalogueEvent<EventUpdateInitializeGameLogic, EventUpdateInitializeGameLogicData,
                            false> {
public:
    static constexpr char kName[] = "VtLInitializeGameLogic";
    // A game with the local player.
    EventUpdateInitializeGameLogic() : EventUpdateInitializeGameLogic(0) {}
    explicit EventUpdateInitializeGameLogic(uint8_t noLocalPlayer)
        : CatalogueEvent(std::make_shared<DataType>(noLocalPlayer)) {}
};

// There is no record and no Fields: Serialise writes nothing, and Deserialise returns a copy of
// the prototype without touching the buffer, so a received one can never underflow.
class EventSetupMultiplayer : public PayloadlessEvent<EventSetupMultiplayer, false> {
public:
    static constexpr char kName[] = "VtLSetupMultiPlayer";
    EventSetupMultiplayer() = default;
};

// This has the same shape as EventSetupMultiplayer; only its name, and so its EventType, tells it
// apart.
class EventShutDownNetLogic : public PayloadlessEvent<EventShutDownNetLogic, false> {
public:
    static constexpr char kName[] = "VtLShutDownNetLogic";
    EventShutDownNetLogic() = default;
};

// This differs from EventShutDownNetLogic only by its name string, which lets listeners tell the
// two shutdowns apart.
class EventShutDownNetView : public PayloadlessEvent<EventShutDownNetView, false> {
public:
    static constexpr char kName[] = "VtLShutDownNetView";
    EventShutDownNetView() = default;
};

}  // namespace EventTypes
