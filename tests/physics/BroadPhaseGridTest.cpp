// The broad-phase grid: which cells a rectangle covers and keeping registrations exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "physics/BroadPhaseGrid.h"
#include "physics/PhysWorld.h"
#include "tests/physics/PhysTestUtil.h"

namespace {

using Physics::Bounds;
using Physics::BroadPhaseGrid;
using Physics::CellRange;
using Physics::PhysBody;

Bounds Rect(float x0, float z0, float x1, float z1) {
    return {{x0, 0, z0}, {x1, 1, z1}};
}

TEST(BroadPhaseGrid, CellsCoverTheRectangle) {
    BroadPhaseGrid grid(6.0f);
    struct Case {
        Bounds r;
        CellRange cells;
    };
    const Case cases[] = {
        {Rect(-1, -1, 1, 1), {-1, 0, 0, 1}},
        {Rect(0.5f, 0.5f, 5.5f, 5.5f), {0, 0, 1, 1}},
        {Rect(-13, 6, -12, 7), {-3, -2, 1, 2}},
    };
    for (const Case& c : cases) {
        const CellRange got = grid.CellsOf(c.r);
        EXPECT_TRUE(got == c.cells) << got.i0 << ".." << got.i1 << ", " << got.j0 << ".." << got.j1;
    }
    // Far-away coordinates stay within the index range instead of overflowing.
    const CellRange far = grid.CellsOf(Rect(-1e30f, -1e30f, -1e30f, -1e30f));
    EXPECT_EQ(far.i0, far.i1);
    EXPECT_LT(far.i0, 0);
}

TEST(BroadPhaseGrid, RegistrationFollowsTheRectangle) {
    BroadPhaseGrid grid(6.0f);
    auto a = PhysTest::MakeBox({0, 0, 0});
    auto b = PhysTest::MakeBox({20, 0, 0});
    grid.Update(a.get(), Rect(-1, -1, 1, 1));  // four cells
    grid.Update(b.get(), Rect(19, -1, 21, 1));
    std::vector<PhysBody*> found;
    grid.CollectPairs(Rect(-1, -1, 1, 1), found);
    EXPECT_EQ(std::count(found.begin(), found.end(), a.get()), 4);
    EXPECT_EQ(std::count(found.begin(), found.end(), b.get()), 0);

    // Moving a into one cell leaves the three others.
    grid.Update(a.get(), Rect(1, 1, 2, 2));
    found.clear();
    grid.CollectPairs(Rect(-1, -1, 1, 1), found);
    EXPECT_EQ(std::count(found.begin(), found.end(), a.get()), 1);
    EXPECT_TRUE(grid.RegisteredCells(a.get()) == (CellRange{0, 0, 1, 1}));

    grid.Remove(a.get());
    EXPECT_FALSE(grid.IsRegistered(a.get()));
    found.clear();
    grid.CollectPairs(Rect(-100, -100, 100, 100), found);
    // b spans two cells in z.
    EXPECT_EQ(found, (std::vector<PhysBody*>{b.get(), b.get()}));
}

TEST(BroadPhaseGrid, ABodyOverFourCellsIsTestedOncePerNeighbour) {
    Physics::PhysWorld world(1);
    auto a = PhysTest::MakeBox({0, 5, 0});        // x and z in [-1, 1]: four cells
    auto b = PhysTest::MakeBox({0.5f, 5, 0.5f});  // the same four cells
    world.AddBody(a);
    world.AddBody(b);
    world.Step(0.01f);
    const Physics::PhysStats& stats = world.LastStepStats();
    // Each body meets itself and the other in four cells, each kept in two height layers (y from
    // 4 to 6). The pair is tested once, by the first body, which makes the pair's one contact;
    // every other meeting is a repeat.
    EXPECT_EQ(stats.narrowTests, 1u);
    EXPECT_EQ(stats.alreadyTested, 2u * 4 * 2 * 2 - 1);
    EXPECT_EQ(stats.contactsMade, 1u);
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_EQ(world.Contacts()[0]->bodyA, a.get());
    EXPECT_EQ(world.Contacts()[0]->bodyB, b.get());
}

}  // namespace

