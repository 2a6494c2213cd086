#pragma once
// The actor type of a name written in a level or object file.
#include <string>

#include "gamelogic/ActorTypes.h"

namespace GameLogicView {

// One of the seven actor types, or null when the name is none of them.
const ActorType* FindActorType(const std::string& name);

}  // namespace GameLogicView
