#pragma once
// What the attack states share: reading the target, throwing at it and
// pausing between throws.
#include <cstdint>
#include <memory>

#include "AI/SML/statemch.h"
#include "util/Rand.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class BotGameView;

inline constexpr int kThrowPauseMinMs = 300;
inline constexpr int kThrowPauseMaxMs = 800;

// True when the bot has a block in its pouch to throw.
bool HasBlockToThrow(const BotGameView& bot);
// True for a missing or dead target.
bool IsTargetDown(const GameLogicView::Player* target);

// True when a block the bot throws now would fly clear of the level's blocks
// all the way to the target.
bool HasClearThrow(const BotGameView& bot, const GameLogicView::Player& target);

// Stops the bot and throws from its position at the target, led by the
// target's velocity.
void ThrowAt(const BotGameView& bot, const GameLogicView::Player& target, float randomness);

// Sends the machine's bot MSG_ATTACK_DELAY_OVER after a delay drawn from
// [min, max] of the source, scoped to the current state.
void Pause(StateMachine& machine, Utility::Implementation::IRandImpl<long>& source, int min,
           int max);

}  // namespace AI
