/*
 * Checks that EndGameDelayProc, built with team 1 and 1000 ms, sends a single game-over event only
 * after more than 1000 ms, naming team 1 as winner with quit 0, and then ends.
 */
#include "gamelogic/EndGameDelayProc.h"

#include <gtest/gtest.h>

#include <memory>

#include "events/GameFlowEvents.h"
#include "processes/ProcessManager.h"
#include "tests/gamelogic/EventTap.h"

namespace GameLogicView {
namespace {

TEST(EndGameDelayProcTest, GameOverOnlyOnceTheDelayIsExceeded) {
    Testing::EventTap tap({"LtVGameOver"});
    ProcessSystem::ProcessManager processes;
    auto delay = std::make_shared<EndGameDelayProc>(1, 1000);
    processes.Attach(delay);

    // Ten updates of 100 ms make exactly 1000 ms, which is not beyond the delay.
    for (int i = 0; i < 10; ++i) processes.UpdateProcesses(100);
    Testing::EventTap::Tick();
    EXPECT_EQ(tap.Count("LtVGameOver"), 0u) << "exactly the delay is not enough";

    // One more millisecond makes 1001; the event is sent within these two updates.
    processes.UpdateProcesses(1);
    processes.UpdateProcesses(100);
    Testing::EventTap::Tick();
    const auto over = tap.All<EventTypes::EventUpdateGameOverData>("LtVGameOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]->winningTeam, 1);
    EXPECT_EQ(over[0]->quit, 0);
    EXPECT_TRUE(delay->IsDead());
}

}  // namespace
}  // namespace GameLogicView
