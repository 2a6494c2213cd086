// The game rules behind the logic's checked commands and block events. They
// join here with the player, block, collision and bomb rules; until then the
// commands are accepted and change nothing.
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

void VumbaGameLogic::ApplyActorMove(uint16_t, const Geometry::Vector3&) {}

void VumbaGameLogic::ApplyActorTurn(uint16_t, const Geometry::Quaternion&) {}

void VumbaGameLogic::ApplyActorJump(uint16_t) {}

void VumbaGameLogic::ApplyThrowBlock(uint16_t, const Geometry::Vector3&) {}

void VumbaGameLogic::ApplyPickUpBlock(uint16_t) {}

void VumbaGameLogic::ApplyCollision(const EventSystem::IEvent&) {}

void VumbaGameLogic::ApplyExplosion(const EventSystem::IEvent&) {}

void VumbaGameLogic::ApplyCreateBlock(const Geometry::Vector3&) {}

}  // namespace GameLogicView
