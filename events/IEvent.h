#pragma once
// The base of every event and of every event's payload record.
#include <memory>
#include <utility>

#include "events/EventType.h"

namespace EventSystem {

class WriteBuffer;
class ReadBuffer;

// A payload record. Each event class EventX pairs with one EventXData derived
// from this; records are only ever held through shared pointers.
class IEventData {
public:
    virtual ~IEventData();
};

using IEventDataPtr = std::shared_ptr<IEventData>;

class IEvent;
using IEventPtr = std::shared_ptr<IEvent>;

// A typed, reference-counted message. Copies of an event share one payload
// record, so a change made through one copy is seen through every other.
class IEvent {
public:
    IEvent(const EventType& type, IEventDataPtr data);
    IEvent(const IEvent&) = default;
    IEvent& operator=(const IEvent&) = default;
    virtual ~IEvent();

    // Writes this event's payload fields (never its type) and returns `out`.
    virtual WriteBuffer& Serialise(WriteBuffer& out) const = 0;
    // Called on a prototype of the class: gives the prototype a fresh record,
    // reads the payload into it and returns a new event sharing that record.
    // After the call the reader tells whether the payload was complete
    // (ReadBuffer::HasUnderflowed); a short payload must be dropped.
    virtual IEventPtr Deserialise(ReadBuffer& in) = 0;
    // True when the event must travel on the network's reliable channel.
    virtual bool IsReliable() const;

    const EventType& GetType() const { return type; }
    const char* GetName() const { return type.name; }
    uint32_t GetId() const { return type.id; }
    const IEventDataPtr& GetData() const { return data; }

    // The payload as the record class T, or null when the event carries no
    // record or a record of another class (two classes may share a name).
    template <class T>
    T* GetDataAs() const {
        return dynamic_cast<T*>(data.get());
    }

protected:
    void SetData(IEventDataPtr record) { data = std::move(record); }

private:
    EventType type;
    IEventDataPtr data;
};

}  // namespace EventSystem
