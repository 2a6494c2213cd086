/*
 * Drives the A* search through SearchFixture: a test puts blocks on the grid, queues requests
 * whose answers land in an Outcome, then calls Update or RunToEnd and checks the answers, the
 * paths and the expansion counter. The counter is read before and after a step to tell whether A*
 * ran at all, or how much of a frame's slice it spent. The cases cover paths over varied terrain,
 * waypoint placement, goal boxes and refused goals, and how slices, budgets, time outs and queue
 * limits share the work between searches. They also cover remembered failures, stored path ids,
 * dropped and purged requests, repeatability and search drawing events. A last test checks that a
 * trimmed NodeTable serves a new search as a fresh one would.
 */
#include "AI/AStar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "SearchTestSupport.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"

namespace {

using AI::GridCell;
using Geometry::Vector3;
using SearchTest::Outcome;
using SearchTest::SearchFixture;

// Lets tests call the fixture's Fill, Request, RunToEnd and search members directly.
class AStarTest : public ::testing::Test, public SearchFixture {};

// Every step of a path is one move the grid allows from the step before.
void ExpectWalkable(AI::SearchSpace& grid, const AI::Path& path, const AI::CellBox& box) {
    // For each pair of consecutive waypoints, asks the grid for the successors of the first cell
    // within the box and requires the second cell to be among them.
    std::vector<GridCell> moves;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const GridCell from = SearchFixture::CellOf(path[i - 1]);
        const GridCell to = SearchFixture::CellOf(path[i]);
        grid.GetSuccessors(moves, from, box);
        EXPECT_NE(std::find(moves.begin(), moves.end(), to), moves.end())
            << "step " << i << " to " << to.x << "," << to.y << "," << to.z;
    }
}

TEST_F(AStarTest, FindsPathsAcrossATableOfGrids) {
    // searched is read from the expansion counter. It is true when A* expanded nodes, and false
    // both for the straight walk and for requests that failed before any expansion.
    struct Case {
        const char* what;
        std::function<void(SearchFixture&)> build;
        GridCell start, goal;
        bool found;
        std::size_t minLength;  // waypoints, 0 for any
        bool searched;          // A* ran (not the straight-walk shortcut)
    } cases[] = {
        {"flat ground walks straight",
         [](SearchFixture&) {},
         {10, 0, 10},
         {30, 0, 40},
         true,
         2,
         false},
        {"start equals goal", [](SearchFixture&) {}, {10, 0, 10}, {10, 0, 10}, true, 2, false},
        {"a wall with a gap",
         [](SearchFixture& f) {
             // The gap comment shows that filled ranges include both ends: z 0 to 40 and z 42 to
             // 63 leave only z 41 open.
             f.Fill({20, 0, 0}, {20, 2, 40});
             f.Fill({20, 0, 42}, {20, 2, 63});  // the gap is z = 41
         },
         {10, 0, 20},
         {30, 0, 20},
         true,
         0,
         true},
        {"a one-cell step up",
         [](SearchFixture& f) {
             // The whole floor from x 20 on is raised one cell, so the goal stands at y 1.
             f.Fill({20, 0, 0}, {63, 0, 63});
             f.Fill({5, 0, 5}, {15, 3, 15});  // a block so the walk is not straight
         },
         {10, 0, 2},
         {30, 1, 12},
         true,
         0,
         true},
        {"a drop within the jump height",
         [](SearchFixture& f) {
             // A platform whose top is y 2: the start stands on it at y 3 and drops three cells to
             // the ground.
             f.Fill({0, 0, 0}, {20, 2, 63});
         },
         {10, 3, 10},
         {30, 0, 10},
         true,
         0,
         true},
        {"a drop beyond the jump height",
         [](SearchFixture& f) {
             // Here the drop is five cells. Together with the case above, this puts the allowed
             // drop at three cells or more but less than five.
             f.Fill({0, 0, 0}, {20, 4, 63});
         },
         {10, 5, 10},
         {30, 0, 10},
         false,
         0,
         true},
        {"a gap between two ledges is no straight walk",
         [](SearchFixture& f) {
             f.Fill({5, 0, 5}, {15, 2, 15});
             f.Fill({20, 0, 5}, {30, 2, 15});  // x = 16..19 is a hole three deep
         },
         {10, 3, 10},
         {25, 3, 10},
         false,
         0,
         true},
        {"two ledges joined by a bridge are walked across it",
         [](SearchFixture& f) {
             // Both ledges have their tops at y 2, so the start and the goal stand at y 3.
             f.Fill({5, 0, 5}, {15, 2, 15});
             f.Fill({20, 0, 5}, {30, 2, 15});
             f.Fill({16, 2, 14}, {19, 2, 15});  // a bridge along the far edge
         },
         {10, 3, 10},
         {25, 3, 10},
         true,
         3,
         true},
        {"a goal walled in",
         [](SearchFixture& f) {
             // Four walls, three high, enclose x 25 to 35 and z 25 to 35 around the goal.
             f.Fill({25, 0, 25}, {35, 2, 25});
             f.Fill({25, 0, 35}, {35, 2, 35});
             f.Fill({25, 0, 25}, {25, 2, 35});
             f.Fill({35, 0, 25}, {35, 2, 35});
         },
         {10, 0, 10},
         {30, 0, 30},
         false,
         0,
         true},
        {"a blocked goal fails at once",
         [](SearchFixture& f) {
             // The goal cell itself is filled, so the request fails without any expansion.
             f.Fill({30, 0, 30}, {30, 0, 30});
         },
         {10, 0, 10},
         {30, 0, 30},
         false,
         0,
         false},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps grids and counters apart.
        SearchFixture f;
        c.build(f);
        Outcome outcome;
        ASSERT_TRUE(f.Request(c.start, c.goal, &outcome)) << c.what;
        const std::uint64_t before = f.search.GetExpansionCount();
        f.RunToEnd();
        EXPECT_EQ(outcome.answers, 1) << c.what;
        EXPECT_EQ(outcome.success, c.found) << c.what;
        EXPECT_EQ(f.search.GetExpansionCount() > before, c.searched) << c.what;
        if (!c.found) continue;
        // Even when the start equals the goal, the path has two waypoints, hence the floor of 2.
        ASSERT_GE(outcome.path.size(), std::max<std::size_t>(c.minLength, 2)) << c.what;
        EXPECT_EQ(SearchFixture::CellOf(outcome.path.front()), c.start) << c.what;
        EXPECT_EQ(SearchFixture::CellOf(outcome.path.back()), c.goal) << c.what;
        // Only searched paths are stepped through; the two points of a straight walk need not be
        // one grid move apart.
        if (c.searched) ExpectWalkable(f.Grid(), outcome.path, {{0, 0, 0}, {64, 16, 64}});
    }
}

