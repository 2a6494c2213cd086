/*
 * Acts only on entry with no substate. It asks the team's guard manager for the position the bot
 * already holds, or else takes a free one. It then replaces itself with a FollowPath to that
 * position's ground point. With no team or no position it goes on with the plan from where it
 * stands.
 */
#include "AI/FindGuardPos.h"

#include <memory>

#include "AI/BotGameView.h"
#include "AI/FollowPath.h"
#include "AI/GuardMan.h"
#include "AI/PathSteps.h"
#include "AI/TeamMan.h"

namespace AI {

FindGuardPos::FindGuardPos(BotGameView* bot) : StateMachine(bot, "FindGuardPos"), bot(bot) {}

FindGuardPos::~FindGuardPos() = default;

bool FindGuardPos::States(StateEvent event, const Msg*, int state, int substate) {
    if (state != 0 || substate != kNoSubstate || event != EVENT_ENTER) return false;
    TeamMan* team = bot->GetTeamMan();
    GuardPosition* held = nullptr;
    if (team != nullptr) {
        GuardMan& guards = team->GetGuardPositions();
        // A position the bot already holds is reused, so re-entering does not take a second one.
        held = guards.FindGuardPos(*bot);
        if (held == nullptr) {
            held = guards.PickFree();
            // Only a newly picked position is taken, marking it as the bot's.
            if (held != nullptr) GuardMan::Take(*held, *bot);
        }
    }
    if (held == nullptr) {
        // Every position is taken: guard where the bot stands.
        RequestNextInPlan();
        return true;
    }
    RequestReplace(std::make_shared<FollowPath>(bot, GroundPoint(held->position)));
    return true;
}

}  // namespace AI
