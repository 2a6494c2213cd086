#include "AI/AttackSteps.h"

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/Steering.h"
#include "AI/ThrowAim.h"
#include "AI/ThrowClear.h"
#include "gamelogic/Player.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {

bool HasBlockToThrow(const BotGameView& bot) {
    return bot.GetPlayer() != nullptr && !bot.GetPlayer()->GetPouch().empty();
}

bool IsTargetDown(const GameLogicView::Player* target) {
    return target == nullptr || target->IsDead();
}

bool HasClearThrow(const BotGameView& bot, const GameLogicView::Player& target) {
    const GameLogicView::Player* thrower = bot.GetPlayer();
    const AIMan* ai = AIMan::Get();
    if (thrower == nullptr || ai == nullptr) return false;
    const GameLogicView::BlockMan* blocks =
        ai->GetLogic() != nullptr ? ai->GetLogic()->GetBlockMan() : nullptr;
    return IsThrowClear(ai->GetSearchSpace(), blocks, FlightOf(*thrower), target.GetPosition(),
                        target.GetVelocity());
}

void ThrowAt(const BotGameView& bot, const GameLogicView::Player& target, float randomness) {
    SendMove(bot, Geometry::ZeroVector);
    const GameLogicView::Player* thrower = bot.GetPlayer();
    if (thrower == nullptr) return;
    const Geometry::Vector3 direction =
        ComputeThrow(*thrower, target.GetPosition(), randomness, target.GetVelocity());
    SendThrow(bot, direction);
}

void Pause(StateMachine& machine, Utility::Implementation::IRandImpl<long>& source, int min,
           int max) {
    source.SetRange(min, max);
    machine.SendMsgDelayedToState(SCOPE_STATE, source.Next(), MSG_ATTACK_DELAY_OVER, 0, 0);
}

}  // namespace AI