TEST_F(AStarTest, PathPointsStandInTheMiddleOfTheirCells) {
    Outcome outcome;
    Request({10, 0, 10}, {10, 0, 10}, &outcome);
    search.Update();
    ASSERT_EQ(outcome.path.size(), 2u);
    for (const AI::Waypoint& w : outcome.path) {
        // World x is the cell minus 32 plus half a cell, so cell 10 gives -21.5; cell y 0 gives
        // 1.5.
        EXPECT_FLOAT_EQ(w.point.x, 10 - 32 + 0.5f);
        EXPECT_FLOAT_EQ(w.point.y, 1.5f);
        EXPECT_FLOAT_EQ(w.point.z, 10 - 32 + 0.5f);
        EXPECT_EQ(w.flag, 0);
    }
}

TEST_F(AStarTest, TheWallWithAGapIsCrossedAtTheGap) {
    Fill({20, 0, 0}, {20, 2, 40});
    Fill({20, 0, 42}, {20, 2, 63});
    Outcome outcome;
    Request({10, 0, 20}, {30, 0, 20}, &outcome);
    RunToEnd();
    ASSERT_TRUE(outcome.success);
    bool throughGap = false;
    // Any waypoint in the gap cell counts.
    for (const AI::Waypoint& w : outcome.path) throughGap |= CellOf(w) == GridCell{20, 0, 41};
    EXPECT_TRUE(throughGap);
}

TEST_F(AStarTest, AGoalBoxArrivesAnywhereInIt) {
    Fill({20, 0, 0}, {20, 2, 63});  // no way across: only the near side of the box is reachable
    Outcome outcome;
    Request({10, 0, 10}, {21, 0, 10}, &outcome, 100000, {2, 0, 2});
    RunToEnd();
    ASSERT_TRUE(outcome.success);
    // The box reaches 2 cells to either side in x, and 21 - 2 = 19 is the nearest reachable cell,
    // so the path ends there.
    EXPECT_EQ(CellOf(outcome.path.back()).x, 19);
}

