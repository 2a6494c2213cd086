#pragma once
// The view's state of one player: it floats above its logic position, plays
// its animations, shows the block it carries above its head with the others
// put away in a stack, wears its team's particle effects, and undoes the
// dead-player fade at a respawn.
#include <cstdint>
#include <deque>
#include <memory>

#include "util/GeometryVector.h"

namespace GameLogicView {

class ViewActor;
class ViewBlock;

class ViewPlayer : public std::enable_shared_from_this<ViewPlayer> {
public:
    // Animation sets of the player model.
    enum Animation : int {
        ANIM_JUMP = 0,
        ANIM_JUMP_WITH_BLOCK = 1,
        ANIM_DEATH = 2,
        ANIM_PICK_UP_ANOTHER = 3,
        ANIM_PICK_UP_FIRST = 4,
        ANIM_IDLE = 5,
        ANIM_THROW = 7,
        ANIM_CARRY = 8,
    };
    static constexpr float kFloatAmplitude = 0.2f;
    static constexpr float kFloatLift = 0.35f;
    static constexpr float kHandBlockLift = 2.0f;
    // Particle effects worn: the team-0 halo on a bone, the team auras.
    static constexpr int kBoneEffect = 3;
    static constexpr int kAuraTeam0 = 2;
    static constexpr int kAuraTeam1 = 1;

    // Makes the player view, sets it up and makes idle its current animation.
    static std::shared_ptr<ViewPlayer> Create(std::shared_ptr<ViewActor> actor);

    void FloatStep(float seconds);
    void Setup();
    void TakeBlock(const std::shared_ptr<ViewBlock>& block);
    void ShowNextBlock();
    void ReleaseBlocks();
    bool IsPouchFull() const;
    void OnDeathLook();
    void OnSpawnReset();
    void PrepareFade();
    void UndoFade();
    void PlayJump();

    const std::shared_ptr<ViewActor>& GetActor() const { return actor; }
    uint16_t GetId() const;
    uint8_t GetTeam() const;
    const std::shared_ptr<ViewBlock>& GetHandBlock() const { return handBlock; }
    const std::deque<std::shared_ptr<ViewBlock>>& GetCarried() const { return carried; }
    const Geometry::Vector3& GetBasePosition() const { return basePosition; }
    void SetBasePosition(const Geometry::Vector3& position) { basePosition = position; }
    float GetFloatOffset() const { return floatOffset; }
    bool IsDead() const { return dead; }
    bool IsInitialised() const { return initialised; }
    bool IsFaded() const { return faded; }
    void SetFaded(bool value) { faded = value; }
    bool HasFlag() const { return hasFlag; }
    void SetHasFlag(bool value) { hasFlag = value; }
    // Empties the hand (the shown block is dropped from the view's keeping).
    void ClearHand() { handBlock.reset(); }
    // Empties the hand and takes the held look off its block.
    void DropHandBlock();

private:
    explicit ViewPlayer(std::shared_ptr<ViewActor> actor);
    void SetCurrentAnimation(int index);
    void OnBone(const Geometry::Vector3& bonePosition, uint32_t effectIndex);

    bool initialised = false;
    bool faded = false;
    std::shared_ptr<ViewActor> actor;
    bool dead = false;
    float floatOffset = 0.0f;
    std::shared_ptr<ViewBlock> handBlock;
    std::deque<std::shared_ptr<ViewBlock>> carried;
    Geometry::Vector3 basePosition;
    float floatPhase = 0.0f;
    bool hasFlag = false;
};

}  // namespace GameLogicView
