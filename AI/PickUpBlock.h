#pragma once
// Walks straight at the bot's target block until the bot holds it. The team
// manager sends the pick-up command; this only brings the bot there and
// gives up when the block vanished, was taken or cannot be walked to.
#include "AI/SML/statemch.h"

namespace AI {

class BotGameView;

class PickUpBlock : public StateMachine {
public:
    explicit PickUpBlock(BotGameView* bot);
    ~PickUpBlock() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void Approach();

    BotGameView* bot;
};

}  // namespace AI