namespace {

TEST(BroadPhaseGrid, QueriesReachOnlyTheHeightsNearTheirOwn) {
    BroadPhaseGrid grid(6.0f);
    auto low = PhysTest::MakeBox({0, 0.5f, 0});
    auto high = PhysTest::MakeBox({0, 20.5f, 0});
    grid.Update(low.get(), {{0, 0, 0}, {1, 1, 1}});
    grid.Update(high.get(), {{0, 20, 0}, {1, 21, 1}});
    std::vector<PhysBody*> found;
    grid.CollectPairs({{0, 1.05f, 0}, {1, 1.9f, 1}}, found);  // within the margin of low
    // (x and z from 0 to 1 cover two cells in z.)
    EXPECT_EQ(found, (std::vector<PhysBody*>{low.get(), low.get()}));
    found.clear();
    grid.CollectPairs({{0, 0, 0}, {1, 30, 1}}, found);
    EXPECT_EQ(std::count(found.begin(), found.end(), high.get()), 2);
    // Climbing out of its layers moves the body.
    grid.Update(low.get(), {{0, 19, 0}, {1, 20, 1}});
    found.clear();
    grid.CollectPairs({{0, 0, 0}, {1, 1, 1}}, found);
    EXPECT_TRUE(found.empty());
}

// A boundary wall 500 high takes one cell per column, not one per layer, and every query of its
// column finds it once, at any height; brought down low, it goes back into layers.
TEST(BroadPhaseGrid, ATallWallTakesOneCellPerColumnAndIsFoundAtEveryHeight) {
    BroadPhaseGrid grid(6.0f);
    auto wall = PhysTest::MakeBox({3, 250, 3});
    auto box = PhysTest::MakeBox({2, 0.5f, 2});
    grid.Update(wall.get(), {{0.5f, 0, 1}, {5, 500, 5}});  // one column: i = 0, j = 1
    EXPECT_EQ(grid.CellCount(), 1u);
    grid.Update(box.get(), {{1.5f, 0, 1.5f}, {2.5f, 1, 2.5f}});
    auto found = [&](float y, float x = 1) {
        std::vector<PhysBody*> out;
        grid.CollectPairs({{x, y, 2}, {x + 1, y + 1, 3}}, out);
        return std::count(out.begin(), out.end(), wall.get());
    };
    for (const float y : {-0.5f, 0.0f, 7.0f, 250.0f, 499.5f}) EXPECT_EQ(found(y), 1) << y;
    EXPECT_EQ(found(250.0f, 8.0f), 0) << "another column";

    grid.Update(wall.get(), {{0.5f, 0, 1}, {5, 1, 5}});
    EXPECT_EQ(found(0.0f), 1);
    EXPECT_EQ(found(250.0f), 0);
    grid.Update(wall.get(), {{0.5f, 0, 1}, {5, 500, 5}});
    grid.Remove(wall.get());
    grid.Remove(box.get());
    EXPECT_EQ(grid.CellCount(), 0u);
}

}  // namespace

