#pragma once
// The steps every moving state shares: seeing a point along a clear line of
// the grid, asking for a path and taking it, and steering straight at a point.
#include <cstdint>

#include "AI/SML/msg.h"
#include "AI/Steering.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;
class StateMachine;

// The position moved down onto the ground of the bots' grid.
Geometry::Vector3 GroundPoint(const Geometry::Vector3& position);
// The grid cell of the position's ground point.
Geometry::Vector3 GroundCell(const Geometry::Vector3& position);
// True when a bot can walk straight between the two positions' cells. The
// grid's line is walked from `from`, and a line walked the other way may pass
// other cells: a bot looks from its own position, as the team manager's
// perception does, or the two disagree on what it sees.
bool InSight(const Geometry::Vector3& from, const Geometry::Vector3& to);

// Stops the bot, then asks for a path from the bot's ground point to the
// goal. Returns the id its answer carries (0 when there is no search).
RequestId RequestPath(BotGameView& bot, const Geometry::Vector3& goal, std::uint32_t timeOutMs,
                      const Geometry::Vector3& halfExtents = Geometry::ZeroVector);
// Copies the path a success message names into the walk and puts the cursor
// at its start; false when it is no longer there or has no points.
bool TakePath(const Msg& success, PathCursor& walk);

// What a message means to a state waiting for its search.
enum class SearchReply { NotOurs, PathTaken, SearchFailed, PathGone };
// Reads a reply to `search`: a reply of ours clears `search`, and a success
// puts its path into the walk.
SearchReply ReadSearchReply(const Msg* msg, RequestId& search, PathCursor& walk);

// The bot cannot reach what its goal is after: the goal is given up (the
// team manager passes it over for a while, BotGameView::kGivenUpGoalMs) and
// the machine asks for the default goal.
void GiveUpGoal(StateMachine& machine, BotGameView& bot);
// A standard walk that was stuck this often on one machine's paths gives its
// goal up rather than search and walk into the same obstacle again.
bool StuckTooOften(const PathCursor& walk);

// Drives straight at the point at BotSpeed, bent around team mates when
// ObstacleAvoidance is on, and faces it.
void SteerStraightAt(const BotGameView& bot, const Geometry::Vector3& point);
// The same with no regard for team mates (the attack states).
void SteerStraightAtWithoutAvoidance(const BotGameView& bot, const Geometry::Vector3& point);
// Only turns toward the point.
void FacePoint(const BotGameView& bot, const Geometry::Vector3& point);

}  // namespace AI