TEST_F(AStarTest, GoalsOnTheGridMaximumAreRefusedAndAnsweredAsFailures) {
    Outcome onMax, onMin;
    auto request = [&](const Vector3& goal, Outcome* outcome) {
        return search.AddRequest(std::make_unique<SearchTest::RecordingPathRequest>(
            Grid(), World({10, 0, 10}), goal, Vector3{0, 0, 0}, 100000, outcome));
    };
    // x 32 lies on the grid's maximum edge and is refused; -32, on the minimum edge, is accepted.
    EXPECT_FALSE(request({32.0f, 0.5f, 0.0f}, &onMax));
    EXPECT_TRUE(request({-32.0f, 0.5f, 0.0f}, &onMin));
    EXPECT_EQ(onMax.answers, 0);  // not inside the caller's own call
    search.Update();
    // The refused request still gets exactly one failure answer, on the next Update.
    EXPECT_EQ(onMax.answers, 1);
    EXPECT_FALSE(onMax.success);
    RunToEnd();
    EXPECT_TRUE(onMin.success);
}

TEST_F(AStarTest, TheTimeSliceHoldsWithinOneExpansion) {
    // A long detour to the gap at z = 63.
    for (int slice : {0, 1, 7, 40}) {
        SearchFixture f;
        f.Fill({20, 0, 0}, {20, 2, 62});
        f.search.Settings().aStarTimeSlice = slice;
        Outcome outcome;
        f.Request({10, 0, 10}, {30, 0, 10}, &outcome);
        std::uint64_t last = f.search.GetExpansionCount();
        int frames = 0;
        while (outcome.answers == 0 && frames < 100000) {
            f.search.Update();
            const std::uint64_t now = f.search.GetExpansionCount();
            // No Update may run more than one expansion past the slice.
            EXPECT_LE(now - last, std::uint64_t(slice) + 1) << "slice " << slice;
            last = now;
            ++frames;
        }
        EXPECT_TRUE(outcome.success) << "slice " << slice;
        // More than one frame shows the search was really spread over several Updates.
        EXPECT_GT(frames, 1) << "slice " << slice;
    }
}

TEST_F(AStarTest, TheSliceIsSharedByTheRunningSearches) {
    Fill({20, 0, 0}, {20, 2, 62});
    search.Settings().aStarTimeSlice = 9;
    Outcome a, b, c;
    Request({10, 0, 10}, {30, 0, 10}, &a);
    Request({10, 0, 12}, {30, 0, 12}, &b);
    Request({10, 0, 14}, {30, 0, 14}, &c);
    const std::uint64_t before = search.GetExpansionCount();
    search.Update();
    // 9 / 3 = 3 each, and each may run one expansion over.
    EXPECT_EQ(search.GetExpansionCount() - before, 12u);
    // None of the three has finished, so all three stay active.
    EXPECT_EQ(search.GetActiveCount(), 3u);
}

TEST_F(AStarTest, QueuedSearchesStartAFewAtATime) {
    Fill({20, 0, 0}, {20, 2, 62});
    search.Settings().aStarTimeSlice = 0;
    search.Settings().maxSearches = 2;
    std::vector<Outcome> outcomes(5);
    for (int i = 0; i < 5; ++i) Request({10, 0, 2 + 2 * i}, {30, 0, 10}, &outcomes[i]);
    search.Update();
    // With a slice of 0, each of the two running searches takes one expansion and stays active,
    // while the other three wait.
    EXPECT_EQ(search.GetActiveCount(), 2u);
    EXPECT_EQ(search.GetQueuedCount(), 3u);
    search.Settings().aStarTimeSlice = 100000;
    RunToEnd();
    for (const Outcome& outcome : outcomes) EXPECT_TRUE(outcome.success);

    // No more than ten start in one frame, even when they end at once.
    search.Settings().maxSearches = 100;
    std::vector<Outcome> blocked(15);
    Fill({40, 0, 40}, {40, 0, 40});
    // Every start cell is blocked, so each search ends as soon as it starts. The limit of ten
    // starts per frame still holds with maxSearches at 100.
    for (Outcome& outcome : blocked) Request({40, 0, 40}, {30, 0, 10}, &outcome);
    search.Update();
    int answered = 0;
    for (const Outcome& outcome : blocked) answered += outcome.answers;
    EXPECT_EQ(answered, 10);
    EXPECT_EQ(search.GetQueuedCount(), 5u);

    // With MaxSearches 0 nothing starts.
    search.Settings().maxSearches = 0;
    search.Update();
    // The five still queued stay queued.
    EXPECT_EQ(search.GetQueuedCount(), 5u);
}

