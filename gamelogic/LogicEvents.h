#pragma once
// Queues an event of the game rules: through the logic when there is one (so
// a network proxy logic sees it), else straight on the event manager.
#include "events/IEvent.h"

namespace GameLogicView {

class VumbaGameLogic;

bool QueueLogicEvent(VumbaGameLogic* logic, const EventSystem::IEventPtr& event);

}  // namespace GameLogicView
