/*
 * Keeps one state with three substates and starts in STRAIGHT. Each update recomputes the goal:
 * the leader's offset place, or the leader when that place is blocked. It also checks whether the
 * ground line from the bot to the goal is clear. A clear line always returns to STRAIGHT; a
 * blocked one requests a path and waits in WAIT_FOR_SEARCH, whose reply leads to MOVE_ALONG_PATH,
 * another search or giving up. Because the leader moves, a path that ends or is steered out is
 * replaced by a fresh search.
 */
#include "AI/Follow.h"

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/PathSteps.h"
#include "AI/SearchRequest.h"
#include "AI/SearchSpace.h"
#include "gamelogic/Player.h"
#include "util/GeometryQuaternion.h"

namespace AI {

Follow::Follow(BotGameView* bot, GameLogicView::Player* leader, const Geometry::Vector3& offset)
    : StateMachine(bot, "Follow"), bot(bot), leader(leader), offset(offset) {}

Follow::~Follow() = default;

bool Follow::CurrentGoal(Geometry::Vector3& goal, Geometry::Vector3& goalCell) const {
    // The leader is used without a null check; updates return before Step when the leader is null.
    const Geometry::Vector3 leaderPosition = leader->GetPosition();
    // With no actor the offset is rotated by a default quaternion.
    const Geometry::Quaternion facing =
        leader->GetActor() ? leader->GetActor()->GetOrientation() : Geometry::Quaternion{};
    const Geometry::Vector3 place =
        Geometry::Add(leaderPosition, Geometry::QuatRotateVector(facing, offset));
    goal = place;
    goalCell = GroundCell(place);
    const AIMan* ai = AIMan::Get();
    // The place is kept when no AI manager exists or its cell is free; only a blocked cell falls
    // back to the leader.
    if (ai == nullptr || !ai->GetSearchSpace().IsCellBlocked(goalCell)) return true;
    goal = GroundPoint(leaderPosition);
    goalCell = GroundCell(leaderPosition);
    return false;
}

void Follow::SearchForGoal() {
    Geometry::Vector3 goal;
    Geometry::Vector3 goalCell;
    // Whether the place or the leader was chosen does not matter to the search; only the goal
    // point is used.
    CurrentGoal(goal, goalCell);
    search = RequestPath(*bot, goal, kSearchTimeOutMs);
}

bool Follow::States(StateEvent event, const Msg* msg, int state, int substate) {
    if (state != 0) return false;
    switch (event) {
        case EVENT_ENTER:
            // Entering with no substate starts straight; the first update searches if the line
            // turns out not clear.
            if (substate == kNoSubstate) SetSubstate(STRAIGHT);
            if (substate == WAIT_FOR_SEARCH) SendMove(*bot, Geometry::ZeroVector);
            // Only entries with no substate or into WAIT_FOR_SEARCH are handled; other substates
            // report unhandled.
            return substate == kNoSubstate || substate == WAIT_FOR_SEARCH;
        case EVENT_UPDATE:
            if (substate == kNoSubstate || leader == nullptr) return false;
            Step(substate);
            return true;
        case EVENT_MESSAGE: {
            if (substate != WAIT_FOR_SEARCH) return false;
            const SearchReply reply = ReadSearchReply(msg, search, walk);
            if (reply == SearchReply::NotOurs) return false;
            if (reply == SearchReply::PathTaken) {
                SetSubstate(MOVE_ALONG_PATH);
            } else if (reply == SearchReply::SearchFailed) {
                GiveUpGoal(*this, *bot);
            } else if (leader != nullptr) {
                SearchForGoal();
            }
            return true;
        }
        default:
            return false;
    }
}

void Follow::Step(int substate) {
    Geometry::Vector3 goal;
    Geometry::Vector3 goalCell;
    const bool ownPlace = CurrentGoal(goal, goalCell);
    const Geometry::Vector3 position = BotPosition(*bot);
    const AIMan* ai = AIMan::Get();
    // With no AI manager the line is never clear, so the bot always goes by search.
    const bool clear =
        ai != nullptr && ai->GetSearchSpace().IsLineClear(GroundCell(position), goalCell);
    switch (substate) {
        case WAIT_FOR_SEARCH:
            // A clear line during the wait goes straight at once; the pending reply is then
            // ignored, since STRAIGHT takes no messages.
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
                SearchForGoal();
                SetSubstate(WAIT_FOR_SEARCH);
            }
            break;
        case STRAIGHT: {
            if (!clear) {
                SearchForGoal();
                SetSubstate(WAIT_FOR_SEARCH);
                break;
            }
            // The radii are squared: 0.5 stops within about 0.71 units of the place, 10 within
            // about 3.16 units of the leader, so the bot keeps its distance.
            const float radius = ownPlace ? kPlaceStopRadius : kLeaderStopRadius;
            if (Geometry::LengthSquared(Geometry::Subtract(goal, position)) < radius) {
                SendMove(*bot, Geometry::ZeroVector);
            } else {
                SteerStraightAt(*bot, goal);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace AI
