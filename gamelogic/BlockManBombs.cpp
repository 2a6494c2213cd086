// BlockMan: what an explosion does to the blocks around it. It knocks blocks
// out of their walls and pushes them away, and sets off the bombs near it one
// after another.
#include <memory>
#include <vector>

#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/BombPush.h"
#include "gamelogic/BombSettings.h"
#include "gamelogic/VumbaGameLogic.h"
#include "processes/FunctorProcess.h"
#include "processes/WaitProcess.h"
#include "util/GeometryQuaternion.h"

namespace GameLogicView {
namespace {

bool IsBomb(const BlockData& block) {
    return block.GetActor() &&
           block.GetActor()->objectStateTag == EventTypes::EventCommandCreateBlock::kBombKind;
}

Geometry::Vector3 AbsRotatedExtents(const Actor& actor) {
    return Geometry::AbsCopy(
        Geometry::QuatRotateVector(actor.GetOrientation(), actor.GetExtents()));
}

// A chain reaches only bombs still in the world: meanwhile the bomb may have
// been taken into a hand or a pouch, may be fading, or may have left the game.
bool ChainCanReach(const BlockMan& blocks, const BlockDataPtr& bomb) {
    if (!bomb || blocks.GetBlockData(bomb->GetId()) != bomb) return false;
    const uint32_t state = bomb->GetState();
    if (state == kBlockHeld || state == kBlockPouched || state == kBlockFading) return false;
    return bomb->GetActor() && bomb->GetActor()->IsInWorld();
}

}  // namespace

void BlockMan::ExplodeBomb(const BlockDataPtr& bomb, uint16_t thrower, int8_t team) {
    if (!bomb || !bomb->GetActor()) return;
    if (bomb->GetState() == kBlockExploded || bomb->GetState() == kBlockHeld) return;
    const BombSettings& settings = BombSettings::Get();
    const Geometry::Vector3 centre = bomb->GetActor()->GetPosition();
    bomb->SetState(kBlockExploded);

    const float reach = settings.effectRadius * settings.effectRadius;
    const float chainReach = settings.distanceToChain * settings.distanceToChain;
    // A copy: the walls and the chain change the maps' contents as we go.
    std::vector<BlockDataPtr> blocks;
    blocks.reserve(allBlocks.size());
    for (const auto& entry : allBlocks) blocks.push_back(entry.second);

    int index = 0;
    for (const BlockDataPtr& block : blocks) {
        if (!block || !block->GetActor()) continue;
        const uint32_t state = block->GetState();
        if (state == kBlockHeld || state == kBlockPouched || state == kBlockExploded) continue;
        if (block->IsSolid()) continue;
        const ActorPtr& actor = block->GetActor();
        const Geometry::Vector3 position = actor->GetPosition();
        const float squared = Geometry::LengthSquared(Geometry::Subtract(centre, position));
        if (!(squared < reach)) continue;
        const float bounded =
            squared < BombPush::kMinSquaredDistance ? BombPush::kMinSquaredDistance : squared;

        SplitUnit(block);
        const bool isBomb = IsBomb(*block);
        if (isBomb && bounded <= chainReach) {
            ++index;
            ScheduleChainExplosion(block, thrower, team, index);
            continue;
        }
        if (!isBomb && block->GetState() == kBlockThrown) {
            EventSystem::SafeQueueEvent(new EventTypes::EventUpdateBlockActive(block->GetId()));
            block->SetState(kBlockFree);
        }
        const auto push = BombPush::ForBlock(centre, position, AbsRotatedExtents(*actor), settings);
        if (!push) continue;
        actor->ApplyImpulseAtPoint(push->point, push->impulse);
        actor->SetVelocity(Geometry::Add(actor->GetVelocity(), push->velocityChange));
    }

    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateExplosion(
        thrower, static_cast<uint8_t>(team), bomb->GetId(), centre));
}

void BlockMan::ScheduleChainExplosion(const BlockDataPtr& bomb, uint16_t thrower, int8_t team,
                                      int index) {
    if (!bomb || logic == nullptr) return;
    auto wait =
        std::make_shared<ProcessSystem::WaitProcess>(BombSettings::Get().chainExplodeDelay * index);
    wait->SetNext(ProcessSystem::MakeFunctorProcess([this, bomb, thrower, team] {
        if (ChainCanReach(*this, bomb)) ExplodeBomb(bomb, thrower, team);
    }));
    logic->GetProcessManager().Attach(wait);
}

}  // namespace GameLogicView
