#pragma once
// The bots' path-search scheduler: queues search requests, runs a few at a
// time by A* over the search grid within a per-frame budget, and keeps each
// found path until its requester fetches it.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "AI/AStarOpenList.h"
#include "AI/SML/msg.h"
#include "AI/SearchDeadEnds.h"
#include "AI/SearchNode.h"
#include "AI/SearchRequest.h"
#include "AI/SearchSpace.h"
#include "AI/Waypoint.h"

namespace AI {

// The unit of A*TimeSlice and of the requests' time-outs: milliseconds on the
// system clock, or expansions counted by the scheduler ([A*] A*NodesPerMs of
// them for each millisecond), which makes a run repeat exactly.
enum class SearchBudget { Milliseconds, Expansions };

// One search under way. The scheduler reuses these, memory and all.
struct SearchData {
    explicit SearchData(int bucketHint);
    // Starts over for a new request.
    void Begin(std::unique_ptr<IRequest> newRequest, const SearchSpace& space);

    std::unique_ptr<IRequest> request;
    AStarOpenList open;  // node numbers by f
    NodeTable nodes;
    CellBox searchBox;
    // Per move of SearchSpace::Moves: how far its target's column lies from
    // the cell's, in the grid the search started on.
    std::ptrdiff_t columnStep[16] = {};
    Path path;
    Geometry::Vector3 startCell, goalCell;
    Node* current = nullptr;
    std::uint32_t elapsed = 0;  // budget units spent in earlier frames
    bool done = false;
    bool dropped = false;  // its requester went away; it ends without an answer
    std::uint32_t nextNodeNumber = 0;
    std::uint64_t gridChangesAtStart = 0;
};

class AStar {
public:
    static constexpr int kMaxStartsPerUpdate = 10;
    static constexpr float kTurnPenalty = 0.1f;

    AStar();
    ~AStar();
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    // Takes the request over. A request is refused when its goal lies outside
    // the grid bounds (minimum included, maximum excluded; "ExhaustiveRequest"
    // is always taken); a refused request is answered with a failure at the
    // next Update. `issued`, when given, receives the id every answer to the
    // request carries. Returns false when refused.
    bool AddRequest(std::unique_ptr<IRequest> request, RequestId* issued = nullptr);

    // Once per frame: answers refused requests, starts up to 10 queued ones
    // (while fewer than MaxSearches run), then advances every search by its
    // share of A*TimeSlice. Paths nobody fetched by the next Update are let go.
    void Update();

    // Copies a stored path out and forgets it; false when the id is not stored.
    bool GetPath(PathId id, Path& out);

    // A new game: path ids from 0, a fresh grid, and the searches' tables
    // made ready for it.
    void Reset();
    // Teardown: no grid, no requests, no searches, no paths.
    void PurgeRequests();
    // Forgets the ways that ran dry, so that they are searched again.
    void ForgetDeadEnds() { deadEnds.Forget(); }
    // A bot leaves: its queued and running searches end without an answer.
    void DropRequestsOf(std::uint16_t requester);

    SearchSpace& GetSearchSpace() { return space; }
    const SearchSpace& GetSearchSpace() const { return space; }
    SearchSettings& Settings() { return space.Settings(); }
    const SearchSettings& Settings() const { return space.Settings(); }

    // Counted budgets take `expansionsPerMs` expansions for each millisecond
    // of time slice and time-out. Once set here, the budget stays for good,
    // whatever A*NodesPerMs the settings give.
    void SetBudget(SearchBudget unit, std::uint32_t expansionsPerMs = 1) {
        fixedNodesPerMs = unit == SearchBudget::Expansions ? std::max(expansionsPerMs, 1u) : 0u;
        budgetFixed = true;
    }
    SearchBudget GetBudget() const {
        return CountedNodesPerMs() > 0 ? SearchBudget::Expansions : SearchBudget::Milliseconds;
    }

    std::size_t GetQueuedCount() const { return queue.size(); }
    std::size_t GetActiveCount() const { return active.size(); }
    std::size_t GetStoredPathCount() const { return store.size(); }
    // Nodes expanded since the scheduler was made.
    std::uint64_t GetExpansionCount() const { return expansions; }

private:
    void StartNext();
    std::unique_ptr<SearchData> TakeSearchData(std::unique_ptr<IRequest> request);
    // Ends a search: its request goes, its memory waits for the next search.
    void Recycle(std::unique_ptr<SearchData> search);
    // Spare searches for MaxSearches, their tables fitted to the grid.
    void PrepareSearches();
    void SearchStep(SearchData& search);
    void Expand(SearchData& search, Node& current);
    // Takes a move from `current` to `next` at cost g into the search: a new
    // node, a cheaper way to the known node `known` (whose cost is `knownG`),
    // or nothing. `column` is the target's column when known.
    void Relax(SearchData& search, Node& current, const GridCell& next, float g,
               std::uint32_t known, float knownG, std::size_t column);
    void BuildPath(SearchData& search, const Node& goal);
    // The way of a bot's path request, by which a search that ran dry is
    // remembered.
    SearchDeadEnds::Way WayOf(const SearchData& search) const;
    PathId StorePath(Path path);
    void DrawNode(const Node& node) const;
    std::uint32_t Now() const;
    // Expansions per millisecond of a counted budget; 0 for the clock.
    std::uint32_t CountedNodesPerMs() const;

    std::deque<std::unique_ptr<IRequest>> queue;
    std::vector<std::unique_ptr<SearchData>> active;
    std::vector<std::unique_ptr<IRequest>> refused;
    std::vector<std::unique_ptr<SearchData>> spare;
    SearchSpace space;
    std::map<PathId, Path> store;
    SearchDeadEnds deadEnds;
    PathId nextPathId = 0;
    RequestId nextRequestId = 1;
    std::uint64_t expansions = 0;
    bool budgetFixed = false;  // by SetBudget
    std::uint32_t fixedNodesPerMs = 0;
};

}  // namespace AI
