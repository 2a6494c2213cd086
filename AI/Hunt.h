#pragma once
// Follows an enemy along searched paths until it is in sight and in range,
// then throws at it with pauses between throws. Ends when the target dies or
// the bot runs out of blocks. A bot that runs at its target in sight but out
// of range and gets no closer for kRunPatienceMs (held by a team mate or
// something else the grid does not show, or outrun) gives the hunt up for a
// while.
#include "AI/AttackSteps.h"
#include "AI/SML/statemch.h"
#include "AI/Steering.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class BotGameView;

class Hunt : public StateMachine {
public:
    enum Substate { WAIT_FOR_SEARCH = 0, MOVE_ALONG_PATH = 1, IN_SIGHT = 2, PAUSE = 3 };
    static constexpr std::uint32_t kSearchTimeOutMs = 750;
    static constexpr float kThrowRangeSquared = 750.0f;

    Hunt(BotGameView* bot, GameLogicView::Player* target);
    ~Hunt() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void Step(int substate);
    void SearchForTarget();

    BotGameView* bot;
    GameLogicView::Player* target;
    PathCursor walk;
    RequestId search = 0;
    ClosingIn closing;
    ClosingIn running{kRunPatienceMs};
};

}  // namespace AI
