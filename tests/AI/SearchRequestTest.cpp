/*
 * Checks how a search manager answers path and flag requests. A path request's answer is a message
 * sent to the bot's state machine during the manager's Update. It carries the request id, so a
 * state can drop answers to searches it has stopped waiting for. A fetched path leaves the
 * manager's store, and one that nobody fetches is released at a later Update. A flag request
 * writes into a FlagSearchOutcome that the test owns: the status, a path ending within three cells
 * of the goal, and wall spots where the search met walls at least two high.
 */
#include "AI/SearchRequest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SearchTestSupport.h"
#include "tests/AI/SML/SmlTestSupport.h"

namespace {

using AI::GridCell;
using Geometry::Vector3;
using SearchTest::SearchFixture;
using SmlTest::ScriptedMachine;

// A bot (id 4) whose machine asks for paths and takes only the answers to
// the search it waits for.
class PathReplyTest : public ::testing::Test, public SearchFixture {
protected:
    void SetUp() override {
        world.Add(bot);
        machine = std::make_shared<ScriptedMachine>(
            &bot, "Walker", nullptr,
            [this](ScriptedMachine&, AI::StateEvent event, const AI::Msg* msg, int state, int) {
                if (event != AI::EVENT_MESSAGE || !msg || state != 0) return false;
                // Every message in state 0 is recorded here before filtering, so a test can
                // compare how many answers arrived with how many were taken.
                replies.push_back(*msg);
                if (!AI::IsReplyTo(*msg, waitingFor)) return true;  // not ours: ignored
                taken.push_back(*msg);
                // On success, data2 carries the path id, and GetPath takes the path out of the
                // store; the first test checks this through GetStoredPathCount() being 0.
                if (msg->id == AI::MSG_SEARCH_SUCCESS)
                    fetched = search.GetPath(static_cast<AI::PathId>(msg->data2), path);
                return true;
            });
        bot.PushStateMachine(machine);
    }

    // Returns whatever id AddRequest writes through its out parameter, even when AddRequest
    // refuses the request. The 4 passed is the same number as the TestBot's, and the answers do
    // reach this machine.
    AI::RequestId Ask(GridCell start, GridCell goal) {
        AI::RequestId id = 0;
        search.AddRequest(std::make_unique<AI::PathRequest>(Grid(), World(start), World(goal), 4,
                                                            Vector3{0, 0, 0}, 1, 750),
                          &id);
        return id;
    }

    SmlTest::World world;
    SmlTest::TestBot bot{4, "Four", nullptr};
    std::shared_ptr<ScriptedMachine> machine;
    AI::RequestId waitingFor = 0;
    std::vector<AI::Msg> replies, taken;
    AI::Path path;
    bool fetched = false;
};

TEST_F(PathReplyTest, ASuccessNamesItsRequestAndPathAndIsHandledInsideTheUpdate) {
    // A wall three cells high along z 0..40 at x = 20 lies between start and goal, so the path
    // must go round its end and has more than two points.
    Fill({20, 0, 0}, {20, 2, 40});
    waitingFor = Ask({10, 0, 10}, {30, 0, 10});
    EXPECT_NE(waitingFor, 0u);
    // One Update is enough: the answer is handled before Update returns.
    search.Update();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].id, AI::MSG_SEARCH_SUCCESS);
    EXPECT_EQ(taken[0].data1, 1);
    EXPECT_EQ(taken[0].sender, 0);
    EXPECT_EQ(taken[0].request, waitingFor);
    EXPECT_TRUE(fetched);
    EXPECT_GT(path.size(), 2u);
    EXPECT_EQ(search.GetStoredPathCount(), 0u);
}

TEST_F(PathReplyTest, AFailureNamesItsRequest) {
    // With the goal cell solid, no path exists, and data2 stays 0 because no path id is given.
    Fill({30, 0, 10}, {30, 0, 10});  // the goal cell is solid
    waitingFor = Ask({10, 0, 10}, {30, 0, 10});
    search.Update();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].id, AI::MSG_SEARCH_FAILURE);
    EXPECT_EQ(taken[0].data2, 0);
    EXPECT_EQ(taken[0].request, waitingFor);
}

