/*
 * Each update is a record of plain fields plus an event class built on CatalogueEvent, or on
 * PayloadlessEvent when there are no fields, with kName as its name. A record's Fields template
 * hands its members to a codec one at a time; the order of those calls, not the order of
 * declaration, is the order in which they travel. The value constructors pass their arguments
 * straight to the record's constructor in the same order. The last template argument is false for
 * three classes, which, like LevelFailed, are left out of the travelling catalogue.
 */
#pragma once
// Logic-to-view updates about the flags and the course of a game: grabbed,
// dropped, captured, recovered, flag status for a joining client, victory,
// game over, start, join confirmation, view set-up and capture points.
#include <cstdint>
#include <string>

#include "events/CatalogueEvent.h"
#include "util/GeometryVector.h"

namespace EventTypes {

// "LtVFlagStatus" values.
inline constexpr uint32_t kFlagStatusAtRest = 0;  // at home or captured
inline constexpr uint32_t kFlagStatusCarried = 1;
inline constexpr uint32_t kFlagStatusDropped = 2;
// With flag id 0xFFFF: one flag captured by team 0 (3) or team 1 (4), as a
// joining client catches up on the score.
inline constexpr uint32_t kFlagStatusCapturedByTeam0 = 3;
// Statuses 3 and 4 mean something only with flag id 0xFFFF, and each event counts one capture, so
// a joining client that must learn team 1 has two captures receives two status-4 events.
inline constexpr uint32_t kFlagStatusCapturedByTeam1 = 4;

// ---- records ---------------------------------------------------------------

struct EventUpdateFlagGrabbedData : EventSystem::IEventData {
    EventUpdateFlagGrabbedData() = default;
    // Arguments follow the order of Fields, so a call reads in the same order as the payload.
    EventUpdateFlagGrabbedData(uint16_t playerId, uint16_t flagId, uint8_t playerTeam,
                               uint8_t flagTeam)
        : playerId(playerId), flagId(flagId), playerTeam(playerTeam), flagTeam(flagTeam) {}

    uint16_t playerId = 0;
    uint16_t flagId = 0;
    uint8_t playerTeam = 0;
    uint8_t flagTeam = 0;

    // Travels as player id, flag id, then the player's team and the flag's team.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.playerId);
        c(r.flagId);
        c(r.playerTeam);
        c(r.flagTeam);
    }
};

struct EventUpdateFlagDroppedData : EventSystem::IEventData {
    EventUpdateFlagDroppedData() = default;
    // Same fields and order as the grabbed record, so both payloads have the same shape.
    EventUpdateFlagDroppedData(uint16_t playerId, uint16_t flagId, uint8_t playerTeam,
                               uint8_t flagTeam)
        : playerId(playerId), flagId(flagId), playerTeam(playerTeam), flagTeam(flagTeam) {}

    // 0xFFFF and team 0xFF when a flag was pushed off its home without a carrier.
    uint16_t playerId = 0;
    uint16_t flagId = 0;
    uint8_t playerTeam = 0;
    uint8_t flagTeam = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.playerId);
        c(r.flagId);
        c(r.playerTeam);
        c(r.flagTeam);
    }
};

// The record keeps its fields in another order than they travel.
struct EventUpdateFlagCapturedData : EventSystem::IEventData {
    EventUpdateFlagCapturedData() = default;
    // Arguments come in wire order, with flagId fourth, though the member list declares it second;
    // the initialiser list itself runs in declaration order.
    EventUpdateFlagCapturedData(uint16_t playerId, uint8_t teamZeroFlag, uint8_t flagTeam,
                                uint16_t flagId, const Geometry::Vector3& capturePoint)
        : playerId(playerId),
          flagId(flagId),
          teamZeroFlag(teamZeroFlag),
          flagTeam(flagTeam),
          capturePoint(capturePoint) {}

    uint16_t playerId = 0;
    uint16_t flagId = 0;
    uint8_t teamZeroFlag = 0;  // 1 when the captured flag is team 0's
    uint8_t flagTeam = 0;
    Geometry::Vector3 capturePoint;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        // flagId goes after the two team bytes here, while it is the second member; changing the
        // order of these calls changes what the other side reads.
        c(r.playerId);
        c(r.teamZeroFlag);
        c(r.flagTeam);
        c(r.flagId);
        c(r.capturePoint);
    }
};

// The record keeps its fields in another order than they travel.
struct EventUpdateFlagRecoveredData : EventSystem::IEventData {
    EventUpdateFlagRecoveredData() = default;
    // flagId comes before flagTeam here, as on the wire, though flagTeam is the first member.
    EventUpdateFlagRecoveredData(uint16_t flagId, uint8_t flagTeam, uint16_t recovererId,
                                 const Geometry::Vector3& lyingPosition,
                                 const Geometry::Vector3& homePosition)
        : flagTeam(flagTeam),
          flagId(flagId),
          recovererId(recovererId),
          lyingPosition(lyingPosition),
          homePosition(homePosition) {}

