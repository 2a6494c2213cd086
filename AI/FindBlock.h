#pragma once
// Picks the nearest loose block no teammate goes for, makes sure a path to it
// exists, then walks there (the plan then picks it up). A block that cannot
// be reached is claimed for good, so that no bot of the team tries it again.
#include <cstdint>

#include "AI/SML/msg.h"
#include "AI/SML/statemch.h"
#include "gamelogic/BlockData.h"

namespace AI {

class BotGameView;

class FindBlock : public StateMachine {
public:
    enum Substate { CHOOSE = 0, WAIT_FOR_SEARCH = 1 };
    // Search time a reachability test may take.
    static constexpr std::uint32_t kSearchTimeOutMs = 10;

    explicit FindBlock(BotGameView* bot);
    ~FindBlock() override;

    const GameLogicView::BlockDataPtr& GetChosenBlock() const { return chosen; }

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void Choose();
    void OnReply(const Msg& msg);

    BotGameView* bot;
    GameLogicView::BlockDataPtr chosen;
    RequestId search = 0;
};

}  // namespace AI
