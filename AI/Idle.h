#pragma once
// The machine a bot runs when it has nothing to do: it stands still. Made to
// wait for the tutorial, it hands over to the default goal once no bot is
// teaching any more.
#include "AI/SML/statemch.h"

namespace AI {

class BotGameView;

class Idle : public StateMachine {
public:
    Idle(BotGameView* bot, bool waitForTutorial);

    bool WaitsForTutorial() const { return waitForTutorial; }

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    BotGameView* bot;
    bool waitForTutorial;
};

}  // namespace AI
