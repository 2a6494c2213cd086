// Player and VumbaGameLogic: moving, turning and jumping. A move sets the
// drive of the player's body, a turn its orientation and a jump adds vertical
// speed; the physics does the rest. Landings end a jump and a jumping player
// who meets a wall is pushed back off it.
#include <cmath>
#include <memory>

#include "events/ActorEvents.h"
#include "events/CollisionEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/LogicEvents.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/PlayerProcesses.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {
// A contact normal this close to vertical is a block's top or bottom face.
constexpr float kLandingNormalY = 0.9f;

// The uint delay values below are cast to int for the timed waits.
float PlayerSpeed() {
    static const float speed = LogicConfig::ReadFloat("LOGIC", "PlayerSpeed", 20.0f);
    return speed;
}

float JumpSpeed() {
    static const float speed = LogicConfig::ReadFloat("LOGIC", "JumpSpeed", 8.0f);
    return speed;
}

float DoubleJumpSpeed() {
    static const float speed = LogicConfig::ReadFloat("LOGIC", "DoubleJumpSpeed", 8.0f);
    return speed;
}

float JumpBonusDivisor() {
    static const float divisor =
        LogicConfig::ReadFloat("LOGIC", "JumpSpeedHelpedByVelocityFactor", 20.0f);
    return divisor;
}

float FallingDivisor() {
    static const float divisor =
        LogicConfig::ReadFloat("LOGIC", "JumpYSpeedLessThanZeroDivisor", 3.0f);
    return divisor;
}

float RisingDivisor() {
    static const float divisor =
        LogicConfig::ReadFloat("LOGIC", "JumpYSpeedGreaterThanZeroDivisor", 3.0f);
    return divisor;
}

int JumpResetDelay() {
    static const uint32_t ms = LogicConfig::ReadUInt("LOGIC", "JumpResetDelay", 200);
    return static_cast<int>(ms);
}

int JumpAllowResetDelay() {
    static const uint32_t ms = LogicConfig::ReadUInt("LOGIC", "JumpAllowResetDelay", 200);
    return static_cast<int>(ms);
}

int JumpDoubleJumpDelay() {
    static const uint32_t ms = LogicConfig::ReadUInt("LOGIC", "JumpDoubleJumpDelay", 200);
    return static_cast<int>(ms);
}

int MovementEnableAfterHitDelay() {
    static const uint32_t ms =
        LogicConfig::ReadUInt("LOGIC", "JumpMovementEnableAfterHitDelay", 200);
    return static_cast<int>(ms);
}

float BounceBackVelocity() {
    static const float speed = LogicConfig::ReadFloat("LOGIC", "JumpBounceBackVelocity", 25.0f);
    return speed;
}

// A jump count of 2 allows no further jump until a reset.
constexpr uint32_t kMaxJumps = 2;
}  // namespace

// A player whose movement is locked gets zero drive even when dead; a dead player otherwise keeps
// the drive it had. Only x and z are used. For example, a direction of {0.6,0,0.8} at the default
// speed of 20 gives a drive of (12,16).
void VumbaGameLogic::ApplyActorMove(uint16_t actorId, const Geometry::Vector3& direction) {
    Player* player = playerManager.GetPlayer(actorId);
    if (player == nullptr || !player->GetActor()) return;
    const ActorPtr& actor = player->GetActor();
    if (!player->IsMovementEnabled()) {
        actor->SetDrive(0.0f, 0.0f);
        return;
    }
    if (player->IsDead()) return;
    const float speed = PlayerSpeed();
    actor->SetDrive(direction.x * speed, direction.z * speed);
    // Each move lets the actor place the carried block again, which is what brings a pouch block
    // up into the hand.
    if (player->GetHeldBlock()) actor->PlaceCarried();
}

// The carried block's orientation is the player's orientation composed with the block's relative
// rotation, so a block seated with the identity rotation faces the same way as the player.
void VumbaGameLogic::ApplyActorTurn(uint16_t actorId, const Geometry::Quaternion& orientation) {
    Player* player = playerManager.GetPlayer(actorId);
    if (player == nullptr || player->IsDead() || !player->GetActor()) return;
    const ActorPtr& actor = player->GetActor();
    actor->SetOrientation(orientation);
    if (!actor->HasCarried() || !blockMan) return;
    const BlockDataPtr block = blockMan->GetBlockData(actor->GetCarriedId());
    const ActorPtr carried = actor->GetCarried();
    if (!block || !carried) return;
    carried->SetOrientation(Geometry::QuatMultiply(orientation, block->GetRelativeRotation()));
}

