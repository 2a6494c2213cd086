// VumbaGameLogic: what a physics contact means for the game. A thrown block
// hits a player (a kill or a bounce), a player lands, a thrown block knocks a
// wall block loose or comes to rest, a thrown bomb goes off. Fast impacts are
// passed on to the views and the clients as the smaller client copy.
#include <cmath>

#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {
bool IsPlane(const EventTypes::EventUpdateCollisionData& r, const VumbaGameLogic& logic) {
    for (uint16_t id : {r.actorIdA, r.actorIdB}) {
        const ActorPtr actor = logic.GetActor(id);
        if (actor && actor->IsOfType(ActorTypes::Plane())) return true;
    }
    return r.typeIdA == ActorTypes::Plane().id || r.typeIdB == ActorTypes::Plane().id;
}
}  // namespace

void VumbaGameLogic::ApplyCollision(const EventSystem::IEvent& event) {
    const auto* report = event.GetDataAs<EventTypes::EventUpdateCollisionData>();
    if (report == nullptr) return;
    // Other listeners read the same record: the handler works on its own copy.
    EventTypes::EventUpdateCollisionData r = *report;

    const BlockDataPtr a = blockMan ? blockMan->GetBlockData(r.actorIdA) : nullptr;
    const BlockDataPtr b = blockMan ? blockMan->GetBlockData(r.actorIdB) : nullptr;
    if (a && b) {
        blockMan->OnBlockCollision(r);
    } else {
        const BlockDataPtr block = a ? a : b;
        Player* playerA = playerManager.GetPlayer(r.actorIdA);
        Player* playerB = playerManager.GetPlayer(r.actorIdB);
        if (playerA != nullptr && playerB != nullptr) return;
        Player* player = playerA != nullptr ? playerA : playerB;
        if (player != nullptr) {
            if (player->CarriesFlag() && player->GetHeldBlock()) player->PlaceHeldBlock();
            if (block) {
                blockMan->OnBlockCollision(r);
                if (player == playerB) r.contactNormal = Geometry::NegateVector3(r.contactNormal);
                player->OnHitByBlock(playerManager, r, block);
            } else if (IsPlane(r, *this)) {
                player->ResetJump();
            }
        } else if (block) {
            if (block->GetState() == kBlockThrown) {
                QueueEvent(std::make_shared<EventTypes::EventUpdateBlockActive>(block->GetId()));
            }
            blockMan->OnBlockCollision(r);
            if (block->GetState() != kBlockHeld && !block->IsSolid()) {
                blockMan->StartFreeTimer(block);
            }
        }
    }
    if (auto copy = EventTypes::EventUpdateCollisionToClient::MakeClientCopy(*report)) {
        QueueEvent(copy);
    }
}

}  // namespace GameLogicView
