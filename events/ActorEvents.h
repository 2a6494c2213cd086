/*
 * Declares each update as a plain record paired with an event class. The record holds the fields
 * and names them to a codec through Fields. The event class, built on CatalogueEvent with its own
 * name string, adds a full constructor that wraps a new shared record, and a default constructor
 * for the prototype. The forced actor update is the exception: its record embeds a whole move
 * event, has no Fields list and is serialised by hand in ActorEvents.cpp.
 */
#pragma once
// Logic-to-view updates about actors and players: created, deleted, moved,
// jumped, killed, respawned, followed by a bot, talking.
#include <cstdint>
#include <string>

#include "events/CatalogueEvent.h"
#include "gamelogic/ObjectStateTags.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace EventTypes {

// ---- records ---------------------------------------------------------------

struct EventUpdateCreateActorData : EventSystem::IEventData {
    // The integer fields start at 0; the vector, quaternion and tag members take their own
    // defaults.
    EventUpdateCreateActorData() = default;
    EventUpdateCreateActorData(uint16_t actorId, const Geometry::Vector3& position,
                               const Geometry::Quaternion& orientation,
                               const Geometry::Vector3& scale,
                               const GameLogicView::ObjectStateTags& tags, uint8_t team,
                               const Geometry::Vector3& halfExtents, const char* typeName,
                               uint32_t typeId)
        : actorId(actorId),
          position(position),
          orientation(orientation),
          scale(scale),
          tags(tags),
          team(team),
          typeName(typeName),
          typeId(typeId),
          halfExtents(halfExtents) {}

    // Actor ids are 16 bits here and in every record of this file, so they range over 0 to 65535.
    uint16_t actorId = 0;
    Geometry::Vector3 position;
    Geometry::Quaternion orientation;
    Geometry::Vector3 scale;
    GameLogicView::ObjectStateTags tags;
    uint8_t team = 0;  // 0, 1, or 255 for a neutral block
    // For local listeners only; never sent, so a received record holds null
    // here and receivers compare type ids.
    const char* typeName = nullptr;
    uint32_t typeId = 0;
    Geometry::Vector3 halfExtents;

    // Templated on the record so one field list serves both const and mutable records. The codec
    // is called once per field in this order, which differs from the declaration order: typeId
    // comes second and orientation before position. typeName is left out.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.typeId);
        c(r.orientation);
        c(r.position);
        c(r.scale);
        c(r.tags);
        c(r.team);
        c(r.halfExtents);
    }
};

struct EventUpdateDeleteActorData : EventSystem::IEventData {
    EventUpdateDeleteActorData() = default;
    explicit EventUpdateDeleteActorData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

// Carries one actor's position and orientation.
struct EventUpdateActorMoveData : EventSystem::IEventData {
    EventUpdateActorMoveData() = default;
    EventUpdateActorMoveData(uint16_t actorId, const Geometry::Vector3& position,
                             const Geometry::Quaternion& orientation)
        : actorId(actorId), position(position), orientation(orientation) {}

    uint16_t actorId = 0;
    Geometry::Vector3 position;
    Geometry::Quaternion orientation;

    // Unlike the create record, position precedes orientation here.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.position);
        c(r.orientation);
    }
};

struct EventUpdateJumpData : EventSystem::IEventData {
    EventUpdateJumpData() = default;
    explicit EventUpdateJumpData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

struct EventUpdateActorDeathData : EventSystem::IEventData {
    EventUpdateActorDeathData() = default;
    EventUpdateActorDeathData(uint16_t deadId, uint16_t killerId,
                              const Geometry::Vector3& direction, const Geometry::Vector3& point)
        : deadId(deadId), killerId(killerId), direction(direction), point(point) {}

    // The killed actor first, then the killer; direction and point follow as two vectors.
    uint16_t deadId = 0;
    uint16_t killerId = 0;
    Geometry::Vector3 direction;
    Geometry::Vector3 point;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.deadId);
        c(r.killerId);
        c(r.direction);
        c(r.point);
    }
};

struct EventUpdateActorSpawnData : EventSystem::IEventData {
    EventUpdateActorSpawnData() = default;
    EventUpdateActorSpawnData(uint16_t actorId, uint8_t team, const Geometry::Vector3& position,
                              const Geometry::Quaternion& orientation, uint16_t firstBlockId,
                              uint16_t lastBlockId)
        : actorId(actorId),
          team(team),
          position(position),
          orientation(orientation),
          firstBlockId(firstBlockId),
          lastBlockId(lastBlockId) {}

