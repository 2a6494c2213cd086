/*
 * Stores spawn points in two lists, one per team, and hands each list's points out round-robin
 * with its own cursor.
 */
#include "gamelogic/SpawnManager.h"

namespace GameLogicView {

void SpawnManager::AddSpawnPoint(uint8_t team, const Geometry::Vector3& position) {
    points[ListOf(team)].push_back(position);
}

Geometry::Vector3 SpawnManager::NextSpawnPoint(uint8_t team) {
    const size_t list = ListOf(team);
    const std::vector<Geometry::Vector3>& teamPoints = points[list];
    uint32_t& index = nextIndex[list];
    // Points are never removed, so once a list has points its cursor stays inside it.
    if (teamPoints.empty() || index >= teamPoints.size()) {
        return Geometry::Vector3{0.0f, 0.5f, 0.0f};
    }
    const Geometry::Vector3 point = teamPoints[index];
    // With 3 points the cursor runs 0, 1, 2, 0; a point added later joins the cycle without
    // resetting the cursor.
    index = static_cast<uint32_t>((index + 1) % teamPoints.size());
    return point;
}

}  // namespace GameLogicView
