#pragma once
// Where players appear: each team's spawn points, handed out in turn.
#include <cstdint>
#include <vector>

#include "util/GeometryVector.h"

namespace GameLogicView {

class SpawnManager {
public:
    // Team 0 adds to the first list; any other team value to the second.
    void AddSpawnPoint(uint8_t team, const Geometry::Vector3& position);

    // The team's next point, cycling in the order the points were added.
    // A team without points gets (0, 0.5, 0).
    Geometry::Vector3 NextSpawnPoint(uint8_t team);
    // The team's points in the order they were added.
    const std::vector<Geometry::Vector3>& GetSpawnPoints(uint8_t team) const {
        return points[ListOf(team)];
    }

private:
    static size_t ListOf(uint8_t team) { return team == 0 ? 0 : 1; }

    std::vector<Geometry::Vector3> points[2];
    uint32_t nextIndex[2] = {0, 0};
};

}  // namespace GameLogicView
