/*
 * Tests BombSpawnManager without the game logic. The fixture answers each "VtLCreateBlock" request
 * by registering a bomb at the requested position with the next id from 100, and it fakes
 * explosions by queuing explosion events and ticking at once. Each frame runs the processes and
 * then dispatches their queued events. The tests check that every spawner's live-bomb count stays
 * between zero and maxBombs, that a bomb belongs to a spawner only at that spawner's exact
 * position, and that AddSpawner does nothing before SetProcessManager.
 */
#include "gamelogic/BombSpawnManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/BombSettings.h"
#include "processes/ProcessManager.h"
#include "tests/gamelogic/EventTap.h"

namespace GameLogicView {
namespace {

// Stands in for the logic: every "VtLCreateBlock" makes a bomb with the next
// id and registers it, as the logic's handler does.
class SpawnerScene : public ::testing::Test {
protected:
    SpawnerScene() {
        // The listener is added in the constructor, before any frame runs, so the very first spawn
        // request already reaches it.
        EventSystem::EventManager::Get().AddListener(
            EventTypes::EventCommandCreateBlock::StaticType(), &maker,
            [this](const EventSystem::IEvent& event) {
                const auto* record = event.GetDataAs<EventTypes::EventCommandCreateBlockData>();
                // Each request takes the next id, from 100 upward, so these ids never meet the
                // hand-picked 7 and 8 of the position test.
                spawners.RegisterBomb(record->position, nextId++);
                return false;
            });
        // The process manager has to be set before AddSpawner; the last test shows that a spawner
        // added earlier is dropped.
        spawners.SetProcessManager(&processes);
    }

    // Processes run first, so the create requests they queue are dispatched by the tick in the
    // same frame.
    void Frame(int ms = 16) {
        processes.UpdateProcesses(ms);
        Testing::EventTap::Tick();
    }
    void Explode(uint16_t bombId) {
        // The thrower fields are 0xFFFF and 255 and the position is zero; ticking right away lets
        // the manager's count change before the next assertion.
        EventSystem::SafeQueueEvent(
            new EventTypes::EventUpdateExplosion(0xFFFF, 255, bombId, Geometry::Vector3{}));
        Testing::EventTap::Tick();
    }
    int32_t Live(int index) const {
        return spawners.GetSpawners()[static_cast<size_t>(index)]->liveBombs;
    }

    Testing::EventTap tap{{"VtLCreateBlock"}};
    ProcessSystem::ProcessManager processes;
    BombSpawnManager spawners{false};
    EventSystem::EventRegistry maker;
    uint16_t nextId = 100;
};

TEST_F(SpawnerScene, SpawnersNeverHoldMoreThanMaxBombs) {
    const int32_t maxBombs = BombSettings::Get().maxBombs;
    spawners.AddSpawner(157, {0.0f, 1.0f, 0.0f});
    spawners.AddSpawner(160, {8.0f, 1.0f, 0.0f});
    ASSERT_EQ(spawners.GetSpawners().size(), 2u);

    // Two minutes of play at 100 ms frames, a bomb going off now and then.
    for (int frame = 0; frame < 1200; ++frame) {
        Frame(100);
        for (int i = 0; i < 2; ++i) {
            EXPECT_LE(Live(i), maxBombs) << "frame " << frame;
            EXPECT_GE(Live(i), 0);
        }
        // Every 170th frame, 17 s at 100 ms a frame, spawner 0's newest bomb goes off, so spawner
        // 0 keeps refilling while spawner 1 only fills up.
        if (frame % 170 == 169) Explode(spawners.GetSpawners()[0]->bombIds.back());
    }
    // Spawner 1 never loses a bomb, so after 120 s it sits exactly at the limit.
    EXPECT_EQ(Live(1), maxBombs);
    EXPECT_GT(spawners.GetSpawners()[0]->bombIds.size(), 1u) << "exploded bombs are replaced";
}

TEST_F(SpawnerScene, BombsBelongToTheSpawnerAtTheirExactPosition) {
    spawners.AddSpawner(157, {0.0f, 1.0f, 0.0f});
    spawners.AddSpawner(158, {5.0f, 1.0f, 0.0f});
    spawners.RegisterBomb({5.0f, 1.0f, 0.0f}, 7);
    // Only 0.001 off in z, yet no spawner owns it: positions are matched exactly, with no
    // tolerance.
    spawners.RegisterBomb({5.0f, 1.0f, 0.001f}, 8);  // no spawner stands there

    EXPECT_EQ(spawners.FindSpawnerAt({5.0f, 1.0f, 0.0f}), 1);
    EXPECT_EQ(spawners.FindSpawnerAt({5.0f, 1.0f, 0.001f}), -1);
    EXPECT_EQ(spawners.FindSpawnerByBomb(7), 1);
    EXPECT_EQ(spawners.FindSpawnerByBomb(8), -1);
    EXPECT_EQ(Live(1), 1);

    // Bomb 8 is known to no spawner, so its explosion changes no count.
    Explode(8);  // belongs to nobody: no count changes
    EXPECT_EQ(Live(1), 1);
    Explode(7);
    EXPECT_EQ(Live(1), 0);
    // An explosion lowers liveBombs but leaves the bomb's id in bombIds.
    EXPECT_EQ(spawners.GetSpawners()[1]->bombIds.size(), 1u) << "ids are kept";
}

TEST_F(SpawnerScene, NoSpawnerBeforeTheProcessManagerIsSet) {
    // Built and used without SetProcessManager.
    BombSpawnManager early(false);
    early.AddSpawner(157, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(early.GetSpawners().empty());
}

}  // namespace
}  // namespace GameLogicView
