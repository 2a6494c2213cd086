/*
 * Tests SpawnBombsProc's timing on a bare process manager and the reading of bomb settings from an
 * ini file. Step runs one process pass and then dispatches the queued events, so each
 * "VtLCreateBlock" request a proc sends is counted in that same step. The tests set
 * spawner->liveBombs by hand to show that a proc stops sending requests once the count reaches its
 * limit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "events/CommandEvents.h"
#include "gamelogic/BombSettings.h"
#include "gamelogic/SpawnBombsProc.h"
#include "processes/ProcessManager.h"
#include "tests/gamelogic/EventTap.h"
#include "tests/util/ScopedTempDir.h"

namespace GameLogicView {
namespace {

using EventTypes::EventCommandCreateBlockData;

class SpawnBombsProcTest : public ::testing::Test {
protected:
    // One pass of the processes, then the tick that dispatches their events.
    void Step(int ms) {
        processes.UpdateProcesses(ms);
        Testing::EventTap::Tick();
    }
    size_t Requests() const { return tap.Count("VtLCreateBlock"); }

    Testing::EventTap tap{{"VtLCreateBlock"}};
    ProcessSystem::ProcessManager processes;
    std::shared_ptr<BombSpawner> spawner =
        std::make_shared<BombSpawner>(BombSpawner{{4.0f, 1.0f, -2.0f}, {}, 0});
};

TEST_F(SpawnBombsProcTest, FirstRequestOnTheFirstUpdateThenEveryPeriodBelowTheLimit) {
    // Both procs share one spawner: the period-0 proc sends the first request on the first update,
    // and the 1000 ms proc sends the later ones.
    processes.Attach(std::make_shared<SpawnBombsProc>(0, spawner, 2));
    processes.Attach(std::make_shared<SpawnBombsProc>(1000, spawner, 2));

    Step(16);
    ASSERT_EQ(Requests(), 1u);
    const auto* request = tap.All<EventCommandCreateBlockData>("VtLCreateBlock").front();
    EXPECT_EQ(request->kind, 9u);
    EXPECT_EQ(request->actorId, 0xFFFF);
    EXPECT_FLOAT_EQ(request->position.x, 4.0f);
    spawner->liveBombs = 1;

    // 16 + 984 = 1000: not yet beyond the period.
    Step(984);
    EXPECT_EQ(Requests(), 1u);
    // One more millisecond makes 1001, beyond the period, so the second request goes out.
    Step(1);
    EXPECT_EQ(Requests(), 2u);
    spawner->liveBombs = 2;

    // At the limit a period passes without a request, and the clock restarts.
    Step(1001);
    // With liveBombs at 2 the period runs out without a request, and the clock starts again from
    // there.
    EXPECT_EQ(Requests(), 2u);
    spawner->liveBombs = 1;
    Step(500);
    EXPECT_EQ(Requests(), 2u);
    // 500 + 501 = 1001 ms after the restart, beyond the period, so the third request is sent now
    // that liveBombs is back to 1.
    Step(501);
    EXPECT_EQ(Requests(), 3u);
}

TEST_F(SpawnBombsProcTest, PeriodZeroRequestsOnceAndEnds) {
    auto once = std::make_shared<SpawnBombsProc>(0, spawner, 1);
    processes.Attach(once);
    Step(16);
    Step(16);
    EXPECT_EQ(Requests(), 1u);
    // A proc with period 0 ends after its one request, so the second step sends nothing.
    EXPECT_TRUE(once->IsDead());
}

TEST(BombSettingsTest, ReadsEveryKeyAndTheSpawnerPeriods) {
    TestSupport::ScopedTempDir dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string file = dir.File("Config.ini");
    TestSupport::WriteTextFile(
        file,
        "[LOGIC]\nBombEffectRadius = 4.5\nBombChainExplodeDelay = 90\n"
        "BombKillRadius = 2\n[Bombs]\nMaxBombs = 3\n158 = 7\noverride = 2\n");
    const BombSettings read = BombSettings::Read(file);
    EXPECT_FLOAT_EQ(read.effectRadius, 4.5f);
    EXPECT_EQ(read.chainExplodeDelay, 90);
    EXPECT_FLOAT_EQ(read.killRadius, 2.0f);
    EXPECT_EQ(read.maxBombs, 3);
    EXPECT_FLOAT_EQ(read.impulse, 3.0f);
    EXPECT_FLOAT_EQ(read.distanceToChain, 3.0f);

    // Spawner 158 has its own key and gets 7, 157 has none and gets 10, and with true the value of
    // the override key, 2, is returned.
    EXPECT_EQ(ReadBombSpawnPeriodSeconds(158, false, file), 7);
    EXPECT_EQ(ReadBombSpawnPeriodSeconds(157, false, file), 10);
    EXPECT_EQ(ReadBombSpawnPeriodSeconds(158, true, file), 2);
}

}  // namespace
}  // namespace GameLogicView