    uint8_t flagTeam = 0;
    uint16_t flagId = 0;
    uint16_t recovererId = 0;  // 0xFFFF when the flag went home by itself
    Geometry::Vector3 lyingPosition;
    Geometry::Vector3 homePosition;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        // Wire order: flag id, flag team, recoverer, then the lying position before the home
        // position.
        c(r.flagId);
        c(r.flagTeam);
        c(r.recovererId);
        c(r.lyingPosition);
        c(r.homePosition);
    }
};

struct EventUpdateFlagStatusData : EventSystem::IEventData {
    EventUpdateFlagStatusData() = default;
    // status takes one of the kFlagStatus values; the field is 32 bits wide though those values
    // stop at 4.
    EventUpdateFlagStatusData(uint16_t flagId, uint32_t status) : flagId(flagId), status(status) {}

    uint16_t flagId = 0;
    // A default record reports the flag at rest.
    uint32_t status = kFlagStatusAtRest;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.flagId);
        c(r.status);
    }
};

struct EventUpdateTeamVictoryData : EventSystem::IEventData {
    EventUpdateTeamVictoryData() = default;
    explicit EventUpdateTeamVictoryData(uint8_t team) : team(team) {}

    uint8_t team = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        // The whole payload is this one team byte.
        c(r.team);
    }
};

struct EventUpdateGameOverData : EventSystem::IEventData {
    EventUpdateGameOverData() = default;
    // winningTeam goes first, then quit, in the constructor as on the wire.
    EventUpdateGameOverData(uint8_t winningTeam, uint8_t quit)
        : winningTeam(winningTeam), quit(quit) {}

    uint8_t winningTeam = 0;  // 0xFF for none
    uint8_t quit = 0;         // 1 when the game was quit rather than ended

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.winningTeam);
        c(r.quit);
    }
};

struct EventUpdateLevelFailedData : EventSystem::IEventData {
    EventUpdateLevelFailedData() = default;
    // The fault text is copied into the record; as a string field it is handed to the codec like
    // any other.
    explicit EventUpdateLevelFailedData(const std::string& fault) : fault(fault) {}

    std::string fault;  // what could not be read, naming the file

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.fault);
    }
};

struct EventUpdateGameIDsData : EventSystem::IEventData {
    EventUpdateGameIDsData() = default;
    EventUpdateGameIDsData(uint32_t gameId, uint16_t playerId, uint8_t team)
        : gameId(gameId), playerId(playerId), team(team) {}

    uint32_t gameId = 0;  // the logic always sends 0
    uint16_t playerId = 0;
    uint8_t team = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        // gameId travels first although the logic always sends 0, so it still takes its place in
        // every payload.
        c(r.gameId);
        c(r.playerId);
        c(r.team);
    }
};

struct EventUpdateInitializeGameViewData : EventSystem::IEventData {
    EventUpdateInitializeGameViewData() = default;
    explicit EventUpdateInitializeGameViewData(uint8_t noLocalPlayer)
        : noLocalPlayer(noLocalPlayer) {}

    uint8_t noLocalPlayer = 0;  // 1: a game of bots behind the menus

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.noLocalPlayer);
    }
};

struct EventUpdateCapPtCreatedData : EventSystem::IEventData {
    EventUpdateCapPtCreatedData() = default;
    // position comes first, then team, matching the order in Fields.
    EventUpdateCapPtCreatedData(const Geometry::Vector3& position, uint8_t team)
        : position(position), team(team) {}

    Geometry::Vector3 position;
    uint8_t team = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.position);
        c(r.team);
    }
};

// ---- events ----------------------------------------------------------------

class EventUpdateFlagGrabbed
    : public CatalogueEvent<EventUpdateFlagGrabbed, EventUpdateFlagGrabbedData, true> {
public:
    // As a static constexpr member, kName has one address in the whole program, which lets every
    // event of the class hand ValidateType the same pointer.
    static constexpr char kName[] = "LtVFlagGrabbed";
    EventUpdateFlagGrabbed() = default;
    // Each value constructor makes a new shared record, so events built this way never share their
    // data.
    EventUpdateFlagGrabbed(uint16_t playerId, uint16_t flagId, uint8_t playerTeam, uint8_t flagTeam)
        : CatalogueEvent(std::make_shared<DataType>(playerId, flagId, playerTeam, flagTeam)) {}
};

class EventUpdateFlagDropped
    : public CatalogueEvent<EventUpdateFlagDropped, EventUpdateFlagDroppedData, true> {
public:
    static constexpr char kName[] = "LtVFlagDropped";
    EventUpdateFlagDropped() = default;
    EventUpdateFlagDropped(uint16_t playerId, uint16_t flagId, uint8_t playerTeam, uint8_t flagTeam)
        : CatalogueEvent(std::make_shared<DataType>(playerId, flagId, playerTeam, flagTeam)) {}
};

