/*
 * Declares the human view's request events and the records of those that carry data. Events with
 * no data derive from PayloadlessEvent, which takes no record class. The rest derive from
 * CatalogueEvent with a record whose Fields list sets both the write order and the read order
 * through the payload Writer and Reader. Of the whole set, only the power suspend-resume event
 * passes true as its last template argument.
 */
#pragma once
// Requests inside the human view: open and close screens and menus, resume
// play, play a named effect, show a cue, react to the power state. They never
// leave the machine.
#include <cstdint>
#include <string>

#include "events/CatalogueEvent.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace EventTypes {

// ---- records ---------------------------------------------------------------

struct EventCreateWinScreenData : EventSystem::IEventData {
    EventCreateWinScreenData() = default;
    explicit EventCreateWinScreenData(uint8_t team) : team(team) {}

    uint8_t team = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.team);
    }
};

struct EventScreenOpenData : EventSystem::IEventData {
    EventScreenOpenData() = default;
    explicit EventScreenOpenData(uint32_t screen) : screen(screen) {}

    // Four bytes on the wire, unlike the one-byte team fields elsewhere in this file.
    uint32_t screen = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.screen);
    }
};

struct EventCreateEffectData : EventSystem::IEventData {
    // No voice key of its own: a one-voice effect is keyed by its position's x.
    static constexpr uint32_t kNoVoiceKey = 0xFFFFFFFFu;

    EventCreateEffectData() = default;
    EventCreateEffectData(const std::string& name, const Geometry::Vector3& position,
                          const Geometry::Vector3& direction,
                          const Geometry::Quaternion& orientation, uint8_t noCull,
                          uint32_t voiceKey = kNoVoiceKey)
        : name(name),
          position(position),
          direction(direction),
          orientation(orientation),
          noCull(noCull),
          voiceKey(voiceKey) {}

    std::string name;  // an entry of the effect table
    Geometry::Vector3 position;
    Geometry::Vector3 direction;
    // Goes out w first and is read back in that order, as 16 bytes.
    Geometry::Quaternion orientation;
    uint8_t noCull = 0;
    // Which earlier sound of a one-voice effect the new one stops (the
    // announcers use the flag's actor id); it is never a place.
    uint32_t voiceKey = kNoVoiceKey;

    // For the name "Boom" the payload is 2 + 4 for the name, 12 for position, 12 for direction, 16
    // for orientation, 1 for noCull and 4 for voiceKey: 51 bytes.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.name);
        c(r.position);
        c(r.direction);
        c(r.orientation);
        c(r.noCull);
        // Last on the wire. A payload that stops before it leaves 0 here, not kNoVoiceKey, because
        // the reader zero-fills; the buffer's underflow flag is then set.
        c(r.voiceKey);
    }
};

struct EventCreateCueData : EventSystem::IEventData {
    EventCreateCueData() = default;
    EventCreateCueData(const std::string& name, uint32_t subjectId, uint8_t team)
        : name(name), subjectId(subjectId), team(team) {}

    std::string name;
    uint32_t subjectId = 0;
    uint8_t team = 0;  // picks which of the two per-team text tables speaks

    // Name first, then the 32-bit subject id and the team byte, so "Flag" makes 2 + 4 + 4 + 1 = 11
    // bytes.
    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.name);
        c(r.subjectId);
        c(r.team);
    }
};

struct EventPowerSuspendResumeData : EventSystem::IEventData {
    EventPowerSuspendResumeData() = default;
    explicit EventPowerSuspendResumeData(uint8_t critical) : critical(critical) {}

    uint8_t critical = 0;  // 1 after a critical suspension

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.critical);
    }
};

// ---- events ----------------------------------------------------------------

class EventCreateMainMenu : public PayloadlessEvent<EventCreateMainMenu, false> {
public:
    // PayloadlessEvent is given only the event class and the flag, with no record class, so these
    // menu requests have no fields of their own.
    static constexpr char kName[] = "VtVSpawnMainMenu";
    EventCreateMainMenu() = default;
};

class EventCreateInGameMenu : public PayloadlessEvent<EventCreateInGameMenu, false> {
public:
    static constexpr char kName[] = "VtVSpawnInGameMenu";
    EventCreateInGameMenu() = default;
};

class EventCreateStartGameMenu : public PayloadlessEvent<EventCreateStartGameMenu, false> {
public:
    static constexpr char kName[] = "VtVSpawnStartGameMenu";
    EventCreateStartGameMenu() = default;
};

