#pragma once
// Walks straight at the bot's target block until the bot holds it. The team
// manager sends the pick-up command; this only brings the bot there and
// gives up when the block vanished, was taken or cannot be walked to, or
// when the bot has come no nearer to it for kGiveUpAfterMs (the block lies
// on a ledge above, say, or something the grid does not know is in the way).
#include <cstdint>

#include "AI/SML/statemch.h"

namespace AI {

class BotGameView;

class PickUpBlock : public StateMachine {
public:
    static constexpr std::uint64_t kGiveUpAfterMs = 4000;
    // Coming this much nearer (in units, across the ground) counts as progress.
    static constexpr float kProgress = 0.25f;

    explicit PickUpBlock(BotGameView* bot);
    ~PickUpBlock() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void Approach();
    // False when the bot has come no nearer for kGiveUpAfterMs.
    bool MakesProgress(float reach);

    BotGameView* bot;
    float nearest = 0.0f;
    std::uint64_t nearestSince = 0;
    bool watching = false;
};

}  // namespace AI
