#pragma once
// How many cells the bots' grid shows open although a block stands in them,
// for the benchmarks and tools that play whole matches.
#include <cstddef>

#include "AI/AIMan.h"
#include "AI/SearchSpaceAudit.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "physics/PhysProc.h"

namespace BenchLogic {

// 0 while the game has no bots, physics or blocks.
inline std::size_t GridHolesNow(GameLogicView::VumbaGameLogic& logic) {
    const AI::AIMan* ai = AI::AIMan::Get();
    if (ai == nullptr || logic.GetPhysProc() == nullptr || logic.GetBlockMan() == nullptr) return 0;
    return AI::AuditGrid(ai->GetSearchSpace(), logic.GetPhysProc()->World(), *logic.GetBlockMan())
        .openSolidCells;
}

}  // namespace BenchLogic
