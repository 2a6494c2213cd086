#pragma once
// The logic's record of one player: a person at this machine, a remote client
// or a bot. It holds what the physics body does not: life and invincibility,
// the jump state, the locks that space out throws and pick-ups, the block in
// the hand, the pouch, the carried flag and where the player's view looks.
//
// The spawn cycle is in PlayerSpawn.cpp, movement and jumps in
// PlayerMovement.cpp, the hand, the pouch and throws in PlayerHand.cpp and
// PlayerThrow.cpp, death in PlayerDeath.cpp.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "gamelogic/Actor.h"
#include "gamelogic/BlockData.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"
#include "util/Rand.h"

namespace EventTypes {
struct EventUpdateCollisionData;
}

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class BlockMan;
class PlayerManager;
class VumbaGameLogic;

class Player {
public:
    using Pouch = std::deque<BlockDataPtr>;

    explicit Player(const ActorPtr& actor);

    // --- who
    const ActorPtr& GetActor() const { return actor; }
    uint16_t GetActorId() const { return actorId; }
    void SetActorId(uint16_t id) { actorId = id; }
    uint8_t GetTeam() const { return team; }
    const std::string& GetName() const { return name; }
    void SetName(const std::string& newName) { name = newName; }

    // --- the body
    Geometry::Vector3 GetPosition() const;
    Geometry::Vector3 GetVelocity() const;
    Geometry::Quaternion GetOrientation() const;

    // --- life
    bool IsDead() const { return dead; }
    bool IsInvincible() const { return invincible; }
    void SetInvincible(bool value) { invincible = value; }

    // --- spawn cycle (PlayerSpawn.cpp)
    // Places the player at its team's next spawn point, facing the other
    // team's flag home, spawns it and tells the views.
    void Respawn(PlayerManager& manager);
    // The same at the given point, which takes no turn of the team's points.
    void RespawnAt(PlayerManager& manager, const Geometry::Vector3& position);
    // Where the player stood after its first spawn; false before it.
    bool GetFirstSpawnPoint(Geometry::Vector3& out) const;
    // Brings the player to life standing, with a full pouch, a block in the
    // hand and invincibility for [LOGIC] Invincible ms. pouchIds (may be
    // null) receives the first and last id of the pouch blocks made.
    void Spawn(VumbaGameLogic& logic, PlayerManager& manager, uint16_t* pouchIds);
    // Makes [LOGIC] SpawnInPouch blocks of the team's colour into the pouch,
    // but never more than the pouch holds (`limit`) besides the one the
    // spawn puts into the hand.
    static void CreatePouchBlocks(Pouch& pouch, VumbaGameLogic& logic, uint8_t team, uint32_t limit,
                                  uint16_t* pouchIds);

    // --- movement and jumps (PlayerMovement.cpp)
    uint32_t GetJumpCount() const { return jumpCount; }
    uint32_t GetJumpSerial() const { return jumpSerial; }
    bool IsJumpAllowed() const { return jumpAllowed; }
    bool IsJumpResetAllowed() const { return jumpResetAllowed; }
    bool IsAirborne() const { return airborne; }
    bool IsMovementEnabled() const { return movementEnabled; }
    // Jumps the player with that id; true when it jumped.
    static bool Jump(PlayerManager& manager, uint16_t actorId);
    // The velocity change of one jump.
    void ApplyJump();
    // A landing: the jump count starts again, unless resets are locked.
    void ResetJump();
    void SetJumpAllowed(bool allowed) { jumpAllowed = allowed; }
    void SetJumpResetAllowed(bool allowed) { jumpResetAllowed = allowed; }
    void EnableMovement() { movementEnabled = true; }
    // The player touches a block in a wall or a free block: a landing on its
    // top, or a knock-back off a wall met while jumping. The contact's normal
    // points from the block towards the player.
    void OnBlockContact(const EventTypes::EventUpdateCollisionData& contact, const BlockData& block,
                        PlayerManager& manager);

