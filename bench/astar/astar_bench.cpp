// Path searches per query: the bots' A* (AI::AStar over AI::SearchSpace) and
// Boost.Graph's astar_search on a graph built from the same grid, with the
// same successors, step costs and heuristic. The bots' search also adds its
// 0.1 turn penalty, a cost that depends on the way a cell was reached and
// that a plain graph cannot express. Every query is searched: the scheduler's
// memory of searches that ran dry is emptied before each one. The Level
// scene is the game's own grid (500 x 100 x 500 cells) with a walled level
// of the shipped levels' size in its middle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AI/AStar.h"
#include "AI/SearchRequest.h"

namespace {

using AI::GridCell;
using Geometry::Vector3;

constexpr int kSize = 200;
constexpr int kHeight = 16;
constexpr int kQueries = 64;
// The largest shipped level is 120 cells across (its ground's half size is 60).
constexpr int kLevelSize = 120;

struct Query {
    GridCell start, goal;
};

// A grid with its queries, built once per kind.
struct Scene {
    std::unique_ptr<AI::AStar> search = std::make_unique<AI::AStar>();
    std::vector<Query> queries;
    // The cells queries start and end in: x and z from `first` to `last`.
    int first = 0, last = kSize - 1;

    AI::SearchSpace& Grid() { return search->GetSearchSpace(); }
    void Column(int x, int z, int top) {
        for (int y = 0; y < top; ++y) Grid().SetCell(x, y, z, true);
    }
    // The floor a bot stands on in a column: the first free cell with room.
    int Floor(int x, int z) {
        for (int y = 0; y < std::min(Grid().GetHeight(), kHeight) - 2; ++y)
            if (!Grid().IsBlocked(x, y, z) && !Grid().IsBlocked(x, y + 1, z)) return y;
        return -1;
    }
};

Scene MakeScene(bool gameGrid = false) {
    Scene scene;
    if (gameGrid)
        scene.search->Reset();
    else
        scene.Grid().SetBounds(0, 0, 0, kSize, kHeight, kSize);
    AI::SearchSettings& s = scene.search->Settings();
    s.clearanceHeight = 2;
    s.jumpHeight = 10;
    s.aStarTimeSlice = 1 << 30;
    s.maxSearches = 3;
    s.hashTableSize = 1021;
    scene.search->SetBudget(AI::SearchBudget::Expansions);
    return scene;
}

void PickQueries(Scene& scene, std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(scene.first, scene.last);
    auto standable = [&] {
        for (;;) {
            const int x = coord(rng), z = coord(rng);
            const int y = scene.Floor(x, z);
            if (y >= 0) return GridCell{x, y, z};
        }
    };
    while (static_cast<int>(scene.queries.size()) < kQueries)
        scene.queries.push_back({standable(), standable()});
}

// 20% of the columns are pillars three cells high.
Scene Pillars() {
    Scene scene = MakeScene();
    std::mt19937 rng(20240611);
    std::bernoulli_distribution pillar(0.2);
    for (int x = 0; x < kSize; ++x)
        for (int z = 0; z < kSize; ++z)
            if (pillar(rng)) scene.Column(x, z, 3);
    PickQueries(scene, rng);
    return scene;
}

// Terraces of four heights: one-cell steps up and drops of up to three,
// with 10% pillars on top.
Scene Terraces() {
    Scene scene = MakeScene();
    std::mt19937 rng(777);
    std::bernoulli_distribution pillar(0.1);
    for (int x = 0; x < kSize; ++x)
        for (int z = 0; z < kSize; ++z) {
            const int level = (x / 17 + z / 23) % 4;
            scene.Column(x, z, level + (pillar(rng) ? 3 : 0));
        }
    PickQueries(scene, rng);
    return scene;
}

// The game's grid with a level of the shipped levels' size in its middle:
// walls 24 cells high around it, 20% pillars three cells high inside, and
// low walls across it with gaps, as the levels' corridors have.
Scene Level() {
    Scene scene = MakeScene(true);
    const int width = scene.Grid().GetWidth();
    scene.first = (width - kLevelSize) / 2;
    scene.last = scene.first + kLevelSize - 1;
    const int lo = scene.first - 1, hi = scene.last + 1;
    for (int i = lo; i <= hi; ++i) {
        scene.Column(i, lo, 24);
        scene.Column(i, hi, 24);
        scene.Column(lo, i, 24);
        scene.Column(hi, i, 24);
    }
    std::mt19937 rng(120);
    std::bernoulli_distribution pillar(0.2);
    for (int x = scene.first; x <= scene.last; ++x)
        for (int z = scene.first; z <= scene.last; ++z) {
            const bool wall = (z - scene.first) % 20 == 10 && (x - scene.first) % 30 > 4;
            if (wall)
                scene.Column(x, z, 4);
            else if (pillar(rng))
                scene.Column(x, z, 3);
        }
    PickQueries(scene, rng);
    return scene;
}

// The pillar field with each goal walled in: the search has to exhaust
// everything it can reach before it gives up.
Scene Unreachable() {
    Scene scene = Pillars();
    scene.queries.resize(4);
    for (Query& q : scene.queries) {
        GridCell& goal = q.goal;
        goal.x = std::clamp(goal.x, 3, kSize - 4);
        goal.z = std::clamp(goal.z, 3, kSize - 4);
        goal.y = 0;
        for (int d = -2; d <= 2; ++d) {
            scene.Column(goal.x + d, goal.z - 2, 4);
            scene.Column(goal.x + d, goal.z + 2, 4);
            scene.Column(goal.x - 2, goal.z + d, 4);
            scene.Column(goal.x + 2, goal.z + d, 4);
        }
        for (int y = 0; y < 4; ++y) scene.Grid().SetCell(goal.x, y, goal.z, false);
    }
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> coord(0, kSize - 1);
    for (Query& q : scene.queries) {
        for (;;) {
            const int x = coord(rng), z = coord(rng);
            bool nearAGoal = false;
            for (const Query& other : scene.queries)
                nearAGoal |= std::abs(x - other.goal.x) <= 3 && std::abs(z - other.goal.z) <= 3;
            const int y = scene.Floor(x, z);
            if (nearAGoal || y < 0) continue;
            q.start = {x, y, z};
            break;
        }
    }
    return scene;
}

Vector3 World(const AI::SearchSpace& grid, const GridCell& c) {
    const Vector3 lo = grid.GetBoundsMin();
    return {lo.x + float(c.x) + 0.5f, lo.y + float(c.y) + 0.5f, lo.z + float(c.z) + 0.5f};
}

// --- the bots' A* --------------------------------------------------------

class BenchRequest : public AI::PathRequest {
public:
    BenchRequest(const AI::SearchSpace& grid, const Query& q, bool* found)
        : PathRequest(grid, World(grid, q.start), World(grid, q.goal), 1, {0, 0, 0}, 0, 1u << 30),
          found(found) {}
    void OnSuccess(AI::PathId id) override {
        AI::Path path;
        *found = GetScheduler()->GetPath(id, path);
    }
    void OnFailure(const AI::NodeTable&) override { *found = false; }

private:
    bool* found;
};

// One iteration runs every query of the scene once.
void Report(benchmark::State& state, std::size_t queries, std::uint64_t expansions,
            std::uint64_t found) {
    const double total = double(state.iterations()) * double(queries);
    state.counters["per_query"] =
        benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["expansions/s"] =
        benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
    state.counters["expansions/query"] = benchmark::Counter(double(expansions) / total);
    state.counters["found"] = benchmark::Counter(double(found) / total);
}

void RunBots(benchmark::State& state, Scene& scene) {
    std::uint64_t found = 0;
    const std::uint64_t expansionsBefore = scene.search->GetExpansionCount();
    for (auto _ : state) {
        for (const Query& q : scene.queries) {
            bool ok = false;
            scene.search->ForgetDeadEnds();
            scene.search->AddRequest(std::make_unique<BenchRequest>(scene.Grid(), q, &ok));
            while (scene.search->GetQueuedCount() + scene.search->GetActiveCount() > 0)
                scene.search->Update();
            found += ok;
        }
    }
    Report(state, scene.queries.size(), scene.search->GetExpansionCount() - expansionsBefore,
           found);
}

// --- Boost.Graph ---------------------------------------------------------

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// Every cell a bot can stand in, with the grid's moves as edges.
struct BoostScene {
    std::unique_ptr<Graph> graph;
    std::vector<GridCell> cells;
    std::unordered_map<long, Vertex> index;
    std::vector<std::pair<Vertex, Vertex>> queries;
    // Scratch maps, kept across queries as a caller of astar_search would.
    std::vector<Vertex> predecessor;
    std::vector<float> distance, cost;
    std::vector<boost::default_color_type> color;

