/*
 * Counts the live bombs of each spawner. AddSpawner reads the spawner's period and shares one
 * BombSpawner record with two SpawnBombsProc processes. RegisterBomb links a new bomb's id to the
 * spawner at its exact position and raises the count. OnExplosion finds the spawner by bomb id and
 * lowers the count. The ids stay in the spawner's list after the bomb explodes.
 */
#include "gamelogic/BombSpawnManager.h"

#include <algorithm>

#include "events/BlockEvents.h"
#include "events/EventManager.h"
#include "gamelogic/BombSettings.h"
#include "processes/ProcessManager.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

BombSpawnManager::BombSpawnManager(bool overrideFlag) : overrideFlag(overrideFlag) {
    EventSystem::BindHandler(registry, EventTypes::EventUpdateExplosion::StaticType(), *this,
                             &BombSpawnManager::OnExplosion);
}

void BombSpawnManager::AddSpawner(uint32_t code, const Geometry::Vector3& position) {
    int32_t seconds = ReadBombSpawnPeriodSeconds(code, overrideFlag);
    // The period is read and checked before the process manager test, so the warning is logged
    // even when nothing is attached.
    if (seconds < 0) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "BombSpawnManager::AddSpawner: period %d s of spawner %u is "
                                "negative; using 10 s",
                                static_cast<int>(seconds), static_cast<unsigned>(code));
        seconds = 10;
    }
    if (processManager == nullptr) return;

    auto spawner = std::make_shared<BombSpawner>();
    spawner->position = position;
    spawners.push_back(spawner);
    const int32_t maxBombs = BombSettings::Get().maxBombs;
    // Two processes share the same spawner record, one given 0 and one the period in ms: 10 s
    // becomes 10000.
    processManager->Attach(std::make_shared<SpawnBombsProc>(0, spawner, maxBombs));
    processManager->Attach(std::make_shared<SpawnBombsProc>(static_cast<uint32_t>(seconds) * 1000u,
                                                            spawner, maxBombs));
}

void BombSpawnManager::RegisterBomb(const Geometry::Vector3& position, uint16_t id) {
    const int index = FindSpawnerAt(position);
    if (index < 0) return;
    BombSpawner& spawner = *spawners[static_cast<size_t>(index)];
    spawner.liveBombs += 1;
    spawner.bombIds.push_back(id);
}

bool BombSpawnManager::OnExplosion(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateExplosionData>();
    if (record == nullptr) return false;
    const int index = FindSpawnerByBomb(record->bombId);
    // The count drops whenever an explosion names one of the spawner's ids; explosions of bombs no
    // spawner registered are ignored.
    if (index >= 0) spawners[static_cast<size_t>(index)]->liveBombs -= 1;
    return false;
}

int BombSpawnManager::FindSpawnerByBomb(uint16_t id) const {
    for (size_t i = 0; i < spawners.size(); ++i) {
        const std::vector<uint16_t>& ids = spawners[i]->bombIds;
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return static_cast<int>(i);
    }
    return -1;
}

int BombSpawnManager::FindSpawnerAt(const Geometry::Vector3& position) const {
    for (size_t i = 0; i < spawners.size(); ++i) {
        if (Geometry::Equal(spawners[i]->position, position)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace GameLogicView
