/*
 * Declares the block and bomb updates in the same record-plus-event pattern as the actor updates.
 * Each record names its fields to a codec through Fields, and each event class wraps one new
 * shared record. The held-blocks update carries a fixed array of ids for the hand and pouch. The
 * place-block update has only its prototype constructor.
 */
#pragma once
// Logic-to-view updates about blocks and bombs: picked up, thrown, held,
// freed, fading, detached from a wall, placed, exploded.
#include <array>
#include <cstdint>

#include "events/CatalogueEvent.h"
#include "util/GeometryVector.h"

namespace EventTypes {

// Entry 0 the block in hand, entries 1 to 16 the pouch.
inline constexpr std::size_t kHeldBlockEntries = 17;
using HeldBlockIds = std::array<uint16_t, kHeldBlockEntries>;

// ---- records ---------------------------------------------------------------

struct EventUpdatePickUpBlockData : EventSystem::IEventData {
    EventUpdatePickUpBlockData() = default;
    // Stores the team third, while the event's constructor takes it last.
    EventUpdatePickUpBlockData(uint16_t playerId, uint16_t pickedId, uint8_t playerTeam,
                               const Geometry::Vector3& playerPosition,
                               const Geometry::Vector3& blockExtents,
                               const Geometry::Vector3& blockPosition)
        : playerId(playerId),
          pickedId(pickedId),
          playerTeam(playerTeam),
          playerPosition(playerPosition),
          blockExtents(blockExtents),
          blockPosition(blockPosition) {}

    uint16_t playerId = 0;
    uint16_t pickedId = 0;  // a block, or a flag the player takes
    uint8_t playerTeam = 0;
    Geometry::Vector3 playerPosition;
    Geometry::Vector3 blockExtents;
    Geometry::Vector3 blockPosition;

    // The team byte sits between the two ids and the three vectors.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.playerId);
        c(r.pickedId);
        c(r.playerTeam);
        c(r.playerPosition);
        c(r.blockExtents);
        c(r.blockPosition);
    }
};

struct EventUpdateThrowBlockData : EventSystem::IEventData {
    EventUpdateThrowBlockData() = default;
    // Both vectors come first here, while the event's constructor takes the three ids first.
    EventUpdateThrowBlockData(const Geometry::Vector3& throwerPosition,
                              const Geometry::Vector3& direction, uint16_t throwerId,
                              uint16_t thrownBlockId, uint16_t handBlockId)
        : throwerPosition(throwerPosition),
          direction(direction),
          throwerId(throwerId),
          thrownBlockId(thrownBlockId),
          handBlockId(handBlockId) {}

    Geometry::Vector3 throwerPosition;
    Geometry::Vector3 direction;
    uint16_t throwerId = 0;
    uint16_t thrownBlockId = 0;
    uint16_t handBlockId = 0;  // the block now in the hand, 0xFFFF for none

    // The codec sees the two vectors, then the thrower, thrown and hand ids.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.throwerPosition);
        c(r.direction);
        c(r.throwerId);
        c(r.thrownBlockId);
        c(r.handBlockId);
    }
};

struct EventUpdateHeldBlocksData : EventSystem::IEventData {
    EventUpdateHeldBlocksData() = default;
    EventUpdateHeldBlocksData(uint16_t playerId, const HeldBlockIds& blockIds)
        : playerId(playerId), blockIds(blockIds) {}

    // The player whose hand and pouch the array describes.
    uint16_t playerId = 0;
    // The braces zero all 17 entries; empty slots read 0xFFFF only where the constructor's array
    // holds that value.
    HeldBlockIds blockIds{};  // 0xFFFF where there is no block

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.playerId);
        // The array goes to the codec as one field, with no separate count.
        c(r.blockIds);
    }
};

// Carries the id of the block that is free again.
struct EventUpdateBlockActiveData : EventSystem::IEventData {
    EventUpdateBlockActiveData() = default;
    explicit EventUpdateBlockActiveData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

// Carries the id of the block that starts to fade.
struct EventUpdateBlockFadeData : EventSystem::IEventData {
    EventUpdateBlockFadeData() = default;
    explicit EventUpdateBlockFadeData(uint16_t actorId) : actorId(actorId) {}

    uint16_t actorId = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
    }
};

// Gives the detached block's position and half size as two vectors.
struct EventUpdateDetachBlockData : EventSystem::IEventData {
    EventUpdateDetachBlockData() = default;
    EventUpdateDetachBlockData(uint16_t actorId, const Geometry::Vector3& position,
                               const Geometry::Vector3& halfSize)
        : actorId(actorId), position(position), halfSize(halfSize) {}

    uint16_t actorId = 0;
    Geometry::Vector3 position;
    Geometry::Vector3 halfSize;  // axis-aligned

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorId);
        c(r.position);
        c(r.halfSize);
    }
};

// Records who placed which block, where, at what extents, and a one-byte flag.
struct EventUpdatePlaceBlockData : EventSystem::IEventData {
    EventUpdatePlaceBlockData() = default;
    EventUpdatePlaceBlockData(uint16_t placerId, uint16_t blockId,
                              const Geometry::Vector3& blockPosition,
                              const Geometry::Vector3& blockExtents, uint8_t flag)
        : placerId(placerId),
          blockId(blockId),
          blockPosition(blockPosition),
          blockExtents(blockExtents),
          flag(flag) {}

