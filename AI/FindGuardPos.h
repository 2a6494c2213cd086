#pragma once
// Reserves a guard position for the bot (the one it holds, or a random free
// one) and hands over to a walk there; the plan then guards it.
#include "AI/SML/statemch.h"

namespace AI {

class BotGameView;

class FindGuardPos : public StateMachine {
public:
    explicit FindGuardPos(BotGameView* bot);
    ~FindGuardPos() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    BotGameView* bot;
};

}  // namespace AI
