/*
 * Drives a hunt through its substates: entry goes straight to IN_SIGHT, each update runs Step, and
 * messages carry search replies and the end of a throw pause. Losing sight starts a path search
 * and waits for its reply. A path is walked until the target is seen or the walk ends, and then
 * the target is searched for again. Every update first ends the machine when the target is down or
 * the bot has no block.
 */
#include "AI/Hunt.h"

#include <memory>

#include "AI/AIMan.h"
#include "AI/AttackSteps.h"
#include "AI/BotGameView.h"
#include "AI/PathSteps.h"
#include "AI/SearchRequest.h"
#include "gamelogic/Player.h"

namespace AI {

namespace {

Utility::Implementation::IRandImpl<long>& HuntPauses() {
    static const std::shared_ptr<Utility::Implementation::IRandImpl<long>> source =
        Utility::CreateRandLong(1);
    return *source;
}

}  // namespace

Hunt::Hunt(BotGameView* bot, GameLogicView::Player* target)
    : StateMachine(bot, "Hunt"), bot(bot), target(target) {}

Hunt::~Hunt() = default;

void Hunt::SearchForTarget() {
    // The run-patience tracker restarts, so time spent searching and walking is not counted
    // against running at the target.
    search = RequestPath(*bot, target->GetPosition(), kSearchTimeOutMs);
    running.Reset();
    SetSubstate(WAIT_FOR_SEARCH);
}

bool Hunt::States(StateEvent event, const Msg* msg, int state, int substate) {
    if (state != 0) return false;
    switch (event) {
        case EVENT_ENTER:
            if (substate != kNoSubstate) return false;
            SetSubstate(IN_SIGHT);
            return true;
        case EVENT_UPDATE:
            if (substate == kNoSubstate) return false;
            Step(substate);
            return true;
        case EVENT_MESSAGE:
            if (msg == nullptr) return false;
            if (substate == WAIT_FOR_SEARCH) {
                // A reply that is not for this search falls through; since WAIT_FOR_SEARCH is not
                // PAUSE, it is then refused.
                switch (ReadSearchReply(msg, search, walk)) {
                    case SearchReply::NotOurs:
                        break;
                    case SearchReply::SearchFailed:
                        GiveUpGoal(*this, *bot);
                        return true;
                    case SearchReply::PathTaken:
                        SetSubstate(MOVE_ALONG_PATH);
                        return true;
                    case SearchReply::PathGone:
                        SearchForTarget();  // look again
                        return true;
                }
            }
            if (substate == PAUSE && msg->id == MSG_ATTACK_DELAY_OVER) {
                SetSubstate(IN_SIGHT);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void Hunt::Step(int substate) {
    // This is checked in every substate, including while waiting for a search.
    if (IsTargetDown(target) || !HasBlockToThrow(*bot)) {
        RequestNextInPlan();
        return;
    }
    const Geometry::Vector3 position = BotPosition(*bot);
    const Geometry::Vector3 goal = target->GetPosition();
    switch (substate) {
        case MOVE_ALONG_PATH:
            if (InSight(position, goal)) {
                SetSubstate(IN_SIGHT);
            } else if (walk.Done() || Steer(*bot, walk, SteerVariant::Standard)) {
                if (StuckTooOften(walk)) {
                    GiveUpGoal(*this, *bot);
                    break;
                }
                SearchForTarget();
            }
            break;
        case IN_SIGHT: {
            if (!InSight(position, goal)) {
                SearchForTarget();
                break;
            }
            const float distanceSquared =
                Geometry::LengthSquared(Geometry::Subtract(goal, position));
            // A kThrowRangeSquared of 750 is a range of about 27.4 units.
            const bool inRange = distanceSquared < kThrowRangeSquared;
            if (!KeepsRunningAt(running, distanceSquared, inRange)) {
                GiveUpGoal(*this, *bot);
                break;
            }
            // Out of range, or with a wall in the block's way: closer first.
            if (ReadyToThrow(*bot, *target, inRange, closing)) {
                ThrowAt(*bot, *target, AIMan::Get()->GetSettings().throwRandomness);
                running.Reset();
                // MSG_ATTACK_DELAY_OVER later returns PAUSE to IN_SIGHT in States.
                Pause(*this, HuntPauses(), kThrowPauseMinMs, kThrowPauseMaxMs);
                SetSubstate(PAUSE);
            } else {
                SteerStraightAtWithoutAvoidance(*bot, goal);
            }
            break;
        }
        case PAUSE:
            // During the pause the bot only keeps facing the target.
            FacePoint(*bot, goal);
            break;
        default:
            break;
    }
}

}  // namespace AI
