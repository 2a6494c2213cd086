/*
 * Gives the forced actor update a hand-written wire format. The record holds a whole move event
 * and a target client id. Serialising writes the move's payload and then the id. Reading goes
 * through the move prototype inside a fresh record.
 */
#include "events/ActorEvents.h"

namespace EventTypes {

const EventSystem::EventType& EventForcedActorUpdate::StaticType() {
    static const EventSystem::EventType type(kName);
    return type;
}

EventForcedActorUpdate::EventForcedActorUpdate() : IEvent(StaticType(), nullptr) {}

EventSystem::WriteBuffer& EventForcedActorUpdate::Serialise(EventSystem::WriteBuffer& out) const {
    const DataType defaults;
    const DataType* record = GetRecord();
    // A prototype with no record still writes the full layout, taken from a default record.
    const DataType& fields = record != nullptr ? *record : defaults;
    fields.move.Serialise(out);
    out.Write(fields.targetClientId);
    return out;
}

// Each call makes a new record, so events returned earlier keep theirs. Underflow is checked once
// after both reads; on failure the record is detached and null returned.
EventSystem::IEventPtr EventForcedActorUpdate::Deserialise(EventSystem::ReadBuffer& in) {
    auto record = std::make_shared<DataType>();
    SetData(record);
    // The returned copy is not needed: the embedded prototype keeps the move.
    record->move.Deserialise(in);
    in.Read(record->targetClientId);
    if (in.HasUnderflowed()) {
        SetData(nullptr);
        return nullptr;
    }
    // The copy is made after SetData, so it carries the record just read.
    return std::make_shared<EventForcedActorUpdate>(*this);
}

}  // namespace EventTypes
