// The team manager's side of the strategy: requests and bombs.
#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/Actor.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {

namespace {

// Only actors whose objectStateTag equals this are considered by FindNearestFreeBomb.
constexpr std::uint32_t kBombObjectState = 9;

// Held and pouched bombs belong to a player; fading and exploded ones are
// about to leave the game and cannot be fetched.
bool CanBeFetched(std::uint32_t state) {
    // Any state other than these four passes, so both free and thrown bombs count.
    return state != GameLogicView::kBlockHeld && state != GameLogicView::kBlockPouched &&
           state != GameLogicView::kBlockFading && state != GameLogicView::kBlockExploded;
}

}  // namespace

// Only packs the bot id and position into a shared request and queues it with the strategy;
// nothing is decided here.
void TeamMan::RequestStrategy(std::uint16_t botId, const Geometry::Vector3& position) {
    auto request = std::make_shared<StrategyRequest>();
    request->bot = botId;
    request->position = position;
    strategy.AddRequest(request);
}

// Skips bombs that any bot of the given team already targets; a null teamMan excludes none.
// Distances are compared squared against 100000, so a bomb farther than about 316 units is never
// returned, and the result is null when nothing qualifies.
GameLogicView::BlockDataPtr TeamMan::FindNearestFreeBomb(const TeamMan* teamMan,
                                                         const Geometry::Vector3& position) {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr || ai->GetLogic() == nullptr || ai->GetLogic()->GetBlockMan() == nullptr) {
        return nullptr;
    }
    GameLogicView::BlockDataPtr nearest;
    float best = 100000.0f;
    for (const auto& entry : ai->GetLogic()->GetBlockMan()->GetAllBlocks()) {
        const GameLogicView::BlockDataPtr& block = entry.second;
        if (!block || !block->GetActor()) continue;
        const GameLogicView::ActorPtr& actor = block->GetActor();
        if (actor->objectStateTag != kBombObjectState) continue;
        if (!CanBeFetched(block->GetState())) continue;
        bool spokenFor = false;
        if (teamMan != nullptr) {
            for (const std::shared_ptr<BotGameView>& bot : teamMan->GetBots()) {
                if (bot->GetTargetBlock() && *bot->GetTargetBlock() == actor->GetId()) {
                    spokenFor = true;
                    break;
                }
            }
        }
        if (spokenFor) continue;
        const float distance =
            Geometry::LengthSquared(Geometry::Subtract(actor->GetPosition(), position));
        if (distance < best) {
            best = distance;
            nearest = block;
        }
    }
    return nearest;
}

}  // namespace AI

namespace AI {

// Only free, unclaimed blocks are considered. The squared-distance cap of 1.0e6 limits the result
// to within 1000 units.
GameLogicView::BlockDataPtr TeamMan::ChooseBlock(const Geometry::Vector3& position) {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr || ai->GetLogic() == nullptr || ai->GetLogic()->GetBlockMan() == nullptr) {
        return nullptr;
    }
    GameLogicView::BlockDataPtr nearest;
    float best = 1.0e6f;
    for (const auto& entry : ai->GetLogic()->GetBlockMan()->GetAllBlocks()) {
        const GameLogicView::BlockDataPtr& block = entry.second;
        if (!block || !block->GetActor() || block->GetState() != GameLogicView::kBlockFree) {
            continue;
        }
        if (IsClaimed(block->GetActor()->GetId())) continue;
        const float distance =
            Geometry::LengthSquared(Geometry::Subtract(block->GetActor()->GetPosition(), position));
        if (distance < best) {
            best = distance;
            nearest = block;
        }
    }
    // Claiming the chosen block makes the next call pick a different one; nothing is claimed when
    // no block qualifies.
    if (nearest) ClaimBlock(nearest->GetActor()->GetId());
    return nearest;
}

}  // namespace AI
