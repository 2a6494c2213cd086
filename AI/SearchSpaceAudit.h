#pragma once
// Holds the bots' grid against the level as it stands: every block that
// stands in the physics world (a static body of a block actor) must show its
// cells blocked, or the bots plan their paths through it.
#include <cstddef>

namespace Physics {
class PhysWorld;
}
namespace GameLogicView {
class BlockMan;
}

namespace AI {

class SearchSpace;

struct GridAudit {
    std::size_t standingBlocks = 0;  // static bodies of block actors in the world
    std::size_t solidCells = 0;      // the grid cells they take
    std::size_t openSolidCells = 0;  // of those, the cells the grid shows open
};

GridAudit AuditGrid(const SearchSpace& grid, const Physics::PhysWorld& world,
                    const GameLogicView::BlockMan& blocks);

}  // namespace AI
