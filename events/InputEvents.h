#pragma once
// Raw input from the input layer to the human view and its screens. These
// never leave the machine.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "events/CatalogueEvent.h"
#include "util/GeometryVector.h"

namespace Input {

// ---- records ---------------------------------------------------------------

// The three button events share this layout: the bound action's name, then a
// u16 that the input layer always sets to 0.
struct EventIsPressedData : EventSystem::IEventData {
    EventIsPressedData() = default;
    EventIsPressedData(const std::string& action, uint16_t reserved)
        : action(action), reserved(reserved) {}

    std::string action;  // "THROW", "JUMP", "LEFTCLICK", ...
    uint16_t reserved = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.action);
        c(r.reserved);
    }
};

struct EventIsHeldData : EventIsPressedData {
    using EventIsPressedData::EventIsPressedData;
};

struct EventIsReleasedData : EventIsPressedData {
    using EventIsPressedData::EventIsPressedData;
};

struct EventMouseMoveData : EventSystem::IEventData {
    EventMouseMoveData() = default;
    EventMouseMoveData(int32_t x, int32_t y, int32_t wheel, uint16_t reserved)
        : x(x), y(y), wheel(wheel), reserved(reserved) {}

    // The mouse's axis values of the last poll.
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    uint16_t reserved = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.x);
        c(r.y);
        c(r.wheel);
        c(r.reserved);
    }
};

struct EventAsciiKeyData : EventSystem::IEventData {
    EventAsciiKeyData() = default;
    explicit EventAsciiKeyData(char character) : character(character) {}

    char character = 0;  // under the current keyboard layout

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.character);
    }
};

struct EventMoveDirData : EventSystem::IEventData {
    EventMoveDirData() = default;
    explicit EventMoveDirData(const Geometry::Vector3& direction) : direction(direction) {}

    Geometry::Vector3 direction;  // from the held movement bindings

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.direction);
    }
};

// ---- events ----------------------------------------------------------------

class EventIsPressed
    : public EventTypes::CatalogueEvent<EventIsPressed, EventIsPressedData, false> {
public:
    static constexpr char kName[] = "ItvIsPressed";
    EventIsPressed() = default;
    explicit EventIsPressed(const std::string& action)
        : CatalogueEvent(std::make_shared<DataType>(action, 0)) {}
};

class EventIsHeld : public EventTypes::CatalogueEvent<EventIsHeld, EventIsHeldData, false> {
public:
    static constexpr char kName[] = "ItvIsHeld";
    EventIsHeld() = default;
    explicit EventIsHeld(const std::string& action)
        : CatalogueEvent(std::make_shared<DataType>(action, 0)) {}
};

class EventIsReleased
    : public EventTypes::CatalogueEvent<EventIsReleased, EventIsReleasedData, false> {
public:
    static constexpr char kName[] = "ItvIsReleased";
    EventIsReleased() = default;
    explicit EventIsReleased(const std::string& action)
        : CatalogueEvent(std::make_shared<DataType>(action, 0)) {}
};

class EventMouseMove
    : public EventTypes::CatalogueEvent<EventMouseMove, EventMouseMoveData, false> {
public:
    static constexpr char kName[] = "ItvMouseMove";
    EventMouseMove() = default;
    EventMouseMove(int32_t x, int32_t y, int32_t wheel)
        : CatalogueEvent(std::make_shared<DataType>(x, y, wheel, 0)) {}
};

class EventAsciiKey : public EventTypes::CatalogueEvent<EventAsciiKey, EventAsciiKeyData, false> {
public:
    static constexpr char kName[] = "ItvAsciiKey";
    EventAsciiKey() = default;
    explicit EventAsciiKey(char character)
        : CatalogueEvent(std::make_shared<DataType>(character)) {}
};

class EventMoveDir : public EventTypes::CatalogueEvent<EventMoveDir, EventMoveDirData, false> {
public:
    static constexpr char kName[] = "ItvMoveDir";
    EventMoveDir() = default;
    explicit EventMoveDir(Geometry::Vector3 direction)
        : CatalogueEvent(std::make_shared<DataType>(direction)) {}

    // "(x,y,z)" in the stream's own number format.
    virtual void WriteText(std::ostream& out) const;
    // Reads a direction as INI vectors are read ("1 2 3", "(1, 2, 3)",
    // "<1,2,3>", ...) into a new record that replaces this event's record. A
    // text that does not parse fails the stream and keeps the old record.
    virtual void ReadText(std::istream& in);
};

}  // namespace Input
