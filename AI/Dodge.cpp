/*
 * Side-steps a throw within a single state (0) through two substates. Entering with no substate
 * moves to WIND_UP, whose entry computes the side step from the thrower's current position and
 * arms a random delay. That delay's message moves to SIDE_STEP, whose entry arms a shorter delay
 * and may queue a jump. Its updates move sideways while facing the thrower. The second delay's
 * message hands over to the default goal. If the thrower cannot be found at WIND_UP entry or on
 * any SIDE_STEP update, the machine also ends with the default goal.
 */
#include "AI/Dodge.h"

#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/PathSteps.h"
#include "AI/Steering.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/Rand.h"

namespace AI {

namespace {

// How long a side step lasts, in milliseconds.
constexpr int kSideStepMinMs = 150;
constexpr int kSideStepMaxMs = 300;

// One source for every Dodge's wind-up and one for every side-step, so runs
// repeat.
int DrawDelay(bool windUp, int min, int max) {
    // Two sources with the same seed keep wind-up draws and side-step draws apart: how often one
    // is drawn never shifts the other's sequence.
    static const std::shared_ptr<Utility::Implementation::IRandImpl<long>> windUps =
        Utility::CreateRandLong(1);
    static const std::shared_ptr<Utility::Implementation::IRandImpl<long>> sideSteps =
        Utility::CreateRandLong(1);
    Utility::Implementation::IRandImpl<long>& source = windUp ? *windUps : *sideSteps;
    // The range is set on every draw because the two callers use different bounds.
    source.SetRange(min, max);
    return static_cast<int>(source.Next());
}

}  // namespace

Geometry::Vector3 SideStepAway(const Geometry::Vector3& botPosition,
                               const Geometry::Vector3& throwerPosition,
                               const Geometry::Vector3& throwVelocity) {
    // Flattened onto the ground plane so that only horizontal sides are considered.
    const Geometry::Vector3 toThrower{throwerPosition.x - botPosition.x, 0.0f,
                                      throwerPosition.z - botPosition.z};
    // Crossing with up gives the horizontal perpendicular: a thrower along (0, 0, 1) gives (-1, 0,
    // 0).
    Geometry::Vector3 side = Geometry::Cross(toThrower, Geometry::Vector3{0.0f, 1.0f, 0.0f});
    // A thrower straight above or below gives no side: step along x.
    if (!Geometry::TryNormalize(side)) side = Geometry::Vector3{1.0f, 0.0f, 0.0f};
    // The step must not go the way the block is moving: velocity (-2, 0, -3) has a dot of 2 with
    // (-1, 0, 0), so the side flips to (1, 0, 0).
    if (Geometry::Dot(side, throwVelocity) > 0.0f) side = Geometry::NegateVector3(side);
    return side;
}

Dodge::Dodge(BotGameView* bot, std::uint16_t thrower, const Geometry::Vector3& throwVelocity)
    : StateMachine(bot, "Dodge"), bot(bot), thrower(thrower), throwVelocity(throwVelocity) {}

Dodge::~Dodge() = default;

bool Dodge::ThrowerPosition(Geometry::Vector3& position) const {
    AIMan* ai = AIMan::Get();
    // A missing AI manager or game logic is treated the same as a thrower who left.
    if (ai == nullptr || ai->GetLogic() == nullptr) return false;
    const GameLogicView::Player* player = ai->GetLogic()->GetPlayerManager().GetPlayer(thrower);
    if (player == nullptr) return false;
    position = player->GetPosition();
    return true;
}

bool Dodge::States(StateEvent event, const Msg* msg, int state, int substate) {
    // Dodge uses only state 0; its phases are substates.
    if (state != 0) return false;
    Geometry::Vector3 throwerPosition;
    switch (event) {
        case EVENT_ENTER:
            if (substate == kNoSubstate) {
                SetSubstate(WIND_UP);
            } else if (substate == WIND_UP) {
                if (!ThrowerPosition(throwerPosition)) {
                    RequestDefaultGoal();
                    return true;
                }
                // The step direction is fixed here, at wind-up entry; later updates turn toward
                // the thrower again but keep this direction.
                sideStep = SideStepAway(BotPosition(*bot), throwerPosition, throwVelocity);
                const BotSettings& settings = AIMan::Get()->GetSettings();
                // The delay is scoped to the state, drawn from the wind-up source between the
                // settings' dodge delay bounds.
                SendMsgDelayedToState(
                    SCOPE_STATE, DrawDelay(true, settings.dodgeDelayMin, settings.dodgeDelayMax),
                    MSG_ATTACK_DELAY_OVER, 0, 0);
            } else {
                SendMsgDelayedToState(SCOPE_STATE, DrawDelay(false, kSideStepMinMs, kSideStepMaxMs),
                                      MSG_ATTACK_DELAY_OVER, 0, 0);
                // Only a throw whose vertical velocity is below kJumpBelowVelocityY gets a jump;
                // for example, -0.5 jumps and -0.1 does not.
                if (throwVelocity.y < kJumpBelowVelocityY) {
                    EventSystem::SafeQueueEvent(
                        new EventTypes::EventCommandActorJump(bot->GetActorId()));
                }
            }
            return true;
        case EVENT_UPDATE:
            if (substate != SIDE_STEP) return false;
            if (!ThrowerPosition(throwerPosition)) {
                RequestDefaultGoal();
                return true;
            }
            SendMove(*bot, sideStep);
            FacePoint(*bot, throwerPosition);
            return true;
        case EVENT_MESSAGE:
            // A delay message that arrives before a substate is set is left unhandled.
            if (msg == nullptr || msg->id != MSG_ATTACK_DELAY_OVER || substate == kNoSubstate)
                return false;
            if (substate == WIND_UP) {
                SetSubstate(SIDE_STEP);
            } else {
                // The second delay, the side step's, ends the dodge.
                RequestDefaultGoal();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace AI
