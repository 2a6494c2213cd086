#include <gtest/gtest.h>

#include <vector>

#include "tools/levelloader/LevelGridOps.h"
#include "util/Rand.h"

namespace {

using GameLogicView::FitBlockIntoGrid;
using GameLogicView::LevelCell;
using GameLogicView::LevelGrid;
using GameLogicView::RandomBlockSize;

// A source that returns the given draws in turn and records the ranges asked for.
class ScriptedSource : public Utility::Implementation::IRandImpl<float> {
public:
    explicit ScriptedSource(std::vector<float> draws) : draws(std::move(draws)) {}
    void SetRange(float min, float max) override {
        lastMin = min;
        lastMax = max;
    }
    void Seed(std::uint32_t) override {}
    float Next() override { return draws.at(next++); }

    float lastMin = -1.0f;
    float lastMax = -1.0f;

private:
    std::vector<float> draws;
    std::size_t next = 0;
};

LevelGrid GridOfTops(const std::vector<std::vector<int>>& tops) {
    LevelGrid grid;
    for (const auto& row : tops) {
        std::vector<LevelCell>& cells = grid.emplace_back();
        for (int top : row) cells.push_back(LevelCell{top, 0, 1, 0});
    }
    return grid;
}

TEST(RandomBlockSize, LargeShareFollowsTheWeight) {
    struct Case {
        int limit, cap;
        float weight, draw;
        int expected;
    };
    const std::vector<Case> cases = {
        // weight 0.5, limit and cap 4: every draw above 0.5 is 4, the rest 1 or 2.
        {4, 4, 0.5f, 0.51f, 4},
        {4, 4, 0.5f, 0.99f, 4},
        {4, 4, 0.5f, 0.5f, 2},
        {4, 4, 0.5f, 0.25f, 1},
        {4, 4, 0.5f, 0.26f, 2},
        {4, 4, 0.5f, 0.01f, 1},
        // The smaller of limit and cap bounds the size.
        {3, 4, 0.0f, 0.99f, 3},
        {9, 2, 1.0f, 0.99f, 2},
        {9, 2, 1.0f, 0.0f, 1},
        // Weight 1 always gives a large block; weight 0 never does.
        {6, 6, 1.0f, 0.1f, 4},
        {6, 6, 0.0f, 0.1f, 1},
        // A draw of exactly 0 still gives a block of size 1.
        {4, 4, 0.0f, 0.0f, 1},
        {1, 1, 0.5f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        ScriptedSource source({c.draw});
        EXPECT_EQ(RandomBlockSize(source, c.limit, c.cap, c.weight), c.expected)
            << "limit " << c.limit << " cap " << c.cap << " weight " << c.weight << " draw "
            << c.draw;
        EXPECT_EQ(source.lastMin, 0.0f);
        EXPECT_EQ(source.lastMax, 1.0f);
    }
}

TEST(FitBlockIntoGrid, WidthStopsBeforeANeighbourThatCannotTakeTheBlock) {
    // Block of height 2 based at layer 0 in a row whose third cell is too low.
    LevelGrid grid = GridOfTops({{3, 3, 1, 3}});
    int w = 4, d = 1;
    FitBlockIntoGrid(grid, w, d, 0, 0, 2, 0);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(grid[0][0].filled, 2);
    EXPECT_EQ(grid[0][1].filled, 2);
    EXPECT_EQ(grid[0][2].filled, 0);

    // A first neighbour already filled above the base leaves width 1.
    grid = GridOfTops({{3, 3}});
    grid[0][1].filled = 1;
    w = 2;
    d = 1;
    FitBlockIntoGrid(grid, w, d, 0, 0, 2, 0);
    EXPECT_EQ(w, 1);

    // The grid's right edge stops the width as well.
    grid = GridOfTops({{3, 3}});
    w = 5;
    FitBlockIntoGrid(grid, w, d, 1, 0, 1, 0);
    EXPECT_EQ(w, 1);
}

TEST(FitBlockIntoGrid, DepthStopsAtTheFirstRowThatDoesNotFitAtThatWidth) {
    LevelGrid grid = GridOfTops({{2, 2, 2}, {2, 2, 2}, {2, 0, 2}});
    int w = 2, d = 3;
    FitBlockIntoGrid(grid, w, d, 0, 0, 2, 0);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(grid[1][1].filled, 2);
    EXPECT_EQ(grid[2][0].filled, 0);
    EXPECT_EQ(grid[0][2].filled, 0);
}

TEST(FitBlockIntoGrid, TheLastRowStopsTheDepthAsTheLastColumnStopsTheWidth) {
    LevelGrid grid = GridOfTops({{1, 1}, {1, 1}});
    int w = 2, d = 4;
    FitBlockIntoGrid(grid, w, d, 0, 0, 1, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(grid[1][0].filled, 1);
    EXPECT_EQ(grid[1][1].filled, 1);
    EXPECT_EQ(grid[0][0].filled, 0);
}

TEST(FitBlockIntoGrid, TheStartingCellIsNotCheckedButIsMarked) {
    LevelGrid grid = GridOfTops({{1}});
    grid[0][0].filled = 5;  // would not fit; the caller has already checked it
    int w = 1, d = 1;
    FitBlockIntoGrid(grid, w, d, 0, 0, 1, 0);
    EXPECT_EQ(grid[0][0].filled, 1);
}

}  // namespace
