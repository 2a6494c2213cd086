/*
 * Turns the AI manager's search space and path search into the steps that moving states share, and
 * turns a wanted point into move and turn commands. Each helper fetches AIMan::Get() and falls
 * back when it is null: positions pass through unchanged, sight is false, no request is made and
 * default settings are used. A path goes from request to reply: RequestPath returns the id,
 * ReadSearchReply matches a reply against it and gives a success to TakePath, which fills the
 * walk.
 */
#include "AI/PathSteps.h"

#include <memory>

#include "AI/AIMan.h"
#include "AI/AStar.h"
#include "AI/BotGameView.h"
#include "AI/SML/statemch.h"
#include "AI/SearchRequest.h"
#include "AI/SearchSpace.h"

namespace AI {

namespace {

// A facing direction with a zero x or z gets a little of both, so that the
// turn never faces exactly along an axis.
Geometry::Vector3 FacingDirection(const Geometry::Vector3& drive) {
    // Height is dropped, so the bot turns only around the vertical axis. A drive of (0, 0, 5)
    // becomes (0.001, 0, 5.001).
    Geometry::Vector3 facing{drive.x, 0.0f, drive.z};
    if (facing.x == 0.0f || facing.z == 0.0f) {
        facing.x += 0.001f;
        facing.z += 0.001f;
    }
    return facing;
}

}  // namespace

Geometry::Vector3 GroundPoint(const Geometry::Vector3& position) {
    const AIMan* ai = AIMan::Get();
    return ai != nullptr ? ai->GetSearchSpace().GetGroundPosition(position) : position;
}

Geometry::Vector3 GroundCell(const Geometry::Vector3& position) {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr) return position;
    const SearchSpace& space = ai->GetSearchSpace();
    return space.WorldToCell(space.GetGroundPosition(position));
}

bool InSight(const Geometry::Vector3& from, const Geometry::Vector3& to) {
    const AIMan* ai = AIMan::Get();
    return ai != nullptr && ai->GetSearchSpace().IsLineClear(GroundCell(from), GroundCell(to));
}

RequestId RequestPath(BotGameView& bot, const Geometry::Vector3& goal, std::uint32_t timeOutMs,
                      const Geometry::Vector3& halfExtents) {
    // The stop is sent before the manager check, so the bot stands still while the reply is
    // pending, and even when no request can be made.
    SendMove(bot, Geometry::ZeroVector);
    AIMan* ai = AIMan::Get();
    if (ai == nullptr) return 0;
    // AddRequest fills this in through the pointer. The 0 start is what the caller gets if nothing
    // is written.
    RequestId issued = 0;
    ai->GetSearch().AddRequest(
        std::make_unique<PathRequest>(ai->GetSearchSpace(), GroundPoint(BotPosition(bot)),
                                      GroundPoint(goal), bot.GetActorId(), halfExtents,
                                      bot.GetTeam(), timeOutMs),
        &issued);
    return issued;
}

bool TakePath(const Msg& success, PathCursor& walk) {
    AIMan* ai = AIMan::Get();
    Path path;
    // data2 of a success carries the path id. An empty path counts as gone, so the walk is only
    // set to a path that has points.
    if (ai == nullptr || !ai->GetSearch().GetPath(static_cast<PathId>(success.data2), path) ||
        path.empty()) {
        return false;
    }
    walk.Set(path);
    return true;
}

SearchReply ReadSearchReply(const Msg* msg, RequestId& search, PathCursor& walk) {
    if (msg == nullptr || !IsReplyTo(*msg, search)) return SearchReply::NotOurs;
    // Any reply of ours ends the wait. After a failure or a vanished path, search is 0 and the
    // state can ask again.
    search = 0;
    if (msg->id == MSG_SEARCH_FAILURE) return SearchReply::SearchFailed;
    return TakePath(*msg, walk) ? SearchReply::PathTaken : SearchReply::PathGone;
}

void GiveUpGoal(StateMachine& machine, BotGameView& bot) {
    const AIMan* ai = AIMan::Get();
    // Without a manager, the goal is given up at time 0.
    bot.GiveUpGoal(ai != nullptr ? ai->GetClock() : 0);
    SendMove(bot, Geometry::ZeroVector);
    machine.RequestDefaultGoal();
}

bool StuckTooOften(const PathCursor& walk) {
    // The comparison is >=, so the walk gives up on the kStuckTimesToGiveUp-th time it gets stuck,
    // not the one after.
    return walk.timesStuck >= PathCursor::kStuckTimesToGiveUp;
}

namespace {

void DriveAt(const BotGameView& bot, const Geometry::Vector3& point, bool avoidMates) {
    const Geometry::Vector3 position = BotPosition(bot);
    // Only the ground-plane offset counts, so a point above or below the bot still drives it
    // horizontally.
    Geometry::Vector3 drive{point.x - position.x, 0.0f, point.z - position.z};
    const AIMan* ai = AIMan::Get();
    const BotSettings settings = ai != nullptr ? ai->GetSettings() : BotSettings{};
    if (avoidMates && settings.obstacleAvoidance) drive = AvoidTeammates(bot, drive);
    // Standing on the point: nowhere to go, so stand still.
    if (!Geometry::TryNormalize(drive)) drive = Geometry::ZeroVector;
    // The drive is normalized and then scaled, so the bot moves at botSpeed whatever the distance.
    // An offset of (3, 0, 4) becomes (0.6, 0, 0.8) times botSpeed.
    drive = Geometry::Scale(drive, settings.botSpeed);
    SendMove(bot, drive);
    SendTurn(bot, FacingDirection(drive));
}

}  // namespace

void SteerStraightAt(const BotGameView& bot, const Geometry::Vector3& point) {
    DriveAt(bot, point, true);
}

void SteerStraightAtWithoutAvoidance(const BotGameView& bot, const Geometry::Vector3& point) {
    DriveAt(bot, point, false);
}

void FacePoint(const BotGameView& bot, const Geometry::Vector3& point) {
    const Geometry::Vector3 position = BotPosition(bot);
    // Subtract keeps the height difference, but FacingDirection drops it and nudges an
    // axis-aligned direction.
    SendTurn(bot, FacingDirection(Geometry::Subtract(point, position)));
}

}  // namespace AI
