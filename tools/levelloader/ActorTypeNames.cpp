/*
 * Finds an actor type by exact, case-sensitive comparison with the name of each of the seven
 * ActorTypes, returning the first match or null.
 */
#include "tools/levelloader/ActorTypeNames.h"

namespace GameLogicView {

const ActorType* FindActorType(const std::string& name) {
    const ActorType* const types[] = {
        &ActorTypes::Box(), &ActorTypes::MasslessBox(), &ActorTypes::Solid(), &ActorTypes::Flag(),
        &ActorTypes::Bot(), &ActorTypes::Character(),   &ActorTypes::Plane()};
    for (const ActorType* type : types) {
        if (name == type->name) return type;
    }
    return nullptr;
}

}  // namespace GameLogicView
