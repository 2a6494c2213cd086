#pragma once
// A skinned, animated character: its own instance of the model's animation,
// posed and drawn with a bone palette per bone combination (palette skinning
// in the vertex shader). Callers pick the looping animation it falls back to
// (the current entry), play sets once or looped, and hang per-frame callbacks
// on bones to carry things along with the pose.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_drawobj.h"
#include "platform/gfx/FrameHierarchy.h"

namespace Gfx {

class AnimationController;
class MeshSkinned;

// {channel, animation set index, weight, rate}: what the object loops.
struct AnimationEntry {
    int channel = 0;
    int index = 0;
    float weight = 1.0f;
    float rate = 1.0f;
};

class DrawObjActorAnimated : public IDrawObj {
public:
    // Where the bone stands this frame (engine matrix: model space of the
    // bind pose to world) and the argument given when it was added.
    using BoneCallback = std::function<void(const Geometry::Matrix4x4& bone, uint32_t argument)>;
    // Bones in the palette: at most this many are skinned per combination.
    static constexpr int kMaxPaletteBones = 64;

    // sceneTime starts the animation clock. A state whose model is not a
    // skinned mesh gives an object without animation that draws nothing.
    DrawObjActorAnimated(int32_t id, const Geometry::Vector3& position,
                         const Geometry::Quaternion& orientation, const Geometry::Vector3& scale,
                         const GfxState& state, float sceneTime);

    // Advances the animation by the clock's last step, poses the mesh, calls
    // the bone callbacks and draws every bone combination once per pass.
    void Draw(Platform::DevicePtr device) override;

    // One step of the animation clock (the spatial database's, every frame,
    // drawn or not).
    void AdvanceClock(float seconds);
    float GetAnimationTime() const { return animationTime; }
    float GetPreviousAnimationTime() const { return previousAnimationTime; }

    // The entry becomes current: {0, index, 1.0, rate}. It is what the object
    // loops, and what it returns to when a set played once has ended.
    void SetCurrentAnimation(int index, float rate);
    const AnimationEntry& GetCurrentEntry() const { return entries[current]; }

    // Plays an animation set on channel 0 with a short cross-fade; a set not
    // looped plays once and gives way to the current entry. False when the
    // set does not exist.
    bool PlayAnimation(int set, float speed, float weight, bool loop);

    // Calls back every frame with the bone's matrix; bone -1 is the first.
    void AddBoneCallback(int bone, BoneCallback callback, uint32_t argument);
    void ClearBoneCallbacks() { callbacks.clear(); }
    size_t GetBoneCallbackCount() const { return callbacks.size(); }
    // The bone of that name in the first skinned container, -1 when none.
    int FindBone(const std::string& name) const;

    // Advances and poses without drawing (Draw's first half); false when the
    // object has no animation or its animation is finished.
    bool Pose();
    // The bone palette of one container and combination after Pose.
    const std::vector<Platform::Matrix4>* GetPalette(int container, int combination);

    int GetInstance() const { return instance; }
    MeshSkinned* GetMesh() const { return mesh.get(); }
    AnimationController* GetController() const;

private:
    void StartCurrent();

    struct Attachment {
        int bone;
        BoneCallback callback;
        uint32_t argument;
    };

    std::vector<Attachment> callbacks;
    float previousAnimationTime;
    float animationTime;
    int instance = -1;
    std::shared_ptr<MeshSkinned> mesh;
    // Entry 0 is current; the table holds one entry a character loops.
    std::vector<AnimationEntry> entries{AnimationEntry()};
    size_t current = 0;
    // The clock time until which a set played once runs; the current entry
    // starts only after it.
    float playingOnceUntil = -1.0f;
    bool currentPending = false;
};

}  // namespace Gfx
