/*
 * Keeps one player's look in step with the logic. FloatStep places the actor on a sine bob above
 * its base position and lifts the hand block above its head. TakeBlock and ShowNextBlock move
 * blocks between the hand and the carried stack, and Setup attaches the team effects. A death sets
 * dead, which stops the bob. The fade path runs PrepareFade to strip the effects and clear
 * initialised, then UndoFade to show the actor and run Setup again.
 */
#include "gameviews/ViewPlayer.h"

#include <cmath>

#include "Gfx/gfx_drawobjactoranimated.h"
#include "app/core/GlobalGameState.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewBlock.h"
#include "gameviews/ViewTunables.h"
#include "util/GeometryMatrix.h"

namespace GameLogicView {

namespace {

constexpr float kHalfPi = 1.57079633f;
// Where the team-0 bone effect sits in the bone's model space.
const Geometry::Vector3 kBoneOffset{-5.600015f, -0.000038f, -57.986549f};
// Below the feet, far out of sight, until the first pose places it.
const Geometry::Vector3 kParked{0.0f, -1000.0f, 0.0f};
const Geometry::Vector3 kAuraOffset{0.0f, -1.0f, 0.0f};

bool ReducedDetail() {
    const GlobalGameState* state = GlobalGameState::Instance();
    return state && state->IsReducedDetail();
}

// 0.5 x whole part of (2 |v| + 0.5): the nearest multiple of a half.
float RoundedHalf(float v) {
    // Works on the magnitude, so the sign is dropped: v = -1.3 gives floor(3.1) = 3, so 1.5.
    return 0.5f * std::floor(2.0f * std::fabs(v) + 0.5f);
}

}  // namespace

std::shared_ptr<ViewPlayer> ViewPlayer::Create(std::shared_ptr<ViewActor> actor) {
    // The object is owned by a shared_ptr before Setup runs, because Setup uses weak_from_this,
    // which is empty for an object no shared_ptr owns yet.
    std::shared_ptr<ViewPlayer> player(new ViewPlayer(std::move(actor)));
    player->Setup();
    player->SetCurrentAnimation(ANIM_IDLE);
    return player;
}

ViewPlayer::ViewPlayer(std::shared_ptr<ViewActor> playerActor) : actor(std::move(playerActor)) {}

uint16_t ViewPlayer::GetId() const {
    return actor->GetId();
}

uint8_t ViewPlayer::GetTeam() const {
    return actor->GetTeam();
}

void ViewPlayer::SetCurrentAnimation(int index) {
    if (Gfx::DrawObjActorAnimated* animated = actor->GetAnimated())
        animated->SetCurrentAnimation(index, 1.0f);
}

void ViewPlayer::FloatStep(float seconds) {
    if (dead) return;
    floatPhase += seconds;
    // The offset runs from 0.15 to 0.55 above the base. A call with 0 seconds only re-applies the
    // pose after the base position changed.
    floatOffset = std::sin(floatPhase) * kFloatAmplitude + kFloatLift;
    const Geometry::Vector3 at{basePosition.x, basePosition.y + floatOffset, basePosition.z};
    actor->SetTransform(at, actor->GetOrientation(), false);
    if (!handBlock) return;
    const ViewActor& block = *handBlock->GetActor();
    const Geometry::Vector3 turned =
        Geometry::QuatRotateVector(block.GetOrientation(), block.GetHalfExtents());
    // The block's half extents, turned by its orientation, set its height: a turned y of 0.5 puts
    // it 0.5 + 2 = 2.5 above the floated position.
    const Geometry::Vector3 above{at.x, at.y + RoundedHalf(turned.y) + kHandBlockLift, at.z};
    handBlock->GetActor()->SetTransform(above, block.GetOrientation(), true);
}

void ViewPlayer::Setup() {
    // Guards against attaching the effects twice; PrepareFade clears it so that UndoFade can set
    // up again.
    if (initialised) return;
    initialised = true;
    // Reduced detail still counts as set up, so a repeat call attaches nothing either.
    if (ReducedDetail()) return;
    if (actor->GetTeam() == 0) {
        const size_t index = actor->AttachEffect(kBoneEffect, {0, 0, 0}, {0, 1, 0}, 0);
        actor->MoveEffect(index, kParked, actor->GetOrientation());
        if (Gfx::DrawObjActorAnimated* animated = actor->GetAnimated()) {
            std::weak_ptr<ViewPlayer> self = weak_from_this();
            // A negative result from FindBone falls back to bone 0.
            const int bone = std::max(animated->FindBone("Head"), 0);
            animated->AddBoneCallback(
                bone,
                [self](const Geometry::Matrix4x4& matrix, uint32_t effect) {
                    // The callback holds the player weakly, so if it fires after the player is
                    // gone it does nothing.
                    if (auto player = self.lock())
                        player->OnBone(Geometry::TransformPoint(matrix, kBoneOffset), effect);
                },
                static_cast<uint32_t>(index));
        }
    }
    actor->AttachEffect(actor->GetTeam() == 0 ? kAuraTeam0 : kAuraTeam1, kAuraOffset, {0, 1, 0}, 1);
}

void ViewPlayer::OnBone(const Geometry::Vector3& bonePosition, uint32_t effectIndex) {
    if (!initialised) return;
    // The turn is fixed, built from a quarter turn about x and one about z, whatever the bone's
    // own rotation; only the bone's position is used.
    const Geometry::Quaternion turn =
        Geometry::QuatMultiply(Geometry::QuatFromAxisAngle({1, 0, 0}, kHalfPi),
                               Geometry::QuatFromAxisAngle({0, 0, 1}, kHalfPi));
    actor->MoveEffect(effectIndex, bonePosition, turn);
}

void ViewPlayer::TakeBlock(const std::shared_ptr<ViewBlock>& block) {
    if (!block) return;
    SetCurrentAnimation(ANIM_CARRY);
    actor->PlayAnimation(handBlock ? ANIM_PICK_UP_ANOTHER : ANIM_PICK_UP_FIRST, 0.7f, false);
    // Before going on top of the stack, the shown block loses its effects and gets an empty state
    // pushed.
    if (handBlock) {
        handBlock->GetActor()->RemoveEffects();
        handBlock->PushEmptyState();
        carried.push_back(handBlock);
    }
    handBlock = block;
}

void ViewPlayer::ShowNextBlock() {
    if (carried.empty()) {
        handBlock.reset();
        SetCurrentAnimation(ANIM_IDLE);
    } else {
        handBlock = carried.back();
        carried.pop_back();
        handBlock->Pop();
    }
    actor->PlayAnimation(ANIM_THROW, 0.85f, false);
}

void ViewPlayer::ReleaseBlocks() {
    while (!carried.empty()) {
        const std::shared_ptr<ViewBlock> block = carried.back();
        // A stacked block holds one more state than a hand block (the empty one TakeBlock pushed),
        // so it takes two pops where DropHandBlock takes one.
        block->Pop();
        block->Pop();
        block->held = 0;
        carried.pop_back();
    }
}

bool ViewPlayer::IsPouchFull() const {
    // Only the stack counts, not the hand: with pouchSize 3, three stacked blocks make the pouch
    // full.
    return static_cast<int>(carried.size()) >= ViewTunables::Get().pouchSize;
}

void ViewPlayer::DropHandBlock() {
    if (!handBlock) return;
    handBlock->Pop();
    handBlock->held = 0;
    handBlock.reset();
}

void ViewPlayer::OnDeathLook() {
    SetCurrentAnimation(ANIM_CARRY);
    actor->PlayAnimation(ANIM_DEATH, 1.0f, true);
    DropHandBlock();
    ReleaseBlocks();
    dead = true;
    floatPhase = 0.0f;
}

void ViewPlayer::OnSpawnReset() {
    dead = false;
    SetCurrentAnimation(ANIM_CARRY);
    ReleaseBlocks();
    DropHandBlock();
}

void ViewPlayer::PrepareFade() {
    initialised = false;
    actor->RemoveEffects();
    if (Gfx::DrawObjActorAnimated* animated = actor->GetAnimated()) animated->ClearBoneCallbacks();
}

void ViewPlayer::UndoFade() {
    // Only a faded player is shown again; OnActorDeath sets faded before the fade starts.
    if (!faded) return;
    faded = false;
    actor->SetHidden(false);
    if (actor->GetDrawObj()) actor->GetDrawObj()->PopState();
    Setup();
}

void ViewPlayer::PlayJump() {
    actor->PlayAnimation(handBlock ? ANIM_JUMP_WITH_BLOCK : ANIM_JUMP, 0.44f, false);
}

}  // namespace GameLogicView
