#pragma once
// Small event classes for the event-system tests, built the way every event of
// the game is built: a function-local static type and a data record.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "events/IEvent.h"
#include "events/ReadBuffer.h"
#include "events/WriteBuffer.h"

namespace EventSystemTests {

struct SampleData : EventSystem::IEventData {
    SampleData() = default;
    SampleData(uint16_t actorId, float speed, std::string text)
        : actorId(actorId), speed(speed), text(std::move(text)) {}
    uint16_t actorId = 0;
    float speed = 0.0f;
    std::string text;
};

// An event of a kind named at construction; the tests make kinds per test so
// that they stay apart in the one event manager.
class SampleEvent : public EventSystem::IEvent {
public:
    explicit SampleEvent(const EventSystem::EventType& type, EventSystem::IEventDataPtr data = {})
        : IEvent(type, std::move(data)) {}
    SampleEvent(const EventSystem::EventType& type, uint16_t actorId, float speed,
                const std::string& text)
        : IEvent(type, std::make_shared<SampleData>(actorId, speed, text)) {}

    EventSystem::WriteBuffer& Serialise(EventSystem::WriteBuffer& out) const override {
        const auto* record = GetDataAs<SampleData>();
        return out.Write(record->actorId).Write(record->speed).WriteString(record->text);
    }

    EventSystem::IEventPtr Deserialise(EventSystem::ReadBuffer& in) override {
        auto record = std::make_shared<SampleData>();
        SetData(record);
        in.Read(record->actorId).Read(record->speed).ReadString(record->text);
        return std::make_shared<SampleEvent>(*this);
    }
};

inline const EventSystem::EventType& SampleKindType() {
    static const EventSystem::EventType type("SampleKind");
    return type;
}

}  // namespace EventSystemTests