    // The team is one byte, visited right after the id and before the pose.
    uint16_t actorId = 0;
    uint8_t team = 0;
    Geometry::Vector3 position;
    Geometry::Quaternion orientation;
    // The pouch blocks made at this spawn, first and last id; 0 when none.
    uint16_t firstBlockId = 0;
    uint16_t lastBlockId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.team);
        c(r.position);
        c(r.orientation);
        // The block id range goes last, after the orientation.
        c(r.firstBlockId);
        c(r.lastBlockId);
    }
};

// Tells which bot joined or left the squad of which followed player.
struct EventUpdateBotFollowPlayerData : EventSystem::IEventData {
    EventUpdateBotFollowPlayerData() = default;
    EventUpdateBotFollowPlayerData(uint16_t followedId, uint16_t botId, uint8_t follows)
        : followedId(followedId), botId(botId), follows(follows) {}

    uint16_t followedId = 0;
    uint16_t botId = 0;
    uint8_t follows = 0;  // 1 joined the squad, 0 left it

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.followedId);
        c(r.botId);
        c(r.follows);
    }
};

struct EventCommandCreateSpeechBubbleData : EventSystem::IEventData {
    EventCommandCreateSpeechBubbleData() = default;
    EventCommandCreateSpeechBubbleData(uint16_t actorId, const std::string& text, uint8_t tutorial,
                                       uint32_t displayTimeMs, uint8_t icon)
        : actorId(actorId),
          text(text),
          tutorial(tutorial),
          displayTimeMs(displayTimeMs),
          icon(icon) {}

    // The only record in this file with a variable-length field, the text.
    uint16_t actorId = 0;
    std::string text;
    uint8_t tutorial = 0;  // 1 for the tutorial's instructions
    // A duration in milliseconds held in 32 bits.
    uint32_t displayTimeMs = 0;
    uint8_t icon = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.text);
        c(r.tutorial);
        c(r.displayTimeMs);
        c(r.icon);
    }
};

// ---- events ----------------------------------------------------------------

class EventUpdateCreateActor
    : public CatalogueEvent<EventUpdateCreateActor, EventUpdateCreateActorData, true> {
public:
    static constexpr char kName[] = "LtVEventUpdateCreateActor";
    EventUpdateCreateActor() = default;
    // The arguments go straight into the record in declaration order. Only the typeName pointer is
    // stored, so its text must outlive every copy of the event.
    EventUpdateCreateActor(uint16_t actorId, const Geometry::Vector3& position,
                           const Geometry::Quaternion& orientation, const Geometry::Vector3& scale,
                           const GameLogicView::ObjectStateTags& tags, uint8_t team,
                           Geometry::Vector3 halfExtents, const char* typeName, uint32_t typeId)
        : CatalogueEvent(std::make_shared<DataType>(actorId, position, orientation, scale, tags,
                                                    team, halfExtents, typeName, typeId)) {}
};

