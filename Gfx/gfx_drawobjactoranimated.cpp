/*
 * Drives one animated instance cloned from a skinned model's controller and draws it by palette
 * skinning. The clock is advanced from outside. Pose then steps the controller by the last step,
 * applies a pending switch to the current entry, updates the frame hierarchy with the world matrix
 * and feeds each bone callback. Draw calls Pose first, so a failed or finished animation draws
 * nothing. It then uploads one bone palette per bone combination and draws that subset once per
 * pass. Matrices cross between the platform's row-vector layout and the engine's column-vector
 * layout.
 */
#include "Gfx/gfx_drawobjactoranimated.h"

#include <algorithm>

#include "Gfx/gfx_animationcontroller.h"
#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjinstanced.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_meshskinned.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_transforms.h"

namespace Gfx {

namespace {

// Platform matrices are row-vector matrices; the engine's take column vectors.
Geometry::Matrix4x4 ToEngineMatrix(const Platform::Matrix4& m) {
    Geometry::Matrix4x4 out;
    // A transpose: platform element 12 (row 3, column 0) lands in out.m[0][3].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) out.m[column][row] = m[row * 4 + column];
    return out;
}

Platform::Matrix4 ToPlatformMatrix(const Geometry::Matrix4x4& m) {
    const Platform::DeviceMatrix device = Transforms::ToD3DXMatrix(m);
    Platform::Matrix4 out;
    std::copy(std::begin(device.m), std::end(device.m), out.begin());
    return out;
}

}  // namespace

DrawObjActorAnimated::DrawObjActorAnimated(int32_t id, const Geometry::Vector3& position,
                                           const Geometry::Quaternion& orientation,
                                           const Geometry::Vector3& scale, const GfxState& state,
                                           float sceneTime)
    : IDrawObj(id, position, orientation, scale, state),
      previousAnimationTime(sceneTime),
      animationTime(sceneTime) {
    // If any step below fails, mesh stays empty and instance stays -1. GetController then returns
    // null, so Pose fails and Draw draws nothing.
    auto skinned = std::dynamic_pointer_cast<ModelMeshSkinned>(state.model);
    if (!skinned || !skinned->GetMesh() || !skinned->GetMesh()->GetController()) return;
    int made = -1;
    if (!skinned->GetMesh()->GetController()->Clone(made)) return;
    mesh = skinned->GetMesh();
    instance = made;
}

AnimationController* DrawObjActorAnimated::GetController() const {
    return mesh ? mesh->GetController() : nullptr;
}

void DrawObjActorAnimated::AdvanceClock(float seconds) {
    // Pose steps by animationTime - previousAnimationTime. Example: from 2.0, AdvanceClock(0.016)
    // leaves 2.0 and 2.016, so the next Pose advances 0.016.
    previousAnimationTime = animationTime;
    animationTime += seconds;
}

void DrawObjActorAnimated::SetCurrentAnimation(int index, float rate) {
    entries[current] = AnimationEntry{0, index, 1.0f, rate};
    AnimationController* controller = GetController();
    if (!controller) return;
    // Without a controller only the table changes, and nothing is left pending.
    controller->Default(instance) = {0, index, 1.0f, rate};
    // Two switches within one frame would fade each other out: the switch
    // waits for the next pose, and a set played once meanwhile goes first.
    currentPending = true;
}

void DrawObjActorAnimated::StartCurrent() {
    currentPending = false;
    // While a set played once is still running, this returns and leaves that set playing. The
    // pending flag is cleared either way.
    if (animationTime < playingOnceUntil) return;
    const AnimationEntry& entry = entries[current];
    // Only called from Pose after the controller was checked. The sixth argument is the loop flag,
    // so the current entry always loops.
    GetController()->SetAnimationSet(instance, entry.channel, entry.index, entry.rate, entry.weight,
                                     true, false);
}

bool DrawObjActorAnimated::PlayAnimation(int set, float speed, float weight, bool loop) {
    AnimationController* controller = GetController();
    if (!controller) return false;
    if (!controller->SetAnimationSet(instance, 0, set, speed, weight, loop, false)) return false;
    // A pending switch to the current entry is dropped, since this set now plays.
    currentPending = false;
    playingOnceUntil = -1.0f;
    if (!loop && speed > 0.0f) {
        std::shared_ptr<Platform::AnimationSet> animation;
        if (Platform::Succeeded(controller->GetInstance(instance)->GetAnimationSet(
                static_cast<unsigned>(set), animation)))
            playingOnceUntil = animationTime + static_cast<float>(animation->GetPeriod() / speed);
    }
    return true;
}

void DrawObjActorAnimated::AddBoneCallback(int bone, BoneCallback callback, uint32_t argument) {
    if (!callback) return;
    // An empty callback is ignored; any negative bone becomes bone 0.
    callbacks.push_back({bone < 0 ? 0 : bone, std::move(callback), argument});
}

int DrawObjActorAnimated::FindBone(const std::string& name) const {
    return mesh ? mesh->FindBone(0, name) : -1;
}

bool DrawObjActorAnimated::Pose() {
    AnimationController* controller = GetController();
    if (!controller) return false;
    // The switch is applied before the update, so this frame's step already plays it.
    if (currentPending) StartCurrent();
    // The controller's update starts from the bind pose each frame.
    mesh->RestoreBindPose();
    controller->Update(instance, animationTime - previousAnimationTime);
    // Only this frame's step: a second draw in the same frame must not repeat it.
    previousAnimationTime = animationTime;
    // A finished animation skips the frame update and callbacks, so attached things are not moved.
    if (controller->IsFinished(instance)) return false;
    Platform::Matrix4 world = ToPlatformMatrix(GetWorldMatrix());
    mesh->UpdateFrames(world);
    for (const Attachment& attachment : callbacks)
        attachment.callback(ToEngineMatrix(mesh->GetBoneMatrix(0, attachment.bone)),
                            attachment.argument);
    return true;
}

const std::vector<Platform::Matrix4>* DrawObjActorAnimated::GetPalette(int container,
                                                                       int combination) {
    if (!mesh) return nullptr;
    // The address of the palette the mesh built and keeps; null without a mesh.
    return &mesh->BuildBonePalette(container, combination);
}

void DrawObjActorAnimated::Draw(Platform::DevicePtr) {
    GfxEngine* engine = GfxEngine::Instance();
    StateMan* stateMan = engine ? engine->GetStateMan() : nullptr;
    const GfxState& state = TopState();
    // Pose runs before any state is applied, so a finished animation leaves the device state
    // untouched.
    if (!stateMan || !state.effect || !Pose()) return;

    stateMan->SetState(state);
    ObjectTransforms transforms;
    transforms.world = GetWorldMatrix();
    DrawScreen* screen = DrawScreen::Instance();
    if (std::shared_ptr<Camera> camera = screen ? screen->GetActiveCamera() : nullptr) {
        transforms.viewProjection = camera->GetViewProjection();
        transforms.view = camera->GetView();
    }
    transforms.radius = GetRadius();
    Effect::SetPerObject(state.effect, transforms, [stateMan](int tag) {
        std::shared_ptr<Texture> texture;
        stateMan->RequestTexture(tag, texture);
        return texture;
    });

    const int passes = CurrentPassCount(state.effect);
    std::vector<Platform::DeviceMatrix> bones;
    for (int c = 0; c < mesh->GetNumContainers(); ++c) {
        const Platform::MeshContainer& container = mesh->GetContainer(c);
        if (!container.blendedMesh) continue;
        // Example: a container with 4 influences per vertex sends 2.
        const int influences = static_cast<int>(container.maxVertexInfluences) - 2;
        state.effect->SetValue("NumInfluences", &influences, sizeof(influences));
        const int paletteSize =
            std::min(static_cast<int>(container.bones.size()), kMaxPaletteBones);
        for (int j = 0; j < static_cast<int>(container.boneCombinations.size()); ++j) {
            const std::vector<Platform::Matrix4>& palette = mesh->BuildBonePalette(c, j);
            bones.resize(static_cast<size_t>(paletteSize));
            for (int i = 0; i < paletteSize && i < static_cast<int>(palette.size()); ++i)
                std::copy(palette[i].begin(), palette[i].end(), bones[i].m);
            state.effect->SetMatrixArray("BonePalette", bones.data(),
                                         static_cast<unsigned>(bones.size()));
            for (int pass = 0; pass < passes; ++pass) {
                stateMan->BeginState(pass);
                // The pass may already be open from an earlier object: the
                // palette must reach the shader before this subset is drawn.
                state.effect->GetEffect()->CommitChanges();
                // Bone combination j is drawn as subset j of the blended mesh.
                container.blendedMesh->DrawSubset(static_cast<unsigned>(j));
            }
        }
    }
}

}  // namespace Gfx