TEST_F(PathReplyTest, ARefusedRequestIsAnsweredWithAFailureAtTheNextUpdate) {
    AI::RequestId id = 0;
    // A goal at world x = 500 is far off the fixture's grid. AddRequest returns false yet still
    // assigns an id, and the failure comes only at the next Update, not at once.
    EXPECT_FALSE(search.AddRequest(
        std::make_unique<AI::PathRequest>(Grid(), World({10, 0, 10}), Vector3{500.0f, 0.5f, 0.0f},
                                          4, Vector3{0, 0, 0}, 1, 750),
        &id));
    waitingFor = id;
    EXPECT_TRUE(replies.empty());
    search.Update();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].id, AI::MSG_SEARCH_FAILURE);
    EXPECT_EQ(taken[0].request, id);
}

TEST_F(PathReplyTest, AStateIgnoresRepliesToSearchesItNoLongerWaitsFor) {
    Fill({20, 0, 0}, {20, 2, 40});
    // With a slice of 0, one Update leaves the first search unfinished, so both searches are open
    // when the second is asked for.
    search.Settings().aStarTimeSlice = 0;  // the first search stays under way a while
    const AI::RequestId first = Ask({10, 0, 10}, {30, 0, 10});
    search.Update();
    // The state changes its mind and asks again; the old search goes on.
    waitingFor = Ask({10, 0, 12}, {10, 0, 20});
    EXPECT_NE(waitingFor, first);
    search.Settings().aStarTimeSlice = 100000;
    RunToEnd();
    // Both searches answer, but only the reply matching waitingFor is taken, and its path ends at
    // the second goal (10, 0, 20).
    ASSERT_EQ(replies.size(), 2u);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].request, waitingFor);
    EXPECT_EQ(SearchFixture::CellOf(path.back()), (GridCell{10, 0, 20}));
    search.Update();  // the ignored path is let go
    EXPECT_EQ(search.GetStoredPathCount(), 0u);
}

TEST(IsReplyTo, OnlySearchRepliesOfTheRequest) {
    AI::Msg msg;
    msg.id = AI::MSG_SEARCH_SUCCESS;
    msg.request = 7;
    EXPECT_TRUE(AI::IsReplyTo(msg, 7));
    EXPECT_FALSE(AI::IsReplyTo(msg, 8));
    EXPECT_FALSE(AI::IsReplyTo(msg, 0));
    msg.id = AI::MSG_TIMER_UP;
    EXPECT_FALSE(AI::IsReplyTo(msg, 7));
}

class FlagSearchTest : public ::testing::Test, public SearchFixture {
protected:
    void Ask(GridCell start, GridCell goal) {
        EXPECT_TRUE(search.AddRequest(std::make_unique<AI::FlagSearchRequest>(
            Grid(), World(start), World(goal), 1, outcome)));
        outcome.status = AI::FlagSearchOutcome::SEARCHING;
    }
    bool HasSpot(GridCell stand, GridCell wall) const {
        // Cells map to world points by adding kMin to x and z only; y stays the cell's height.
        const Vector3 standPoint{stand.x + kMin, float(stand.y), stand.z + kMin};
        const Vector3 wallPoint{wall.x + kMin, float(wall.y), wall.z + kMin};
        return std::any_of(outcome.wallSpots.begin(), outcome.wallSpots.end(),
                           [&](const AI::WallSpot& spot) {
                               return Geometry::Equal(spot.standPoint, standPoint) &&
                                      Geometry::Equal(spot.wallPoint, wallPoint);
                           });
    }
    AI::FlagSearchOutcome outcome;
};

