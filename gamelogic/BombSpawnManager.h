#pragma once
// The level's bomb spawners. Each spawner asks for its first bomb at once and
// then one every period while it has fewer than [Bombs] MaxBombs live bombs;
// a bomb counts as live from its creation until it explodes.
#include <cstdint>
#include <memory>
#include <vector>

#include "events/EventRegistry.h"
#include "gamelogic/SpawnBombsProc.h"
#include "util/GeometryVector.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class BombSpawnManager {
public:
    // overrideFlag: the game has no local player (it runs behind the menus);
    // every spawner then uses the [Bombs] "override" period.
    explicit BombSpawnManager(bool overrideFlag);
    BombSpawnManager(const BombSpawnManager&) = delete;
    BombSpawnManager& operator=(const BombSpawnManager&) = delete;

    void SetProcessManager(ProcessSystem::ProcessManager* processes) { processManager = processes; }
    bool GetOverrideFlag() const { return overrideFlag; }

    // A spawner cell of the level (codes 157 to 160). Needs the process
    // manager; before it is set nothing happens.
    void AddSpawner(uint32_t code, const Geometry::Vector3& position);
    // A bomb was made at the position: the spawner standing exactly there
    // counts it. Bombs made anywhere else belong to no spawner.
    void RegisterBomb(const Geometry::Vector3& position, uint16_t id);
    // "VtLUpdateExplosion": the bomb's spawner has one live bomb less.
    // Returns false.
    bool OnExplosion(const EventSystem::IEvent& event);

    // Index into the spawners, -1 when none.
    int FindSpawnerByBomb(uint16_t id) const;
    int FindSpawnerAt(const Geometry::Vector3& position) const;
    const std::vector<std::shared_ptr<BombSpawner>>& GetSpawners() const { return spawners; }

private:
    std::vector<std::shared_ptr<BombSpawner>> spawners;
    bool overrideFlag;
    ProcessSystem::ProcessManager* processManager = nullptr;
    EventSystem::EventRegistry registry;
};

}  // namespace GameLogicView
