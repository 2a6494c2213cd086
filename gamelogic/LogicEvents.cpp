/*
 * Sends a game-rule event through the given logic's own queue when there is a logic, and otherwise
 * onto the global event manager, returning that queue's result.
 */
#include "gamelogic/LogicEvents.h"

#include "events/EventManager.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

bool QueueLogicEvent(VumbaGameLogic* logic, const EventSystem::IEventPtr& event) {
    if (logic != nullptr) return logic->QueueEvent(event);
    return EventSystem::SafeQueueEventPtr(event);
}

}  // namespace GameLogicView
