/*
 * Implements the request kinds the A* scheduler runs. The base keeps the search's geometry and
 * leaves the heuristic to Node; PathRequest turns its goal into a box of arrival cells and answers
 * the requesting bot through the message router. FlagSearchRequest writes into a team's
 * FlagSearchOutcome and, for each expanded node, notes the walls at least two cells high beside
 * it.
 */
#include "AI/SearchRequest.h"

#include <utility>

#include "AI/AStar.h"
#include "AI/SML/msgroute.h"
#include "AI/SearchSpace.h"

namespace AI {

IRequest::IRequest(std::string typeName, const Geometry::Vector3& start,
                   const Geometry::Vector3& goal, std::uint16_t requester, std::uint8_t team,
                   std::uint32_t timeOut)
    : typeName(std::move(typeName)),
      start(start),
      goal(goal),
      requester(requester),
      team(team),
      timeOut(timeOut) {}

IRequest::~IRequest() = default;

void IRequest::OnExpand(const Node&) {}

void IRequest::Heuristic(Node& node, const Geometry::Vector3& goalCell) const {
    // Before the request is handed to a scheduler the overestimate is 1.
    node.ComputeHeuristic(goalCell, scheduler ? scheduler->Settings().overestimate : 1.0f);
}

void IRequest::SetGoalBox(const Geometry::Vector3& min, const Geometry::Vector3& max) {
    goalBoxMin = min;
    goalBoxMax = max;
}

void IRequest::SetSearchBounds(const SearchSpace& space) {
    searchBoundsMin = space.GetBoundsMin();
    searchBoundsMax = space.GetBoundsMax();
}

PathRequest::PathRequest(const SearchSpace& space, const Geometry::Vector3& start,
                         const Geometry::Vector3& goal, std::uint16_t requester,
                         const Geometry::Vector3& halfExtents, std::uint8_t team,
                         std::uint32_t timeOut)
    : IRequest(kPathRequest, start, goal, requester, team, timeOut) {
    // The box is in cell coordinates, like the nodes: goal cell (10, 2, 5) with half extents (1,
    // 0, 1) gives x 9 to 11, y 2 and z 4 to 6.
    const Geometry::Vector3 cell = space.WorldToCell(goal);
    SetGoalBox(Geometry::Subtract(cell, halfExtents), Geometry::Add(cell, halfExtents));
    SetSearchBounds(space);
}

// Both ends of the box count; the goal cell argument is not used.
bool PathRequest::IsGoal(const Node& node, const Geometry::Vector3&) const {
    const Geometry::Vector3& lo = GetGoalBoxMin();
    const Geometry::Vector3& hi = GetGoalBoxMax();
    return node.x >= lo.x && node.x <= hi.x && node.y >= lo.y && node.y <= hi.y && node.z >= lo.z &&
           node.z <= hi.z;
}

void PathRequest::OnSuccess(PathId path) {
    // Delay 0 delivers the reply before this returns; data2 holds the path id, and the request id
    // lets IsReplyTo match it, so a state that moved on to another search ignores it.
    if (MsgRoute* router = GetMsgRoute())
        router->SendMsg(0, MSG_SEARCH_SUCCESS, GetRequester(), 0, SCOPE_NONE, 0, 1,
                        static_cast<std::int32_t>(path), false, false, GetId());
}

void PathRequest::OnFailure(const NodeTable&) {
    if (MsgRoute* router = GetMsgRoute())
        router->SendMsg(0, MSG_SEARCH_FAILURE, GetRequester(), 0, SCOPE_NONE, 0, 1, 0, false, false,
                        GetId());
}

// The outcome is held by reference, so the strategy manager's record must outlive the request.
FlagSearchRequest::FlagSearchRequest(const SearchSpace& space, const Geometry::Vector3& start,
                                     const Geometry::Vector3& goal, std::uint8_t team,
                                     FlagSearchOutcome& outcome)
    : IRequest(kFlagSearchRequest, start, goal, kNoRequester, team, kTimeOut),
      space(space),
      outcome(outcome) {
    SetSearchBounds(space);
}

void FlagSearchRequest::OnExpand(const Node& node) {
    static constexpr int kSides[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    const GridCell c = node.Cell();
    const Geometry::Vector3 gridMin = space.GetBoundsMin();
    for (const auto& side : kSides) {
        const GridCell wall{c.x + side[0], c.y, c.z + side[1]};
        // The edge of the grid counts as blocked, but there is nothing there
        // to blow a hole in.
        if (!space.IsInside(wall.x, wall.y, wall.z)) continue;
        // Only a blocked cell with a blocked cell above it counts; walls one cell high are
        // skipped.
        if (!space.IsBlocked(wall) || !space.IsBlocked(wall.x, wall.y + 1, wall.z)) continue;
        // Cell coordinates plus the grid's minimum corner give the world points.
        outcome.wallSpots.push_back(
            {Geometry::Add(node.CellVector(), gridMin),
             Geometry::Add({float(wall.x), float(wall.y), float(wall.z)}, gridMin)});
    }
}

bool FlagSearchRequest::IsGoal(const Node& node, const Geometry::Vector3& goalCell) const {
    // Goal cell (20, 4, 30) accepts node (17, 5, 33) but not (16, 4, 30) or (20, 6, 30).
    return node.x >= goalCell.x - 3.0f && node.x <= goalCell.x + 3.0f &&
           node.z >= goalCell.z - 3.0f && node.z <= goalCell.z + 3.0f && node.y >= goalCell.y &&
           node.y <= goalCell.y + 1.0f;
}

void FlagSearchRequest::OnSuccess(PathId path) {
    outcome.status = FlagSearchOutcome::FOUND;
    // Without a scheduler the status is FOUND but the path is left as it was.
    if (AStar* scheduler = GetScheduler()) scheduler->GetPath(path, outcome.path);
}

void FlagSearchRequest::OnFailure(const NodeTable&) {
    // Wall spots gathered before the failure stay in the outcome.
    outcome.status = FlagSearchOutcome::FAILED;
}

}  // namespace AI