    static long Key(const GridCell& c) { return (long(c.y) * kSize + c.z) * kSize + c.x; }
};

void BuildBoost(Scene& scene, BoostScene& b) {
    AI::SearchSpace& grid = scene.Grid();
    const AI::CellBox box{{0, 0, 0}, {kSize, kHeight, kSize}};
    auto standable = [&](const GridCell& c) {
        return !grid.IsBlocked(c) && !grid.IsBlocked(c.x, c.y + 1, c.z) &&
               grid.IsBlocked(c.x, c.y - 1, c.z);
    };
    for (int y = 0; y < kHeight; ++y)
        for (int z = 0; z < kSize; ++z)
            for (int x = 0; x < kSize; ++x)
                if (standable({x, y, z})) {
                    b.index[BoostScene::Key({x, y, z})] = b.cells.size();
                    b.cells.push_back({x, y, z});
                }
    b.graph = std::make_unique<Graph>(b.cells.size());
    const float climb = scene.search->Settings().climbPenalty;
    std::vector<GridCell> moves;
    for (Vertex v = 0; v < b.cells.size(); ++v) {
        const GridCell c = b.cells[v];
        grid.GetSuccessors(moves, c, box);
        for (const GridCell& n : moves) {
            auto it = b.index.find(BoostScene::Key(n));
            if (it == b.index.end()) continue;
            const float w = n.y != c.y ? climb : (n.x == c.x || n.z == c.z) ? 1.0f : 1.4142f;
            boost::add_edge(v, it->second, w, *b.graph);
        }
    }
    for (const Query& q : scene.queries)
        b.queries.push_back(
            {b.index.at(BoostScene::Key(q.start)), b.index.at(BoostScene::Key(q.goal))});
    const std::size_t n = b.cells.size();
    b.predecessor.resize(n);
    b.distance.resize(n);
    b.cost.resize(n);
    b.color.resize(n);
}

struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    GoalVisitor(Vertex goal, std::uint64_t* expansions) : goal(goal), expansions(expansions) {}
    void examine_vertex(Vertex v, const Graph&) {
        ++*expansions;
        if (v == goal) throw FoundGoal{};
    }

private:
    Vertex goal;
    std::uint64_t* expansions;
};

