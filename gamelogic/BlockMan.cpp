#include "gamelogic/BlockMan.h"

#include "AI/AIMan.h"
#include "INI/IniFile.h"
#include "physics/PhysBody.h"

namespace GameLogicView {

namespace {

bool IsPlacedKind(const Actor& actor) {
    return actor.IsOfType(ActorTypes::MasslessBox()) || actor.IsOfType(ActorTypes::Flag()) ||
           actor.IsOfType(ActorTypes::Solid());
}
}  // namespace

BlockData::BlockData(const ActorPtr& actor) : actor(actor) {
    if (actor) boundingRadius = Geometry::Length(actor->GetExtents());
}

void BlockData::SetState(uint32_t newState) {
    if (newState == state || state == kBlockFading) return;
    if (actor) {
        const bool isFlag = actor->IsOfType(ActorTypes::Flag());
        const char* shape = "massless_box";
        bool inWorld = true;
        switch (newState) {
            case kBlockFree:
            case kBlockThrown:
            case kBlockExploded:
                shape = isFlag ? "flag" : "box";
                actor->Wake();
                break;
            case kBlockHeld:
            case kBlockPouched:
                inWorld = false;
                break;
            case kBlockFading:
                shape = "box";
                break;
            default:
                break;
        }
        if (actor->GetPhysBody()) actor->GetPhysBody()->Setup(shape);
        if (inWorld) {
            actor->AddToWorld();
        } else {
            actor->RemoveFromWorld();
        }
    }
    state = newState;
}

BlockMan::BlockMan(VumbaGameLogic* logic) : logic(logic) {}

void BlockMan::ReadMaxFreeUnitBlocks() {
    maxFreeUnitBlocks =
        Utility::IniFile::ReadUInt("Config/Config.ini", "LOGIC", "MaxFreeUnitBlocks", 100);
}

bool BlockMan::AddBlock(const ActorPtr& actor) {
    if (!actor) return true;
    auto block = std::make_shared<BlockData>(actor);
    if (IsPlacedKind(*actor)) {
        block->SetState(kBlockPlaced);
        placedBlocks.emplace(actor->GetId(), block);
        if (AI::AIMan* ai = AI::AIMan::Get()) {
            ai->GetSearchSpace().MarkFootprint(actor->GetPosition(), actor->GetExtents(), true);
        }
    } else {
        block->SetState(kBlockFree);
    }
    allBlocks.emplace(actor->GetId(), block);
    return true;
}

BlockDataPtr BlockMan::GetBlockData(uint16_t actorId) const {
    const auto found = allBlocks.find(actorId);
    return found == allBlocks.end() ? nullptr : found->second;
}

bool BlockMan::DetachBlock(uint16_t actorId) {
    allBlocks.erase(actorId);
    placedBlocks.erase(actorId);
    return true;
}

void BlockMan::Clear() {
    allBlocks.clear();
    placedBlocks.clear();
}

DeleteExcessBlocksLoop::DeleteExcessBlocksLoop(BlockMan* blockMan, VumbaGameLogic* logic,
                                               int periodMs)
    : IProcess(ProcessSystem::PROCESS_GAME),
      blockMan(blockMan),
      logic(logic),
      period(periodMs),
      countdown(periodMs) {}

void DeleteExcessBlocksLoop::OnUpdate(int ms) {
    countdown -= ms;
    if (countdown < 0) {
        // The fading of excess loose blocks joins here with the wall rules.
        countdown = period;
    }
}

}  // namespace GameLogicView
