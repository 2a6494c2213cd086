/*
 * Builds each of the seven actor kinds once, on the first call of its function, and returns that
 * same object by reference afterwards.
 */
#include "gamelogic/ActorTypes.h"

#include "events/EventType.h"

namespace GameLogicView {
namespace ActorTypes {

namespace {
ActorType Make(const char* name) {
    // The name is a string literal stored by pointer, so typeName stays valid for the program's
    // life.
    return ActorType{name, EventSystem::HashName(name)};
}
}  // namespace

const ActorType& Box() {
    static const ActorType type = Make("box");
    return type;
}
const ActorType& MasslessBox() {
    static const ActorType type = Make("massless_box");
    return type;
}
const ActorType& Solid() {
    static const ActorType type = Make("solid");
    return type;
}
const ActorType& Flag() {
    static const ActorType type = Make("flag");
    return type;
}
const ActorType& Bot() {
    static const ActorType type = Make("bot");
    return type;
}
const ActorType& Character() {
    static const ActorType type = Make("character");
    return type;
}
const ActorType& Plane() {
    static const ActorType type = Make("plane");
    return type;
}

}  // namespace ActorTypes
}  // namespace GameLogicView