namespace {

// The grid's cells as plain lists keyed in a map: a body joins the end of a cell and the last
// body of a cell takes the place of one that leaves.
class ReferenceGrid {
public:
    void Update(PhysBody* body, const CellRange& range, int k0, int k1) {
        Remove(body);
        for (int i = range.i0; i <= range.i1; ++i) {
            for (int j = range.j0; j <= range.j1; ++j) {
                for (int k = k0; k <= k1; ++k) {
                    if (!Covers(body, i, j, k)) cells[{i, j, k}].push_back(body);
                }
            }
        }
        registered[body] = {range, k0, k1};
    }
    void Remove(PhysBody* body) {
        const auto found = registered.find(body);
        if (found == registered.end()) return;
        registered.erase(found);
        for (auto cell = cells.begin(); cell != cells.end();) {
            auto& list = cell->second;
            const auto at = std::find(list.begin(), list.end(), body);
            if (at != list.end()) {
                *at = list.back();
                list.pop_back();
            }
            cell = list.empty() ? cells.erase(cell) : std::next(cell);
        }
    }
    // Which cells keep a body across a move: those of both the old and the new registration.
    void Move(PhysBody* body, const CellRange& range, int k0, int k1) {
        const auto found = registered.find(body);
        if (found == registered.end()) return Update(body, range, k0, k1);
        const Registration old = found->second;
        for (auto cell = cells.begin(); cell != cells.end();) {
            const auto [i, j, k] = cell->first;
            auto& list = cell->second;
            const bool inOld = old.range.Contains(i, j) && k >= old.k0 && k <= old.k1;
            const bool inNew = range.Contains(i, j) && k >= k0 && k <= k1;
            if (inOld && !inNew) {
                const auto at = std::find(list.begin(), list.end(), body);
                *at = list.back();
                list.pop_back();
            }
            cell = list.empty() ? cells.erase(cell) : std::next(cell);
        }
        for (int i = range.i0; i <= range.i1; ++i) {
            for (int j = range.j0; j <= range.j1; ++j) {
                for (int k = k0; k <= k1; ++k) {
                    const bool inOld = old.range.Contains(i, j) && k >= old.k0 && k <= old.k1;
                    if (!inOld) cells[{i, j, k}].push_back(body);
                }
            }
        }
        registered[body] = {range, k0, k1};
    }
    std::vector<PhysBody*> Collect(const CellRange& range, int k0, int k1) const {
        std::vector<PhysBody*> out;
        for (int i = range.i0; i <= range.i1; ++i) {
            for (int j = range.j0; j <= range.j1; ++j) {
                for (int k = k0; k <= k1; ++k) {
                    const auto cell = cells.find({i, j, k});
                    if (cell != cells.end()) {
                        out.insert(out.end(), cell->second.begin(), cell->second.end());
                    }
                }
            }
        }
        return out;
    }
    std::size_t CellCount() const { return cells.size(); }

private:
    struct Registration {
        CellRange range;
        int k0, k1;
    };
    bool Covers(PhysBody* body, int i, int j, int k) const {
        const auto found = registered.find(body);
        return found != registered.end() && found->second.range.Contains(i, j) &&
               k >= found->second.k0 && k <= found->second.k1;
    }
    std::map<std::tuple<int, int, int>, std::vector<PhysBody*>> cells;
    std::map<PhysBody*, Registration> registered;
};

int Layer(float y) {
    return static_cast<int>(std::floor(y / BroadPhaseGrid::kLayerHeight));
}

// Many bodies moving, jumping far and leaving at random: every query returns exactly what the
// plain lists hold, in the same order, and cells left empty are dropped.
TEST(BroadPhaseGrid, RandomMovesKeepEveryCellExact) {
    BroadPhaseGrid grid(6.0f);
    ReferenceGrid reference;
    std::vector<std::shared_ptr<PhysBody>> bodies;
    for (int n = 0; n < 60; ++n) bodies.push_back(PhysTest::MakeBox({0, 0, 0}));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-40.0f, 40.0f);
    std::uniform_real_distribution<float> size(0.2f, 9.0f);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(bodies.size()) - 1);
    std::uniform_int_distribution<int> action(0, 19);
    for (int step = 0; step < 2500; ++step) {
        PhysBody* body = bodies[pick(random)].get();
        const int what = action(random);
        if (what == 0) {
            grid.Remove(body);
            reference.Remove(body);
        } else {
            // Now and then a body flies far up, through cells no other body uses.
            const float lift = what == 1 ? 300.0f + place(random) : 0.0f;
            Bounds r;
            r.min = {place(random), place(random) / 4.0f + lift, place(random)};
            r.max = {r.min.x + size(random), r.min.y + size(random) / 2.0f, r.min.z + size(random)};
            grid.Update(body, r);
            reference.Move(body, grid.CellsOf(r), Layer(r.min.y), Layer(r.max.y));
        }
        Bounds query;
        query.min = {place(random), place(random) / 4.0f, place(random)};
        query.max = {query.min.x + 12.0f, query.min.y + 6.0f, query.min.z + 12.0f};
        std::vector<PhysBody*> found;
        grid.CollectPairs(query, found);
        const int k0 = Layer(query.min.y - BroadPhaseGrid::kLayerMargin);
        const int k1 = Layer(query.max.y + BroadPhaseGrid::kLayerMargin);
        ASSERT_EQ(found, reference.Collect(grid.CellsOf(query), k0, k1)) << "step " << step;
        ASSERT_EQ(grid.CellCount(), reference.CellCount()) << "step " << step;
    }
    for (const auto& body : bodies) grid.Remove(body.get());
    EXPECT_EQ(grid.CellCount(), 0u);
}

}  // namespace
