#pragma once
// Throws the block in the bot's hand at a fixed point, then goes on with the
// plan.
#include "AI/SML/statemch.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;

class ThrowBlock : public StateMachine {
public:
    ThrowBlock(BotGameView* bot, const Geometry::Vector3& target);
    ~ThrowBlock() override;

    const Geometry::Vector3& GetTarget() const { return target; }

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    BotGameView* bot;
    Geometry::Vector3 target;
};

}  // namespace AI
