#include "AI/SearchSpace.h"

#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using AI::GridCell;
using AI::SearchSpace;
using Geometry::Vector3;

class SearchSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.Reset();
        grid.Settings().clearanceHeight = 2;
        grid.Settings().jumpHeight = 4;
    }
    // Sets cells of the reset grid by cell coordinates.
    void Block(int x, int y, int z) { grid.SetCell(x, y, z, true); }
    std::vector<GridCell> Successors(GridCell from) {
        std::vector<GridCell> out;
        grid.GetSuccessors(out, from, whole);
        return out;
    }

    SearchSpace grid;
    AI::CellBox whole{{0, 0, 0}, {500, 100, 500}};
};

TEST_F(SearchSpaceTest, WorldPointsMapToCellsByFloor) {
    struct Case {
        Vector3 point;
        Vector3 cell;
    } cases[] = {
        {{-250.0f, 0.0f, -250.0f}, {0, 0, 0}},
        {{249.99f, 99.5f, 0.0f}, {499, 99, 250}},
        {{250.0f, 0.0f, 0.0f}, {500, 0, 250}},
        {{-0.5f, -0.5f, 3.5f}, {249, -1, 253}},
    };
    for (const Case& c : cases) {
        const Vector3 cell = grid.WorldToCell(c.point);
        EXPECT_EQ(cell.x, c.cell.x);
        EXPECT_EQ(cell.y, c.cell.y);
        EXPECT_EQ(cell.z, c.cell.z);
    }
    EXPECT_EQ(grid.GetWidth(), 500);
    EXPECT_EQ(grid.GetHeight(), 100);
    EXPECT_EQ(grid.GetDepth(), 500);
}

