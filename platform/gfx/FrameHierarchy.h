#pragma once
// Frame hierarchies (bones) with skinned meshes from .x files: every skinned
// mesh is converted for palette skinning in a vertex shader (up to four bone
// indices and three blend weights per vertex, the fourth weight implied).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Animation.h"
#include "platform/gfx/Mesh.h"

namespace Platform {

// Row-major 4x4 matrix used with row vectors: a point p becomes p x M.
using Matrix4 = std::array<float, 16>;
Matrix4 IdentityMatrix();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

struct BoneCombination {
    uint32_t attribId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    // One bone per palette entry; kNoBone where the entry is unused.
    std::vector<uint32_t> boneIds;
};
constexpr uint32_t kNoBone = 0xFFFFFFFFu;

struct Bone {
    std::string name;
    Matrix4 offset;
};

struct MeshContainer {
    std::string name;
    // Containers without bones hold no mesh and are never drawn.
    bool skinned = false;
    std::vector<Bone> bones;
    std::shared_ptr<DeviceMesh> blendedMesh;
    unsigned maxVertexInfluences = 0;
    std::vector<BoneCombination> boneCombinations;
};

struct Frame {
    std::string name;
    Matrix4 transformation = IdentityMatrix();
    std::vector<std::unique_ptr<MeshContainer>> containers;
    std::unique_ptr<Frame> sibling;
    std::unique_ptr<Frame> firstChild;
};

// The frame of that name under root (siblings and children); null if none.
Frame* FindFrame(Frame* root, const std::string& name);

// Vertex layout of the blended meshes: position, three blend weights, four
// bone indices (bytes), normal, texture coordinate 0.
extern const VertexElement kBlendedElements[];
constexpr unsigned kBlendedStride = 48;

// Loads the hierarchy and makes a controller holding the file's animation
// sets (tracks: 2 per channel, at least 2). Fails with a message in error.
Result LoadHierarchyFromX(const std::string& file, const DevicePtr& device, unsigned tracks,
                          std::unique_ptr<Frame>& root,
                          std::shared_ptr<AnimationController>& controller,
                          std::string* error = nullptr);
// The same from a scene assimp has already imported.
Result HierarchyFromScene(const aiScene& scene, const DevicePtr& device, unsigned tracks,
                          std::unique_ptr<Frame>& root,
                          std::shared_ptr<AnimationController>& controller,
                          std::string* error = nullptr);

}  // namespace Platform
