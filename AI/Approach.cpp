/*
 * Moves the bot toward its target player by three substates: STRAIGHT steers directly at the
 * target while InSight reports a clear line, WAIT_FOR_SEARCH holds the bot still until the path
 * request stored in search is answered, and MOVE_ALONG_PATH steers the walk cursor along the path
 * it got. Losing sight, or finishing or failing a walk, starts a new search. Each update first
 * checks for arrival and then moves on to the next plan step.
 */
#include "AI/Approach.h"

#include "AI/BotGameView.h"
#include "AI/PathSteps.h"
#include "AI/SearchRequest.h"
#include "gamelogic/Player.h"

namespace AI {

Approach::Approach(BotGameView* bot, GameLogicView::Player* target, float arrival)
    : StateMachine(bot, "Approach"), bot(bot), target(target), arrival(arrival) {}

Approach::~Approach() = default;

void Approach::SearchForTarget() {
    search = RequestPath(*bot, target->GetPosition(), kSearchTimeOutMs);
}

// Only state 0 is handled. Entering with no substate starts in STRAIGHT, and entering while a
// search is pending stops the bot where it is.
bool Approach::States(StateEvent event, const Msg* msg, int state, int substate) {
    if (state != 0) return false;
    switch (event) {
        case EVENT_ENTER:
            if (substate == kNoSubstate) SetSubstate(STRAIGHT);
            if (substate == WAIT_FOR_SEARCH) SendMove(*bot, Geometry::ZeroVector);
            return substate == kNoSubstate || substate == WAIT_FOR_SEARCH;
        case EVENT_UPDATE:
            if (substate == kNoSubstate) return false;
            Step(substate);
            return true;
        case EVENT_MESSAGE: {
            if (substate != WAIT_FOR_SEARCH) return false;
            // A reply that does not match the stored request is passed on unhandled. Any reply
            // other than a path or a failure starts a new search while a target exists.
            const SearchReply reply = ReadSearchReply(msg, search, walk);
            if (reply == SearchReply::NotOurs) return false;
            if (reply == SearchReply::PathTaken) {
                SetSubstate(MOVE_ALONG_PATH);
            } else if (reply == SearchReply::SearchFailed) {
                GiveUpGoal(*this, *bot);
            } else if (target != nullptr) {
                SearchForTarget();
            }
            return true;
        }
        default:
            return false;
    }
}

void Approach::Step(int substate) {
    if (target == nullptr) {
        RequestDefaultGoal();
        return;
    }
    const Geometry::Vector3 position = BotPosition(*bot);
    const Geometry::Vector3 goal = target->GetPosition();
    const float distanceSquared = Geometry::LengthSquared(Geometry::Subtract(goal, position));
    const bool clear = InSight(position, goal);
    // Along a path the arrival value itself is compared with the squared
    // distance; straight on, its square is.
    const float arrivalSquared = substate == STRAIGHT ? arrival * arrival : arrival;
    // For example, with arrival 4 the bot stops within 4 units when going straight (16 > d²), but
    // only within 2 units in the other substates (4 > d²).
    if (clear && arrivalSquared > distanceSquared) {
        SendMove(*bot, Geometry::ZeroVector);
        RequestNextInPlan();
        return;
    }
    switch (substate) {
        case WAIT_FOR_SEARCH:
            if (clear) SetSubstate(STRAIGHT);
            break;
        case MOVE_ALONG_PATH:
            if (clear) {
                SetSubstate(STRAIGHT);
            } else if (walk.Done() || Steer(*bot, walk, SteerVariant::Standard)) {
                if (StuckTooOften(walk)) {
                    GiveUpGoal(*this, *bot);
                    break;
                }
                SearchForTarget();
                SetSubstate(WAIT_FOR_SEARCH);
            }
            break;
        case STRAIGHT:
            if (!clear) {
                SearchForTarget();
                SetSubstate(WAIT_FOR_SEARCH);
            } else {
                SteerStraightAt(*bot, goal);
            }
            break;
        default:
            break;
    }
}

}  // namespace AI
