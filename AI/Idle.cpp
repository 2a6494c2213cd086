/*
 * Stops the bot on entry with a zero move command. If made to wait for the tutorial, each update
 * asks for the default goal once the AI manager is gone or reports no tutorial running; otherwise
 * the bot just stands.
 */
#include "AI/Idle.h"

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"

namespace AI {

Idle::Idle(BotGameView* bot, bool waitForTutorial)
    : StateMachine(bot, "Idle"), bot(bot), waitForTutorial(waitForTutorial) {}

bool Idle::States(StateEvent event, const Msg*, int state, int substate) {
    // Messages are refused.
    if (state != 0 || substate != kNoSubstate) return false;
    switch (event) {
        case EVENT_ENTER:
            EventSystem::SafeQueueEvent(new EventTypes::EventCommandActorMove(
                bot->GetId(), Geometry::Vector3{0.0f, 0.0f, 0.0f}));
            return true;
        case EVENT_UPDATE: {
            const AIMan* ai = AIMan::Get();
            if (waitForTutorial && (ai == nullptr || !ai->IsTutorialRunning())) {
                RequestDefaultGoal();
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace AI
