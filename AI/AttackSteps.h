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

// Whether a bot running at its target still gets closer. A bot in range holds
// its throw while the flight is not clear and runs on at the target, but not
// for good: one that has got no closer for kPatienceMs (a heap of loose blocks
// or a step in its way) throws from where it stands, and the block may clear
// the way.
class ClosingIn {
public:
    static constexpr std::uint64_t kPatienceMs = 2000;

    explicit ClosingIn(std::uint64_t patienceMs = kPatienceMs) : patienceMs(patienceMs) {}

    // Notes the distance to the target at the AI clock; false once it has
    // not shrunk by a step for the patience.
    bool StillClosing(float distance, std::uint64_t now);
    // After a throw, or out of range.
    void Reset() { started = false; }

private:
    std::uint64_t patienceMs;
    bool started = false;
    float closest = 0.0f;
    std::uint64_t closestAt = 0;
};

// How long a bot runs at a target in sight but out of range, getting no
// closer (held by a team mate or something else the grid does not show, or
// outrun), before it gives the attack up for a while.
constexpr std::uint64_t kRunPatienceMs = 4000;

// Whether a bot out of range keeps running at its target: false once
// `running` (made with kRunPatienceMs) has seen it get no closer for that
// long. In range it starts over.
bool KeepsRunningAt(ClosingIn& running, float distanceSquared, bool inRange);

// Whether the bot throws at the target in sight now: in range, along a clear
// flight, or once running closer has stopped getting it closer.
bool ReadyToThrow(const BotGameView& bot, const GameLogicView::Player& target, bool inRange,
                  ClosingIn& closing);

// Stops the bot and throws from its position at the target, led by the
// target's velocity.
void ThrowAt(const BotGameView& bot, const GameLogicView::Player& target, float randomness);

// Sends the machine's bot MSG_ATTACK_DELAY_OVER after a delay drawn from
// [min, max] of the source, scoped to the current state.
void Pause(StateMachine& machine, Utility::Implementation::IRandImpl<long>& source, int min,
           int max);

}  // namespace AI
