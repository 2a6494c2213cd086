// The game rules behind the logic's bomb events. They join here with the bomb
// rules; until then the events are accepted and change nothing. The player,
// block and collision rules are in VumbaGameLogicPlayers.cpp,
// PlayerMovement.cpp, PlayerThrow.cpp and LogicCollision.cpp.
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

void VumbaGameLogic::ApplyExplosion(const EventSystem::IEvent&) {}

void VumbaGameLogic::ApplyCreateBlock(const Geometry::Vector3&) {}

}  // namespace GameLogicView