void VumbaGameLogic::ApplyActorJump(uint16_t actorId) {
    // The jump event is queued only for an accepted jump.
    if (Player::Jump(playerManager, actorId)) {
        QueueEvent(std::make_shared<EventTypes::EventUpdateJump>(actorId));
    }
}

// Refused for an unknown or dead player, after two jumps without a reset, or while the double-jump
// delay is running.
bool Player::Jump(PlayerManager& manager, uint16_t actorId) {
    Player* player = manager.GetPlayer(actorId);
    if (player == nullptr || player->dead || player->jumpCount >= kMaxJumps ||
        !player->jumpAllowed) {
        return false;
    }
    const uint32_t previous = player->jumpCount;
    player->ApplyJump();

    ProcessSystem::ProcessManager* processes = manager.GetProcessManager();
    // A previous count of 1 means this is the second jump. The reset process carries the current
    // serial, so it can only reset this same sequence.
    if (previous == 1 && processes != nullptr) {
        AttachAfter(*processes, JumpResetDelay(),
                    std::make_shared<ResetJumpCountProcess>(&manager, actorId, player->jumpSerial));
    }
    // ResetJump is blocked for JumpAllowResetDelay, so a floor contact reported just after
    // take-off cannot zero the count.
    player->jumpResetAllowed = false;
    CallPlayerAfter(manager, actorId, JumpAllowResetDelay(),
                    [](Player& p) { p.SetJumpResetAllowed(true); });
    player->jumpAllowed = false;
    CallPlayerAfter(manager, actorId, JumpDoubleJumpDelay(),
                    [](Player& p) { p.SetJumpAllowed(true); });
    return true;
}

// For example, at velocity {3,-6,0} on a first jump, vy becomes -6/3 = -2, the boost is 8 and the
// bonus is sqrt(9+4)/20 ≈ 0.18, so the new y speed is about 6.18.
void Player::ApplyJump() {
    if (actor) {
        const Geometry::Vector3 v = actor->GetVelocity();
        float vy = v.y;
        if (vy < 0.0f && FallingDivisor() != 0.0f) {
            vy /= FallingDivisor();
        } else if (vy > 0.0f && RisingDivisor() != 0.0f) {
            vy /= RisingDivisor();
        }
        const float boost = jumpCount == 0 ? JumpSpeed() : DoubleJumpSpeed();
        // The bonus is taken over x and y, as the game has always done.
        const float jumpY = vy + boost + std::sqrt(v.x * v.x + vy * vy) / JumpBonusDivisor();
        actor->SetVelocity(Geometry::Vector3{v.x, jumpY, v.z});
    }
    // The serial grows only on a first jump, so both jumps of one sequence share it.
    if (jumpCount == 0) ++jumpSerial;
    ++jumpCount;
    airborne = true;
    // A jump also lifts a movement lock left by a bounce off a wall.
    movementEnabled = true;
}

// Nothing happens while the reset lock is on; otherwise the player is back on the ground with no
// jumps used.
void Player::ResetJump() {
    if (!jumpResetAllowed) return;
    movementEnabled = true;
    jumpCount = 0;
    airborne = false;
}

void Player::OnBlockContact(const EventTypes::EventUpdateCollisionData& contact,
                            const BlockData& block, PlayerManager& manager) {
    const Geometry::Vector3& normal = contact.contactNormal;
    // A normal with |y| above 0.9 is within about 26° of vertical, and either face, top or bottom,
    // counts as a landing.
    if (std::abs(normal.y) > kLandingNormalY) {
        ResetJump();
        return;
    }
    // Only airborne players hitting placed blocks bounce; movement stays locked until the delayed
    // EnableMovement runs.
    if (block.GetState() != kBlockPlaced || !airborne) return;
    movementEnabled = false;
    CallPlayerAfter(manager, actorId, MovementEnableAfterHitDelay(),
                    [](Player& p) { p.EnableMovement(); });
    if (actor) {
        // The push adds the contact normal scaled by the bounce speed (25 by default) to the
        // current velocity.
        actor->SetVelocity(
            Geometry::Add(actor->GetVelocity(), Geometry::Scale(normal, BounceBackVelocity())));
    }
}

}  // namespace GameLogicView
