// The broad-phase grid: which cells a rectangle covers and keeping registrations exact.
#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
