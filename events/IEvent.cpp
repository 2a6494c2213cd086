/*
 * Defines the event and record bases' destructors out of line, and the default channel: an event
 * is unreliable unless its class overrides IsReliable.
 */
#include "events/IEvent.h"

#include <utility>

namespace EventSystem {

IEventData::~IEventData() = default;

IEvent::IEvent(const EventType& eventType, IEventDataPtr record)
    : type(eventType), data(std::move(record)) {}

IEvent::~IEvent() = default;

bool IEvent::IsReliable() const {
    return false;
}

}  // namespace EventSystem
