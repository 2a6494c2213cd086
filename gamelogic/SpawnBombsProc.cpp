/*
 * A game process that, each time its period runs out, queues a block-creation command at its
 * spawner's position while the spawner's live bombs stay under maxBombs.
 */
#include "gamelogic/SpawnBombsProc.h"

#include <utility>

#include "events/CommandEvents.h"
#include "events/EventManager.h"

namespace GameLogicView {

SpawnBombsProc::SpawnBombsProc(uint32_t periodMs, std::shared_ptr<BombSpawner> spawner,
                               int32_t maxBombs)
    : IProcess(ProcessSystem::PROCESS_GAME),
      period(periodMs),
      spawner(std::move(spawner)),
      maxBombs(maxBombs) {}

void SpawnBombsProc::OnUpdate(int ms) {
    if (ms > 0) elapsed += static_cast<uint32_t>(ms);
    // Strictly greater: with a 1000 ms period and 16 ms updates the request goes out when elapsed
    // reaches 1008, and the reset to 0 drops the 8 ms over.
    if (elapsed > period) {
        // liveBombs is only read here; the queued command does not raise it.
        if (spawner && spawner->liveBombs < maxBombs) {
            EventSystem::SafeQueueEvent(new EventTypes::EventCommandCreateBlock(spawner->position));
        }
        elapsed = 0;
    }
    // Checked after the spawn test, so a zero period gets one update to ask before the process
    // ends.
    if (period == 0) Kill();
}

}  // namespace GameLogicView
