#pragma once
// Side-steps a block thrown at the bot: a short wind-up, then a step away
// from the throw's path while facing the thrower, with a jump when the block
// comes in low.
#include <cstdint>

#include "AI/SML/statemch.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;

class Dodge : public StateMachine {
public:
    enum Substate { SIDE_STEP = 0, WIND_UP = 1 };
    static constexpr float kJumpBelowVelocityY = -0.2f;

    // Built from the first of the bot's incoming throws.
    Dodge(BotGameView* bot, std::uint16_t thrower, const Geometry::Vector3& throwVelocity);
    ~Dodge() override;

    const Geometry::Vector3& GetSideStep() const { return sideStep; }

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    // The thrower's position; false when the thrower left the game.
    bool ThrowerPosition(Geometry::Vector3& position) const;
    void ComputeSideStep(const Geometry::Vector3& throwerPosition);

    BotGameView* bot;
    std::uint16_t thrower;
    Geometry::Vector3 throwVelocity;
    Geometry::Vector3 sideStep;
};

// The unit step sideways to the line from the bot to the thrower, on the side
// the throw's velocity does not point to.
Geometry::Vector3 SideStepAway(const Geometry::Vector3& botPosition,
                               const Geometry::Vector3& throwerPosition,
                               const Geometry::Vector3& throwVelocity);

}  // namespace AI
