/*
 * Keeps one process-wide table that maps event classes to one-byte wire ids and back. Register
 * appends a prototype to factories and maps the class's type id to that prototype's position, so a
 * wire id is the class's position in registration order. The sender looks up its byte with GetId
 * and the receiver gets a prototype with GetFactory. Get builds the table on first call. Destroy
 * frees it, and the next Get builds a new one.
 */
#include "network/WireEventRegistry.h"

#include <memory>

#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"

namespace Networking {

namespace {
// Null until the first Get and again after Destroy.
EventRegistry* theRegistry = nullptr;
}  // namespace

EventRegistry& EventRegistry::Get() {
    if (theRegistry == nullptr) theRegistry = new EventRegistry();
    return *theRegistry;
}

void EventRegistry::Destroy() {
    delete theRegistry;
    theRegistry = nullptr;
}

template <class Event>
void EventRegistry::Register() {
    // The new id is the count registered before this one, so the first class gets 0 and the sixth
    // gets 5. A class registered again has its map entry overwritten with the later id, while its
    // earlier slot in factories still holds a prototype of that class.
    ids[Event::StaticType().id] = static_cast<uint8_t>(factories.size());
    factories.push_back(std::make_shared<Event>());
}

// Peers decode by position in this list: never reorder it.
EventRegistry::EventRegistry() {
    using namespace EventTypes;
    Register<EventServerBroadcast>();
    Register<EventClientConnect>();
    Register<EventAssignClientID>();
    Register<EventClientIsAlive>();
    Register<EventUpdateGameIDs>();
    Register<EventUpdateCreateActor>();
    Register<EventUpdateActorMove>();
    Register<EventUpdatePlaceBlock>();
    Register<EventCommandActorMove>();
    Register<EventCommandActorJump>();
    Register<EventCommandActorTurn>();
    Register<EventCommandPickUpBlock>();
    Register<EventCommandThrowBlock>();
    Register<EventCommandPlaceBlock>();
    Register<EventUpdateDeleteActor>();
    Register<EventUpdateCollisionToClient>();
    Register<EventUpdateExplosion>();
    Register<EventUpdateStartGame>();
    Register<EventHackActorView>();
    Register<EventUpdateFlagGrabbed>();
    Register<EventUpdateFlagDropped>();
    Register<EventUpdateFlagCaptured>();
    Register<EventUpdateFlagRecovered>();
    Register<EventUpdatePickUpBlock>();
    // EventCommandPickUpBlock first took id 11 at its earlier registration and now takes 24;
    // EventCommandThrowBlock likewise takes 12, then 26. GetId returns 24 and 26, and ids 11 and
    // 12 still decode.
    Register<EventCommandPickUpBlock>();
    Register<EventUpdateThrowBlock>();
    Register<EventCommandThrowBlock>();
    Register<EventUpdateActorSpawn>();
    Register<EventUpdateActorDeath>();
    Register<EventUpdateBlockActive>();
    Register<EventUpdateGameOver>();
    Register<EventUpdateTeamVictory>();
    Register<EventUpdateJump>();
    Register<EventUpdateHeldBlocks>();
    Register<EventUpdateFlagStatus>();
    Register<EventCommandWhistle>();
    Register<EventUpdateBotFollowPlayer>();
    Register<TestEvent>();
}

uint8_t EventRegistry::GetId(uint32_t typeId) const {
    const auto found = ids.find(typeId);
    // An unregistered type gets 0xFF, which lies past the 38 registrations, so GetFactory turns it
    // into null.
    return found == ids.end() ? kNoWireId : found->second;
}

EventSystem::IEvent* EventRegistry::GetFactory(uint8_t wireId) const {
    // Any id at or past the registration count gives null; the prototype stays owned by the
    // registry until Destroy.
    return wireId < factories.size() ? factories[wireId].get() : nullptr;
}

}  // namespace Networking
