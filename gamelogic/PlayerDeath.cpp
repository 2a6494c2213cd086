// Player: death. A thrown block of the other team that hits a player fast
// enough kills it (a bomb's blast kills through the same Kill). The body loses
// its drive and topples, the flag and the block in the hand fall free, the
// pouch spills, and the player respawns [LOGIC] RespawnDelay later.
#include <cmath>
#include <memory>
#include <vector>

#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/LogicEvents.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/PlayerProcesses.h"
#include "gamelogic/VumbaGameLogic.h"
#include "physics/PhysBody.h"

namespace GameLogicView {

namespace {
constexpr uint32_t kTouchContact = 1;
// The block's speed over this gives the kill's impulse factor.
constexpr float kKillSpeedDivisor = 10.0f;
// The dead body is lifted this much before it is pushed over.
constexpr float kDeathLift = 0.2f;
// What the dropped block in the hand keeps of the player's velocity.
constexpr float kDroppedBlockSpeedShare = 0.3f;
// Large pouch blocks spill ahead of the body along the kill, at least this
// high, and start this far under the body's centre.
constexpr float kSpillSpeed = -5.5f;
constexpr float kSpillMinRise = 0.1f;
constexpr float kSpillDrop = 1.5f;
constexpr float kSpillSpreadMin = 0.1f;
constexpr float kSpillSpreadMax = 0.7f;

float CollisSpeedForKill() {
    static const float speed = LogicConfig::ReadFloat("LOGIC", "CollisSpeedForKill", 20.0f);
    return speed;
}

float BlockKillImpulse() {
    static const float impulse = LogicConfig::ReadFloat("LOGIC", "BlockKillImpulse", 3.0f);
    return impulse;
}

int RespawnDelay() {
    static const int32_t ms = LogicConfig::ReadInt("LOGIC", "RespawnDelay", 5000);
    return ms;
}
}  // namespace

bool Player::OnHitByBlock(PlayerManager& manager,
                          const EventTypes::EventUpdateCollisionData& contact,
                          const BlockDataPtr& block) {
    if (!block) return false;
    const uint32_t state = block->GetState();
    if (state == kBlockPlaced || state == kBlockFree) {
        OnBlockContact(contact, *block, manager);
        return false;
    }
    if (contact.contactKind == kTouchContact || state != kBlockThrown) return false;
    if (block->GetTeam() == team || block->GetTeam() == kNeutralTeam) return false;
    if (block->IsFlag()) return false;
    if (!(std::abs(contact.impactSpeed) > CollisSpeedForKill())) return false;
    if (dead || invincible) return false;

    Geometry::Vector3 direction =
        block->GetActor() ? block->GetActor()->GetVelocity() : Geometry::Vector3{};
    float factor = 1.0f;
    const float speed = Geometry::Length(direction);
    if (speed > 0.0f) {
        direction = Geometry::Scale(direction, 1.0f / speed);
        factor = speed / kKillSpeedDivisor;
    }
    Kill(direction, contact.contactPoint, manager, block->GetHolder(), factor * BlockKillImpulse());
    return true;
}

void Player::Kill(const Geometry::Vector3& direction, const Geometry::Vector3& point,
                  PlayerManager& manager, uint16_t killerId, float impulse) {
    VumbaGameLogic* logic = manager.GetLogic();
    if ((logic != nullptr && logic->IsGameOver()) || dead) return;
    Die(point, direction, impulse, logic);
    QueueLogicEvent(logic, std::make_shared<EventTypes::EventUpdateActorDeath>(actorId, killerId,
                                                                               direction, point));
    if (ProcessSystem::ProcessManager* processes = manager.GetProcessManager()) {
        AttachAfter(*processes, RespawnDelay(),
                    std::make_shared<RespawnProcess>(&manager, actorId));
    }
}

void Player::Die(const Geometry::Vector3& point, const Geometry::Vector3& direction, float impulse,
                 VumbaGameLogic* logic) {
    if (actor) {
        actor->ClearDrive();
        actor->Stop();
        const Geometry::Vector3 e =
            Geometry::QuatRotateVector(actor->GetOrientation(), actor->GetExtents());
        const Geometry::Vector3 oldPosition = actor->GetPosition();

        Geometry::Vector2 h{direction.x, direction.z};
        if (direction.y != 0.0f) {
            if (h.x == 0.0f && h.y == 0.0f) {
                h = Geometry::Vector2{oldPosition.x - point.x, oldPosition.z - point.z};
            }
            Geometry::TryVector2Normalize(h);
        }
        Geometry::Vector2 r{e.x, e.z};
        if (!Geometry::TryVector2Normalize(r)) r = Geometry::Vector2{0.0f, 0.0f};

        const Geometry::Vector3 lifted =
            Geometry::Add(oldPosition, Geometry::Vector3{0.0f, kDeathLift, 0.0f});
        actor->SetPosition(lifted);
        // A push at the top of the body, off centre along the push: it topples.
        const Geometry::Vector3 pushPoint =
            Geometry::Add(oldPosition, Geometry::Vector3{h.x * r.x, e.y + kDeathLift, h.y * r.y});
        const Geometry::Vector3 push{impulse * h.x, 0.0f, impulse * h.y};
        const auto& body = actor->GetPhysBody();
        if (body && !body->IsStatic()) actor->ApplyImpulseAtPoint(pushPoint, push);
    }
    dead = true;

    if (heldBlock) {
        if (carriesFlag) {
            carriesFlag = false;
            const uint8_t flagTeam = heldBlock->GetActor() ? heldBlock->GetActor()->GetTeam() : 0;
            QueueLogicEvent(logic, std::make_shared<EventTypes::EventUpdateFlagDropped>(
                                       actorId, heldBlock->GetId(), team, flagTeam));
        }
        // A block taken from the pouch still waits under the level until a
        // move lifts it into the hand; it falls from the hand, not from there.
        PlaceHeldBlock();
        heldBlock->SetState(kBlockFree);
        if (heldBlock->GetActor()) {
            heldBlock->GetActor()->SetVelocity(
                Geometry::Scale(GetVelocity(), kDroppedBlockSpeedShare));
        }
        ClearHeldBlock();
    }

    std::vector<BlockDataPtr> unitBlocks;
    std::vector<BlockDataPtr> largeBlocks;
    while (BlockDataPtr block = PouchPop()) {
        (block->IsUnitBlock() ? unitBlocks : largeBlocks).push_back(block);
    }

    if (!largeBlocks.empty()) {
        Geometry::Vector3 base = Geometry::Scale(direction, kSpillSpeed);
        if (base.y < kSpillMinRise) base.y = kSpillMinRise;
        const Geometry::Vector3 position = GetPosition();
        const Geometry::Quaternion orientation = GetOrientation();
        int i = 1;
        for (const BlockDataPtr& block : largeBlocks) {
            block->SetState(kBlockFree);
            const ActorPtr& blockActor = block->GetActor();
            if (blockActor) {
                random->SetRange(kSpillSpreadMin, kSpillSpreadMax);
                const float u = random->Next();
                const float k = (u + 2.0f * Geometry::Dot(blockActor->GetExtents(), direction)) * i;
                blockActor->SetPosition(
                    Geometry::Subtract(Geometry::Add(position, Geometry::Scale(direction, k)),
                                       Geometry::Vector3{0.0f, kSpillDrop, 0.0f}));
                blockActor->SetOrientation(orientation);
                blockActor->SetVelocity(base);
            }
            ++i;
        }
    }

    // Unit pouch blocks are not worth the bodies they would cost.
    if (logic != nullptr) {
        for (const BlockDataPtr& block : unitBlocks) logic->DeleteBlock(block->GetId());
    }
}

}  // namespace GameLogicView
