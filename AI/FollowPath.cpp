/*
 * Uses one state with three substates. Entry either walks a ready path in MOVE or requests a path
 * and waits in WAIT_FOR_SEARCH. The reply leads to MOVE, to another search, or to
 * PAUSE_AFTER_FAILURE, which gives up after kPauseAfterFailureMs. MOVE steers along the path each
 * update and goes on with the plan on arrival. It gives up when the walk reports being stuck.
 */
#include "AI/FollowPath.h"

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/PathSteps.h"
#include "AI/SearchRequest.h"

namespace AI {

FollowPath::FollowPath(BotGameView* bot, const Geometry::Vector3& goal,
                       const Geometry::Vector3& halfExtents)
    : StateMachine(bot, "FollowPath"), bot(bot), goal(goal), halfExtents(halfExtents) {}

FollowPath::FollowPath(const Path& path, BotGameView* bot)
    : StateMachine(bot, "FollowPath"), bot(bot), needsSearch(path.empty()) {
    walk.Set(path);
    // The path's last point becomes the goal so later entries can search toward it.
    if (!path.empty()) goal = path.back().point;
}

FollowPath::~FollowPath() = default;

void FollowPath::OnEnter() {
    SendMove(*bot, Geometry::ZeroVector);
    if (needsSearch) {
        search = RequestPath(*bot, goal, kSearchTimeOutMs, halfExtents);
        SetSubstate(WAIT_FOR_SEARCH);
        return;
    }
    // A given path is used once; every later entry searches afresh.
    needsSearch = true;
    // The walk restarts from the path's first point on each entry that uses the ready path.
    walk.cursor = 0;
    SetSubstate(MOVE);
}

bool FollowPath::States(StateEvent event, const Msg* msg, int state, int substate) {
    if (state != 0) return false;
    if (substate == kNoSubstate) {
        if (event != EVENT_ENTER) return false;
        OnEnter();
        return true;
    }
    if (substate == MOVE && event == EVENT_UPDATE) {
        const AIMan* ai = AIMan::Get();
        if (ai != nullptr && walk.Stuck(ai->GetClock())) {
            // Something the grid does not know holds the bot: choose anew.
            GiveUpGoal(*this, *bot);
            return true;
        }
        // Exact steering is used, and arrival stops the bot before the plan moves on.
        if (walk.Done() || Steer(*bot, walk, SteerVariant::Exact)) {
            SendMove(*bot, Geometry::ZeroVector);
            RequestNextInPlan();
        }
        return true;
    }
    if (substate == PAUSE_AFTER_FAILURE && event == EVENT_UPDATE) {
        const AIMan* ai = AIMan::Get();
        // The pause counts from entering this substate; without an AI manager it ends at once.
        if (ai == nullptr || ai->GetClock() - GetEntryTime() >= kPauseAfterFailureMs)
            GiveUpGoal(*this, *bot);
        return true;
    }
    if (substate == WAIT_FOR_SEARCH && event == EVENT_MESSAGE) {
        switch (ReadSearchReply(msg, search, walk)) {
            case SearchReply::NotOurs:
                return false;
            case SearchReply::SearchFailed:
                SetSubstate(PAUSE_AFTER_FAILURE);
                break;
            case SearchReply::PathTaken:
                SetSubstate(MOVE);
                break;
            case SearchReply::PathGone:
                // Search again rather than stand forever.
                search = RequestPath(*bot, goal, kSearchTimeOutMs, halfExtents);
                break;
        }
        return true;
    }
    return false;
}

}  // namespace AI
