// BlockMan: walls. Placed blocks stand without physics of their own; when one
// leaves its place, every placed block that rested on it alone falls with it.
// The bots' search grid is the record of what still stands: the search clears
// a block's cells before it looks at the blocks above, so the grid tells which
// supports remain.
#include <cmath>
#include <vector>

#include "AI/AIMan.h"
#include "events/BlockEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicEvents.h"
#include "physics/PhysBody.h"

namespace GameLogicView {

namespace {
// The grid's cells are one unit wide; the cells under a block are scanned at
// this step, half a cell below its bottom face.
constexpr float kCellStep = 1.0f;
constexpr float kHalfCell = 0.5f;

AI::SearchSpace* SearchGrid() {
    AI::AIMan* ai = AI::AIMan::Get();
    return ai != nullptr ? &ai->GetSearchSpace() : nullptr;
}
}  // namespace

void BlockMan::ClearFootprint(const BlockData& block) {
    AI::SearchSpace* grid = SearchGrid();
    if (grid == nullptr) return;
    grid->ReleaseBlock(block.GetId());
}

void BlockMan::SplitUnit(const BlockDataPtr& block) {
    if (!block || block->GetState() != kBlockPlaced || block->IsSolid()) return;
    FloodFill(block);
    std::vector<BlockDataPtr> freed;
    for (auto it = placedBlocks.begin(); it != placedBlocks.end();) {
        if (it->second->IsVisited()) {
            freed.push_back(it->second);
            it = placedBlocks.erase(it);
        } else {
            ++it;
        }
    }
    for (const BlockDataPtr& fallen : freed) {
        fallen->SetVisited(false);
        fallen->SetState(kBlockFree);
        const ActorPtr& actor = fallen->GetActor();
        QueueLogicEvent(logic,
                        std::make_shared<EventTypes::EventUpdateDetachBlock>(
                            fallen->GetId(), actor ? actor->GetPosition() : Geometry::Vector3{},
                            fallen->GetAxisAlignedHalfSize()));
    }
    block->SetVisited(false);
}

void BlockMan::FloodFill(const BlockDataPtr& start) {
    if (!start || start->IsVisited()) return;
    // Depth first over the placed blocks, on a stack of our own so that a tall
    // wall cannot exhaust the call stack. Each frame keeps where its scan of
    // the placed blocks stands, which visits the blocks in the same order as
    // the recursive search would. The map is not changed during the search.
    struct Frame {
        BlockDataPtr block;
        BlockMap::const_iterator next;
    };
    std::vector<Frame> stack;
    auto enter = [&](const BlockDataPtr& block) {
        block->SetVisited(true);
        ClearFootprint(*block);
        stack.push_back(Frame{block, placedBlocks.cbegin()});
    };
    enter(start);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == placedBlocks.cend()) {
            stack.pop_back();
            continue;
        }
        const BlockDataPtr candidate = frame.next->second;
        const BlockDataPtr current = frame.block;
        ++frame.next;
        if (candidate == current || candidate->GetId() == current->GetId() ||
            candidate->IsVisited() || candidate->IsSolid()) {
            continue;
        }
        if (IsSupportedBy(current, candidate)) enter(candidate);
    }
}

bool BlockMan::IsSupportedBy(const BlockDataPtr& lower, const BlockDataPtr& upper) const {
    if (!lower || !upper || !lower->GetActor() || !upper->GetActor()) return false;
    const Geometry::Vector3 pl = lower->GetActor()->GetPosition();
    const Geometry::Vector3 pu = upper->GetActor()->GetPosition();
    const Geometry::Vector3 hl = lower->GetAxisAlignedHalfSize();
    const Geometry::Vector3 hu = upper->GetAxisAlignedHalfSize();

    // Stacked level blocks meet exactly once their sizes are rounded to halves.
    if (pl.y + hl.y != pu.y - hu.y) return false;
    if (!(std::abs(pl.x - pu.x) < hl.x + hu.x)) return false;
    if (!(std::abs(pl.z - pu.z) < hl.z + hu.z)) return false;

    // Without the bots' grid nothing tells what else carries the block, so it
    // is taken to stand.
    const AI::SearchSpace* grid = SearchGrid();
    if (grid == nullptr) return false;
    const float below = pu.y - hu.y - kHalfCell;
    for (float x = pu.x - hu.x; x < pu.x + hu.x; x += kCellStep) {
        for (float z = pu.z - hu.z; z < pu.z + hu.z; z += kCellStep) {
            if (grid->IsBlocked(Geometry::Vector3{x, below, z})) return false;
        }
    }
    return true;
}

void BlockMan::TakeFromUnit(const BlockDataPtr& block) {
    if (!block) return;
    CancelFreeTimer(block);
    if (block->GetState() == kBlockPlaced) SplitUnit(block);
    block->SetState(kBlockHeld);
    if (const ActorPtr& actor = block->GetActor()) actor->Stop();
    if (block->IsUnitBlock()) unitBlocks.RemoveFreeBlock(block);
}

}  // namespace GameLogicView