TEST_F(FlagSearchTest, ArrivesWithinThreeCellsAndHandsThePathToTheTeam) {
    Fill({20, 0, 0}, {20, 1, 40});  // a wall two high with a way round
    Ask({10, 0, 10}, {30, 0, 10});
    RunToEnd();
    EXPECT_EQ(outcome.status, AI::FlagSearchOutcome::FOUND);
    ASSERT_FALSE(outcome.path.empty());
    const GridCell end = CellOf(outcome.path.back());
    // Arrival counts within 3 cells on x and on z, so the path need not end exactly on (30, 0,
    // 10).
    EXPECT_LE(std::abs(end.x - 30), 3);
    EXPECT_LE(std::abs(end.z - 10), 3);
    EXPECT_EQ(search.GetStoredPathCount(), 0u);
}

TEST_F(FlagSearchTest, RecordsWallsAtLeastTwoHigh) {
    Fill({20, 0, 0}, {20, 1, 63});  // two high: a wall spot
    Fill({5, 0, 5}, {5, 0, 15});    // one high: a step, not a wall
    Ask({10, 0, 10}, {30, 0, 10});
    search.Update();
    // After one Update, the two-high wall has produced a spot standing at x = 19 against x = 20,
    // while the one-high step at x = 5 has produced none.
    EXPECT_TRUE(HasSpot({19, 0, 10}, {20, 0, 10}));
    EXPECT_FALSE(HasSpot({6, 0, 10}, {5, 0, 10}));
    // The edge of the grid is no wall, though it counts as blocked.
    for (const AI::WallSpot& spot : outcome.wallSpots) {
        EXPECT_GE(spot.wallPoint.x, kMin);
        EXPECT_GE(spot.wallPoint.z, kMin);
    }
    EXPECT_FALSE(HasSpot({0, 0, 10}, {-1, 0, 10}));
}

TEST_F(FlagSearchTest, StartingNearTheGoalArrivesOnTheFirstExpansion) {
    // The goal is 2 cells off in x and 3 in z, inside the arrival margin, so the start itself
    // counts as arriving: one expansion and a one-point path.
    Ask({10, 0, 10}, {12, 0, 13});
    search.Update();
    EXPECT_EQ(outcome.status, AI::FlagSearchOutcome::FOUND);
    EXPECT_EQ(outcome.path.size(), 1u);
    EXPECT_EQ(search.GetExpansionCount(), 1u);
}

TEST_F(FlagSearchTest, GivesUpAfterItsTimeOutOnlyOnceItHasMetAWall) {
    struct Case {
        const char* what;
        bool wall;  // the goal sits behind a wall rather than under a low roof
        bool stopsAtTimeOut;
    } cases[] = {{"walled off", true, true}, {"out of reach, no wall", false, false}};
    for (const Case& c : cases) {
        // Each case gets a fresh fixture, so its expansion count starts from zero.
        SearchFixture f;
        f.search.Settings().aStarTimeSlice = 9;  // 10 expansions a frame
        if (c.wall)
            f.Fill({20, 0, 0}, {20, 2, 63});
        else
            f.Fill({28, 1, 4}, {40, 1, 16});  // no room for a bot below, nothing to blow up
        AI::FlagSearchOutcome result;
        const GridCell goal = c.wall ? GridCell{30, 0, 10} : GridCell{34, 0, 10};
        f.search.AddRequest(std::make_unique<AI::FlagSearchRequest>(f.Grid(), World({10, 0, 10}),
                                                                    World(goal), 1, result));
        f.RunToEnd(100000);
        EXPECT_EQ(result.status, AI::FlagSearchOutcome::FAILED) << c.what;
        EXPECT_EQ(!result.wallSpots.empty(), c.wall) << c.what;
        const std::uint64_t expansions = f.search.GetExpansionCount();
        // At 10 expansions per Update, 30 Updates reach exactly 300, and the 31st passes it, so
        // the walled search stops at 310. Without a wall, the search goes on until nothing is
        // left.
        if (c.stopsAtTimeOut)
            EXPECT_EQ(expansions, 310u) << c.what;  // 31 full frames pass 300
        else
            EXPECT_GT(expansions, 310u) << c.what;  // searched on until nothing was left
    }
}

}  // namespace
