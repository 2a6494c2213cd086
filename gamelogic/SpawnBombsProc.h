#pragma once
// One bomb spawner of the level and the timer that asks for its bombs.
#include <cstdint>
#include <memory>
#include <vector>

#include "processes/IProcess.h"
#include "util/GeometryVector.h"

namespace GameLogicView {

struct BombSpawner {
    Geometry::Vector3 position;
    // Every bomb made here, in order; never shortened.
    std::vector<uint16_t> bombIds;
    // Bombs made here that have not exploded yet.
    int32_t liveBombs = 0;
};

// Every period, asks the logic for a bomb at the spawner ("VtLCreateBlock")
// while the spawner has fewer than maxBombs live bombs. With a period of 0 it
// asks once, on its first update, and ends.
class SpawnBombsProc : public ProcessSystem::IProcess {
public:
    SpawnBombsProc(uint32_t periodMs, std::shared_ptr<BombSpawner> spawner, int32_t maxBombs);

    void OnUpdate(int ms) override;

private:
    uint32_t period;
    uint32_t elapsed = 0;
    std::shared_ptr<BombSpawner> spawner;
    int32_t maxBombs;
};

}  // namespace GameLogicView
