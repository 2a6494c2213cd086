/*
 * Counts every static body of a block actor among the world's active and sleeping bodies, then
 * walks the grid cells its footprint covers. The audit reports how many of those distinct cells
 * the grid does not mark blocked, with a set of packed cell keys deduplicating cells shared by
 * overlapping blocks.
 */
#include "AI/SearchSpaceAudit.h"

#include <cstdint>
#include <unordered_set>

#include "AI/SearchSpace.h"
#include "gamelogic/BlockMan.h"
#include "physics/PhysBody.h"
#include "physics/PhysWorld.h"

namespace AI {

GridAudit AuditGrid(const SearchSpace& grid, const Physics::PhysWorld& world,
                    const GameLogicView::BlockMan& blocks) {
    GridAudit audit;
    std::unordered_set<std::uint64_t> seen;
    auto visit = [&](const std::shared_ptr<Physics::PhysBody>& body) {
        if (!body || !body->IsStatic()) return;
        const GameLogicView::BlockDataPtr block = blocks.GetBlockData(body->GetActorId());
        if (!block) return;
        ++audit.standingBlocks;
        CellBox cells;
        // A block whose footprint the grid cannot give is still counted as standing but adds no
        // cells.
        if (!grid.FootprintCells(body->GetPosition(), block->GetAxisAlignedHalfSize(), cells))
            return;
        for (int x = cells.min.x; x <= cells.max.x; ++x)
            for (int y = cells.min.y; y <= cells.max.y; ++y)
                for (int z = cells.min.z; z <= cells.max.z; ++z) {
                    // Packs the cell into one key, e.g. cell (1,2,3) gives (1<<40)^(3<<16)^2.
                    // Negative coordinates go through uint32 first.
                    const std::uint64_t key = (std::uint64_t(std::uint32_t(x)) << 40) ^
                                              (std::uint64_t(std::uint32_t(z)) << 16) ^
                                              std::uint64_t(std::uint32_t(y));
                    // A cell already counted for another block is skipped, so solidCells and
                    // openSolidCells count distinct cells.
                    if (!seen.insert(key).second) continue;
                    ++audit.solidCells;
                    if (!grid.IsBlocked(x, y, z)) ++audit.openSolidCells;
                }
    };
    for (const auto& body : world.ActiveBodies()) visit(body);
    for (const auto& body : world.SleepingBodies()) visit(body);
    return audit;
}

}  // namespace AI
