/*
 * A one-shot state machine: on entering its only state, it stops the bot, aims at the fixed target
 * without spread or target motion, queues a throw command for the bot's actor, and then hands
 * control to the plan.
 */
#include "AI/ThrowBlock.h"

#include "AI/BotGameView.h"
#include "AI/Steering.h"
#include "AI/ThrowAim.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"

namespace AI {

ThrowBlock::ThrowBlock(BotGameView* bot, const Geometry::Vector3& target)
    : StateMachine(bot, "ThrowBlock"), bot(bot), target(target) {}

ThrowBlock::~ThrowBlock() = default;

// Any other state, substate or event is left unhandled. A bot without a player throws nothing, but
// the plan still advances.
bool ThrowBlock::States(StateEvent event, const Msg*, int state, int substate) {
    if (state != 0 || substate != kNoSubstate || event != EVENT_ENTER) return false;
    SendMove(*bot, Geometry::ZeroVector);
    if (const GameLogicView::Player* thrower = bot->GetPlayer()) {
        const Geometry::Vector3 direction =
            ComputeThrow(*thrower, target, 0.0f, Geometry::ZeroVector);
        EventSystem::SafeQueueEvent(
            new EventTypes::EventCommandThrowBlock(bot->GetActorId(), direction));
    }
    RequestNextInPlan();
    return true;
}

}  // namespace AI