class EventUpdateDeleteActor
    : public CatalogueEvent<EventUpdateDeleteActor, EventUpdateDeleteActorData, true> {
public:
    static constexpr char kName[] = "LtVEventUpdateDeleteActor";
    EventUpdateDeleteActor() = default;
    // Carries only the id of the actor to remove.
    explicit EventUpdateDeleteActor(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

// Copies share one record, like every event.
class EventUpdateActorMove
    : public CatalogueEvent<EventUpdateActorMove, EventUpdateActorMoveData, false> {
public:
    static constexpr char kName[] = "LtVUpdateActorMove";
    EventUpdateActorMove() = default;
    // Builds the move record that the forced actor update can embed for a single connection.
    EventUpdateActorMove(uint16_t actorId, const Geometry::Vector3& position,
                         const Geometry::Quaternion& orientation)
        : CatalogueEvent(std::make_shared<DataType>(actorId, position, orientation)) {}
};

// Has no Fields list; ActorEvents.cpp writes and reads it by hand, so a new field must be added
// there too.
struct EventForcedActorUpdateData : EventSystem::IEventData {
    EventForcedActorUpdateData() = default;
    // Stores a copy of the given move event together with the connection it is meant for.
    EventForcedActorUpdateData(const EventUpdateActorMove& move, uint8_t targetClientId)
        : move(move), targetClientId(targetClientId) {}

    // A move prototype: its own record holds the move.
    EventUpdateActorMove move;
    // The target connection id is one byte, so 0 to 255.
    uint8_t targetClientId = 0;
};

// A move meant for one connection only. Nothing builds it but the wire, so it
// has only the prototype constructor.
class EventForcedActorUpdate : public EventSystem::IEvent {
public:
    using DataType = EventForcedActorUpdateData;
    // StaticType builds the event type from this string.
    static constexpr char kName[] = "LtVForcedActorUpdate";

    // Built on first call from kName and returned as the same object on every later call.
    static const EventSystem::EventType& StaticType();

    EventForcedActorUpdate();

    // The embedded move's payload, then the client id.
    EventSystem::WriteBuffer& Serialise(EventSystem::WriteBuffer& out) const override;
    // Reads the move through the embedded prototype, which keeps it.
    EventSystem::IEventPtr Deserialise(EventSystem::ReadBuffer& in) override;
    // Always reliable, whatever record the event holds.
    bool IsReliable() const override { return true; }

    // May be null, as for a fresh prototype; Serialise falls back to a default record then.
    const DataType* GetRecord() const { return GetDataAs<DataType>(); }
};

class EventUpdateJump : public CatalogueEvent<EventUpdateJump, EventUpdateJumpData, false> {
public:
    static constexpr char kName[] = "LtVUpdateJump";
    EventUpdateJump() = default;
    explicit EventUpdateJump(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

class EventUpdateActorDeath
    : public CatalogueEvent<EventUpdateActorDeath, EventUpdateActorDeathData, true> {
public:
    static constexpr char kName[] = "LtVUpdateActorDeath";
    EventUpdateActorDeath() = default;
    EventUpdateActorDeath(uint16_t deadId, uint16_t killerId, const Geometry::Vector3& direction,
                          const Geometry::Vector3& point)
        : CatalogueEvent(std::make_shared<DataType>(deadId, killerId, direction, point)) {}
};

class EventUpdateActorSpawn
    : public CatalogueEvent<EventUpdateActorSpawn, EventUpdateActorSpawnData, true> {
public:
    static constexpr char kName[] = "LtVUpdateActorSpawn";
    EventUpdateActorSpawn() = default;
    // Takes the block ids before the pose, but the record stores and visits them after it, so keep
    // the two orders apart when editing either.
    EventUpdateActorSpawn(uint16_t actorId, uint8_t team, uint16_t firstBlockId,
                          uint16_t lastBlockId, const Geometry::Vector3& position,
                          const Geometry::Quaternion& orientation)
        : CatalogueEvent(std::make_shared<DataType>(actorId, team, position, orientation,
                                                    firstBlockId, lastBlockId)) {}
};

class EventUpdateBotFollowPlayer
    : public CatalogueEvent<EventUpdateBotFollowPlayer, EventUpdateBotFollowPlayerData, true> {
public:
    // The name is kept exactly as written because it is what the event catalogue is given for this
    // type.
    static constexpr char kName[] = "LtVBotFollowPlyaer";
    EventUpdateBotFollowPlayer() = default;
    EventUpdateBotFollowPlayer(uint16_t followedId, uint16_t botId, uint8_t follows)
        : CatalogueEvent(std::make_shared<DataType>(followedId, botId, follows)) {}
};

class EventCommandCreateSpeechBubble
    : public CatalogueEvent<EventCommandCreateSpeechBubble, EventCommandCreateSpeechBubbleData,
                            false> {
public:
    static constexpr char kName[] = "LtVCreateSpeechBubble";
    EventCommandCreateSpeechBubble() = default;
    // The text is copied into the record's own string, so the caller's string need not outlive the
    // event.
    EventCommandCreateSpeechBubble(uint16_t actorId, const std::string& text, uint8_t tutorial,
                                   uint32_t displayTimeMs, uint8_t icon)
        : CatalogueEvent(std::make_shared<DataType>(actorId, text, tutorial, displayTimeMs, icon)) {
    }
};

}  // namespace EventTypes
