/*
 * Sorts events by the way they travel on the network. IsClientCommand and CommandActorId check the
 * same eight command types, and IsClientOnly adds the connection attempt to them. ActorOf matches
 * one type by its id and then reads the actor from that type's record.
 */
#include "network/EventDirections.h"

#include "events/CommandEvents.h"
#include "events/NetworkEvents.h"

namespace Networking {

namespace {

// Returns true as soon as the id matches, even when the record is missing, so the caller's chain
// stops at the matching type and leaves out empty.
template <class Event>
bool ActorOf(const EventSystem::IEvent& event, std::optional<uint16_t>& out) {
    if (event.GetId() != Event::StaticType().id) return false;
    if (const auto* record = event.GetDataAs<typename Event::DataType>()) out = record->actorId;
    return true;
}

}  // namespace

std::optional<uint16_t> CommandActorId(const EventSystem::IEvent& event) {
    using namespace EventTypes;
    std::optional<uint16_t> actor;
    // The chain stops at the first matching type. Its bool result is thrown away: only the actor
    // it sets is returned, and it stays empty for any other event.
    ActorOf<EventCommandActorMove>(event, actor) || ActorOf<EventCommandActorJump>(event, actor) ||
        ActorOf<EventCommandActorTurn>(event, actor) ||
        ActorOf<EventCommandPickUpBlock>(event, actor) ||
        ActorOf<EventCommandThrowBlock>(event, actor) ||
        ActorOf<EventCommandPlaceBlock>(event, actor) ||
        ActorOf<EventCommandWhistle>(event, actor) || ActorOf<EventHackActorView>(event, actor);
    return actor;
}

bool IsClientCommand(const EventSystem::IEvent& event) {
    using namespace EventTypes;
    for (const EventSystem::EventType* type :
         {&EventCommandActorMove::StaticType(), &EventCommandActorJump::StaticType(),
          &EventCommandActorTurn::StaticType(), &EventCommandPickUpBlock::StaticType(),
          &EventCommandThrowBlock::StaticType(), &EventCommandPlaceBlock::StaticType(),
          &EventCommandWhistle::StaticType(), &EventHackActorView::StaticType()}) {
        if (event.GetId() == type->id) return true;
    }
    return false;
}

bool IsClientOnly(const EventSystem::IEvent& event) {
    return IsClientCommand(event) || event.GetId() == EventClientConnect::StaticType().id;
}

}  // namespace Networking