TEST_F(AStarTest, APathSearchGivesUpAfterItsTimeOut) {
    Fill({20, 0, 0}, {20, 2, 62});
    search.Settings().aStarTimeSlice = 5;  // 6 expansions a frame
    Outcome outcome;
    Request({10, 0, 10}, {30, 0, 10}, &outcome, /*timeOut*/ 20);
    RunToEnd();
    EXPECT_EQ(outcome.answers, 1);
    EXPECT_FALSE(outcome.success);
    // Four full slices (24 > 20), then the failure.
    EXPECT_EQ(search.GetExpansionCount(), 24u);
}

TEST_F(AStarTest, NodesPerMillisecondScaleTheSliceAndTheTimeOut) {
    Fill({20, 0, 0}, {20, 2, 62});
    search.Settings().aStarNodesPerMs = 4;
    search.Settings().aStarTimeSlice = 3;  // 12 nodes, and one over
    Outcome outcome;
    Request({10, 0, 10}, {30, 0, 10}, &outcome, /*timeOut*/ 5);
    search.Update();
    // 3 ms at 4 nodes per ms is 12 expansions, plus the one allowed over.
    EXPECT_EQ(search.GetExpansionCount(), 13u);
    RunToEnd();
    EXPECT_FALSE(outcome.success);
    // Two full slices (26 > 20 nodes), then the failure.
    EXPECT_EQ(search.GetExpansionCount(), 26u);

    // 0 puts the budget back on the clock; a budget set in code outlasts the
    // settings (a new game reloads them).
    search.Settings().aStarNodesPerMs = 0;
    EXPECT_EQ(search.GetBudget(), AI::SearchBudget::Milliseconds);
    // Setting the budget in code fixes both its kind and its amount, whatever aStarNodesPerMs says
    // afterwards.
    search.SetBudget(AI::SearchBudget::Expansions, 2);
    search.Settings().aStarNodesPerMs = 0;
    EXPECT_EQ(search.GetBudget(), AI::SearchBudget::Expansions);
}

// A bot that keeps asking for a place it cannot reach gets its failure at
// once while the grid stays as it was, and the other searches run meanwhile;
// once the grid changes it is searched again, and a way opened is found.
TEST_F(AStarTest, ASearchThatRanDryIsNotRunAgainOnAnUnchangedGrid) {
    // The goal stands in a ring three high; the rest of the grid is open.
    Fill({28, 0, 28}, {34, 2, 28});
    Fill({28, 0, 34}, {34, 2, 34});
    Fill({28, 0, 29}, {28, 2, 33});
    Fill({34, 0, 29}, {34, 2, 33});
    const GridCell start{5, 0, 5}, goal{31, 0, 31};

    Outcome first;
    Request(start, goal, &first);
    RunToEnd();
    ASSERT_EQ(first.answers, 1);
    ASSERT_FALSE(first.success);
    const std::uint64_t oneSearch = search.GetExpansionCount();
    // The failed search expanded every reachable open cell before it gave up.
    ASSERT_GT(oneSearch, 1000u);  // the whole open grid

    struct Case {
        const char* what;
        GridCell start, goal;
        bool expands;
    } repeats[] = {
        {"the same way", start, goal, false},
        {"another start", {6, 0, 5}, goal, true},
        {"another goal", start, {31, 0, 30}, true},
    };
    for (const Case& c : repeats) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = search.GetExpansionCount();
        Outcome outcome;
        Request(c.start, c.goal, &outcome);
        RunToEnd();
        EXPECT_EQ(outcome.answers, 1);
        EXPECT_FALSE(outcome.success);
        // Only a request with the same start and the same goal as the failed one is answered from
        // memory; a request with any other end is searched.
        EXPECT_EQ(search.GetExpansionCount() > before, c.expands);
    }

    // Many bots at once: the repeats leave the budget to a reachable search.
    search.Settings().aStarTimeSlice = 30;
    Outcome repeats3[3], reachable;
    for (Outcome& outcome : repeats3) Request(start, goal, &outcome);
    Request({5, 0, 5}, {20, 0, 5}, &reachable);
    search.Update();
    search.Update();
    // After two frames each repeat has had its one failure answer.
    for (const Outcome& outcome : repeats3) EXPECT_EQ(outcome.answers, 1);
    RunToEnd();
    EXPECT_TRUE(reachable.success);

    // A grid that changes, even far away, is searched again; a gap in the
    // ring is then found.
    Grid().SetCell(31, 0, 28, false);
    Grid().SetCell(31, 1, 28, false);
    Grid().SetCell(31, 2, 28, false);
    Outcome opened;
    Request(start, goal, &opened);
    RunToEnd();
    EXPECT_TRUE(opened.success);
}

