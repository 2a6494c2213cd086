/*
 * Builds, on each call, the table of every event class, with one entry per class holding the
 * stringized class name, the travel flag and a prototype factory. The VUMBA_CATALOGUE_ENTRY macro
 * writes each entry from the class alone, so the name string and the factory can never name
 * different classes. Each factory is a MakePrototype instantiation whose call default-constructs a
 * new event, so every listed class needs an accessible default constructor.
 */
#include "events/EventCatalogue.h"

#include <memory>

#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/NetworkEvents.h"
#include "events/ViewEvents.h"

namespace EventTypes {

namespace {

// This is a capture-free function template, so each instantiation converts to the plain function
// pointer that CatalogueEntry::makePrototype holds. Each call returns a separate object. A class
// whose default constructor is the prototype one gets a null record, while
// EventUpdateInitializeGameLogic's default constructor delegates to a record of 0.
template <class Event>
EventSystem::IEventPtr MakePrototype() {
    return std::make_shared<Event>();
}

// These named flags fill the second macro argument, so each table line reads as travelling or
// local rather than as a bare true or false.
constexpr bool kTravels = true;
constexpr bool kLocal = false;

}  // namespace

// #cls stringizes the argument exactly as written, so className keeps the namespace prefix typed
// in the table, such as "Input::EventIsPressed" or the bare "TestEvent". Renaming or re-qualifying
// an argument changes the string that tools see.
#define VUMBA_CATALOGUE_ENTRY(cls, travels)  \
    CatalogueEntry {                         \
#cls, travels, &MakePrototype < cls> \
    }

// Returns a new vector by value on every call and keeps no static copy, so a caller that walks it
// repeatedly pays for building all entries each time and may keep its own copy.
std::vector<CatalogueEntry> ListEventClasses() {
    // Of the commands, only the eight per-actor ones travel; block creation, path drawing, logic
    // start and the three network switches are local. The two "LtVCollision" classes split:
    // EventUpdateCollision is local and EventUpdateCollisionToClient travels, so only one class
    // for that name is marked as travelling. A class left out of this list is invisible to
    // everything that walks it, the network registry included.
    return {
        // View-to-logic commands.
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandActorMove, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandActorJump, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandActorTurn, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandPickUpBlock, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandThrowBlock, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandPlaceBlock, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandWhistle, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventHackActorView, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandCreateBlock, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventDrawPath, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateInitializeGameLogic, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventSetupMultiplayer, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventShutDownNetLogic, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventShutDownNetView, kLocal),

        // Actor, block and player updates.
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateCreateActor, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateDeleteActor, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateActorMove, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventForcedActorUpdate, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateCollision, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateCollisionToClient, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateJump, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdatePickUpBlock, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateThrowBlock, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateActorDeath, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateActorSpawn, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateHeldBlocks, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateBlockActive, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateBlockFade, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateDetachBlock, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdatePlaceBlock, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateExplosion, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateBotFollowPlayer, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCommandCreateSpeechBubble, kLocal),

        // Flag and game-flow updates.
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateFlagGrabbed, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateFlagDropped, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateFlagCaptured, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateFlagRecovered, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateFlagStatus, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateTeamVictory, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateGameOver, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateStartGame, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateGameIDs, kTravels),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateInitializeGameView, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateCapPtCreated, kLocal),

        // View-internal requests.
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateMainMenu, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateInGameMenu, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateStartGameMenu, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateJoinGameMenu, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateOptionsMenu, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateCreditsMenu, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateWinScreen, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventScreenClose, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventScreenOpen, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventJoinSelectedGame, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventUpdateKeepPlaying, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateEffect, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventCreateCue, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventPowerSuspend, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventPowerUpdate, kLocal),
        VUMBA_CATALOGUE_ENTRY(EventTypes::EventPowerSuspendResume, kLocal),

        // Raw input.
        VUMBA_CATALOGUE_ENTRY(Input::EventIsPressed, kLocal),
        VUMBA_CATALOGUE_ENTRY(Input::EventIsHeld, kLocal),
        VUMBA_CATALOGUE_ENTRY(Input::EventIsReleased, kLocal),
        VUMBA_CATALOGUE_ENTRY(Input::EventMouseMove, kLocal),
        VUMBA_CATALOGUE_ENTRY(Input::EventAsciiKey, kLocal),
        VUMBA_CATALOGUE_ENTRY(Input::EventMoveDir, kLocal),

        // Network control.
        VUMBA_CATALOGUE_ENTRY(Networking::EventServerBroadcast, kTravels),
        VUMBA_CATALOGUE_ENTRY(Networking::EventUpdateServerList, kLocal),
        VUMBA_CATALOGUE_ENTRY(Networking::EventClientConnect, kTravels),
        VUMBA_CATALOGUE_ENTRY(Networking::EventAssignClientID, kTravels),
        VUMBA_CATALOGUE_ENTRY(Networking::EventClientIsAlive, kTravels),
        VUMBA_CATALOGUE_ENTRY(Networking::EventClientToBot, kLocal),
        VUMBA_CATALOGUE_ENTRY(Networking::EventConnectToServer, kLocal),
        VUMBA_CATALOGUE_ENTRY(TestEvent, kTravels),
    };
}

#undef VUMBA_CATALOGUE_ENTRY

}  // namespace EventTypes