class Distance : public boost::astar_heuristic<Graph, float> {
public:
    Distance(const std::vector<GridCell>& cells, Vertex goal, float overestimate)
        : cells(&cells), goal(cells[goal]), overestimate(overestimate) {}
    float operator()(Vertex v) const {
        const GridCell& c = (*cells)[v];
        const float dx = float(goal.x - c.x), dy = float(goal.y - c.y), dz = float(goal.z - c.z);
        return std::sqrt(dx * dx + dy * dy + dz * dz) + overestimate;
    }

private:
    const std::vector<GridCell>* cells;
    GridCell goal;
    float overestimate;
};

void RunBoost(benchmark::State& state, Scene& scene, BoostScene& b) {
    std::uint64_t expansions = 0, found = 0;
    const float overestimate = scene.search->Settings().overestimate;
    const Graph& graph = *b.graph;
    auto index = boost::get(boost::vertex_index, graph);
    for (auto _ : state) {
        for (const auto& [start, goal] : b.queries) {
            bool ok = false;
            try {
                boost::astar_search(
                    graph, start, Distance(b.cells, goal, overestimate),
                    boost::predecessor_map(
                        boost::make_iterator_property_map(b.predecessor.begin(), index))
                        .distance_map(boost::make_iterator_property_map(b.distance.begin(), index))
                        .rank_map(boost::make_iterator_property_map(b.cost.begin(), index))
                        .color_map(boost::make_iterator_property_map(b.color.begin(), index))
                        .visitor(GoalVisitor(goal, &expansions)));
            } catch (const FoundGoal&) {
                ok = true;
            }
            if (ok) {  // walk the path back, as the bots' search builds its own
                std::size_t length = 0;
                for (Vertex v = goal; v != start; v = b.predecessor[v]) ++length;
                benchmark::DoNotOptimize(length);
            }
            found += ok;
        }
    }
    Report(state, b.queries.size(), expansions, found);
}

// --- registration ----------------------------------------------------------

Scene& PillarScene() {
    static Scene scene = Pillars();
    return scene;
}
Scene& TerraceScene() {
    static Scene scene = Terraces();
    return scene;
}
Scene& LevelScene() {
    static Scene scene = Level();
    return scene;
}
Scene& UnreachableScene() {
    static Scene scene = Unreachable();
    return scene;
}
BoostScene& BoostOf(Scene& scene) {
    static std::unordered_map<Scene*, BoostScene> built;
    auto it = built.find(&scene);
    if (it == built.end()) {
        it = built.emplace(&scene, BoostScene{}).first;
        BuildBoost(scene, it->second);
    }
    return it->second;
}

void BM_Bots_Pillars(benchmark::State& s) {
    RunBots(s, PillarScene());
}
void BM_Boost_Pillars(benchmark::State& s) {
    RunBoost(s, PillarScene(), BoostOf(PillarScene()));
}
void BM_Bots_Terraces(benchmark::State& s) {
    RunBots(s, TerraceScene());
}
void BM_Boost_Terraces(benchmark::State& s) {
    RunBoost(s, TerraceScene(), BoostOf(TerraceScene()));
}
void BM_Bots_Level(benchmark::State& s) {
    RunBots(s, LevelScene());
}
void BM_Bots_Unreachable(benchmark::State& s) {
    RunBots(s, UnreachableScene());
}
void BM_Boost_Unreachable(benchmark::State& s) {
    RunBoost(s, UnreachableScene(), BoostOf(UnreachableScene()));
}

// What Boost's side needs again whenever a block changes the grid: its graph.
void BM_Boost_BuildGraph_Pillars(benchmark::State& s) {
    for (auto _ : s) {
        BoostScene built;
        BuildBoost(PillarScene(), built);
        benchmark::DoNotOptimize(built.cells.data());
    }
}

BENCHMARK(BM_Bots_Pillars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_Pillars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bots_Terraces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_Terraces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bots_Level)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bots_Unreachable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_Unreachable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_BuildGraph_Pillars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
