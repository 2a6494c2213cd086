#include "AI/AStar.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "events/CommandEvents.h"
#include "events/EventManager.h"

namespace AI {
namespace {

constexpr float kStraightCost = 1.0f;
constexpr float kDiagonalCost = 1.4142f;

bool IsKind(const IRequest& request, const char* kind) {
    return request.GetTypeName() == kind;
}

bool GoalWithinBounds(const IRequest& request, const SearchSpace& space) {
    const Geometry::Vector3& goal = request.GetGoal();
    const Geometry::Vector3 lo = space.GetBoundsMin();
    const Geometry::Vector3 hi = space.GetBoundsMax();
    return goal.x >= lo.x && goal.x < hi.x && goal.y >= lo.y && goal.y < hi.y && goal.z >= lo.z &&
           goal.z < hi.z;
}

}  // namespace

// Searches that grew past this many nodes give their memory back.
constexpr std::size_t kLargestKeptSearch = 1u << 16;
constexpr std::size_t kSpareSearches = 4;

SearchData::SearchData(int bucketHint) : nodes(bucketHint) {
    successors.reserve(16);
}

void SearchData::Begin(std::unique_ptr<IRequest> newRequest, const SearchSpace& space) {
    request = std::move(newRequest);
    open.clear();
    nodes.Clear(space.GetWidth(), space.GetDepth());
    successors.clear();
    path.clear();
    current = nullptr;
    elapsed = 0;
    done = false;
    dropped = false;
    nextNodeNumber = 0;
}

AStar::AStar() = default;
AStar::~AStar() = default;

std::uint32_t AStar::Now() const {
    if (budget == SearchBudget::Expansions) return static_cast<std::uint32_t>(expansions);
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool AStar::AddRequest(std::unique_ptr<IRequest> request, RequestId* issued) {
    if (!request) return false;
    request->id = nextRequestId++;
    if (nextRequestId == 0) nextRequestId = 1;
    request->scheduler = this;
    if (issued) *issued = request->id;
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
        request->OnFailure(none);
    }

    for (int started = 0; started < kMaxStartsPerUpdate; ++started) {
        if (queue.empty() || static_cast<int>(active.size()) >= Settings().maxSearches) break;
        StartNext();
    }

    for (std::size_t i = 0; i < active.size();) {
        SearchData& search = *active[i];
        if (!search.done && !search.dropped) SearchStep(search);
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
        search = std::make_unique<SearchData>(Settings().hashTableSize);
    } else {
        search = std::move(spare.back());
        spare.pop_back();
    }
    search->Begin(std::move(request), space);
    return search;
}

void AStar::Recycle(std::unique_ptr<SearchData> search) {
    search->request.reset();
    if (spare.size() < kSpareSearches && search->nodes.Size() <= kLargestKeptSearch)
        spare.push_back(std::move(search));
}

void AStar::StartNext() {
    std::unique_ptr<SearchData> search = TakeSearchData(std::move(queue.front()));
    queue.pop_front();
    IRequest& request = *search->request;
    search->startCell = space.WorldToCell(request.GetStart());
    search->goalCell = space.WorldToCell(request.GetGoal());
    const GridCell start = space.WorldToGridCell(request.GetStart());
    const GridCell goal = space.WorldToGridCell(request.GetGoal());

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
    if (IsKind(request, kPathRequest) && space.IsLineClear(start, goal)) {
        const PathId id =
            StorePath({{space.CellToPathPoint(start), 0}, {space.CellToPathPoint(goal), 0}});
        request.OnSuccess(id);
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
    first.f = first.h * Settings().heuristicWeight;
    InsertOpen(*search, search->nodes.Add(first));
    active.push_back(std::move(search));
}

void AStar::SearchStep(SearchData& search) {
    const std::uint32_t start = Now();
    const std::uint32_t slice = static_cast<std::uint32_t>(Settings().aStarTimeSlice) /
                                static_cast<std::uint32_t>(active.size());
    IRequest& request = *search.request;

    if (search.elapsed > request.GetTimeOut() && request.GivesUpOnTimeOut()) {
        search.done = true;
        request.OnFailure(search.nodes);
        return;
    }

    bool reached = false;
    while (!search.open.empty()) {
        const std::uint32_t spent = Now() - start;
        if (spent > slice) {
            search.elapsed += spent;
            return;
        }
        Node* current = &search.nodes.At(search.open.back().node);
        search.open.pop_back();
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

    search.done = true;
    if (reached) {
        request.OnSuccess(StorePath(std::move(search.path)));
    } else {
        request.OnFailure(search.nodes);
    }
}

void AStar::Expand(SearchData& search, Node& current) {
    const SearchSettings& settings = Settings();
    const GridCell from = current.Cell();
    space.GetSuccessors(search.successors, from, search.searchBox);

    const Node* parent = current.parent;
    const GridCell previousStep =
        parent ? GridCell{from.x - int(parent->x), from.y - int(parent->y), from.z - int(parent->z)}
               : GridCell{};

    for (const GridCell& next : search.successors) {
        float cost;
        if (next.y != from.y)
            cost = settings.climbPenalty;
        else if (next.x == from.x || next.z == from.z)
            cost = kStraightCost;
        else
            cost = kDiagonalCost;
        float g = current.g + cost;
        if (parent) {
            const GridCell step{next.x - from.x, next.y - from.y, next.z - from.z};
            if (!(step == previousStep)) g += kTurnPenalty;
        }

        if (Node* known = search.nodes.Find(next)) {
            if (g >= known->g) continue;
            RemoveOpen(search, known);
            known->parent = &current;
            known->g = g;
            known->f = known->h * settings.heuristicWeight + g;
            InsertOpen(search, *known);
            DrawNode(*known);
            continue;
        }
        Node node;
        node.x = static_cast<float>(next.x);
        node.y = static_cast<float>(next.y);
        node.z = static_cast<float>(next.z);
        node.parent = &current;
        node.number = search.nextNodeNumber++;
        node.g = g;
        search.request->Heuristic(node, search.goalCell);
        node.f = node.h * settings.heuristicWeight + g;
        Node& added = search.nodes.Add(node);
        InsertOpen(search, added);
        DrawNode(added);
    }
}

namespace {

// The first entry whose f is not above `f` (entries run from highest f to
// lowest), by a bisection without data-dependent branches.
std::size_t FirstNotAbove(const std::vector<OpenEntry>& open, float f) {
    const OpenEntry* base = open.data();
    std::size_t length = open.size();
    while (length > 1) {
        const std::size_t half = length / 2;
        base = base[half - 1].f > f ? base + half : base;
        length -= half;
    }
    return static_cast<std::size_t>(base - open.data()) + (length == 1 && base->f > f ? 1 : 0);
}

}  // namespace

void AStar::InsertOpen(SearchData& search, const Node& node) {
    std::vector<OpenEntry>& open = search.open;
    const float f = node.f;
    const std::size_t place = FirstNotAbove(open, f);
    if (place == open.size() || open[place].f != f) {
        // No entry has this f: every bisection ends here.
        open.insert(open.begin() + static_cast<std::ptrdiff_t>(place), OpenEntry{f, node.number});
        return;
    }
    // Entries with the same f: the bisection decides where among them the
    // node goes (in front of the equal entry it meets), so that searches keep
    // their order of expansion.
    int low = 0;
    int high = static_cast<int>(open.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const float entry = open[static_cast<std::size_t>(mid)].f;
        if (f < entry) {
            low = mid + 1;
        } else if (f > entry) {
            high = mid - 1;
        } else {
            low = mid;
            break;
        }
    }
    open.insert(open.begin() + low, OpenEntry{f, node.number});
}

void AStar::RemoveOpen(SearchData& search, const Node* node) {
    std::vector<OpenEntry>& open = search.open;
    // Only entries with the node's own f can be it; the first of them from
    // the back is taken.
    const float f = node->f;
    std::size_t end = FirstNotAbove(open, f);
    while (end < open.size() && open[end].f == f) ++end;
    for (std::size_t i = end; i-- > 0 && open[i].f == f;) {
        if (open[i].node == node->number) {
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void AStar::BuildPath(SearchData& search, const Node& goal) {
    search.path.clear();
    for (const Node* node = &goal; node; node = node->parent)
        search.path.push_back({space.CellToPathPoint(node->Cell()), 0});
    std::reverse(search.path.begin(), search.path.end());
}

PathId AStar::StorePath(Path path) {
    const PathId id = nextPathId++;
    store[id] = std::move(path);
    return id;
}

bool AStar::GetPath(PathId id, Path& out) {
    auto it = store.find(id);
    if (it == store.end()) return false;
    out = std::move(it->second);
    store.erase(it);
    return true;
}

void AStar::Reset() {
    nextPathId = 0;
    space.Reset();
}

void AStar::PurgeRequests() {
    space.ClearColumns();
    queue.clear();
    refused.clear();
    active.clear();
    spare.clear();
    store.clear();
}

void AStar::DropRequestsOf(std::uint16_t requester) {
    auto ofRequester = [requester](const std::unique_ptr<IRequest>& request) {
        return request->GetRequester() == requester;
    };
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
    const Geometry::Vector3 centre{node.x + lo.x + 0.5f, node.y + lo.y + 0.5f,
                                   node.z + lo.z + 0.5f};
    // Nothing listens for it, so the event manager lets it go at once.
    EventSystem::SafeQueueEvent(
        new EventTypes::EventDrawPath(Geometry::Vector3{0.25f, 0.25f, 0.25f}, centre));
}

}  // namespace AI
