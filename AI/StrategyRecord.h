#pragma once
// What one bot perceives. The team manager rebuilds the sight lists and the
// held-block facts of every living bot each frame before goals are chosen;
// the information collector appends bumped blocks, nearby explosions and
// incoming throws between frames, and the team manager empties those three
// lists at the end of each of its updates.
#include <cstdint>
#include <vector>

#include "gamelogic/BlockData.h"
#include "util/GeometryVector.h"

namespace GameLogicView {
class Flag;
class Player;
}  // namespace GameLogicView

namespace AI {

struct IncomingThrow {
    std::uint16_t thrower = 0;  // actor id
    Geometry::Vector3 velocity;
};

struct StrategyRecord {
    std::vector<GameLogicView::Player*> visibleEnemies;
    std::vector<GameLogicView::Flag*> visibleEnemyFlags;
    std::vector<GameLogicView::Flag*> ownDroppedFlags;  // in line of sight, at any distance
    std::vector<GameLogicView::BlockDataPtr> bumpedBlocks;
    std::vector<Geometry::Vector3> nearbyExplosions;
    std::vector<GameLogicView::Player*> flagCarriers;  // carriers of this team's flags
    std::vector<GameLogicView::Player*> visibleTeammates;
    std::vector<IncomingThrow> incomingThrows;
    float leaderDistance = 0.0f;  // squared; 0 without a squad
    bool holdsBomb = false;
    bool holdsFlag = false;
    std::uint32_t pouchCount = 0;
};

}  // namespace AI
