#pragma once
// An animated character's mesh: the frame hierarchy (bones), its skinned
// containers, their common bounding box, one scratch bone palette and the
// asset's animation. The hierarchy is shared by every draw object of the
// asset and posed in place before each draw.
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_animationcontroller.h"
#include "platform/gfx/FrameHierarchy.h"
#include "util/GeometryVector.h"

namespace Gfx {

class D3D9Core;

class MeshSkinned {
public:
    MeshSkinned() = default;
    ~MeshSkinned() { Release(); }
    MeshSkinned(const MeshSkinned&) = delete;
    MeshSkinned& operator=(const MeshSkinned&) = delete;

    // Links every bone to its frame, lists the skinned containers and boxes
    // them. A bone without a frame empties the mesh and gives false.
    bool Setup(std::unique_ptr<Platform::Frame> root,
               std::unique_ptr<AnimationController> controller);
    // Poses the hierarchy for one draw: world becomes the corrected world and
    // every frame's matrix its combined model-to-world matrix.
    void UpdateFrames(Platform::Matrix4& world);
    // The palette of one bone combination (offset x posed frame per bone);
    // entries naming no bone keep what they held.
    const std::vector<Platform::Matrix4>& BuildBonePalette(int container, int combination);
    // Every frame's local matrix as loaded. Posing replaces local matrices by
    // combined ones in place, so each draw starts from these before the
    // animation rewrites the animated frames.
    void RestoreBindPose();
    // Offset x posed frame of one bone of a container: where the bone is now.
    Platform::Matrix4 GetBoneMatrix(int container, int bone) const;
    // Index of the named bone in the container, -1 when it has none.
    int FindBone(int container, const std::string& name) const;
    void Release();

    int GetNumContainers() const { return static_cast<int>(containers.size()); }
    const Platform::MeshContainer& GetContainer(int index) const { return *containers.at(index); }
    AnimationController* GetController() const { return controller.get(); }
    Platform::Frame* GetRoot() const { return root.get(); }
    // Maps a model-space point (x, y, z) to (-x, z, y).
    static Platform::Matrix4 Correction();

    Geometry::Float3 min{0, 0, 0};
    Geometry::Float3 max{0, 0, 0};

private:
    void Pose(Platform::Frame* frame, const Platform::Matrix4& parent);

    std::vector<Platform::Matrix4> palette;
    std::vector<Platform::MeshContainer*> containers;
    // Per listed container, one pointer per bone into the hierarchy.
    std::vector<std::vector<const Platform::Matrix4*>> boneMatrices;
    std::vector<std::pair<Platform::Frame*, Platform::Matrix4>> bindPose;
    std::unique_ptr<Platform::Frame> root;
    std::unique_ptr<AnimationController> controller;
};

// Loads a skinned asset with an animation of channelCount channels; empty
// with a warning when the file cannot be loaded.
std::shared_ptr<MeshSkinned> CreateMeshSkinned(D3D9Core& core, const std::string& file,
                                               int channelCount);

}  // namespace Gfx