TEST_F(SearchSpaceTest, EverythingOutsideTheGridIsBlocked) {
    EXPECT_TRUE(grid.IsBlocked(Vector3{250.0f, 1.0f, 0.0f}));  // on the maximum
    EXPECT_FALSE(grid.IsBlocked(Vector3{-250.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(grid.IsBlocked(Vector3{0.0f, -0.1f, 0.0f}));  // the row below the floor
    EXPECT_TRUE(grid.IsBlocked(Vector3{0.0f, 100.0f, 0.0f}));
    EXPECT_TRUE(grid.IsBlocked(Vector3{0.0f, 1.0e30f, 0.0f}));
    EXPECT_TRUE(grid.IsBlocked(-1, 0, 0));
    EXPECT_TRUE(grid.IsBlocked(0, 0, 500));
    EXPECT_TRUE(grid.IsCellBlocked({499.5f, 0.0f, 500.0f}));
    EXPECT_FALSE(grid.IsCellBlocked({499.0f, 0.0f, 499.0f}));

    grid.SetCell(-1, 0, 0, false);  // ignored, no crash
    grid.SetCell(500.0f, 0.0f, 0.0f, true);
    EXPECT_TRUE(grid.IsBlocked(-1, 0, 0));

    SearchSpace unset;  // bounds 0: no cell at all
    EXPECT_TRUE(unset.IsBlocked(Vector3{0.0f, 0.0f, 0.0f}));
    unset.MarkFootprint({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true);
    EXPECT_EQ(unset.GetColumnLength(0, 0), 0);
}

TEST_F(SearchSpaceTest, AUnitBlockMarksTheCellOfItsLowerCorner) {
    grid.MarkFootprint({3.5f, 0.5f, 7.5f}, {0.5f, 0.5f, 0.5f}, true);
    EXPECT_TRUE(grid.IsBlocked(253, 0, 257));
    for (const GridCell& n : {GridCell{252, 0, 257}, GridCell{254, 0, 257}, GridCell{253, 1, 257},
                              GridCell{253, 0, 256}, GridCell{253, 0, 258}})
        EXPECT_FALSE(grid.IsBlocked(n)) << n.x << "," << n.y << "," << n.z;
    EXPECT_TRUE(grid.IsBlocked(Vector3{3.9f, 0.9f, 7.1f}));

    grid.MarkFootprint({3.5f, 0.5f, 7.5f}, {0.5f, 0.5f, 0.5f}, false);
    EXPECT_FALSE(grid.IsBlocked(253, 0, 257));
}

TEST_F(SearchSpaceTest, ABoxMarksEveryCellItCovers) {
    // 2 x 3 x 1 cells, lower corner at world (10, 0, -5).
    grid.MarkFootprint({11.0f, 1.5f, -4.5f}, {1.0f, 1.5f, 0.5f}, true);
    int marked = 0;
    for (int x = 258; x <= 263; ++x)
        for (int y = 0; y <= 4; ++y)
            for (int z = 243; z <= 247; ++z) marked += grid.IsBlocked(x, y, z);
    EXPECT_EQ(marked, 6);
    EXPECT_TRUE(grid.IsBlocked(260, 0, 245));
    EXPECT_TRUE(grid.IsBlocked(261, 2, 245));
    EXPECT_FALSE(grid.IsBlocked(262, 0, 245));
    EXPECT_FALSE(grid.IsBlocked(260, 3, 245));

    // Clearing a smaller box inside frees only its own cells.
    grid.MarkFootprint({10.5f, 2.5f, -4.5f}, {0.5f, 0.5f, 0.5f}, false);
    EXPECT_FALSE(grid.IsBlocked(260, 2, 245));
    EXPECT_TRUE(grid.IsBlocked(261, 2, 245));

    // A box reaching far past the grid marks what lies inside and stops.
    grid.MarkFootprint({0.5f, 0.5f, 0.5f}, {1.0e7f, 0.5f, 0.5f}, true);
    EXPECT_TRUE(grid.IsBlocked(0, 0, 250));
    EXPECT_TRUE(grid.IsBlocked(499, 0, 250));
    // Nonsense is ignored.
    grid.MarkFootprint({0.0f, 0.0f, 0.0f}, {std::numeric_limits<float>::infinity(), 1, 1}, true);
    grid.MarkFootprint({std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 1, 1}, true);
}

TEST_F(SearchSpaceTest, ABoxBlocksEveryCellItStandsInButNotTheCellsItBarelyTouches) {
    struct Case {
        const char* what;
        Vector3 centre, half;
        int firstX, lastX;
    } cases[] = {
        // A flag, 1.8 wide on a cell's middle: its sides reach into the
        // cells on both sides, where a bot walking the grid would bump it.
        {"flag", {-19.5f, 1.5f, 0.5f}, {0.9f, 1.5f, 0.5f}, 229, 231},
        {"a hair low", {3.48f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 253, 253},
        {"a hair high", {3.52f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 253, 253},
        {"a third into the next cell", {3.83f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 253, 254},
    };
    for (const Case& c : cases) {
        grid.InitGrid();
        grid.MarkFootprint(c.centre, c.half, true);
        for (int x = c.firstX - 2; x <= c.lastX + 2; ++x) {
            EXPECT_EQ(grid.IsBlocked(x, 0, 250), x >= c.firstX && x <= c.lastX)
                << c.what << " " << x;
        }
        // Clearing the same box frees all it took.
        grid.MarkFootprint(c.centre, c.half, false);
        for (int x = c.firstX; x <= c.lastX; ++x) EXPECT_FALSE(grid.IsBlocked(x, 0, 250)) << c.what;
    }
}

TEST_F(SearchSpaceTest, StandingBlocksHoldTheirCellsUntilTheLastOfThemLeaves) {
    // A flag 1.8 wide shares the cells on both sides of its own with a unit
    // block each; a loose box swept over them clears nothing they hold.
    const Vector3 unit{0.5f, 0.5f, 0.5f};
    grid.MarkBlock(1, {-19.5f, 0.5f, 0.5f}, {0.9f, 0.5f, 0.5f});  // cells 229..231
    grid.MarkBlock(2, {-20.5f, 0.5f, 0.5f}, unit);                // cell 229
    grid.MarkBlock(3, {-18.5f, 0.5f, 0.5f}, unit);                // cell 231
    EXPECT_EQ(grid.GetHolderCount({229, 0, 250}), 2);
    EXPECT_EQ(grid.GetHolderCount({230, 0, 250}), 1);
    EXPECT_EQ(grid.GetStandingBlockCount(), 3u);
    auto row = [&] {
        std::string cells;
        for (int x = 228; x <= 232; ++x) cells += grid.IsBlocked(x, 0, 250) ? '#' : '.';
        return cells;
    };
    EXPECT_EQ(row(), ".###.");

    grid.MarkFootprint({-19.5f, 0.5f, 0.5f}, {2.0f, 0.5f, 0.5f}, false);
    EXPECT_EQ(row(), ".###.");
    grid.ReleaseBlock(1);
    EXPECT_EQ(row(), ".#.#.");
    grid.ReleaseBlock(1);  // gone already: nothing changes
    grid.ReleaseBlock(42);  // never stood
    EXPECT_EQ(row(), ".#.#.");
    // Marked again elsewhere, a block lets go of where it stood.
    grid.MarkBlock(2, {-17.5f, 0.5f, 0.5f}, unit);
    EXPECT_EQ(row(), "...##");
    grid.ReleaseBlock(3);
    grid.ReleaseBlock(2);
    EXPECT_EQ(row(), ".....");
    EXPECT_EQ(grid.GetStandingBlockCount(), 0u);

    // A fresh grid forgets who stood.
    grid.MarkBlock(4, {-19.5f, 0.5f, 0.5f}, unit);
    grid.InitGrid();
    EXPECT_FALSE(grid.IsBlockStanding(4));
    EXPECT_EQ(grid.GetHolderCount({230, 0, 250}), 0);
}

TEST_F(SearchSpaceTest, BoxesBeyondAnyLevelAreDroppedAtOnce) {
    // A peer's block event with a corner this far out used to spin for ever:
    // each float step past 2^24 no longer moves the sample.
    const float far = SearchSpace::kMaxFootprintCoordinate * 2.0f;
    struct Case {
        Vector3 centre, half;
    } cases[] = {
        {{-1.0e21f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},   {{0.5f, 0.5f, 0.5f}, {far, 0.5f, 0.5f}},
        {{0.5f, -far, 0.5f}, {0.5f, far, 0.5f}},        {{0.5f, 0.5f, far}, {0.5f, 0.5f, 0.5f}},
        {{3.4e38f, 0.5f, 0.5f}, {3.4e38f, 0.5f, 0.5f}},  // the corners overflow
    };
    for (const Case& c : cases) {
        grid.MarkFootprint(c.centre, c.half, true);
        EXPECT_FALSE(grid.IsBlocked(0, 0, 250)) << c.centre.x << " " << c.half.x;
        EXPECT_FALSE(grid.IsBlocked(250, 0, 250));
    }
}

TEST_F(SearchSpaceTest, ColumnsGrowOnlyAsHighAsTheyAreWritten) {
    EXPECT_EQ(grid.GetColumnLength(10, 10), 1);
    Block(10, 40, 10);
    EXPECT_EQ(grid.GetColumnLength(10, 10), 41);
    EXPECT_TRUE(grid.IsBlocked(10, 40, 10));
    for (int y = 0; y < 40; ++y) EXPECT_FALSE(grid.IsBlocked(10, y, 10)) << y;
    EXPECT_FALSE(grid.IsBlocked(10, 41, 10));

    // Clearing above the known height grows the column with free cells.
    grid.SetCell(10, 70, 10, false);
    EXPECT_EQ(grid.GetColumnLength(10, 10), 71);
    EXPECT_FALSE(grid.IsBlocked(10, 70, 10));
    EXPECT_TRUE(grid.IsBlocked(10, 40, 10));

    // Bits across word borders stay apart.
    for (int y : {31, 32, 63, 64, 99}) Block(11, y, 10);
    for (int y = 0; y < 100; ++y)
        EXPECT_EQ(grid.IsBlocked(11, y, 10), y == 31 || y == 32 || y == 63 || y == 64 || y == 99)
            << y;
    EXPECT_EQ(grid.GetColumnLength(11, 10), 100);

    // Columns never shrink; a fresh grid starts over.
    grid.SetCell(11, 99, 10, false);
    EXPECT_EQ(grid.GetColumnLength(11, 10), 100);
    grid.InitGrid();
    EXPECT_EQ(grid.GetColumnLength(11, 10), 1);
    EXPECT_FALSE(grid.IsBlocked(11, 32, 10));
}

TEST_F(SearchSpaceTest, WithoutClearanceEveryMoveIsGenerated) {
    grid.Settings().clearanceHeight = 0;
    // 4 level, 4 diagonal, 4 climbs, and 4 "drops" onto the floor beside.
    EXPECT_EQ(Successors({100, 0, 100}).size(), 16u);
    // In the air nothing is below the neighbours, so no drop lands there.
    EXPECT_EQ(Successors({100, 5, 100}).size(), 12u);
    EXPECT_TRUE(grid.IsLineClear(GridCell{100, 0, 100}, GridCell{140, 0, 120}));
}

TEST_F(SearchSpaceTest, SuccessorsFollowTheFloorStepsAndLedges) {
    auto contains = [](const std::vector<GridCell>& cells, GridCell c) {
        return std::find(cells.begin(), cells.end(), c) != cells.end();
    };
    // Flat floor: eight level moves.
    EXPECT_EQ(Successors({100, 0, 100}).size(), 8u);

    // A wall east of the cell: no move east, no diagonal past its corner.
    Block(101, 0, 100);
    Block(101, 1, 100);
    Block(101, 2, 100);
    std::vector<GridCell> beside = Successors({100, 0, 100});
    EXPECT_FALSE(contains(beside, {101, 0, 100}));
    EXPECT_FALSE(contains(beside, {101, 0, 101}));
    EXPECT_FALSE(contains(beside, {101, 0, 99}));
    EXPECT_EQ(beside.size(), 5u);

    // A one-cell step north: climbed, one up.
    Block(100, 0, 101);
    std::vector<GridCell> step = Successors({100, 0, 100});
    EXPECT_TRUE(contains(step, {100, 1, 101}));
    EXPECT_FALSE(contains(step, {100, 0, 101}));

    // Too little headroom over the bot stops the climb.
    Block(100, 2, 100);
    EXPECT_FALSE(contains(Successors({100, 0, 100}), {100, 1, 101}));

    // A ledge: from a platform 3 high the bot drops to the floor (within
    // JumpHeight 4), but not from 4 high.
    for (int y = 0; y < 3; ++y) Block(200, y, 200);
    EXPECT_TRUE(contains(Successors({200, 3, 200}), {201, 0, 200}));
    Block(200, 3, 200);
    EXPECT_FALSE(contains(Successors({200, 4, 200}), {201, 0, 200}));
    EXPECT_TRUE(Successors({200, 4, 200}).empty());

    // The search box keeps moves inside it.
    AI::CellBox narrow{{100, 0, 100}, {100, 100, 110}};
    std::vector<GridCell> out;
    grid.GetSuccessors(out, {100, 0, 105}, narrow);
    EXPECT_EQ(out.size(), 2u);  // north and south only
}

TEST_F(SearchSpaceTest, TheLineTestWalksTheCellsBetween) {
    const GridCell a{100, 0, 100};
    EXPECT_TRUE(grid.IsLineClear(a, a));
    EXPECT_TRUE(grid.IsLineClear(a, GridCell{110, 0, 104}));
    EXPECT_FALSE(grid.IsLineClear(a, GridCell{110, 1, 104}));  // other height, even when free

    Block(105, 1, 102);  // head height on the line
    EXPECT_FALSE(grid.IsLineClear(a, GridCell{110, 0, 104}));
    EXPECT_FALSE(grid.IsLineClear(GridCell{110, 0, 104}, a));
    EXPECT_TRUE(grid.IsLineClear(a, GridCell{110, 0, 100}));  // a line beside it

    Block(100, 0, 100);  // the start cell itself is not looked at ...
    EXPECT_TRUE(grid.IsLineClear(a, GridCell{100, 0, 105}));
    Block(100, 0, 105);  // ... the end cell is
    EXPECT_FALSE(grid.IsLineClear(a, GridCell{100, 0, 105}));

    // Nothing but the cells from the start height up: a hole does not matter.
    EXPECT_TRUE(grid.IsLineClear(GridCell{300, 5, 300}, GridCell{320, 5, 300}));
    // Float cells that are not whole are cut to whole ones.
    EXPECT_TRUE(grid.IsLineClear(Vector3{300.5f, 5.0f, 300.0f}, Vector3{320.0f, 5.0f, 300.7f}));
    EXPECT_FALSE(grid.IsLineClear(Vector3{300.0f, 5.0f, 300.0f}, Vector3{320.0f, 6.0f, 300.0f}));
}

TEST_F(SearchSpaceTest, TheWalkTestAlsoNeedsGroundUnderEveryCell) {
    // Two ledges three high with a gap of four cells between them.
    for (int x = 100; x <= 110; ++x)
        for (int y = 0; y <= 2; ++y) Block(x, y, 100);
    for (int x = 115; x <= 125; ++x)
        for (int y = 0; y <= 2; ++y) Block(x, y, 100);
    const GridCell near{105, 3, 100}, far{120, 3, 100};
    EXPECT_TRUE(grid.IsLineClear(near, far));  // sight crosses the gap
    EXPECT_FALSE(grid.IsWalkClear(near, far));
    EXPECT_TRUE(grid.IsWalkClear(near, GridCell{110, 3, 100}));   // to the ledge's end
    EXPECT_FALSE(grid.IsWalkClear(near, GridCell{111, 3, 100}));  // one step into the air
    for (int x = 111; x <= 114; ++x) Block(x, 2, 100);            // a bridge
    EXPECT_TRUE(grid.IsWalkClear(near, far));
    // The floor of the grid is ground.
    EXPECT_TRUE(grid.IsWalkClear(GridCell{200, 0, 200}, GridCell{230, 0, 210}));
}

TEST_F(SearchSpaceTest, GroundPositionDropsOntoTheFirstBlockedCell) {
    struct Case {
        Vector3 point;
        float groundY;
    } cases[] = {
        {{0.2f, 10.3f, 0.7f}, 0.3f},     // the floor: the row below the grid
        {{5.5f, 10.3f, 0.5f}, 5.3f},     // onto a block whose top is at 5
        {{5.5f, 4.5f, 0.5f}, 5.5f},      // inside the block: one unit up
        {{300.0f, 10.0f, 0.5f}, 11.0f},  // outside the grid: blocked at once
    };
    grid.SetCellAt({5.5f, 4.5f, 0.5f}, true);
    for (const Case& c : cases) {
        const Vector3 ground = grid.GetGroundPosition(c.point);
        EXPECT_NEAR(ground.y, c.groundY, 1e-5f) << c.point.x << "," << c.point.y;
        EXPECT_EQ(ground.x, c.point.x);
        EXPECT_EQ(ground.z, c.point.z);
    }
}

}  // namespace

namespace {

TEST(SearchSettings, TheShippedFileSuitsOurLevels) {
    const AI::SearchSettings shipped = AI::LoadSearchSettings(AI::kAISettingsPath);
    // Players are 1.8 units tall; with no clearance bots would walk through walls.
    EXPECT_EQ(shipped.clearanceHeight, 2);
    // A slice of 0 would run each search until the clock ticks.
    EXPECT_GT(shipped.aStarTimeSlice, 0);
    EXPECT_LE(shipped.aStarTimeSlice, 5);
    EXPECT_FLOAT_EQ(shipped.climbPenalty, 1.732f);
    EXPECT_EQ(shipped.maxSearches, 3);
    EXPECT_FALSE(shipped.drawSearch);
}

TEST(SearchSettings, AMissingFileGivesTheDefaults) {
    const AI::SearchSettings s = AI::LoadSearchSettings("Config/AI/no_such_file.ini");
    EXPECT_EQ(s.clearanceHeight, 0);
    EXPECT_FLOAT_EQ(s.climbPenalty, 1.732f);
    EXPECT_EQ(s.aStarTimeSlice, 0);
    EXPECT_EQ(s.aStarNodesPerMs, 0);
    EXPECT_FLOAT_EQ(s.overestimate, 1.0f);
    EXPECT_FLOAT_EQ(s.heuristicWeight, 1.0f);
    EXPECT_EQ(s.smoothingLevel, 4);
    EXPECT_EQ(s.jumpHeight, 10);
    EXPECT_EQ(s.hashTableSize, 199);
    EXPECT_EQ(s.timeOut, 100);
    EXPECT_EQ(s.maxSearches, 3);
    EXPECT_FALSE(s.catmullRom);
    EXPECT_FALSE(s.drawSearch);
}

}  // namespace

namespace {

TEST(SearchSettings, EveryKeyIsReadFromItsSection) {
    const std::string path = TestSupport::UniqueTempPath("search_settings_test", ".ini");
    {
        std::ofstream file(path);
        file << "[a*]\nclearanceheight=3\nClimbPenalty=2.5f\nA*TimeSlice=7\nA*NodesPerMs=250\nOverestimate=abc\n"
                "HeuristicWeight=1.5\nJumpHeight=6\nHashTableSize=97\nMaxSearches=5\n"
                "CatmullRom=1\n[Bot]\nMaxSearches=9\n[Debug]\nDrawSearch=1\n";
    }
    const AI::SearchSettings s = AI::LoadSearchSettings(path);
    EXPECT_EQ(s.clearanceHeight, 3);
    EXPECT_FLOAT_EQ(s.climbPenalty, 2.5f);
    EXPECT_EQ(s.aStarTimeSlice, 7);
    EXPECT_EQ(s.aStarNodesPerMs, 250);
    EXPECT_FLOAT_EQ(s.overestimate, 0.0f);  // no number in the text
    EXPECT_FLOAT_EQ(s.heuristicWeight, 1.5f);
    EXPECT_EQ(s.jumpHeight, 6);
    EXPECT_EQ(s.hashTableSize, 97);
    EXPECT_EQ(s.maxSearches, 5);
    EXPECT_TRUE(s.catmullRom);
    EXPECT_TRUE(s.drawSearch);
    EXPECT_EQ(s.timeOut, 100);  // missing: the default
}

}  // namespace

namespace {

// The four passes cell by cell, as a bot's moves are defined, to check the
// grid's own (column-mask) successor search against.
std::vector<GridCell> ReferenceSuccessors(const SearchSpace& grid, GridCell c,
                                          const AI::CellBox& box) {
    const unsigned n = static_cast<unsigned>(grid.Settings().clearanceHeight);
    const int jump = grid.Settings().jumpHeight;
    auto free = [&](int x, int y, int z) { return !grid.IsBlocked(x, y, z); };
    auto freeInBox = [&](int x, int y, int z) { return box.Contains({x, y, z}) && free(x, y, z); };
    const int axis[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const int diagonal[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    std::vector<GridCell> out;
    for (const auto& d : axis) {
        GridCell m{c.x + d[0], c.y, c.z + d[1]};
        bool ok = true;
        for (unsigned i = 0; i < n && ok && i < 200; ++i)
            ok = grid.IsBlocked(m.x, m.y - 1, m.z) && freeInBox(m.x, m.y + int(i), m.z);
        if (ok) out.push_back(m);
    }
    for (const auto& d : diagonal) {
        GridCell m{c.x + d[0], c.y, c.z + d[1]};
        bool ok = true;
        for (unsigned i = 0; i < n && ok && i < 200; ++i)
            ok = grid.IsBlocked(m.x, m.y - 1, m.z) && freeInBox(m.x, m.y + int(i), m.z) &&
                 free(c.x + d[0], c.y + int(i), c.z) && free(c.x, c.y + int(i), c.z + d[1]);
        if (ok) out.push_back(m);
    }
    for (const auto& d : axis) {
        GridCell m{c.x + d[0], c.y, c.z + d[1]};
        bool ok = true;
        for (unsigned i = 0; i < n && ok && i < 200; ++i)
            ok = grid.IsBlocked(m) && freeInBox(m.x, m.y + int(i) + 1, m.z) &&
                 free(c.x, c.y + int(i) + 1, c.z);
        if (ok) out.push_back({m.x, m.y + 1, m.z});
    }
    for (const auto& d : axis) {
        GridCell m{c.x + d[0], c.y, c.z + d[1]};
        bool ok = true;
        for (unsigned i = 0; i < n && ok && i < 200; ++i)
            ok = free(m.x, m.y - 1, m.z) && freeInBox(m.x, m.y + int(i), m.z);
        if (!ok) continue;
        for (int k = 0; k < jump; ++k)
            if (grid.IsBlocked(m.x, m.y - k - 1, m.z)) {
                out.push_back({m.x, m.y - k, m.z});
                break;
            }
    }
    return out;
}

TEST(SearchSpaceSuccessors, MatchTheCellByCellDefinitionOnRandomGrids) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 6; ++round) {
        SearchSpace grid;
        grid.SetBounds(0, 0, 0, 12, 48, 12);  // tall enough for the columns' second word
        std::bernoulli_distribution solid(round % 2 ? 0.45 : 0.25);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 48; ++y)
                for (int z = 0; z < 12; ++z)
                    if (solid(rng)) grid.SetCell(x, y, z, true);
        for (int clearance : {0, 1, 2, 3, -1}) {
            for (int jump : {0, 3, 10}) {
                grid.Settings().clearanceHeight = clearance;
                grid.Settings().jumpHeight = jump;
                for (const AI::CellBox& box :
                     {AI::CellBox{{0, 0, 0}, {12, 48, 12}}, AI::CellBox{{2, 3, 2}, {9, 30, 9}}}) {
                    for (int x = -1; x <= 12; x += 1)
                        for (int y = 0; y < 48; y += 3)
                            for (int z = -1; z <= 12; z += 2) {
                                std::vector<GridCell> fast;
                                grid.GetSuccessors(fast, {x, y, z}, box);
                                ASSERT_EQ(fast, ReferenceSuccessors(grid, {x, y, z}, box))
                                    << "cell " << x << "," << y << "," << z << " clearance "
                                    << clearance << " jump " << jump;
                            }
                }
            }
        }
    }
}

}  // namespace

namespace {

// The place event is only ever rebuilt from the wire; this one is filled in place.
class PlacedBlock : public EventTypes::EventUpdatePlaceBlock {
public:
    PlacedBlock(const Vector3& centre, const Vector3& halfExtents, std::uint16_t id = 2) {
        SetData(
            std::make_shared<EventTypes::EventUpdatePlaceBlockData>(1, id, centre, halfExtents, 0));
    }
};

// Counts what reaches a listener standing behind the grid.
class Witness {
public:
    Witness() {
        for (const EventSystem::EventType* type :
             {&EventTypes::EventUpdatePlaceBlock::StaticType(),
              &EventTypes::EventUpdateDetachBlock::StaticType(),
              &EventTypes::EventUpdatePickUpBlock::StaticType(),
              &EventTypes::EventCommandCreateBlock::StaticType(),
              &EventTypes::EventDrawPath::StaticType()})
            EventSystem::BindHandler(registry, *type, *this, &Witness::Seen);
    }
    bool Seen(const EventSystem::IEvent& event) {
        seen.push_back(event.GetName());
        if (auto* draw = event.GetDataAs<EventTypes::EventDrawPathData>()) drawn.push_back(*draw);
        return false;
    }
    std::vector<std::string> seen;
    std::vector<EventTypes::EventDrawPathData> drawn;

private:
    EventSystem::EventRegistry registry;
};

TEST(SearchSpaceEvents, TheGridFollowsTheLogicsBlocks) {
    Witness witness;  // registered first, so offered events after the grid
    SearchSpace grid;
    grid.Reset();
    const Vector3 unit{0.5f, 0.5f, 0.5f};

    EXPECT_FALSE(EventSystem::SafeTriggerEvent(PlacedBlock({3.5f, 0.5f, 7.5f}, unit, 2)));
    EXPECT_TRUE(grid.IsBlocked(253, 0, 257));

    // A 1 x 2 x 1 block placed on top, then detached: the block's own cells
    // open, whatever box the event carries, and the block below stands.
    EventSystem::SafeTriggerEvent(PlacedBlock({3.5f, 2.0f, 7.5f}, {0.5f, 1.0f, 0.5f}, 9));
    EXPECT_TRUE(grid.IsBlocked(253, 1, 257));
    EXPECT_TRUE(grid.IsBlocked(253, 2, 257));
    EventSystem::SafeTriggerEvent(
        EventTypes::EventUpdateDetachBlock(9, {3.5f, 1.5f, 7.5f}, {1.0f, 1.5f, 1.0f}));
    EXPECT_FALSE(grid.IsBlocked(253, 1, 257));
    EXPECT_FALSE(grid.IsBlocked(253, 2, 257));
    EXPECT_TRUE(grid.IsBlocked(253, 0, 257));

    // Picking up a loose block that leans on the block opens nothing; picking
    // up the block itself opens its cell, and nothing under the player.
    grid.SetCellAt({20.5f, 0.5f, 20.5f}, true);  // under the player
    EventSystem::SafeTriggerEvent(EventTypes::EventUpdatePickUpBlock(
        1, 7, {20.5f, 0.5f, 20.5f}, unit, {3.1f, 0.5f, 7.5f}, 0));
    EXPECT_TRUE(grid.IsBlocked(253, 0, 257));
    EventSystem::SafeTriggerEvent(EventTypes::EventUpdatePickUpBlock(
        1, 2, {20.5f, 0.5f, 20.5f}, unit, {3.5f, 0.5f, 7.5f}, 0));
    EXPECT_FALSE(grid.IsBlocked(253, 0, 257));
    EXPECT_TRUE(grid.IsBlocked(Vector3{20.5f, 0.5f, 20.5f}));

    // A created block is left to the block manager.
    EventSystem::SafeTriggerEvent(EventTypes::EventCommandCreateBlock({3.5f, 0.5f, 7.5f}));
    EXPECT_FALSE(grid.IsBlocked(253, 0, 257));

    // Queued events arrive with the tick, and every one goes on to others.
    EventSystem::SafeQueueEventPtr(
        std::make_shared<PlacedBlock>(Vector3{-0.5f, 0.5f, -0.5f}, unit));
    EXPECT_FALSE(grid.IsBlocked(249, 0, 249));
    EventSystem::SafeTickEventManager();
    EXPECT_TRUE(grid.IsBlocked(249, 0, 249));
    EXPECT_EQ(witness.seen.size(), 7u);
}

TEST(SearchSpaceEvents, AGoneGridHearsNothing) {
    Witness witness;
    {
        SearchSpace grid;
        grid.Reset();
    }
    EventSystem::SafeTriggerEvent(PlacedBlock({3.5f, 0.5f, 7.5f}, {0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(witness.seen.size(), 1u);
}

}  // namespace