TEST_F(AStarTest, StoredPathsAreFetchedOnceAndLetGoWhenNobodyFetchesThem) {
    class Unfetched : public AI::PathRequest {
    public:
        // Passes its arguments straight to PathRequest. OnSuccess only records the id, so the path
        // stays stored until it is fetched.
        Unfetched(const AI::SearchSpace& grid, AI::PathId* id)
            : PathRequest(grid, World({1, 0, 1}), World({5, 0, 5}), 1, {0, 0, 0}, 0, 100), id(id) {}
        void OnSuccess(AI::PathId path) override { *id = path; }
        void OnFailure(const AI::NodeTable&) override {}

    private:
        AI::PathId* id;
    };
    AI::PathId first = 99, second = 99;
    search.AddRequest(std::make_unique<Unfetched>(Grid(), &first));
    search.AddRequest(std::make_unique<Unfetched>(Grid(), &second));
    search.Update();
    // Both finish in the same Update; the first request gets id 0 and the second id 1.
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(search.GetStoredPathCount(), 2u);

    AI::Path path;
    EXPECT_TRUE(search.GetPath(first, path));
    EXPECT_EQ(path.size(), 2u);
    AI::Path untouched{{{7, 7, 7}, 0}};
    EXPECT_FALSE(search.GetPath(first, untouched));  // only once
    EXPECT_EQ(untouched.size(), 1u);

    search.Update();  // the second was never fetched
    EXPECT_EQ(search.GetStoredPathCount(), 0u);
    EXPECT_FALSE(search.GetPath(second, path));

    search.Reset();  // a new game counts path ids from 0 again
    search.AddRequest(std::make_unique<Unfetched>(search.GetSearchSpace(), &first));
    search.Update();
    EXPECT_EQ(first, 0u);
}

TEST_F(AStarTest, ARemovedBotsSearchesEndWithoutAnAnswer) {
    Fill({20, 0, 0}, {20, 2, 62});
    search.Settings().aStarTimeSlice = 0;
    search.Settings().maxSearches = 1;
    Outcome running, waiting;
    Request({10, 0, 10}, {30, 0, 10}, &running);
    Request({10, 0, 12}, {30, 0, 12}, &waiting);
    search.Update();
    ASSERT_EQ(search.GetActiveCount(), 1u);
    // Removes both the running request and the waiting one.
    search.DropRequestsOf(1);
    search.Update();
    // After the next Update neither the active nor the queued set holds anything.
    EXPECT_EQ(search.GetActiveCount(), 0u);
    EXPECT_EQ(search.GetQueuedCount(), 0u);
    EXPECT_EQ(running.answers + waiting.answers, 0);
}

TEST_F(AStarTest, TeardownForgetsEverything) {
    search.Settings().aStarTimeSlice = 0;
    Outcome a, b;
    Fill({20, 0, 0}, {20, 2, 62});
    Request({10, 0, 10}, {30, 0, 10}, &a);
    search.Update();
    Request({10, 0, 10}, {30, 0, 10}, &b);
    // Purging drops the running and the queued request and, as the next check shows, the grid as
    // well.
    search.PurgeRequests();
    EXPECT_EQ(search.GetActiveCount() + search.GetQueuedCount(), 0u);
    EXPECT_TRUE(Grid().IsBlocked(0, 0, 0));  // no grid any more
    search.Update();
    EXPECT_EQ(a.answers + b.answers, 0);
}

TEST_F(AStarTest, TheSameSearchRepeatsExactly) {
    Fill({20, 0, 0}, {20, 2, 40});
    Fill({5, 0, 30}, {15, 1, 35});
    // A second fixture built the same way must give the same path and spend the same number of
    // expansions.
    SearchFixture again;
    again.Fill({20, 0, 0}, {20, 2, 40});
    again.Fill({5, 0, 30}, {15, 1, 35});
    Outcome one, two;
    Request({10, 0, 10}, {30, 2, 50}, &one);
    again.Request({10, 0, 10}, {30, 2, 50}, &two);
    RunToEnd();
    again.RunToEnd();
    ASSERT_EQ(one.path.size(), two.path.size());
    for (std::size_t i = 0; i < one.path.size(); ++i)
        EXPECT_EQ(CellOf(one.path[i]), CellOf(two.path[i]));
    EXPECT_EQ(search.GetExpansionCount(), again.search.GetExpansionCount());
}

}  // namespace

