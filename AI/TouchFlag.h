#pragma once
// Runs straight at the team's dropped flag, so that touching it sends it
// home. Gives up once the flag is not lying dropped in sight.
#include <cstdint>

#include "AI/SML/statemch.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;

class TouchFlag : public StateMachine {
public:
    TouchFlag(BotGameView* bot, std::uint16_t flag);
    ~TouchFlag() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void RunAtFlag();

    BotGameView* bot;
    std::uint16_t flag;
};

// The drive toward a point at the offset: the offset normalised times the
// speed, or the offset itself when it lies along an axis.
Geometry::Vector3 FlagDrive(const Geometry::Vector3& offset, float speed);

}  // namespace AI
