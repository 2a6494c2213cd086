#include "AI/AttackSteps.h"

#include "AI/BotGameView.h"
#include "AI/Steering.h"
#include "AI/ThrowAim.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"

namespace AI {

bool HasBlockToThrow(const BotGameView& bot) {
    return bot.GetPlayer() != nullptr && !bot.GetPlayer()->GetPouch().empty();
}

bool IsTargetDown(const GameLogicView::Player* target) {
    return target == nullptr || target->IsDead();
}

void ThrowAt(const BotGameView& bot, const GameLogicView::Player& target, float randomness) {
    SendMove(bot, Geometry::ZeroVector);
    const GameLogicView::Player* thrower = bot.GetPlayer();
    if (thrower == nullptr) return;
    const Geometry::Vector3 direction =
        ComputeThrow(*thrower, target.GetPosition(), randomness, target.GetVelocity());
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandThrowBlock(bot.GetActorId(), direction));
}

void Pause(StateMachine& machine, Utility::Implementation::IRandImpl<long>& source, int min,
           int max) {
    source.SetRange(min, max);
    machine.SendMsgDelayedToState(SCOPE_STATE, source.Next(), MSG_ATTACK_DELAY_OVER, 0, 0);
}

}  // namespace AI