namespace {

class DrawnNodes {
public:
    // Binds Seen to draw-path events through its own registry.
    DrawnNodes() {
        EventSystem::BindHandler(registry, EventTypes::EventDrawPath::StaticType(), *this,
                                 &DrawnNodes::Seen);
    }
    bool Seen(const EventSystem::IEvent& event) {
        // Keeps a copy of each event's data; an event carrying other data is skipped.
        if (auto* draw = event.GetDataAs<EventTypes::EventDrawPathData>()) drawn.push_back(*draw);
        return false;
    }
    std::vector<EventTypes::EventDrawPathData> drawn;

private:
    EventSystem::EventRegistry registry;
};

TEST_F(AStarTest, DrawSearchShowsEveryNodePutIntoTheOpenList) {
    Fill({20, 0, 0}, {20, 2, 40});
    DrawnNodes listener;
    Outcome quiet, shown;
    Request({10, 0, 10}, {30, 0, 10}, &quiet);
    RunToEnd();
    // The events are read only after the event manager is ticked.
    EventSystem::SafeTickEventManager();
    EXPECT_TRUE(listener.drawn.empty());

    search.Settings().drawSearch = true;
    Request({10, 0, 10}, {30, 0, 10}, &shown);
    RunToEnd();
    EventSystem::SafeTickEventManager();
    ASSERT_FALSE(listener.drawn.empty());
    for (const EventTypes::EventDrawPathData& draw : listener.drawn) {
        EXPECT_EQ(draw.second.x, 0.25f);
        EXPECT_EQ(draw.second.y, 0.25f);
        EXPECT_EQ(draw.first.y, 0.5f);  // floor cells: y 0 + 0.5
        // The x position minus the grid minimum and half a cell must be a whole number, so each
        // marker sits in the middle of a cell.
        const float cellX = draw.first.x - kMin - 0.5f;
        EXPECT_EQ(cellX, std::floor(cellX));
    }
}

}  // namespace

namespace {

// A table that held a large search gives back the nodes beyond its keep but
// stays fitted to its grid: the next search finds only its own nodes.
TEST(NodeTable, ATrimmedTableServesTheNextSearchAsAFreshOne) {
    AI::NodeTable table(7);
    // Clear(50, 50) sets the table up for a 50 by 50 grid, which Fits confirms after the trim.
    table.Clear(50, 50);
    auto add = [&](int x, int y, int z, float g) {
        AI::Node node;
        node.x = float(x);
        node.y = float(y);
        node.z = float(z);
        node.g = g;
        // Each node's number is its place in the order of insertion, from 0 up.
        node.number = static_cast<std::uint32_t>(table.Size());
        table.Add(node);
    };
    // Every cell of the grid three rows deep, and some outside it.
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < 50; ++z)
            for (int x = 0; x < 50; ++x) add(x, y, z, float(x + y + z));
    // One node lies outside the grid, making 7501 nodes in all.
    add(-3, 0, 7, 1.0f);
    const std::size_t grown = table.Capacity();
    ASSERT_GE(grown, 7501u);

    // Trim(1000) empties the table and lowers its capacity, but not below 1000.
    table.Trim(1000);
    EXPECT_LT(table.Capacity(), grown);
    EXPECT_GE(table.Capacity(), 1000u);
    EXPECT_EQ(table.Size(), 0u);
    float g = 0.0f;
    EXPECT_EQ(table.FindCost({10, 1, 10}, g), AI::NodeTable::kNone);
    EXPECT_EQ(table.Find({-3, 0, 7}), nullptr);
    EXPECT_TRUE(table.Fits(50, 50));

    // It grows again past its keep, and finds what it holds.
    for (int z = 0; z < 50; ++z)
        for (int x = 0; x < 50; ++x) add(x, 2, z, 0.5f * float(x));
    // 2500 nodes went in before it this round, so its number is 2500.
    add(10, 1, 10, 9.0f);
    EXPECT_EQ(table.FindCost({10, 1, 10}, g), 2500u);
    EXPECT_EQ(g, 9.0f);
    ASSERT_NE(table.Find({49, 2, 3}), nullptr);
    // x 49 gives g = 0.5 * 49 = 24.5.
    EXPECT_EQ(table.Find({49, 2, 3})->g, 24.5f);
    // Cell (10,0,10) held a node only before the trim.
    EXPECT_EQ(table.Find({10, 0, 10}), nullptr);
}

}  // namespace
