// The open list must give nodes back in exactly the order of the plain
// sorted vector it stands for: a vector sorted by f from highest to lowest,
// a node put in where a bisection over the whole vector first meets an equal
// f, the best node taken from the back. These tests run both side by side,
// on their own and inside whole searches.
#include "AI/AStarOpenList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "AI/AStar.h"
#include "SearchTestSupport.h"

namespace {

// The sorted vector, written out plainly.
class ReferenceOpenList {
public:
    // One entry per insertion. The vector is kept sorted by f from highest to lowest, so the
    // lowest f, the best node, always sits at the back.
    struct Entry {
        float f;
        std::uint32_t node;
    };

    // Bisects the whole vector: a lower f moves the search toward the back and a higher f toward
    // the front. If no equal f is met, low ends where the descending order holds. For example,
    // with f values 5, 3, 1 and a new 2: mid 1 holds 3, so low becomes 2; mid 2 holds 1, so high
    // becomes 1; the loop ends and 2 goes in at index 2, giving 5, 3, 2, 1.
    void Insert(std::uint32_t node, float f) {
        int low = 0;
        int high = static_cast<int>(entries.size()) - 1;
        while (low <= high) {
            const int mid = (low + high) / 2;
            const float there = entries[static_cast<std::size_t>(mid)].f;
            if (f < there) {
                low = mid + 1;
            } else if (f > there) {
                high = mid - 1;
            } else {
                // An equal f: in front of it, further from the back.
                if (Contains(f)) ++ties;
                // The new entry takes the index of the equal entry it met, which moves that entry
                // one place toward the back, so the entry met pops before the new one. Which equal
                // is met depends on where the bisection lands, not on the edge of the run.
                low = mid;
                break;
            }
        }
        entries.insert(entries.begin() + low, Entry{f, node});
    }
    // Scans from the back and erases only the first entry, counted from the back, whose node and f
    // both match. An f the node was not stored with leaves the vector unchanged, and the
    // side-by-side runs rely on that.
    void Remove(std::uint32_t node, float f) {
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].node == node && entries[i].f == f) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    // Needs a non-empty vector; callers check Empty first.
    std::uint32_t PopBest() {
        const std::uint32_t node = entries.back().node;
        entries.pop_back();
        return node;
    }
    bool Empty() const { return entries.empty(); }
    std::size_t Size() const { return entries.size(); }

    int ties = 0;  // insertions that met an equal f

private:
    // Linear scan over every entry; it only feeds the ties count.
    bool Contains(float f) const {
        for (const Entry& e : entries)
            if (e.f == f) return true;
        return false;
    }
    std::vector<Entry> entries;
};

// Random work on both lists: f values drawn by `draw`, some nodes taken out
// again, pops in between; every pop must agree.
template <typename Draw>
void RunSideBySide(std::mt19937& rng, Draw draw, int steps, AI::AStarOpenList& list,
                   ReferenceOpenList& reference) {
    // Holds the nodes still stored in both lists, each with the f it went in with, so a removal
    // can name a real node and its f.
    std::map<std::uint32_t, float> inList;  // node -> its f
    std::uint32_t nextNode = 0;
    // A draw of 0 to 4 inserts, as does any draw while nothing is stored; 5 removes a node with
    // its own f, 6 tries a removal with a wrong f, and 7 to 9 pop.
    std::uniform_int_distribution<int> action(0, 9);
    for (int step = 0; step < steps; ++step) {
        const int what = action(rng);
        if (what < 5 || inList.empty()) {
            const float f = draw();
            list.Insert(nextNode, f);
            reference.Insert(nextNode, f);
            // Node ids are never reused, so each insertion is a new node.
            inList[nextNode++] = f;
        } else if (what < 7) {
            // Take a node out, sometimes with an f it does not have.
            auto it = inList.begin();
            // Picks a stored node uniformly by walking that many steps from the start of the map.
            std::advance(it, std::uniform_int_distribution<std::size_t>(0, inList.size() - 1)(rng));
            const float own = it->second;
            // Action 6 uses an f the node does not have: the float just below its own, toward
            // zero, or 1 when its own f is 0. For example, an own f of 2.5 gives the float just
            // under 2.5. Both lists must then keep the node.
            const float f = what == 5 ? own : own == 0.0f ? 1.0f : std::nextafter(own, 0.0f);
            list.Remove(it->first, f);
            reference.Remove(it->first, f);
            // Only a true removal takes the node out of the map; after action 6 the node stays
            // stored.
            if (what == 5) inList.erase(it);
        } else {
            ASSERT_EQ(list.Size(), reference.Size()) << "step " << step;
            // The reference decides which node must come out, and that node leaves the map
            // whatever its f was.
            const std::uint32_t expected = reference.PopBest();
            ASSERT_EQ(list.PopBest(), expected) << "step " << step;
            inList.erase(expected);
        }
        ASSERT_EQ(list.Size(), reference.Size()) << "step " << step;
    }
    while (!reference.Empty()) ASSERT_EQ(list.PopBest(), reference.PopBest());
    EXPECT_TRUE(list.Empty());
}

