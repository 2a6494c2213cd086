#pragma once
// The seven kinds of actor. Kinds are compared by id (the event-name hash of
// the name); the physics picks the body's material by the name.
#include <cstdint>

namespace GameLogicView {

struct ActorType {
    const char* name;
    uint32_t id;
};

namespace ActorTypes {
const ActorType& Box();          // "box": loose blocks and pouch blocks
const ActorType& MasslessBox();  // "massless_box": blocks whose body does not move
const ActorType& Solid();        // "solid": static level blocks
const ActorType& Flag();         // "flag"
const ActorType& Bot();          // "bot": players driven by bots, influence markers
const ActorType& Character();    // "character": players driven by people
const ActorType& Plane();        // "plane": the ground
}  // namespace ActorTypes

}  // namespace GameLogicView
