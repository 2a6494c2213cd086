/*
 * Starts by stopping the bot and moving to CHOOSE. On each update there it asks the team manager
 * for a block near the bot and requests a path to it, then waits in WAIT_FOR_SEARCH for the reply
 * matching that request id. A failed search or a vanished block claims the block and returns to
 * CHOOSE. A found path makes the block the bot's target and replaces this machine with a
 * FollowPath to the block's ground point.
 */
#include "AI/FindBlock.h"

#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/FollowPath.h"
#include "AI/PathSteps.h"
#include "AI/SearchRequest.h"
#include "AI/Steering.h"
#include "AI/TeamMan.h"
#include "gamelogic/Actor.h"

namespace AI {

FindBlock::FindBlock(BotGameView* bot) : StateMachine(bot, "FindBlock"), bot(bot) {}

FindBlock::~FindBlock() = default;

bool FindBlock::States(StateEvent event, const Msg* msg, int state, int substate) {
    if (state != 0) return false;
    if (substate == kNoSubstate) {
        if (event != EVENT_ENTER) return false;
        SendMove(*bot, Geometry::ZeroVector);
        SetSubstate(CHOOSE);
        return true;
    }
    if (substate == CHOOSE && event == EVENT_UPDATE) {
        Choose();
        return true;
    }
    if (substate == WAIT_FOR_SEARCH && event == EVENT_MESSAGE && msg != nullptr &&
        IsReplyTo(*msg, search)) {
        OnReply(*msg);
        return true;
    }
    return false;
}

void FindBlock::Choose() {
    TeamMan* team = bot->GetTeamMan();
    AIMan* ai = AIMan::Get();
    // Without a team or AI manager the machine stays in CHOOSE and tries again on the next update.
    if (team == nullptr || ai == nullptr) return;
    chosen = team->ChooseBlock(BotPosition(*bot));
    if (!chosen || !chosen->GetActor()) {
        chosen.reset();
        return;  // nothing loose: try again next frame
    }
    search = RequestPath(*bot, chosen->GetActor()->GetPosition(), kSearchTimeOutMs);
    // A zero request id is handled like an unreachable block: it is claimed and the choice is made
    // again next update.
    if (search == 0) {
        team->ClaimBlock(chosen->GetActor()->GetId());
        chosen.reset();
        return;
    }
    SetSubstate(WAIT_FOR_SEARCH);
}

void FindBlock::OnReply(const Msg& msg) {
    // Cleared first, so no later reply can match this finished request.
    search = 0;
    // The found path only shows that the block can be reached: FollowPath
    // searches its own.
    if (msg.id == MSG_SEARCH_FAILURE || !chosen || !chosen->GetActor()) {
        if (chosen && chosen->GetActor() && bot->GetTeamMan() != nullptr) {
            bot->GetTeamMan()->ClaimBlock(chosen->GetActor()->GetId());
        }
        chosen.reset();
        SetSubstate(CHOOSE);
        return;
    }
    if (AIMan* ai = AIMan::Get()) {
        Path unused;
        // The found path is read into a local and dropped.
        ai->GetSearch().GetPath(static_cast<PathId>(msg.data2), unused);
    }
    const std::uint16_t blockId = chosen->GetActor()->GetId();
    // The target block is recorded before the replacement, so it is already set when the walk
    // starts.
    bot->SetTargetBlock(blockId);
    RequestReplace(
        std::make_shared<FollowPath>(bot, GroundPoint(chosen->GetActor()->GetPosition())));
}

}  // namespace AI
