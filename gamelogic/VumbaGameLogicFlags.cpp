// VumbaGameLogic: the capture points the level sets up.
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

void VumbaGameLogic::SendCapPointCreated(const Geometry::Vector3& position, uint8_t team) {
    if (capMan) capMan->AddCapturePoint(team, position);
    QueueEvent(std::make_shared<EventTypes::EventUpdateCapPtCreated>(position, team));
}

}  // namespace GameLogicView
