#pragma once
// The common build of every event class of the game. A class EventX derives
// from CatalogueEvent<EventX, EventXData, reliable> (or PayloadlessEvent when
// it carries nothing) and declares its name:
//
//     static constexpr char kName[] = "VtLActorMove";
//
// An event class adds no member of its own: it is the IEvent base {type,
// record}. Its EventType lives in one function-local static per class.
#include <cstdint>
#include <memory>

#include "events/IEvent.h"
#include "events/PayloadFields.h"
#include "events/ReadBuffer.h"
#include "events/WriteBuffer.h"

namespace EventTypes {

// The actor id that names no actor.
inline constexpr uint16_t kNoActor = 0xFFFF;

template <class Self, class Data, bool Reliable>
class CatalogueEvent : public EventSystem::IEvent {
public:
    using DataType = Data;

    // The one EventType of the class: the name is stored once and hashed once.
    static const EventSystem::EventType& StaticType() {
        static const EventSystem::EventType type(Self::kName);
        return type;
    }

    // Writes the record's fields in wire order. An event without a record (a
    // prototype) writes a record of defaults, so its payload keeps its size.
    EventSystem::WriteBuffer& Serialise(EventSystem::WriteBuffer& out) const override {
        Payload::Writer writer(out);
        if (const Data* record = GetDataAs<Data>()) {
            Data::Fields(*record, writer);
        } else {
            const Data defaults;
            Data::Fields(defaults, writer);
        }
        return out;
    }

    // Gives this prototype a fresh record, reads the payload into it and
    // returns a new event sharing it. A short payload gives null: the event
    // is dropped and the prototype keeps no half-read record.
    EventSystem::IEventPtr Deserialise(EventSystem::ReadBuffer& in) override {
        auto record = std::make_shared<Data>();
        SetData(record);
        Payload::Reader reader(in);
        Data::Fields(*record, reader);
        if (in.HasUnderflowed()) {
            SetData(nullptr);
            return nullptr;
        }
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }

    bool IsReliable() const override { return Reliable; }

    // The record, or null for a prototype that has read nothing yet.
    const Data* GetRecord() const { return GetDataAs<Data>(); }

protected:
    // A prototype: the record stays null until Deserialise fills one.
    CatalogueEvent() : IEvent(StaticType(), nullptr) {}
    explicit CatalogueEvent(std::shared_ptr<Data> record)
        : IEvent(StaticType(), std::move(record)) {}
};

// A class that carries nothing: no record, no bytes either way.
template <class Self, bool Reliable>
class PayloadlessEvent : public EventSystem::IEvent {
public:
    static const EventSystem::EventType& StaticType() {
        static const EventSystem::EventType type(Self::kName);
        return type;
    }

    EventSystem::WriteBuffer& Serialise(EventSystem::WriteBuffer& out) const override {
        return out;
    }

    EventSystem::IEventPtr Deserialise(EventSystem::ReadBuffer&) override {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }

    bool IsReliable() const override { return Reliable; }

protected:
    PayloadlessEvent() : IEvent(StaticType(), nullptr) {}
};

}  // namespace EventTypes
