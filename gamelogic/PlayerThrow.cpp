// Player and VumbaGameLogic: picking blocks up and throwing them.
#include <cmath>
#include <memory>

#include "events/BlockEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/LogicEvents.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/PlayerProcesses.h"
#include "gamelogic/ThrowLaunch.h"
#include "gamelogic/VumbaGameLogic.h"
#include "physics/PhysBody.h"

namespace GameLogicView {

namespace {
constexpr float kPi = 3.14159265358979f;
// A thrown flag flies this much faster than a block.
constexpr float kFlagThrowFactor = 3.4f;
// A player may not grab the flag it just threw for this long.
constexpr int kThrownFlagMarkMs = 250;
// The downward throw starts this far ahead of the block's centre (in half
// depths) and tips forward by this share of it.
constexpr float kDownThrowStartAhead = 1.5f;
// For a half depth of {0,0,0.5}, the start moves 0.75 ahead and the direction gains 0.1 in z.
constexpr float kDownThrowTip = 0.2f;
constexpr float kDownThrowDamping = 0.5f;
// The spin of a throw grows with the square of the block's size.
constexpr float kSpinFactor = 5.0f;
// kUp is the up axis used for the throw tilt's cross product.
const Geometry::Vector3 kUp{0.0f, 1.0f, 0.0f};

float ThrowImpulse() {
    static const float impulse = LogicConfig::ReadFloat("LOGIC", "ThrowImpulse", 150.0f);
    return impulse;
}

int LockTimeAfterThrow() {
    static const uint32_t ms = LogicConfig::ReadUInt("LOGIC", "LockTimeAfterThrow", 16);
    return static_cast<int>(ms);
}

int LockTimeAfterPickup() {
    static const uint32_t ms = LogicConfig::ReadUInt("BlockPicker", "LockTimeAfterPickup", 16);
    return static_cast<int>(ms);
}

}  // namespace

// The speed is read once and cached; the angle is converted to radians once, so the default of 30°
// becomes about 0.524.
float ThrowSpeed() {
    static const float speed = LogicConfig::ReadFloat("LOGIC", "ThrowSpeed", 55.0f);
    return speed;
}

float ThrowAngle() {
    static const float radians =
        LogicConfig::ReadFloat("LOGIC", "ThrowAngle", 30.0f) * kPi / 180.0f;
    return radians;
}

// For example, extents of {0.5,0.5,0.5} give 150 × 5 × 0.75 = 562.5 at the default impulse.
float ThrowSpinPush(const Geometry::Vector3& extents) {
    return ThrowImpulse() * kSpinFactor * Geometry::LengthSquared(extents);
}

void TipDownThrow(const Geometry::Vector3& halfDepth, Geometry::Vector3& start,
                  Geometry::Vector3& direction) {
    start = Geometry::Add(start, Geometry::Scale(halfDepth, kDownThrowStartAhead));
    direction = Geometry::Add(direction, Geometry::Scale(halfDepth, kDownThrowTip));
}

// Fails only on a zero aim. An aim straight up or down gives a zero cross axis, so it is returned
// unrotated; any other aim is rotated by ThrowAngle about aim × up.
bool ThrowDirection(const Geometry::Vector3& aim, Geometry::Vector3& direction) {
    direction = aim;
    if (!Geometry::TryNormalize(direction)) return false;
    Geometry::Vector3 axis = Geometry::Cross(direction, kUp);
    if (!Geometry::TryNormalize(axis)) return true;
    direction =
        Geometry::QuatRotateVector(Geometry::QuatFromAxisAngle(axis, ThrowAngle()), direction);
    return true;
}

void VumbaGameLogic::ApplyPickUpBlock(uint16_t actorId) {
    Player* player = playerManager.GetPlayer(actorId);
    if (player == nullptr || !blockMan || !player->GetActor()) return;
    const Geometry::Vector3 position = player->GetPosition();
    const Geometry::Vector3& view = player->GetViewDirection();
    BlockDataPtr block = Player::FindPickUpBlock(*blockMan, position, view);
    // The fallback keeps the view's x and z with y set to -1; after the picker's default lift of 3
    // it looks along {view.x, 2, view.z}.
    if (!block) {
        block =
            Player::FindPickUpBlock(*blockMan, position, Geometry::Vector3{view.x, -1.0f, view.z});
    }
    if (!block || !player->TakeBlock(block, *blockMan)) return;
    Player::SeatPickedBlock(player->GetActor(), block);

    // A further pick-up is locked until the delayed AllowPickUp runs, 16 ms by default.
    player->SetPickUpAllowed(false);
    CallPlayerAfter(playerManager, actorId, LockTimeAfterPickup(),
                    [](Player& p) { p.AllowPickUp(); });

    const ActorPtr& blockActor = block->GetActor();
    // The extents are rotated into world axes and rounded to halves before they go into the event.
    const Geometry::Vector3 extents = Geometry::RoundToHalf(
        Geometry::QuatRotateVector(blockActor->GetOrientation(), blockActor->GetExtents()));
    QueueEvent(std::make_shared<EventTypes::EventUpdatePickUpBlock>(
        actorId, block->GetId(), position, extents, blockActor->GetPosition(), player->GetTeam()));
}

void VumbaGameLogic::ApplyThrowBlock(uint16_t actorId, const Geometry::Vector3& aim) {
    Player* player = playerManager.GetPlayer(actorId);
    if (player == nullptr || player->IsDead() || !player->GetHeldBlock() ||
        !player->IsThrowAllowed() || !blockMan) {
        return;
    }
    // The throw lock is set only after a throw that succeeds.
    if (!Player::Throw(aim, *player, playerManager, *blockMan)) return;
    player->SetThrowAllowed(false);
    CallPlayerAfter(playerManager, actorId, LockTimeAfterThrow(),
                    [](Player& p) { p.AllowThrow(); });
}

bool Player::Throw(const Geometry::Vector3& aim, Player& player, PlayerManager& manager,
                   BlockMan& blocks) {
    // A shared copy is kept because ClearHeldBlock below resets heldBlock while the block is still
    // needed.
    const BlockDataPtr block = player.heldBlock;
    if (!block || !block->GetActor()) return false;
    Geometry::Vector3 d;
    if (!ThrowDirection(aim, d)) return false;

    const ActorPtr& blockActor = block->GetActor();
    VumbaGameLogic* logic = manager.GetLogic();
    // This is read before the flag branch clears carriesFlag, so the flag speed factor below still
    // applies.
    const bool wasCarryingFlag = player.carriesFlag;
    // A block that came from the pouch waits under the level until a move
    // lifts it into place; it leaves from above the thrower's head.
    player.PlaceHeldBlock();

    if (blockActor->IsOfType(ActorTypes::Flag())) {
        player.carriesFlag = false;
        player.thrownFlagMark = true;
        if (ProcessSystem::ProcessManager* processes = manager.GetProcessManager()) {
            AttachAfter(*processes, kThrownFlagMarkMs,
                        std::make_shared<ResetFlagThrown>(&manager, player.actorId));
        }
        QueueLogicEvent(logic,
                        std::make_shared<EventTypes::EventUpdateFlagDropped>(
                            player.actorId, block->GetId(), player.team, blockActor->GetTeam()));
    }

    // A block already thrown or fading skips this setup; any other block is woken, given a flag or
    // box body, added to the world and set to thrown.
    if (block->GetState() != kBlockThrown && block->GetState() != kBlockFading) {
        blockActor->Wake();
        if (blockActor->GetPhysBody()) {
            blockActor->GetPhysBody()->Setup(block->IsFlag() ? "flag" : "box");
        }
        blockActor->AddToWorld();
        block->SetStateDirect(kBlockThrown);
    }
    block->SetTeam(player.team);
    block->SetHolder(player.actorId);
    blocks.AddThrownBlock(block);

    const Geometry::Vector3& e = blockActor->GetExtents();
    // halfDepth is the block's local z half-extent turned into world axes; it drives both the
    // down-throw offset and the spin point.
    const Geometry::Vector3 halfDepth = Geometry::QuatRotateVector(
        blockActor->GetOrientation(), Geometry::Vector3{0.0f, 0.0f, e.z});
    // The hand is cleared before TakeNextFromPouch at the end, so the next block has a free hand.
    player.ClearHeldBlock();

    // Only downward throws start ahead of the block's centre and tip forward.
    if (d.y < 0.0f) {
        Geometry::Vector3 start = blockActor->GetPosition();
        TipDownThrow(halfDepth, start, d);
        blockActor->SetPosition(start);
        const Geometry::Vector3 throwerVelocity = player.GetVelocity();
        // d is normalised here, so the dot product is the thrower's speed along the throw; at 1 or
        // more while rising, the drop is halved.
        if (throwerVelocity.y > 0.0f && Geometry::Dot(throwerVelocity, d) >= 1.0f) {
            d.y *= kDownThrowDamping;
        }
        Geometry::Vector3 tipped = d;
        // If the tipped direction cannot be normalised, d keeps its tipped value.
        if (Geometry::TryNormalize(tipped)) d = tipped;
    }

    Geometry::Vector3 velocity = Geometry::Scale(d, ThrowSpeed());
    // A thrown flag at the default speed flies at 55 × 3.4 = 187.
    if (wasCarryingFlag) velocity = Geometry::Scale(velocity, kFlagThrowFactor);
    blockActor->SetVelocity(velocity);

    // The spin: a push at the block's back lower edge.
    const Geometry::Vector3 backLowerEdge =
        Geometry::Subtract(Geometry::Subtract(blockActor->GetPosition(), halfDepth),
                           Geometry::Vector3{0.0f, e.y, 0.0f});
    const Geometry::Vector3 spin = Geometry::Scale(d, ThrowSpinPush(e));
    const auto& body = blockActor->GetPhysBody();
    // Static bodies get no spin impulse.
    if (body && !body->IsStatic()) blockActor->ApplyImpulseAtPoint(backLowerEdge, spin);

    // The event reports the new hand block's id, or kNoActorId when the pouch was empty.
    player.TakeNextFromPouch();
    QueueLogicEvent(logic, std::make_shared<EventTypes::EventUpdateThrowBlock>(
                               player.actorId, block->GetId(),
                               player.heldBlock ? player.heldBlock->GetId() : kNoActorId,
                               player.GetPosition(), d));
    return true;
}

}  // namespace GameLogicView