    // --- hand and pouch (PlayerHand.cpp)
    const Pouch& GetPouch() const { return pouch; }
    uint32_t GetPouchLimit() const { return pouchLimit; }
    const BlockDataPtr& GetHeldBlock() const { return heldBlock; }
    bool CarriesFlag() const { return carriesFlag; }
    void SetCarriesFlag(bool carries) { carriesFlag = carries; }
    bool HasThrownFlagMark() const { return thrownFlagMark; }
    void ClearThrownFlagMark() { thrownFlagMark = false; }
    bool IsThrowAllowed() const { return throwAllowed; }
    bool IsPickUpAllowed() const { return pickUpAllowed; }
    void AllowThrow() { throwAllowed = true; }
    void AllowPickUp() { pickUpAllowed = true; }
    void SetThrowAllowed(bool allowed) { throwAllowed = allowed; }
    void SetPickUpAllowed(bool allowed) { pickUpAllowed = allowed; }

    // Puts the block on top of the pouch (state 4, out of the world); the
    // limit is not checked here.
    void PouchAdd(const BlockDataPtr& block);
    // The block on top of the pouch, taken out; empty when there is none.
    BlockDataPtr PouchPop();
    void SetHeldBlock(const BlockDataPtr& block);
    // Empties the hand; the block's own state is left alone.
    void ClearHeldBlock();
    void TakeNextFromPouch();
    void PlaceHeldBlock();
    // A block out of a wall or a free block into the hand; false when the
    // player may not take it.
    bool TakeBlock(const BlockDataPtr& block, BlockMan& blocks);
    // The other team's flag into the hand.
    bool TakeFlag(const BlockDataPtr& flag, BlockMan& blocks);
    // The block the picker finds from the position along the aim, or empty.
    static BlockDataPtr FindPickUpBlock(BlockMan& blocks, const Geometry::Vector3& position,
                                        const Geometry::Vector3& aim);
    // Lines a picked block up above the player.
    static void SeatPickedBlock(const ActorPtr& playerActor, const BlockDataPtr& block);

    // The block picker's aim: the game screen's view vector, or the bot's
    // vector to the block it wants. Faces +z until the first one arrives.
    const Geometry::Vector3& GetViewDirection() const { return viewDirection; }
    void SetViewDirection(const Geometry::Vector3& direction) { viewDirection = direction; }

    // --- throwing (PlayerThrow.cpp)
    // Throws the block in the hand along the aim, raised by [LOGIC]
    // ThrowAngle. False, and nothing changes, when the hand is empty or the
    // aim has no direction.
    static bool Throw(const Geometry::Vector3& aim, Player& player, PlayerManager& manager,
                      BlockMan& blocks);

    // --- death (PlayerDeath.cpp)
    // A block touched the player: true when the hit killed. The contact's
    // normal points from the block towards the player.
    bool OnHitByBlock(PlayerManager& manager, const EventTypes::EventUpdateCollisionData& contact,
                      const BlockDataPtr& block);
    // Kills a living player: the fall, the death event and the respawn timer.
    void Kill(const Geometry::Vector3& direction, const Geometry::Vector3& point,
              PlayerManager& manager, uint16_t killerId, float impulse);
    // The fall and the dropping of the flag, the block in the hand and the
    // pouch.
    void Die(const Geometry::Vector3& point, const Geometry::Vector3& direction, float impulse,
             VumbaGameLogic* logic);

private:
    ActorPtr actor;
    bool throwAllowed = true;
    bool pickUpAllowed = true;
    Pouch pouch;
    uint32_t pouchLimit;
    BlockDataPtr heldBlock;
    std::shared_ptr<Utility::Implementation::IRandImpl<float>> random;
    bool dead = true;
    bool spawnedOnce = false;
    Geometry::Vector3 firstSpawnPoint{};
    bool invincible = false;
    uint32_t jumpCount = 0;
    uint32_t jumpSerial = 0;
    bool jumpAllowed = true;
    bool movementEnabled = true;
    bool jumpResetAllowed = true;
    bool airborne = false;
    uint16_t actorId = kNoActorId;
    uint8_t team = 0;
    std::string name;
    bool carriesFlag = false;
    bool thrownFlagMark = false;
    Geometry::Vector3 viewDirection{0.0f, 0.0f, 1.0f};
};

}  // namespace GameLogicView
