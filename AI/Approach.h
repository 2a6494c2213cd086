#pragma once
// Walks the bot up to a target player: straight while the target is in
// sight, along a searched path while not; done once within the arrival
// distance.
#include "AI/SML/statemch.h"
#include "AI/Steering.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class BotGameView;

class Approach : public StateMachine {
public:
    enum Substate { WAIT_FOR_SEARCH = 0, MOVE_ALONG_PATH = 1, STRAIGHT = 2 };
    static constexpr std::uint32_t kSearchTimeOutMs = 750;

    // The target may be null; the bot then gives up to the default goal.
    Approach(BotGameView* bot, GameLogicView::Player* target, float arrival);
    ~Approach() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void Step(int substate);
    void SearchForTarget();

    BotGameView* bot;
    GameLogicView::Player* target;
    float arrival;
    PathCursor walk;
    RequestId search = 0;
};

}  // namespace AI
