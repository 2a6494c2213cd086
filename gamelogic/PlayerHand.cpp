// Player: the block in the hand, the pouch, taking blocks and flags, and the
// block picker.
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/Player.h"
#include "util/GeometryShapes.h"

namespace GameLogicView {

namespace {
// The picker's distance measure starts here: farther than any block it takes.
constexpr float kNoBlockYet = 100000.0f;

// Each tuning value here is read from the config on the first call and kept in a function-local
// static, so a later change to the config is not seen.
float PickerDistance() {
    static const float distance = LogicConfig::ReadFloat("BlockPicker", "Distance", 3.0f);
    return distance;
}

float PickerSphereIncrease() {
    static const float increase = LogicConfig::ReadFloat("BlockPicker", "SphereIncrease", 0.5f);
    return increase;
}

float PickerZOffset() {
    static const float offset = LogicConfig::ReadFloat("BlockPicker", "zOffset", 3.0f);
    return offset;
}
}  // namespace

// Null blocks are ignored. Blocks join the back of the pouch and PouchPop takes from the back, so
// the most recently pouched block comes out first.
void Player::PouchAdd(const BlockDataPtr& block) {
    if (!block) return;
    block->SetState(kBlockPouched);
    pouch.push_back(block);
}

// An empty pouch gives null rather than failing.
BlockDataPtr Player::PouchPop() {
    if (pouch.empty()) return nullptr;
    BlockDataPtr block = pouch.back();
    pouch.pop_back();
    return block;
}

// heldBlock is set even for a null block or a player without an actor; only when both exist does
// the actor start carrying the block's actor.
void Player::SetHeldBlock(const BlockDataPtr& block) {
    heldBlock = block;
    if (block && actor) actor->SetCarried(block->GetActor());
}

void Player::ClearHeldBlock() {
    if (actor) actor->ClearCarried();
    heldBlock.reset();
}

// Whatever block was in the hand is overwritten, not pouched, so a caller that must keep it
// pouches or clears it first.
void Player::TakeNextFromPouch() {
    if (!pouch.empty()) SetHeldBlock(PouchPop());
}

void Player::PlaceHeldBlock() {
    if (heldBlock && actor) actor->PlaceCarried();
}

// Refused for a null block, a dead player, a full pouch, a pick-up lock or a carried flag. Only
// the pouch is counted. With a limit of 10, nine pouched blocks and one in the hand, the take
// succeeds and the old hand block becomes the tenth pouched block.
bool Player::TakeBlock(const BlockDataPtr& block, BlockMan& blocks) {
    if (!block || dead || pouch.size() >= pouchLimit || !pickUpAllowed || carriesFlag) {
        return false;
    }
    // The old block is pouched before ClearHeldBlock detaches it from the actor, so it stays
    // reachable and the hand is empty for the new block.
    if (heldBlock) {
        PouchAdd(heldBlock);
        ClearHeldBlock();
    }
    blocks.TakeFromUnit(block);
    SetHeldBlock(block);
    return true;
}

// Unlike TakeBlock, this checks neither the pouch limit, death nor the pick-up lock; only a flag
// with an actor of the other team is taken, and only when no flag is carried.
bool Player::TakeFlag(const BlockDataPtr& flag, BlockMan& blocks) {
    if (!flag || !flag->GetActor() || flag->GetActor()->GetTeam() == team || carriesFlag) {
        return false;
    }
    // The block in the hand goes to the pouch even when the pouch is full.
    if (heldBlock) {
        PouchAdd(heldBlock);
        ClearHeldBlock();
    }
    blocks.TakeFromUnit(flag);
    SetHeldBlock(flag);
    // This mark makes TakeBlock and TakeFlag refuse until ReleaseFlag or a flag throw clears it.
    carriesFlag = true;
    return true;
}

BlockDataPtr Player::FindPickUpBlock(BlockMan& blocks, const Geometry::Vector3& position,
                                     const Geometry::Vector3& aim) {
    const float distance = PickerDistance();
    // With the defaults, reach is 3.0 + 0.5 = 3.5. For a block of radius 0.5 the range check below
    // accepts squared distances up to 16, which is 4 units.
    const float reach = PickerSphereIncrease() + distance;
    // The picker looks up from the aim; an aim straight down by the lift has
    // no direction to look along.
    Geometry::Vector3 look = Geometry::Add(aim, Geometry::Vector3{0.0f, PickerZOffset(), 0.0f});
    // For example, an aim of {1,0,0} becomes {1,3,0} with the default lift, which normalises to
    // about {0.316,0.949,0}.
    if (!Geometry::TryNormalize(look)) return nullptr;
    // forward is both the ray of the sphere test and the direction used to drop blocks that lie
    // behind the player.
    const Geometry::Vector3 forward = Geometry::Scale(look, distance);

    // best holds squared distances, so this start value is about 316 units away, far beyond
    // anything the range check lets through.
    float best = kNoBlockYet;
    BlockDataPtr result;
    for (const auto& entry : blocks.GetAllBlocks()) {
        const BlockDataPtr& block = entry.second;
        const uint32_t state = block->GetState();
        if (state != kBlockFree && state != kBlockPlaced) continue;
        if (!block->GetActor() || block->IsSolid() || block->IsFlag()) continue;
        const float radius = block->GetBoundingRadius();
        const Geometry::Vector3 blockPosition = block->GetActor()->GetPosition();
        const Geometry::Vector3 toBlock = Geometry::Subtract(blockPosition, position);
        const float d2 = Geometry::LengthSquared(toBlock);
        // A cheap squared range test runs before the ray test.
        if (d2 > (radius + reach) * (radius + reach)) continue;
        // A negative dot product means the block's centre is behind the player.
        if (Geometry::Dot(toBlock, forward) < 0.0f) continue;
        if (Geometry::RaySphereIntersections(position, forward, blockPosition, radius) == 0) {
            continue;
        }
        // The comparison is strict, so on equal distances the block met first in the map's order
        // is kept.
        if (d2 < best) {
            result = block;
            best = d2;
        }
    }
    return result;
}

// Run after a successful TakeBlock. It clears the block's relative rotation so that ApplyActorTurn
// turns the block exactly with the player, gives it the player's orientation now, marks it held
// and stops its actor.
void Player::SeatPickedBlock(const ActorPtr& playerActor, const BlockDataPtr& block) {
    if (!playerActor || !block) return;
    playerActor->PlaceCarried();
    block->SetRelativeRotation(Geometry::IdentityQuaternion);
    if (const ActorPtr& blockActor = block->GetActor()) {
        blockActor->SetOrientation(playerActor->GetOrientation());
    }
    block->SetState(kBlockHeld);
    if (const ActorPtr& blockActor = block->GetActor()) blockActor->Stop();
}

}  // namespace GameLogicView
