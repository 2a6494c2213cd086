/*
 * Helpers shared by the attack states. ClosingIn measures progress on the AI clock, and
 * KeepsRunningAt and ReadyToThrow use it to decide whether to keep running or to throw. The
 * clear-flight test reads the level's blocks through AIMan, and ThrowAt and Pause send the throw
 * and the delay that follows it.
 */
#include "AI/AttackSteps.h"

#include <cmath>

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

namespace {

// Getting closer by less than this is standing still.
constexpr float kClosingStep = 0.5f;

// True when a block the bot throws now would fly clear of the level's blocks
// all the way to the target.
bool HasClearThrow(const BotGameView& bot, const GameLogicView::Player& target) {
    const GameLogicView::Player* thrower = bot.GetPlayer();
    const AIMan* ai = AIMan::Get();
    if (thrower == nullptr || ai == nullptr) return false;
    const GameLogicView::BlockMan* blocks =
        ai->GetLogic() != nullptr ? ai->GetLogic()->GetBlockMan() : nullptr;
    return IsThrowClear(ai->GetSearchSpace(), blocks, FlightOf(*thrower), target.GetPosition(),
                        target.GetVelocity());
}

}  // namespace

// A first call, or a distance more than kClosingStep below the best so far, records a new best and
// its time. For example, with a best of 10 at t=1000, a distance of 9.7 does not count, and at
// t=3000 a patience of 2000 gives false.
bool ClosingIn::StillClosing(float distance, std::uint64_t now) {
    if (!started || distance < closest - kClosingStep) {
        started = true;
        closest = distance;
        closestAt = now;
    }
    return now - closestAt < patienceMs;
}

bool KeepsRunningAt(ClosingIn& running, float distanceSquared, bool inRange) {
    if (inRange) {
        running.Reset();
        return true;
    }
    const AIMan* ai = AIMan::Get();
    // The square root is taken because StillClosing compares plain distances against kClosingStep.
    // Without an AIMan the bot keeps running.
    return ai == nullptr || running.StillClosing(std::sqrt(distanceSquared), ai->GetClock());
}

bool ReadyToThrow(const BotGameView& bot, const GameLogicView::Player& target, bool inRange,
                  ClosingIn& closing) {
    // Resetting when out of range makes each new approach start its patience from zero.
    if (!inRange) {
        closing.Reset();
        return false;
    }
    const float distance =
        Geometry::Length(Geometry::Subtract(target.GetPosition(), BotPosition(bot)));
    const AIMan* ai = AIMan::Get();
    // When the flight is clear, closing is not consulted and the bot throws at once. The throw is
    // held only while a blocked flight is still getting the bot closer.
    if (!HasClearThrow(bot, target) && ai != nullptr &&
        closing.StillClosing(distance, ai->GetClock())) {
        return false;
    }
    closing.Reset();
    return true;
}

void ThrowAt(const BotGameView& bot, const GameLogicView::Player& target, float randomness) {
    // The bot stops even when it has no player record to throw from.
    SendMove(bot, Geometry::ZeroVector);
    const GameLogicView::Player* thrower = bot.GetPlayer();
    if (thrower == nullptr) return;
    const Geometry::Vector3 direction =
        ComputeThrow(*thrower, target.GetPosition(), randomness, target.GetVelocity());
    SendThrow(bot, direction);
}

void Pause(StateMachine& machine, Utility::Implementation::IRandImpl<long>& source, int min,
           int max) {
    // The range is set on the shared source before every draw, so each caller gets its own bounds.
    source.SetRange(min, max);
    machine.SendMsgDelayedToState(SCOPE_STATE, source.Next(), MSG_ATTACK_DELAY_OVER, 0, 0);
}

}  // namespace AI
