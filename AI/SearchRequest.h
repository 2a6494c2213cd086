#pragma once
// What a path search is for: where it starts and is headed, which cells count
// as arrival, how far it may spread and how long it may take, and where its
// outcome goes. The scheduler (AStar) owns a request from the moment it is
// handed over.
#include <cstdint>
#include <string>
#include <vector>

#include "AI/SML/msg.h"
#include "AI/SearchNode.h"
#include "AI/Waypoint.h"
#include "util/GeometryVector.h"

namespace AI {

class AStar;
class SearchSpace;

// Kind names the scheduler tells requests apart by.
inline constexpr const char* kPathRequest = "PathRequest";
inline constexpr const char* kFlagSearchRequest = "FlagSearchRequest";
inline constexpr const char* kTowerPathRequest = "TowerPathRequest";
inline constexpr const char* kExhaustiveRequest = "ExhaustiveRequest";

inline constexpr std::uint16_t kNoRequester = 0xFFFF;

class IRequest {
public:
    IRequest(std::string typeName, const Geometry::Vector3& start, const Geometry::Vector3& goal,
             std::uint16_t requester, std::uint8_t team, std::uint32_t timeOut);
    virtual ~IRequest();
    IRequest(const IRequest&) = delete;
    IRequest& operator=(const IRequest&) = delete;

    // Each node taken from the open list.
    virtual void OnExpand(const Node& node);
    virtual bool IsGoal(const Node& node, const Geometry::Vector3& goalCell) const = 0;
    // Sets the node's h; by default the straight distance plus Overestimate.
    virtual void Heuristic(Node& node, const Geometry::Vector3& goalCell) const;
    // Exactly one of these ends every search, refused ones included.
    virtual void OnSuccess(PathId path) = 0;
    virtual void OnFailure(const NodeTable& nodes) = 0;
    // Whether the search gives up once it has used its time-out.
    virtual bool GivesUpOnTimeOut() const { return false; }

    const std::string& GetTypeName() const { return typeName; }
    const Geometry::Vector3& GetStart() const { return start; }
    const Geometry::Vector3& GetGoal() const { return goal; }
    const Geometry::Vector3& GetGoalBoxMin() const { return goalBoxMin; }
    const Geometry::Vector3& GetGoalBoxMax() const { return goalBoxMax; }
    const Geometry::Vector3& GetSearchBoundsMin() const { return searchBoundsMin; }
    const Geometry::Vector3& GetSearchBoundsMax() const { return searchBoundsMax; }
    std::uint16_t GetRequester() const { return requester; }
    std::uint8_t GetTeam() const { return team; }
    std::uint32_t GetTimeOut() const { return timeOut; }
    // Given by AStar::AddRequest; carried by the request's answers.
    RequestId GetId() const { return id; }

protected:
    void SetGoalBox(const Geometry::Vector3& min, const Geometry::Vector3& max);
    // The whole grid.
    void SetSearchBounds(const SearchSpace& space);
    // The scheduler the request was handed to, or null before that.
    AStar* GetScheduler() const { return scheduler; }

private:
    friend class AStar;

    std::string typeName;
    Geometry::Vector3 start;
    Geometry::Vector3 goal;
    Geometry::Vector3 goalBoxMin, goalBoxMax;
    Geometry::Vector3 searchBoundsMin, searchBoundsMax;
    std::uint16_t requester;
    std::uint8_t team;
    std::uint32_t timeOut;
    RequestId id = 0;
    AStar* scheduler = nullptr;
};

// A route for a bot. Arrival is any cell of the goal box (the goal's cell
// grown by the half extents); the answer is a message to the requesting bot,
// at once: MSG_SEARCH_SUCCESS with the path id in data2, or
// MSG_SEARCH_FAILURE. Both carry the request's id.
class PathRequest : public IRequest {
public:
    PathRequest(const SearchSpace& space, const Geometry::Vector3& start,
                const Geometry::Vector3& goal, std::uint16_t requester,
                const Geometry::Vector3& halfExtents, std::uint8_t team, std::uint32_t timeOut);

    bool IsGoal(const Node& node, const Geometry::Vector3& goalCell) const override;
    void OnSuccess(PathId path) override;
    void OnFailure(const NodeTable& nodes) override;
    bool GivesUpOnTimeOut() const override { return true; }
};

// A place where a wall at least two cells high blocks the way: the lower
// corners of the open cell and of the wall cell beside it, in world space.
struct WallSpot {
    Geometry::Vector3 standPoint;
    Geometry::Vector3 wallPoint;
};

// Where a team's flag search writes: the strategy manager's record.
struct FlagSearchOutcome {
    enum Status { IDLE = 0, SEARCHING = 1, FOUND = 2, FAILED = 3 };
    int status = IDLE;
    std::vector<WallSpot> wallSpots;
    Path path;
};

// A team's search for a way to the other team's flag. It arrives within 3
// cells of the goal in x and z, at the goal's height or one above, and notes
// every wall it meets on the way. Past its time-out it gives up only once it
// has found a wall to blow up.
class FlagSearchRequest : public IRequest {
public:
    static constexpr std::uint32_t kTimeOut = 300;

    FlagSearchRequest(const SearchSpace& space, const Geometry::Vector3& start,
                      const Geometry::Vector3& goal, std::uint8_t team, FlagSearchOutcome& outcome);

    void OnExpand(const Node& node) override;
    bool IsGoal(const Node& node, const Geometry::Vector3& goalCell) const override;
    void OnSuccess(PathId path) override;
    void OnFailure(const NodeTable& nodes) override;
    bool GivesUpOnTimeOut() const override { return !outcome.wallSpots.empty(); }

private:
    const SearchSpace& space;
    FlagSearchOutcome& outcome;
};

// True when a search reply answers the given request; a state ignores the
// replies to searches it no longer waits for.
inline bool IsReplyTo(const Msg& msg, RequestId request) {
    return request != 0 && msg.request == request &&
           (msg.id == MSG_SEARCH_SUCCESS || msg.id == MSG_SEARCH_FAILURE);
}

}  // namespace AI