TEST(AStarOpenList, GivesNodesBackInTheSortedVectorsOrder) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<float(std::mt19937&)> draw;
    };
    const std::vector<Case> cases = {
        {"few distinct values: long runs of equal f",
         [](std::mt19937& rng) { return 10.0f + float(rng() % 6) * 0.25f; }},
        {"close values, some equal",
         [](std::mt19937& rng) { return 40.0f + float(rng() % 400) / 128.0f; }},
        {"a spread far wider than the buckets near the best reach",
         [](std::mt19937& rng) { return float(rng() % 4000) * 0.125f; }},
        {"values below the first one, and negative ones",
         [](std::mt19937& rng) { return float(int(rng() % 200) - 150) * 0.5f; }},
        {"infinities among ordinary values",
         [inf](std::mt19937& rng) {
             // One draw in ten is +infinity and one in ten is -infinity; the rest are integers 0
             // to 49, taken from a second draw.
             const unsigned pick = rng() % 10;
             return pick == 0 ? inf : pick == 1 ? -inf : float(rng() % 50);
         }},
        {"rising as a search's f rises",
         [t = 0.0f](std::mt19937& rng) mutable {
             // t lives in the stored lambda, so it keeps rising across all three rounds of this
             // case.
             t += 0.01f;
             return t + float(rng() % 8) * 0.5f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same seed, so its sequence of draws is reproducible; the
        // generator then runs on through all three rounds.
        std::mt19937 rng(99);
        AI::AStarOpenList list;
        ReferenceOpenList reference;
        for (int round = 0; round < 3; ++round) {  // the list is reused, as searches do
            list.Clear();
            // The reference is replaced each round, while the list under test is only cleared, so
            // any state Clear leaves behind would show up as a mismatch.
            reference = ReferenceOpenList();
            RunSideBySide(
                rng, [&] { return c.draw(rng); }, 3000, list, reference);
        }
        // Only the case with six distinct values must show many ties. Since the reference is
        // replaced each round, this counts the last round alone.
        if (std::string(c.what).rfind("few", 0) == 0) {
            EXPECT_GT(reference.ties, 100);
        }
    }
}

TEST(AStarOpenList, EqualValuesLandWhereTheBisectionMeetsThem) {
    // Behind an entry of f 3, five of f 2 went in, each where the bisection
    // met the run of 2s. A sixth one meets the run at index 2, the second of
    // the run from the front, and goes in front of it: it comes out fifth,
    // neither first nor last of its equals.
    AI::AStarOpenList list;
    ReferenceOpenList reference;
    list.Insert(100, 3.0f);
    reference.Insert(100, 3.0f);
    // As the run of equal values grows, the bisection's midpoint lands inside it. For node 4 the
    // bounds are 0 and 4, so mid is 2; for node 7 they are 0 and 5, and mid is 2 again.
    for (std::uint32_t node : {0u, 1u, 2u, 3u, 4u, 7u}) {
        list.Insert(node, 2.0f);
        reference.Insert(node, 2.0f);
    }
    std::vector<std::uint32_t> order, expected;
    while (!list.Empty()) order.push_back(list.PopBest());
    while (!reference.Empty()) expected.push_back(reference.PopBest());
    EXPECT_EQ(order, expected);
    // The fixed order checks the reference as well as the list.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2, 4, 7, 3, 100}));
}

TEST(AStarOpenList, AListStartingAtAnInfinityKeepsItsOrder) {
    const float inf = std::numeric_limits<float>::infinity();
    // In the first sequence the reference ends as inf(2), 40(5), 5(3), 5(1), -inf(4), -inf(0), so
    // the pops give 0, 4, 1, 3, 5, 2. The later -inf met the earlier one by bisection and went in
    // front of it.
    for (const std::vector<float>& values :
         {std::vector<float>{-inf, 5.0f, inf, 5.0f, -inf, 40.0f},
          std::vector<float>{inf, 5.0f, -inf, 900.0f, inf, 5.0f}}) {
        AI::AStarOpenList list;
        ReferenceOpenList reference;
        for (std::uint32_t node = 0; node < values.size(); ++node) {
            list.Insert(node, values[node]);
            reference.Insert(node, values[node]);
        }
        while (!reference.Empty()) {
            // Checked before each pop, so a list that runs dry early fails here instead of being
            // popped while empty.
            ASSERT_FALSE(list.Empty());
            ASSERT_EQ(list.PopBest(), reference.PopBest());
        }
        EXPECT_TRUE(list.Empty());
    }
}

// --- whole searches ------------------------------------------------------------

using AI::GridCell;
using SearchTest::SearchFixture;

// A* as the bots search, written out with the sorted vector and a map of
// nodes: the order of expansion every search must keep.
std::vector<GridCell> ReferenceExpansions(SearchFixture& fixture, const GridCell& start,
                                          const GridCell& goal, int* ties) {
    AI::SearchSpace& grid = fixture.Grid();
    const AI::SearchSettings& s = fixture.search.Settings();
    // The successor box spans the whole grid.
    const AI::CellBox box{{0, 0, 0}, {grid.GetWidth(), grid.GetHeight(), grid.GetDepth()}};
    // Each cell found gets one Node; its index in nodes is also its id in the open list.
    struct Node {
        GridCell cell;
        float h, g, f;
        int parent;
    };
    std::vector<Node> nodes;
    std::map<std::tuple<int, int, int>, int> byCell;
    ReferenceOpenList open;
    auto heuristic = [&](const GridCell& c) {
        const float dx = float(goal.x) - float(c.x), dy = float(goal.y) - float(c.y),
                    dz = float(goal.z) - float(c.z);
        // Straight-line distance to the goal plus the overestimate setting; the weight is applied
        // where f is built.
        return std::sqrt(dx * dx + dy * dy + dz * dz) + s.overestimate;
    };
    nodes.push_back({start, heuristic(start), 0.0f, 0.0f, -1});
    // The start has g 0, so its f is its weighted h alone.
    nodes[0].f = nodes[0].h * s.heuristicWeight;
    byCell[{start.x, start.y, start.z}] = 0;
    open.Insert(0, nodes[0].f);

    std::vector<GridCell> expanded;
    std::vector<GridCell> moves;
    while (!open.Empty()) {
        const int index = static_cast<int>(open.PopBest());
        // Copied rather than referenced, because pushing new nodes below can reallocate the
        // vector.
        const Node current = nodes[static_cast<std::size_t>(index)];
        expanded.push_back(current.cell);
        // The goal counts as expanded before the search stops.
        if (current.cell == goal) break;
        grid.GetSuccessors(moves, current.cell, box);
        for (const GridCell& next : moves) {
            const GridCell& c = current.cell;
            // A move that changes y costs the climb penalty. A level move costs 1 when x or z
            // stays the same, and 1.4142 when it is a diagonal.
            float g = current.g + (next.y != c.y                    ? s.climbPenalty
                                   : next.x == c.x || next.z == c.z ? 1.0f
                                                                    : 1.4142f);
            // The start has no parent and so no turn. Otherwise any change in the step vector adds
            // the turn penalty, including a climb after a level step. For example, a step of
            // (1,0,0) after (1,0,0) adds nothing, but after (0,0,1) it adds the penalty.
            if (current.parent >= 0) {
                const GridCell& p = nodes[static_cast<std::size_t>(current.parent)].cell;
                const GridCell last{c.x - p.x, c.y - p.y, c.z - p.z};
                if (!(GridCell{next.x - c.x, next.y - c.y, next.z - c.z} == last))
                    g += AI::AStar::kTurnPenalty;
            }
            auto known = byCell.find({next.x, next.y, next.z});
            if (known != byCell.end()) {
                Node& node = nodes[static_cast<std::size_t>(known->second)];
                // A known cell keeps its path unless the new g is strictly lower. There is no
                // closed set, so an already expanded cell found more cheaply goes back into the
                // open list.
                if (g >= node.g) continue;
                // Removed with its old f and inserted again with the new one; the list under test
                // must follow the same order.
                open.Remove(static_cast<std::uint32_t>(known->second), node.f);
                node.parent = index;
                node.g = g;
                node.f = node.h * s.heuristicWeight + g;
                open.Insert(static_cast<std::uint32_t>(known->second), node.f);
                continue;
            }
            const float h = heuristic(next);
            nodes.push_back({next, h, g, h * s.heuristicWeight + g, index});
            byCell[{next.x, next.y, next.z}] = static_cast<int>(nodes.size()) - 1;
            open.Insert(static_cast<std::uint32_t>(nodes.size()) - 1, nodes.back().f);
        }
    }
    *ties += open.ties;
    return expanded;
}

// Records the cell of each node the search expands, in order, through the request's OnExpand hook.
class ExpansionRecorder : public SearchTest::RecordingPathRequest {
public:
    ExpansionRecorder(const AI::SearchSpace& space, const GridCell& start, const GridCell& goal,
                      SearchTest::Outcome* outcome, std::vector<GridCell>* expanded)
        : RecordingPathRequest(space, SearchFixture::World(start), SearchFixture::World(goal),
                               {0, 0, 0}, 100000000, outcome),
          expanded(expanded) {}
    void OnExpand(const AI::Node& node) override { expanded->push_back(node.Cell()); }

private:
    std::vector<GridCell>* expanded;
};

TEST(AStarOpenList, SearchesExpandNodesInTheSortedVectorsOrder) {
    struct Case {
        const char* what;
        double pillars;  // share of columns raised
        bool terraces;
        float overestimate;
    };
    const Case cases[] = {
        {"open floor: many equal f", 0.0, false, 1.0f},
        {"pillars", 0.2, false, 1.0f},
        {"terraces with climbs and drops", 0.05, true, 1.0f},
        {"no heuristic: f is the cost alone", 0.1, false, 0.0f},
    };
    int ties = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchFixture fixture;
        fixture.search.Settings().overestimate = c.overestimate;
        // With no overestimate the heuristic weight is 0 too, so f is g alone and equal costs
        // often meet.
        fixture.search.Settings().heuristicWeight = c.overestimate == 0.0f ? 0.0f : 1.0f;
        std::mt19937 rng(7);
        std::bernoulli_distribution raise(c.pillars);
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) {
                // Terraced floors step every 9 cells in x and every 13 in z through heights 0, 1
                // and 2. For example, x 20 and z 30 give (2 + 2) % 3 = 1.
                const int floor = c.terraces ? (x / 9 + z / 13) % 3 : 0;
                // A raised column stands three cells above its floor.
                const int top = floor + (raise(rng) ? 3 : 0);
                for (int y = 0; y < top; ++y) fixture.Grid().SetCell(x, y, z, true);
            }
        // Returns the lowest free cell of a column, scanning up from y 0.
        auto standing = [&](int x, int z) {
            int y = 0;
            while (fixture.Grid().IsBlocked(x, y, z)) ++y;
            return GridCell{x, y, z};
        };
        const std::pair<GridCell, GridCell> queries[] = {
            {standing(5, 5), standing(58, 60)},
            {standing(32, 2), standing(32, 61)},
            {standing(60, 10), standing(3, 50)},
        };
        for (const auto& [start, goal] : queries) {
            if (fixture.Grid().IsBlocked(start) || fixture.Grid().IsBlocked(goal)) continue;
            std::vector<GridCell> expanded;
            SearchTest::Outcome outcome;
            ASSERT_TRUE(fixture.search.AddRequest(std::make_unique<ExpansionRecorder>(
                fixture.Grid(), start, goal, &outcome, &expanded)));
            fixture.RunToEnd();
            ASSERT_EQ(outcome.answers, 1);
            // An answer of two points with no expansions is the straight-walk shortcut; A* never
            // ran, so there is nothing to compare.
            if (outcome.path.size() == 2 && expanded.empty()) continue;  // a straight walk
            const std::vector<GridCell> reference =
                ReferenceExpansions(fixture, start, goal, &ties);
            // Sizes are checked first so the cell-by-cell comparison stays in range.
            ASSERT_EQ(expanded.size(), reference.size());
            for (std::size_t i = 0; i < expanded.size(); ++i)
                ASSERT_EQ(expanded[i], reference[i]) << "expansion " << i;
        }
    }
    // The grids are there to make equal f values meet.
    EXPECT_GT(ties, 0);
}

}  // namespace
