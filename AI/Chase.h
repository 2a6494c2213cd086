#pragma once
// Attacks an enemy already in sight: a wind-up, then throws with pauses
// between them, running closer while out of throwing distance. Ends when the
// target dies (with a taunt), leaves sight or the bot runs out of blocks. A
// bot that runs at its target out of range and gets no closer for
// kRunPatienceMs (held by something the grid does not show, or outrun) gives
// the attack up for a while.
#include "AI/AttackSteps.h"
#include "AI/SML/statemch.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class BotGameView;

class Chase : public StateMachine {
public:
    // Chase changes states, not substates.
    enum ChaseState { WIND_UP = 0, ATTACK = 1, PAUSE = 2 };
    static constexpr std::uint32_t kTauntShownMs = 5000;

    Chase(BotGameView* bot, GameLogicView::Player* target);
    ~Chase() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void Attack();

    BotGameView* bot;
    GameLogicView::Player* target;
    ClosingIn closing;
    ClosingIn running{kRunPatienceMs};
};

}  // namespace AI