class EventCreateJoinGameMenu : public PayloadlessEvent<EventCreateJoinGameMenu, false> {
public:
    static constexpr char kName[] = "VtVSpawnJoinGameMenu";
    EventCreateJoinGameMenu() = default;
};

class EventCreateOptionsMenu : public PayloadlessEvent<EventCreateOptionsMenu, false> {
public:
    static constexpr char kName[] = "VtVSpawnOptionsMenu";
    EventCreateOptionsMenu() = default;
};

class EventCreateCreditsMenu : public PayloadlessEvent<EventCreateCreditsMenu, false> {
public:
    static constexpr char kName[] = "VtVSpawnCreditsMenu";
    EventCreateCreditsMenu() = default;
};

class EventCreateWinScreen
    : public CatalogueEvent<EventCreateWinScreen, EventCreateWinScreenData, false> {
public:
    static constexpr char kName[] = "VtVSpawnWinScreen";
    EventCreateWinScreen() = default;
    explicit EventCreateWinScreen(uint8_t team)
        : CatalogueEvent(std::make_shared<DataType>(team)) {}
};

// Names no screen, unlike EventScreenOpen, which carries the screen number.
class EventScreenClose : public PayloadlessEvent<EventScreenClose, false> {
public:
    static constexpr char kName[] = "VtVCloseScreen";
    EventScreenClose() = default;
};

class EventScreenOpen : public CatalogueEvent<EventScreenOpen, EventScreenOpenData, false> {
public:
    static constexpr char kName[] = "VtVOpenScreen";
    EventScreenOpen() = default;
    explicit EventScreenOpen(uint32_t screen)
        : CatalogueEvent(std::make_shared<DataType>(screen)) {}
};

class EventJoinSelectedGame : public PayloadlessEvent<EventJoinSelectedGame, false> {
public:
    static constexpr char kName[] = "VtVJoinSelectedGame";
    EventJoinSelectedGame() = default;
};

class EventUpdateKeepPlaying : public PayloadlessEvent<EventUpdateKeepPlaying, false> {
public:
    static constexpr char kName[] = "VtVPlayerDoesntWantToStopPlayingEvenThoughTheyPaused";
    EventUpdateKeepPlaying() = default;
};

// Always carries the identity orientation, whatever the sender has in mind.
class EventCreateEffect : public CatalogueEvent<EventCreateEffect, EventCreateEffectData, false> {
public:
    static constexpr char kName[] = "VtVCreateEffect";
    EventCreateEffect() = default;
    // Leaving voiceKey out passes kNoVoiceKey into the record, the same default the record itself
    // uses.
    EventCreateEffect(const std::string& name, const Geometry::Vector3& position,
                      const Geometry::Vector3& direction, uint8_t noCull,
                      uint32_t voiceKey = DataType::kNoVoiceKey)
        : CatalogueEvent(std::make_shared<DataType>(
              name, position, direction, Geometry::IdentityQuaternion, noCull, voiceKey)) {}
};

class EventCreateCue : public CatalogueEvent<EventCreateCue, EventCreateCueData, false> {
public:
    static constexpr char kName[] = "VtVCreateCue";
    EventCreateCue() = default;
    // The arguments come in the same order as the record's wire fields.
    EventCreateCue(const std::string& name, uint32_t subjectId, uint8_t team)
        : CatalogueEvent(std::make_shared<DataType>(name, subjectId, team)) {}
};

// Payloadless like the menu requests; of the power events, only the resume event carries data.
class EventPowerSuspend : public PayloadlessEvent<EventPowerSuspend, false> {
public:
    static constexpr char kName[] = "VtVEventPowerSuspend";
    EventPowerSuspend() = default;
};

class EventPowerUpdate : public PayloadlessEvent<EventPowerUpdate, false> {
public:
    static constexpr char kName[] = "VtVEventPowerUpdate";
    EventPowerUpdate() = default;
};

// The only event in this file whose last template argument is true.
class EventPowerSuspendResume
    : public CatalogueEvent<EventPowerSuspendResume, EventPowerSuspendResumeData, true> {
public:
    static constexpr char kName[] = "VtVEventPowerSuspendResume";
    EventPowerSuspendResume() = default;
    explicit EventPowerSuspendResume(uint8_t critical)
        : CatalogueEvent(std::make_shared<DataType>(critical)) {}
};

}  // namespace EventTypes
