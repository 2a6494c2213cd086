#pragma once
// Keeps the bot at its formation place beside a leader: straight there while
// the line is clear, along a searched path while not. It never ends by
// itself; the goal selection replaces it.
#include "AI/SML/statemch.h"
#include "AI/Steering.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class BotGameView;

class Follow : public StateMachine {
public:
    enum Substate { WAIT_FOR_SEARCH = 0, MOVE_ALONG_PATH = 1, STRAIGHT = 2 };
    static constexpr std::uint32_t kSearchTimeOutMs = 750;
    static constexpr float kPlaceStopRadius = 0.5f;    // squared
    static constexpr float kLeaderStopRadius = 10.0f;  // squared

    // The offset is in the leader's frame. A null leader leaves the bot
    // standing.
    Follow(BotGameView* bot, GameLogicView::Player* leader, const Geometry::Vector3& offset);
    ~Follow() override;

    // Where the bot heads now, and whether that is the formation place (false:
    // the place is blocked and the leader is the goal instead).
    bool CurrentGoal(Geometry::Vector3& goal, Geometry::Vector3& goalCell) const;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void Step(int substate);
    void SearchForGoal();

    BotGameView* bot;
    GameLogicView::Player* leader;
    Geometry::Vector3 offset;
    PathCursor walk;
    RequestId search = 0;
};

}  // namespace AI
