#pragma once
// The list of every event class of the game. The network registry builds its
// prototypes from it, and tools and tests walk it to reach each class.
#include <vector>

#include "events/IEvent.h"

namespace EventTypes {

struct CatalogueEntry {
    const char* className;  // with its namespace, e.g. "EventTypes::EventCommandActorMove"
    // True when the class is the one that travels between machines under its
    // name. Local events, and the physics' "LtVCollision" (whose id belongs
    // to the client copy), are false.
    bool travels;
    // A new prototype of the class: default-constructed, ready for Deserialise.
    EventSystem::IEventPtr (*makePrototype)();
};

// Every event class, grouped as commands, actor and block updates, flag and
// game-flow updates, view-internal and input events, network control.
std::vector<CatalogueEntry> ListEventClasses();

}  // namespace EventTypes