    uint16_t placerId = 0;
    uint16_t blockId = 0;
    Geometry::Vector3 blockPosition;
    Geometry::Vector3 blockExtents;
    uint8_t flag = 0;

    // The placer and block ids come before the two vectors, with the flag last.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.placerId);
        c(r.blockId);
        c(r.blockPosition);
        c(r.blockExtents);
        c(r.flag);
    }
};

// Gives the blast position, the thrower and its team, and the bomb id.
struct EventUpdateExplosionData : EventSystem::IEventData {
    EventUpdateExplosionData() = default;
    EventUpdateExplosionData(const Geometry::Vector3& position, uint16_t throwerId,
                             uint8_t throwerTeam, uint16_t bombId)
        : position(position), throwerId(throwerId), throwerTeam(throwerTeam), bombId(bombId) {}

    Geometry::Vector3 position;
    uint16_t throwerId = 0;
    uint8_t throwerTeam = 0;
    uint16_t bombId = 0;

    // The position is visited first, then the thrower, its team and the bomb.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.position);
        c(r.throwerId);
        c(r.throwerTeam);
        c(r.bombId);
    }
};

// ---- events ----------------------------------------------------------------

class EventUpdatePickUpBlock
    : public CatalogueEvent<EventUpdatePickUpBlock, EventUpdatePickUpBlockData, true> {
public:
    static constexpr char kName[] = "LtVUpdatePickUpBlock";
    EventUpdatePickUpBlock() = default;
    // The team is taken last but stored and visited third, right after the two ids.
    EventUpdatePickUpBlock(uint16_t playerId, uint16_t pickedId,
                           const Geometry::Vector3& playerPosition,
                           const Geometry::Vector3& blockExtents,
                           const Geometry::Vector3& blockPosition, uint8_t playerTeam)
        : CatalogueEvent(std::make_shared<DataType>(playerId, pickedId, playerTeam, playerPosition,
                                                    blockExtents, blockPosition)) {}
};

class EventUpdateThrowBlock
    : public CatalogueEvent<EventUpdateThrowBlock, EventUpdateThrowBlockData, true> {
public:
    static constexpr char kName[] = "LtoVUpdateThrowBlock";
    EventUpdateThrowBlock() = default;
    // The ids are taken first, but the record stores the thrower's position and the direction
    // ahead of them.
    EventUpdateThrowBlock(uint16_t throwerId, uint16_t thrownBlockId, uint16_t handBlockId,
                          const Geometry::Vector3& throwerPosition,
                          const Geometry::Vector3& direction)
        : CatalogueEvent(std::make_shared<DataType>(throwerPosition, direction, throwerId,
                                                    thrownBlockId, handBlockId)) {}
};

class EventUpdateHeldBlocks
    : public CatalogueEvent<EventUpdateHeldBlocks, EventUpdateHeldBlocksData, true> {
public:
    static constexpr char kName[] = "LtVHeldBlocks";
    EventUpdateHeldBlocks() = default;
    // The whole array is copied into the new record.
    EventUpdateHeldBlocks(uint16_t playerId, const HeldBlockIds& blockIds)
        : CatalogueEvent(std::make_shared<DataType>(playerId, blockIds)) {}
};

// A block that became free again.
class EventUpdateBlockActive
    : public CatalogueEvent<EventUpdateBlockActive, EventUpdateBlockActiveData, true> {
public:
    static constexpr char kName[] = "LtVBlockInactive";
    EventUpdateBlockActive() = default;
    explicit EventUpdateBlockActive(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

class EventUpdateBlockFade
    : public CatalogueEvent<EventUpdateBlockFade, EventUpdateBlockFadeData, true> {
public:
    static constexpr char kName[] = "LtVBlockFade";
    EventUpdateBlockFade() = default;
    // Wraps a record holding only the fading block's id.
    explicit EventUpdateBlockFade(uint16_t actorId)
        : CatalogueEvent(std::make_shared<DataType>(actorId)) {}
};

class EventUpdateDetachBlock
    : public CatalogueEvent<EventUpdateDetachBlock, EventUpdateDetachBlockData, false> {
public:
    static constexpr char kName[] = "LtVUpdateDetachBlock";
    EventUpdateDetachBlock() = default;
    // The vectors are taken by value and copied again into the record.
    EventUpdateDetachBlock(uint16_t actorId, Geometry::Vector3 position, Geometry::Vector3 halfSize)
        : CatalogueEvent(std::make_shared<DataType>(actorId, position, halfSize)) {}
};

// Nothing raises it locally; it is only rebuilt from the wire.
class EventUpdatePlaceBlock
    : public CatalogueEvent<EventUpdatePlaceBlock, EventUpdatePlaceBlockData, false> {
public:
    static constexpr char kName[] = "LtVUpdatePlaceBlock";
    // With no full constructor, only Deserialise can fill its record.
    EventUpdatePlaceBlock() = default;
};

class EventUpdateExplosion
    : public CatalogueEvent<EventUpdateExplosion, EventUpdateExplosionData, false> {
public:
    static constexpr char kName[] = "VtLUpdateExplosion";
    EventUpdateExplosion() = default;
    // The position is taken last but stored and visited first.
    EventUpdateExplosion(uint16_t throwerId, uint8_t throwerTeam, uint16_t bombId,
                         const Geometry::Vector3& position)
        : CatalogueEvent(std::make_shared<DataType>(position, throwerId, throwerTeam, bombId)) {}
};

}  // namespace EventTypes
