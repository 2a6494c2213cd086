/*
 * Schedules A* path searches for the bots over the search grid. AddRequest stamps each request
 * with an id and either queues it or parks it as refused. Update answers the refused ones, turns
 * queued requests into active SearchData records and gives each active search a share of the
 * frame's budget through SearchStep. SearchStep pops the best open node, tests it against the goal
 * and otherwise expands it through Expand and Relax. Results go out through the request's
 * OnSuccess or OnFailure; a found path waits in the store under a PathId until GetPath takes it or
 * the next Update drops it.
 */
#include "AI/AStar.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "events/CommandEvents.h"
#include "events/EventManager.h"

namespace AI {
namespace {

constexpr float kStraightCost = 1.0f;
// The diagonal step costs about the square root of 2 times the straight one.
constexpr float kDiagonalCost = 1.4142f;

bool IsKind(const IRequest& request, const char* kind) {
    return request.GetTypeName() == kind;
}

// Each axis is half-open, so a goal exactly on the maximum bound is refused.
bool GoalWithinBounds(const IRequest& request, const SearchSpace& space) {
    const Geometry::Vector3& goal = request.GetGoal();
    const Geometry::Vector3 lo = space.GetBoundsMin();
    const Geometry::Vector3 hi = space.GetBoundsMax();
    return goal.x >= lo.x && goal.x < hi.x && goal.y >= lo.y && goal.y < hi.y && goal.z >= lo.z &&
           goal.z < hi.z;
}

}  // namespace

// Searches that grew past this many nodes give the nodes beyond back; their
// tables stay, as a fresh table for the whole grid costs a stall of page
// faults in the frame that builds it.
constexpr std::size_t kLargestKeptSearch = 1u << 16;
// Recycle keeps at most this many finished records for reuse.
constexpr std::size_t kSpareSearches = 4;

SearchData::SearchData(int bucketHint) : nodes(bucketHint) {}

void SearchData::Begin(std::unique_ptr<IRequest> newRequest, const SearchSpace& space) {
    const std::ptrdiff_t width = space.GetWidth();
    // A move's column offset folds its x and z steps into one index: with width 100, a step of x
    // +1 and z -1 gives -99.
    for (int move = 0; move < 16; ++move)
        columnStep[move] =
            SearchSpace::Moves::kStepX[move] + SearchSpace::Moves::kStepZ[move] * width;
    request = std::move(newRequest);
    open.Clear();
    nodes.Clear(space.GetWidth(), space.GetDepth());
    path.clear();
    current = nullptr;
    elapsed = 0;
    done = false;
    dropped = false;
    nextNodeNumber = 0;
}

AStar::AStar() = default;
AStar::~AStar() = default;

std::uint32_t AStar::CountedNodesPerMs() const {
    // A budget fixed by SetBudget wins; otherwise a negative A*NodesPerMs setting counts as 0,
    // which selects the millisecond clock.
    if (budgetFixed) return fixedNodesPerMs;
    return static_cast<std::uint32_t>(std::max(Settings().aStarNodesPerMs, 0));
}

std::uint32_t AStar::Now() const {
    // In counted mode the expansion counter is cut to 32 bits; unsigned subtraction in SearchStep
    // still gives the right difference across the wrap.
    if (GetBudget() == SearchBudget::Expansions) return static_cast<std::uint32_t>(expansions);
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool AStar::AddRequest(std::unique_ptr<IRequest> request, RequestId* issued) {
    if (!request) return false;
    request->id = nextRequestId++;
    // The counter skips 0 when it wraps, so 0 is never issued as an id.
    if (nextRequestId == 0) nextRequestId = 1;
    request->scheduler = this;
    if (issued) *issued = request->id;
    // The request is already stamped, so a refused one still carries the id returned through
    // issued.
    if (!IsKind(*request, kExhaustiveRequest) && !GoalWithinBounds(*request, space)) {
        // Answered (as a failure) at the next update, so that the requester
        // never waits for good and no reply arrives inside its own handler.
        refused.push_back(std::move(request));
        return false;
    }
    queue.push_back(std::move(request));
    return true;
}

void AStar::Update() {
    // Every answer of the previous update has been handled by now: a path
    // still stored was not wanted.
    store.clear();

    std::vector<std::unique_ptr<IRequest>> answering;
    answering.swap(refused);
    for (const std::unique_ptr<IRequest>& request : answering) {
        const NodeTable none(1);
        // A refused request never had a search, so it is handed a throwaway one-entry node table.
        request->OnFailure(none);
    }

    for (int started = 0; started < kMaxStartsPerUpdate; ++started) {
        // No more than 10 starts per update, and none once MaxSearches are running; a request that
        // StartNext answers at once still uses up one of the 10.
        if (queue.empty() || static_cast<int>(active.size()) >= Settings().maxSearches) break;
        StartNext();
    }

    for (std::size_t i = 0; i < active.size();) {
        SearchData& search = *active[i];
        if (!search.done && !search.dropped) SearchStep(search);
        // A search is retired in the same update in which it finishes or is dropped; the index
        // moves on only when nothing was erased.
        if (search.done || search.dropped) {
            std::unique_ptr<SearchData> ended = std::move(active[i]);
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
            Recycle(std::move(ended));
        } else {
            ++i;
        }
    }
}

std::unique_ptr<SearchData> AStar::TakeSearchData(std::unique_ptr<IRequest> request) {
    std::unique_ptr<SearchData> search;
    if (spare.empty()) {
        // With no spare record, a new one is built with the configured hash table size.
        search = std::make_unique<SearchData>(Settings().hashTableSize);
    } else {
        search = std::move(spare.back());
        spare.pop_back();
    }
    search->Begin(std::move(request), space);
    return search;
}

void AStar::Recycle(std::unique_ptr<SearchData> search) {
    // The request goes in every case, even when the record itself is thrown away because four
    // spares are already kept.
    search->request.reset();
    if (spare.size() >= kSpareSearches) return;
    if (search->nodes.Capacity() > kLargestKeptSearch) search->nodes.Trim(kLargestKeptSearch);
    spare.push_back(std::move(search));
}

void AStar::PrepareSearches() {
    // The spare count is MaxSearches clamped to 1..4: 8 gives 4, 0 gives 1.
    const int wanted = std::min(std::max(Settings().maxSearches, 1), static_cast<int>(kSpareSearches));
    while (spare.size() < static_cast<std::size_t>(wanted))
        spare.push_back(std::make_unique<SearchData>(Settings().hashTableSize));
    // Fitted to the grid and given their room now, while the level loads,
    // not in a frame of play.
    for (const std::unique_ptr<SearchData>& search : spare) {
        search->nodes.Clear(space.GetWidth(), space.GetDepth());
        search->nodes.Reserve(kLargestKeptSearch);
    }
}

void AStar::StartNext() {
    std::unique_ptr<SearchData> search = TakeSearchData(std::move(queue.front()));
    queue.pop_front();
    IRequest& request = *search->request;
    search->startCell = space.WorldToCell(request.GetStart());
    search->goalCell = space.WorldToCell(request.GetGoal());
    const GridCell start = space.WorldToGridCell(request.GetStart());
    const GridCell goal = space.WorldToGridCell(request.GetGoal());

    // Flag, tower and exhaustive searches may start or end on a blocked cell.
    const bool checksEnds = !IsKind(request, kFlagSearchRequest) &&
                            !IsKind(request, kTowerPathRequest) &&
                            !IsKind(request, kExhaustiveRequest);
    if (checksEnds && (space.IsBlocked(start) || space.IsBlocked(goal))) {
        request.OnFailure(search->nodes);
        Recycle(std::move(search));
        return;
    }
    if (!IsKind(request, kExhaustiveRequest) && !space.IsInside(search->goalCell)) {
        request.OnFailure(search->nodes);
        Recycle(std::move(search));
        return;
    }
    // A path request with a clear straight walk gets a two-point path at once, with no search.
    if (IsKind(request, kPathRequest) && space.IsWalkClear(start, goal)) {
        const PathId id =
            StorePath({{space.CellToPathPoint(start), 0}, {space.CellToPathPoint(goal), 0}});
        request.OnSuccess(id);
        Recycle(std::move(search));
        return;
    }

    // The grid's change count at the start is the key for both the dead-end lookup and any dead
    // end recorded later.
    search->gridChangesAtStart = space.GetChangeCount();
    if (IsKind(request, kPathRequest) &&
        deadEnds.Knows(WayOf(*search), search->gridChangesAtStart)) {
        request.OnFailure(search->nodes);
        Recycle(std::move(search));
        return;
    }

    search->searchBox = space.GetSearchBox(request);
    Node first;
    first.x = static_cast<float>(start.x);
    first.y = static_cast<float>(start.y);
    first.z = static_cast<float>(start.z);
    first.number = search->nextNodeNumber++;
    request.Heuristic(first, search->goalCell);
    // The start node's f is its weighted heuristic alone.
    first.f = first.h * Settings().heuristicWeight;
    search->open.Insert(search->nodes.Add(first).number, first.f);
    active.push_back(std::move(search));
}

void AStar::SearchStep(SearchData& search) {
    const std::uint32_t start = Now();
    const std::uint32_t unitsPerMs = std::max(CountedNodesPerMs(), 1u);
    // The slice is split evenly among the active searches: a slice of 4 at 100 expansions per ms
    // over 2 searches gives each 200 units.
    const std::uint32_t slice = static_cast<std::uint32_t>(Settings().aStarTimeSlice) *
                                unitsPerMs / static_cast<std::uint32_t>(active.size());
    IRequest& request = *search.request;

    // The time-out is tested only at the start of a step, against units spent in earlier frames,
    // and only for requests that give up on it.
    if (search.elapsed > request.GetTimeOut() * unitsPerMs && request.GivesUpOnTimeOut()) {
        search.done = true;
        request.OnFailure(search.nodes);
        return;
    }

    bool reached = false;
    while (!search.open.Empty()) {
        const std::uint32_t spent = Now() - start;
        // The test is strictly greater, so even with a slice of 0 a step keeps expanding until at
        // least one unit has passed.
        if (spent > slice) {
            search.elapsed += spent;
            return;
        }
        Node* current = &search.nodes.At(search.open.PopBest());
        search.current = current;
        ++expansions;
        request.OnExpand(*current);
        if (request.IsGoal(*current, search.goalCell)) {
            BuildPath(search, *current);
            reached = true;
            break;
        }
        Expand(search, *current);
    }

    // Reached whether the goal was found or the open list ran empty.
    search.done = true;
    if (reached) {
        request.OnSuccess(StorePath(std::move(search.path)));
        return;
    }
    // Only a grid that stayed as it was for the whole search gives the answer
    // a repeat of it would.
    if (IsKind(request, kPathRequest) && space.GetChangeCount() == search.gridChangesAtStart)
        deadEnds.Remember(WayOf(search), search.gridChangesAtStart);
    request.OnFailure(search.nodes);
}

SearchDeadEnds::Way AStar::WayOf(const SearchData& search) const {
    const IRequest& request = *search.request;
    return {space.WorldToGridCell(request.GetStart()), request.GetGoalBoxMin(),
            request.GetGoalBoxMax(), Settings().clearanceHeight, Settings().jumpHeight};
}

void AStar::Expand(SearchData& search, Node& current) {
    const GridCell from = current.Cell();
    // A move in another direction than the step that led here costs a little
    // more; the start node was not led to.
    const Node* parent = current.parent;
    // The offset from parent to this node is the direction of the last step, used for the turn
    // penalty and for skipping the way back.
    const GridCell last =
        parent ? GridCell{from.x - int(parent->x), from.y - int(parent->y), from.z - int(parent->z)}
               : GridCell{};
    const float climbCost = Settings().climbPenalty;

    SearchSpace::Moves moves;
    // The fast path uses a bit mask of allowed moves; when GetMoves refuses, the generic successor
    // list below is used instead.
    if (space.GetMoves(from, search.searchBox, moves)) {
        // Level moves keep the height; climbs and drops change it.
        const float passCost[4] = {kStraightCost, kDiagonalCost, climbCost, climbCost};
        int straight = -1;
        std::uint32_t keep = moves.keep;
        if (parent) {
            straight = moves.MoveAlong(last, from.y);
            // With no move costing less than nothing, the way back to the
            // parent never improves it; it is not tried.
            const int back = moves.MoveAlong({-last.x, -last.y, -last.z}, from.y);
            if (climbCost >= 0.0f && back >= 0) keep &= ~(1u << back);
        }
        // With every target in the grid, a target's node is found by its column.
        const bool byColumn =
            moves.interior && search.nodes.Fits(space.GetWidth(), space.GetDepth());
        // Each pass takes the lowest set bit as the move and then clears it.
        for (; keep != 0; keep &= keep - 1) {
            const int move = __builtin_ctz(keep);
            const GridCell next = moves.Target(from, move);
            float g = current.g + passCost[move >> 2];
            // From g 3 a diagonal that turns costs 3 + 1.4142 + 0.1 = 4.5142.
            if (parent && move != straight) g += kTurnPenalty;
            float knownG = 0.0f;
            std::uint32_t known;
            std::size_t column = NodeTable::kNoColumn;
            if (byColumn) {
                column = moves.column + static_cast<std::size_t>(search.columnStep[move]);
                // The column lookup needs the target to be in the grid and the table to fit that
                // grid; otherwise the node is found by its cell.
                known = search.nodes.FindCostInColumn(column, next.y, knownG);
            } else {
                known = search.nodes.FindCost(next, knownG);
            }
            Relax(search, current, next, g, known, knownG, column);
        }
        return;
    }
    GridCell successors[SearchSpace::kMaxSuccessors];
    const int count = space.GetSuccessors(successors, from, search.searchBox);
    for (int i = 0; i < count; ++i) {
        const GridCell& next = successors[i];
        float g = current.g;
        // Any change of height counts as a climb, whatever the horizontal step.
        if (next.y != from.y)
            g += climbCost;
        else if (next.x == from.x || next.z == from.z)
            g += kStraightCost;
        else
            g += kDiagonalCost;
        if (parent && !(GridCell{next.x - from.x, next.y - from.y, next.z - from.z} == last))
            g += kTurnPenalty;
        float knownG = 0.0f;
        const std::uint32_t known = search.nodes.FindCost(next, knownG);
        Relax(search, current, next, g, known, knownG, NodeTable::kNoColumn);
    }
}

inline void AStar::Relax(SearchData& search, Node& current, const GridCell& next, float g,
                         std::uint32_t known, float knownG, std::size_t column) {
    const float weight = Settings().heuristicWeight;
    if (known != NodeTable::kNone) {
        // An equal or dearer way leaves the known node as it is.
        if (g >= knownG) return;
        // A cheaper way to a node already found, perhaps already expanded:
        // it goes (back) into the open list.
        Node& better = search.nodes.At(known);
        // The node is removed under its old f before that f changes, since removal finds the entry
        // by f.
        search.open.Remove(known, better.f);
        better.parent = &current;
        search.nodes.SetCost(known, g);
        better.f = better.h * weight + g;
        search.open.Insert(known, better.f);
        DrawNode(better);
        return;
    }
    Node node;
    node.x = static_cast<float>(next.x);
    node.y = static_cast<float>(next.y);
    node.z = static_cast<float>(next.z);
    node.parent = &current;
    node.number = search.nextNodeNumber++;
    node.g = g;
    search.request->Heuristic(node, search.goalCell);
    // With h 5, weight 1.5 and g 2, f is 9.5.
    node.f = node.h * weight + g;
    const Node& added = search.nodes.Add(node, column);
    search.open.Insert(added.number, added.f);
    DrawNode(added);
}

void AStar::BuildPath(SearchData& search, const Node& goal) {
    search.path.clear();
    // Follows parents from the goal back to the start node, whose parent is null; the reversal
    // puts the start first.
    for (const Node* node = &goal; node; node = node->parent)
        search.path.push_back({space.CellToPathPoint(node->Cell()), 0});
    std::reverse(search.path.begin(), search.path.end());
}

PathId AStar::StorePath(Path path) {
    // Path ids count up from 0 after each Reset.
    const PathId id = nextPathId++;
    store[id] = std::move(path);
    return id;
}

bool AStar::GetPath(PathId id, Path& out) {
    auto it = store.find(id);
    if (it == store.end()) return false;
    // The path is moved out and erased, so a second fetch of the same id returns false.
    out = std::move(it->second);
    store.erase(it);
    return true;
}

void AStar::Reset() {
    // Unlike PurgeRequests, this keeps queued and running searches and only refits the spare
    // records.
    nextPathId = 0;
    space.Reset();
    deadEnds.Forget();
    PrepareSearches();
}

void AStar::PurgeRequests() {
    // Running searches are cleared without an answer, and the spare records go too, so the next
    // Reset builds new ones.
    space.ClearColumns();
    queue.clear();
    refused.clear();
    active.clear();
    spare.clear();
    store.clear();
    deadEnds.Forget();
}

void AStar::DropRequestsOf(std::uint16_t requester) {
    auto ofRequester = [requester](const std::unique_ptr<IRequest>& request) {
        return request->GetRequester() == requester;
    };
    // Queued and refused requests of that requester are removed at once and never answered.
    queue.erase(std::remove_if(queue.begin(), queue.end(), ofRequester), queue.end());
    refused.erase(std::remove_if(refused.begin(), refused.end(), ofRequester), refused.end());
    // Running searches may be inside a step right now; they leave the list
    // at the end of it.
    for (const std::unique_ptr<SearchData>& search : active)
        if (search->request->GetRequester() == requester) search->dropped = true;
}

void AStar::DrawNode(const Node& node) const {
    if (!Settings().drawSearch) return;
    const Geometry::Vector3 lo = space.GetBoundsMin();
    // A node's world centre is its cell index plus the grid's minimum bound plus half a cell.
    const Geometry::Vector3 centre{node.x + lo.x + 0.5f, node.y + lo.y + 0.5f,
                                   node.z + lo.z + 0.5f};
    // Nothing listens for it, so the event manager lets it go at once.
    EventSystem::SafeQueueEvent(
        new EventTypes::EventDrawPath(Geometry::Vector3{0.25f, 0.25f, 0.25f}, centre));
}

}  // namespace AI
