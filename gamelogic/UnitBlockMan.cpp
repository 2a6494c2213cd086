/*
 * Keeps loose blocks in a list in the order they were added, with a map from each block's address
 * to its list position for lookup and removal. DeleteExcessBlocks trims the list to the limit by
 * fading chosen blocks. FadeOut takes a block off the list at once and, when given a logic,
 * schedules its deletion on that logic's process manager after the fade time.
 */
#include "gamelogic/UnitBlockMan.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "events/BlockEvents.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/LogicEvents.h"
#include "gamelogic/VumbaGameLogic.h"
#include "processes/FunctorProcess.h"
#include "processes/WaitProcess.h"

namespace GameLogicView {

namespace {
// Distance measure of a block when no player is nearer.
constexpr float kFarAway = 1000000.0f;
// The views fade a block over UnitBlockFadeTime; it goes a little later.
constexpr int kDeleteAfterFadeMs = 150;

int UnitBlockFadeTime() {
    // Static, so the value is read on the first call only; later config changes are not seen.
    static const int32_t ms = LogicConfig::ReadInt("LOGIC", "UnitBlockFadeTime", 1000);
    return ms;
}
}  // namespace

void UnitBlockMan::AddFreeBlock(const BlockDataPtr& block) {
    // A null block or one already indexed is ignored, so a block never appears twice.
    if (!block || index.count(block.get()) != 0) return;
    looseBlocks.push_back(block);
    // std::list iterators stay valid when other elements are erased, so the stored position holds
    // until this block itself is removed.
    index.emplace(block.get(), std::prev(looseBlocks.end()));
}

void UnitBlockMan::RemoveFreeBlock(const BlockDataPtr& block) {
    if (!block) return;
    const auto found = index.find(block.get());
    if (found == index.end()) return;
    looseBlocks.erase(found->second);
    index.erase(found);
}

bool UnitBlockMan::Contains(const BlockDataPtr& block) const {
    return block && index.count(block.get()) != 0;
}

void UnitBlockMan::Clear() {
    index.clear();
    looseBlocks.clear();
}

void UnitBlockMan::DeleteExcessBlocks(VumbaGameLogic* logic) {
    const size_t count = looseBlocks.size();
    if (count <= limit) return;
    const size_t excess = count - limit;
    // Example: limit 100 and 130 blocks give excess 30, so the 60 oldest are measured and the 30
    // of them farthest from any player fade. The min keeps a limit of 0 inside the list: 5 blocks
    // give excess 5 and 5 candidates.
    const size_t candidateCount = std::min(2 * excess, count);

    std::vector<Player*> players;
    if (logic != nullptr) logic->GetPlayerManager().GetAllPlayers(players);

    std::vector<std::pair<float, BlockDataPtr>> candidates;
    candidates.reserve(candidateCount);
    auto it = looseBlocks.begin();
    for (size_t i = 0; i < candidateCount; ++i, ++it) {
        const BlockDataPtr& block = *it;
        const Geometry::Vector3 position =
            block->GetActor() ? block->GetActor()->GetPosition() : Geometry::Vector3{};
        // Distances are squared, so a player more than 1000 units away counts the same as no
        // player. With no players every candidate ties, and std::sort may put them in any order.
        float nearest = kFarAway;
        for (Player* player : players) {
            if (!player->GetActor()) continue;
            const float d = Geometry::LengthSquared(
                Geometry::Subtract(position, player->GetActor()->GetPosition()));
            nearest = std::min(nearest, d);
        }
        candidates.emplace_back(nearest, block);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // FadeOut erases from looseBlocks, which is no longer being walked; the candidates hold their
    // own pointers.
    for (size_t i = 0; i < excess; ++i) FadeOut(candidates[i].second, logic);
}

void UnitBlockMan::FadeOut(const BlockDataPtr& block, VumbaGameLogic* logic) {
    if (!block) return;
    // Taken off the list first, so a later pass neither counts nor picks it again.
    RemoveFreeBlock(block);
    block->SetState(kBlockFading);
    QueueLogicEvent(logic, std::make_shared<EventTypes::EventUpdateBlockFade>(block->GetId()));
    if (logic == nullptr) return;
    auto wait =
        std::make_shared<ProcessSystem::WaitProcess>(UnitBlockFadeTime() + kDeleteAfterFadeMs);
    // The lambda holds a copy of the pointer, keeping the block alive until the delete runs.
    wait->SetNext(ProcessSystem::MakeFunctorProcess(
        [block, logic] { UnitBlockMan::DeleteFadedBlock(block, logic); }));
    logic->GetProcessManager().Attach(wait);
}

void UnitBlockMan::DeleteFadedBlock(const BlockDataPtr& block, VumbaGameLogic* logic) {
    if (!block || logic == nullptr) return;
    if (block->GetActor()) block->GetActor()->UpdateInWorld();
    logic->DeleteBlock(block->GetId());
}

}  // namespace GameLogicView