class EventUpdateFlagCaptured
    : public CatalogueEvent<EventUpdateFlagCaptured, EventUpdateFlagCapturedData, true> {
public:
    static constexpr char kName[] = "LtVFlagCaptured";
    EventUpdateFlagCaptured() = default;
    // Arguments follow the record's constructor, which is in wire order, not in member order.
    EventUpdateFlagCaptured(uint16_t playerId, uint8_t teamZeroFlag, uint8_t flagTeam,
                            uint16_t flagId, const Geometry::Vector3& capturePoint)
        : CatalogueEvent(
              std::make_shared<DataType>(playerId, teamZeroFlag, flagTeam, flagId, capturePoint)) {}
};

class EventUpdateFlagRecovered
    : public CatalogueEvent<EventUpdateFlagRecovered, EventUpdateFlagRecoveredData, true> {
public:
    static constexpr char kName[] = "LtVFlagRecovered";
    EventUpdateFlagRecovered() = default;
    // flagId first, then flagTeam, as the record's constructor and the wire expect.
    EventUpdateFlagRecovered(uint16_t flagId, uint8_t flagTeam, uint16_t recovererId,
                             const Geometry::Vector3& lyingPosition,
                             const Geometry::Vector3& homePosition)
        : CatalogueEvent(std::make_shared<DataType>(flagId, flagTeam, recovererId, lyingPosition,
                                                    homePosition)) {}
};

class EventUpdateFlagStatus
    : public CatalogueEvent<EventUpdateFlagStatus, EventUpdateFlagStatusData, true> {
public:
    static constexpr char kName[] = "LtVFlagStatus";
    EventUpdateFlagStatus() = default;
    // status is passed through unchecked, so any 32-bit value can be sent.
    EventUpdateFlagStatus(uint16_t flagId, uint32_t status)
        : CatalogueEvent(std::make_shared<DataType>(flagId, status)) {}
};

class EventUpdateTeamVictory
    : public CatalogueEvent<EventUpdateTeamVictory, EventUpdateTeamVictoryData, true> {
public:
    static constexpr char kName[] = "LtVTeamVictory";
    EventUpdateTeamVictory() = default;
    // explicit keeps a bare team number from turning into this event by implicit conversion.
    explicit EventUpdateTeamVictory(uint8_t team)
        : CatalogueEvent(std::make_shared<DataType>(team)) {}
};

class EventUpdateGameOver
    : public CatalogueEvent<EventUpdateGameOver, EventUpdateGameOverData, true> {
public:
    static constexpr char kName[] = "LtVGameOver";
    EventUpdateGameOver() = default;
    EventUpdateGameOver(uint8_t winningTeam, uint8_t quit)
        : CatalogueEvent(std::make_shared<DataType>(winningTeam, quit)) {}
};

// No record at all: the event carries only its identity.
class EventUpdateStartGame : public PayloadlessEvent<EventUpdateStartGame, true> {
public:
    static constexpr char kName[] = "LtVStartGame";
    EventUpdateStartGame() = default;
};

// "LtVLevelFailed": the level of the game that just started could not be
// built; the world is empty. For this machine's views only, so it stands
// outside the catalogue of events that travel.
class EventUpdateLevelFailed
    : public CatalogueEvent<EventUpdateLevelFailed, EventUpdateLevelFailedData, false> {
public:
    static constexpr char kName[] = "LtVLevelFailed";
    EventUpdateLevelFailed() = default;
    // Copies the fault text into a new record.
    explicit EventUpdateLevelFailed(const std::string& fault)
        : CatalogueEvent(std::make_shared<DataType>(fault)) {}
};

// "LtVJoinConfirmed": a new player for the views.
class EventUpdateGameIDs : public CatalogueEvent<EventUpdateGameIDs, EventUpdateGameIDsData, true> {
public:
    // The name compared by ValidateType is this kName, not the class name.
    static constexpr char kName[] = "LtVJoinConfirmed";
    EventUpdateGameIDs() = default;
    EventUpdateGameIDs(uint32_t gameId, uint16_t playerId, uint8_t team)
        : CatalogueEvent(std::make_shared<DataType>(gameId, playerId, team)) {}
};

class EventUpdateInitializeGameView
    : public CatalogueEvent<EventUpdateInitializeGameView, EventUpdateInitializeGameViewData,
                            false> {
public:
    static constexpr char kName[] = "LtVInitializeGameView";
    // A view with the local player.
    EventUpdateInitializeGameView() : EventUpdateInitializeGameView(0) {}
    explicit EventUpdateInitializeGameView(uint8_t noLocalPlayer)
        : CatalogueEvent(std::make_shared<DataType>(noLocalPlayer)) {}
};

class EventUpdateCapPtCreated
    : public CatalogueEvent<EventUpdateCapPtCreated, EventUpdateCapPtCreatedData, false> {
public:
    // Declared with false, like LevelFailed, so it is left out of the travelling catalogue.
    static constexpr char kName[] = "LtVCapPtCreated";
    EventUpdateCapPtCreated() = default;
    EventUpdateCapPtCreated(const Geometry::Vector3& position, uint8_t team)
        : CatalogueEvent(std::make_shared<DataType>(position, team)) {}
};

}  // namespace EventTypes
